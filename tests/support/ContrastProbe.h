#pragma once

#include "ui/design/Contrast.h"

#include <QHash>
#include <QImage>
#include <QRect>

// Contrast read from rendered pixels: what a control's surface is drawn in and how far the
// strongest mark on it stands from that.
namespace ContrastProbe {

// The colour most pixels of the area have.
inline QColor commonColour(const QImage &image, const QRect &area)
{
    QHash<QRgb, int> counts;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    }
    QRgb common = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            common = it.key();
        }
    }
    return QColor::fromRgb(common);
}

// The highest ratio any pixel of the area reaches against `surface`.
inline double strongestAgainst(const QImage &image, const QRect &area, const QColor &surface)
{
    double strongest = 1;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            strongest = std::max(strongest, Contrast::ratio(QColor::fromRgb(image.pixel(x, y)), surface));
    }
    return strongest;
}

// The colour of the pixel of the area that stands furthest from `surface`: a label's ink.
inline QColor strongestColour(const QImage &image, const QRect &area, const QColor &surface)
{
    double strongest = 0;
    QColor colour = surface;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = QColor::fromRgb(image.pixel(x, y));
            const double ratio = Contrast::ratio(pixel, surface);
            if (ratio > strongest) {
                strongest = ratio;
                colour = pixel;
            }
        }
    }
    return colour;
}

} // namespace ContrastProbe
