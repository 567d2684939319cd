#include "ui/design/Contrast.h"

#include "ui/design/SystemColor.h"
#include "ui/design/VTColor.h"

#include <cmath>

namespace {

double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

double Contrast::luminance(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double Contrast::ratio(const QColor &a, const QColor &b)
{
    const double first = luminance(a);
    const double second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor Contrast::readableFill(const QColor &fill, const QColor &ink, double least)
{
    const QColor away = luminance(ink) > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
    // Small steps keep the hue as near the given fill as the ratio allows.
    QColor result = fill;
    for (int step = 1; step <= 50 && ratio(result, ink) < least; ++step)
        result = VTColor::mixOklab(fill, away, step / 50.0);
    return result;
}

QColor Contrast::over(const QColor &color, const QColor &ground)
{
    const double a = color.alphaF();
    return QColor::fromRgbF(color.redF() * a + ground.redF() * (1 - a),
                            color.greenF() * a + ground.greenF() * (1 - a),
                            color.blueF() * a + ground.blueF() * (1 - a));
}

QColor Contrast::readableOn(const QColor &ink, const QColor &fill, const QColor &ground)
{
    const QColor surface = over(fill, over(ground, Qt::white));
    return readableFill(over(ink, surface), surface, text * 1.1);
}

QColor Contrast::readableOn(const QColor &ink, const QColor &fill)
{
    return readableOn(ink, fill, SystemColors::current(SystemColor::windowBackground));
}

QColor Contrast::unavailableInk(const QColor &ink, const QColor &surface)
{
    const double least = unavailableText * 1.1;
    const QColor live = over(ink, surface);
    const auto reads = [&](const QColor &tried) { return ratio(tried, surface) >= least; };
    for (int step = 0; step <= 20; ++step) {
        const QColor faded = VTColor::mixOklab(surface, live, 0.45 + step * 0.55 / 20);
        if (reads(faded))
            return faded;
    }
    const QColor away =
        ratio(Qt::black, surface) >= ratio(Qt::white, surface) ? QColor(Qt::black) : QColor(Qt::white);
    QColor moved = live;
    for (int step = 1; step <= 50 && !reads(moved); ++step)
        moved = VTColor::mixOklab(live, away, step / 50.0);
    return moved;
}

QColor Contrast::fillUnder(const QColor &ink, const QColor &fill, const QColor &ground, double least)
{
    const QColor surface = over(fill, over(ground, Qt::white));
    const auto reads = [&](const QColor &under) { return ratio(over(ink, under), under) >= least; };
    if (reads(surface))
        return fill;
    const QColor deep = VTColor::mixOklab(over(ink, Qt::white), Qt::black, 0.8);
    for (int step = 1; step <= 50; ++step) {
        for (const QColor &away : {deep, QColor(Qt::white)}) {
            const QColor moved = VTColor::mixOklab(surface, away, step / 50.0);
            if (reads(moved))
                return moved;
        }
    }
    return deep;
}
