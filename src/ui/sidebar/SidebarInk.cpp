/*
 * Picks the colour to paint for the light or dark appearance: a named tint comes from a fixed
 * table, a colour given by its components is used as it is, and a device record supplies its own
 * accent.
 */
#include "ui/sidebar/SidebarInk.h"

#include "core/RouterConnection.h"

#include <array>

namespace SidebarInk {

QColor tint(::Tint tint, ColorScheme scheme)
{
    // Light and dark values of the system palette's named colours.
    struct Pair {
        QRgb light;
        QRgb dark;
    };
    // The tint's numeric value is the index, so the rows must keep the order of the Tint
    // enumerators: value 0 gives blue.
    static constexpr std::array<Pair, 13> table{{
        {qRgb(0, 122, 255), qRgb(10, 132, 255)}, // blue
        {qRgb(175, 82, 222), qRgb(191, 90, 242)}, // purple
        {qRgb(48, 176, 199), qRgb(64, 200, 224)}, // teal
        {qRgb(88, 86, 214), qRgb(94, 92, 230)}, // indigo
        {qRgb(0, 199, 190), qRgb(99, 230, 226)}, // mint
        {qRgb(255, 149, 0), qRgb(255, 159, 10)}, // orange
        {qRgb(50, 173, 230), qRgb(100, 210, 255)}, // cyan
        {qRgb(255, 45, 85), qRgb(255, 55, 95)}, // pink
        {qRgb(255, 204, 0), qRgb(255, 214, 10)}, // yellow
        {qRgb(255, 59, 48), qRgb(255, 69, 58)}, // red
        {qRgb(52, 199, 89), qRgb(48, 209, 88)}, // green
        {qRgb(142, 142, 147), qRgb(152, 152, 157)}, // gray
        {qRgb(162, 132, 94), qRgb(172, 142, 104)}, // brown
    }};
    // A value of 13 or more throws here instead of reading past the table.
    const Pair &pair = table.at(size_t(tint));
    return QColor(scheme == ColorScheme::dark ? pair.dark : pair.light);
}

QColor accent(const AccentColor &color, ColorScheme scheme)
{
    if (const auto *named = std::get_if<::Tint>(&color))
        return tint(*named, scheme);
    // The scheme plays no part for such a colour.
    const HsbColor &hsb = std::get<HsbColor>(color);
    return QColor::fromHsvF(float(hsb.hue), float(hsb.saturation), float(hsb.brightness), float(hsb.alpha));
}

QColor accent(const RouterConnection &record, ColorScheme scheme)
{
    return accent(record.accentColor(), scheme);
}

} // namespace SidebarInk
