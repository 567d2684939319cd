#pragma once

#include "ui/design/ColorScheme.h"
#include "ui/panel/CellStyle.h"

#include <QColor>
#include <QImage>

#include <array>

// One prepared image per cell style, so the grid draws each crosspoint as a single image copy.
// Each image is opaque, the cell already laid over the grid's background, because copying opaque
// pixels costs a fraction of blending translucent ones.
// The images follow the cell size, the tint, the colour scheme, the pixel ratio and the form (the
// live grid fills connected cells with a gradient and a shaded light, the drawn one flat).
class CellImages {
public:
    struct Key {
        double cell = 0;
        QRgb tint = 0;
        QRgb behind = 0; // the opaque colour the cell stands on, so images copy without blending
        ColorScheme scheme = ColorScheme::light;
        qreal pixelRatio = 1;
        bool live = false;
        bool operator==(const Key &) const = default;
    };

    // Drops the images when the key differs from the one they were made for.
    void prepare(const Key &key);
    const QImage &image(const CellStyle &style);

    static QImage render(const CellStyle &style, const Key &key);

private:
    Key key_;
    std::array<QImage, CellStyle::count> images_;
};
