#pragma once

#include <QColor>

// Contrast as the web's accessibility guidelines measure it: what a segment, an indicator or a
// text must reach against what is around it to be told apart.
namespace Contrast {
// Text that must be read: the least ratio between the text and its background.
inline constexpr double text = 4.5;
// A control's shape or state that must be seen: the least ratio against its surroundings.
inline constexpr double shape = 3.0;
// The title of a control that cannot act now: it steps back from live text, yet is still read.
inline constexpr double unavailableText = 3.0;

// The relative luminance of an opaque colour, from 0 (black) to 1 (white).
double luminance(const QColor &color);
// How far two opaque colours stand apart, from 1 (the same) to 21 (black against white).
double ratio(const QColor &a, const QColor &b);
// `fill` taken just far enough away from `ink` (toward black under a light ink, toward white under
// a dark one) that `ink` on it reaches `least`.
QColor readableFill(const QColor &fill, const QColor &ink, double least);
// `color` laid over `ground`: what a translucent colour shows as, opaque.
QColor over(const QColor &color, const QColor &ground);
// A label or glyph in `ink` on a control filled with `fill` over `ground` (both may be
// translucent): the ink taken just far enough from the fill that text reads on it, with a little to
// spare for the edges of small type.
QColor readableOn(const QColor &ink, const QColor &fill, const QColor &ground);
// The same on the window's ground in the current scheme.
QColor readableOn(const QColor &ink, const QColor &fill);
// The title or glyph of a control that cannot act now, drawn on `surface` (opaque): `ink` faded
// toward the surface as the rest of the control fades, yet never below the unavailable text's
// contrast, taken toward black or white where even the full ink would not reach it.
QColor unavailableInk(const QColor &ink, const QColor &surface);
// The fill of a badge or chip whose words keep their own `ink`: `fill` (translucent over `ground`)
// as it is where the ink reads on it, else taken toward a deep shade of the ink or toward white,
// whichever reaches `least` first, and given opaque.
QColor fillUnder(const QColor &ink, const QColor &fill, const QColor &ground, double least = text * 1.05);
} // namespace Contrast
