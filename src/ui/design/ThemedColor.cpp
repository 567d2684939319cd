#include "ui/design/ThemedColor.h"

#include "ui/design/Contrast.h"
#include "ui/design/VTColor.h"

ThemedColor ThemedColor::fixed(const QColor &color)
{
    ThemedColor made;
    made.base = color.rgba();
    return made;
}

ThemedColor ThemedColor::ink(SystemColor hue)
{
    ThemedColor made(hue);
    made.asInk = true;
    return made;
}

ThemedColor ThemedColor::shaded(SystemColor hue, double fraction)
{
    ThemedColor made(hue);
    made.shade = fraction;
    return made;
}

ThemedColor ThemedColor::faded(double opacity) const
{
    ThemedColor made = *this;
    made.alpha *= opacity;
    return made;
}

QColor ThemedColor::resolve(const DesignEnv &env) const
{
    QColor color = std::holds_alternative<QRgb>(base) ? QColor::fromRgba(std::get<QRgb>(base))
                                                      : env.color(std::get<SystemColor>(base));
    if (shade > 0)
        color = VTColor::mixOklab(color, Qt::black, shade);
    // The ink of a status hue is text: it reaches the text contrast on the window and on the faint
    // fill of a row or card over it, whichever it stands closer to.
    if (asInk)
        color = Contrast::readableOn(VTColor::ink(color, env.scheme),
                                     env.color(SystemColor::quaternaryLabel, 0.35),
                                     env.color(SystemColor::windowBackground));
    return VTColor::withAlpha(color, alpha);
}

QColor ThemedColor::current() const
{
    return resolve(DesignEnv::current());
}
