#pragma once

#include "ui/design/ColorScheme.h"
#include "ui/design/SystemColor.h"

#include <QColor>

// The four status colours and the rule that turns a status colour into its readable ink.
namespace VTColor {
inline constexpr SystemColor online = SystemColor::green; // connected, working; success
inline constexpr SystemColor warning = SystemColor::orange; // connecting, in transition; a warning
inline constexpr SystemColor fault = SystemColor::red; // a failure or error
inline constexpr SystemColor present = SystemColor::blue; // present or engaged, neither good nor bad

// The colour status text and glyphs of that hue are drawn in: in dark appearance the colour
// mixed 30 % toward white, otherwise 34 % toward black, in the Oklab space. Cached per colour
// and scheme.
QColor ink(const QColor &color, ColorScheme scheme);
// The ink of a named colour as the scheme (and the current contrast) shows it.
QColor ink(SystemColor hue, ColorScheme scheme);
// Mixes `from` toward `to` by `fraction` (0 gives `from`) in Oklab; alpha mixes linearly.
QColor mixOklab(const QColor &from, const QColor &to, double fraction);
// The colour with its opacity scaled by `alpha` (0 … 1).
inline QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(color.alphaF() * alpha);
    return color;
}
} // namespace VTColor
