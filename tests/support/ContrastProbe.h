#pragma once

#include "ui/design/Contrast.h"

#include <QHash>
#include <QImage>
#include <QRect>

#include <cstdlib>
#include <optional>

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

// The one colour a picture's marks are drawn in: a flat, tinted symbol has one, a shaded icon none.
// Marks are the pixels at least half opaque; edges of a tinted symbol keep its colour.
inline std::optional<QColor> flatInk(const QImage &picture, int tolerance = 24)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    std::optional<QColor> ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = QColor::fromRgba(image.pixel(x, y));
            if (pixel.alpha() < 128)
                continue;
            if (!ink)
                ink = pixel;
            else if (std::abs(pixel.red() - ink->red()) > tolerance ||
                     std::abs(pixel.green() - ink->green()) > tolerance ||
                     std::abs(pixel.blue() - ink->blue()) > tolerance)
                return std::nullopt;
        }
    }
    return ink;
}

} // namespace ContrastProbe
