#include "ui/design/SystemColor.h"

#include "ui/design/AccessibilitySettings.h"
#include "ui/design/ThemeManager.h"

#include <QPalette>

#include <array>

namespace {

struct Entry {
    QRgb light;
    QRgb dark;
    QRgb lightContrast;
    QRgb darkContrast;
};

constexpr QRgb rgba(int r, int g, int b, double alpha)
{
    return qRgba(r, g, b, static_cast<int>(alpha * 255 + 0.5));
}

// One row per SystemColor, in declaration order.
constexpr std::array<Entry, 14> systemColors = {{
    {qRgb(52, 199, 89), qRgb(48, 209, 88), qRgb(36, 138, 61), qRgb(48, 219, 91)}, // green
    {qRgb(255, 149, 0), qRgb(255, 159, 10), qRgb(201, 52, 0), qRgb(255, 179, 64)}, // orange
    {qRgb(255, 59, 48), qRgb(255, 69, 58), qRgb(215, 0, 21), qRgb(255, 105, 97)}, // red
    {qRgb(0, 122, 255), qRgb(10, 132, 255), qRgb(0, 64, 221), qRgb(64, 156, 255)}, // blue
    {qRgb(175, 82, 222), qRgb(191, 90, 242), qRgb(137, 68, 171), qRgb(218, 143, 255)}, // purple
    {qRgb(0, 122, 255), qRgb(10, 132, 255), qRgb(0, 64, 221), qRgb(64, 156, 255)}, // accent
    {rgba(0, 0, 0, 0.85), rgba(255, 255, 255, 0.85), rgba(0, 0, 0, 1), rgba(255, 255, 255, 1)}, // label
    // The secondary and tertiary labels step back from the label, yet both still read at 4.5:1 on
    // the window and card grounds: the platform's lighter greys do not.
    {rgba(0, 0, 0, 0.68), rgba(255, 255, 255, 0.68), rgba(0, 0, 0, 0.75), rgba(255, 255, 255, 0.8)},
    {rgba(0, 0, 0, 0.58), rgba(255, 255, 255, 0.54), rgba(0, 0, 0, 0.62), rgba(255, 255, 255, 0.62)},
    {rgba(0, 0, 0, 0.1), rgba(255, 255, 255, 0.1), rgba(0, 0, 0, 0.3), rgba(255, 255, 255, 0.3)},
    {rgba(0, 0, 0, 0.1), rgba(255, 255, 255, 0.1), rgba(0, 0, 0, 0.35), rgba(255, 255, 255, 0.35)},
    {qRgb(255, 255, 255), qRgb(30, 30, 30), qRgb(255, 255, 255), qRgb(20, 20, 20)}, // control bg
    {qRgb(236, 236, 236), qRgb(50, 50, 50), qRgb(236, 236, 236), qRgb(40, 40, 40)}, // window bg
    {qRgb(255, 255, 255), qRgb(255, 255, 255), qRgb(255, 255, 255), qRgb(255, 255, 255)}, // white
}};

QColor over(const QColor &top, const QColor &base)
{
    const double a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + base.redF() * (1 - a),
                            top.greenF() * a + base.greenF() * (1 - a),
                            top.blueF() * a + base.blueF() * (1 - a));
}

} // namespace

QColor SystemColors::value(SystemColor name, ColorScheme scheme, bool increasedContrast)
{
    const Entry &entry = systemColors[static_cast<size_t>(name)];
    const bool dark = scheme == ColorScheme::dark;
    if (increasedContrast)
        return QColor::fromRgba(dark ? entry.darkContrast : entry.lightContrast);
    return QColor::fromRgba(dark ? entry.dark : entry.light);
}

QColor SystemColors::current(SystemColor name)
{
    return value(name, ThemeManager::shared().scheme(), AccessibilitySettings::shared().increasedContrast());
}

QPalette SystemColors::palette(ColorScheme scheme, bool increasedContrast)
{
    const auto color = [&](SystemColor name) { return value(name, scheme, increasedContrast); };
    const QColor window = color(SystemColor::windowBackground);
    const QColor base = color(SystemColor::controlBackground);
    const QColor text = over(color(SystemColor::label), base);
    const QColor secondary = over(color(SystemColor::secondaryLabel), window);
    const QColor tertiary = over(color(SystemColor::tertiaryLabel), window);
    const bool dark = scheme == ColorScheme::dark;

    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, over(color(SystemColor::label), window));
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, dark ? base.lighter(120) : window.lighter(104));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::PlaceholderText, tertiary);
    palette.setColor(QPalette::Button, dark ? QColor(62, 62, 64) : QColor(252, 252, 252));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, color(SystemColor::white));
    palette.setColor(QPalette::Highlight, color(SystemColor::accent));
    palette.setColor(QPalette::HighlightedText, color(SystemColor::white));
    palette.setColor(QPalette::Link, color(SystemColor::accent));
    palette.setColor(QPalette::LinkVisited, color(SystemColor::purple));
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Light, dark ? window.lighter(150) : QColor(255, 255, 255));
    palette.setColor(QPalette::Midlight, dark ? window.lighter(125) : window.lighter(105));
    palette.setColor(QPalette::Mid, over(color(SystemColor::separator), window).darker(dark ? 80 : 110));
    palette.setColor(QPalette::Dark, dark ? window.darker(150) : window.darker(160));
    palette.setColor(QPalette::Shadow, QColor(0, 0, 0));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, tertiary);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, secondary);
    return palette;
}
