/*
 * Builds the shared button looks and small widgets of the switcher views. The looks are plain
 * values holding colours by name, so one built once still follows a scheme change when its button
 * paints.
 */
#include "ui/switcher/SwitcherLooks.h"

#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"

#include <QFrame>
#include <QLabel>

namespace SwitcherLooks {

SwitcherButton::Look lit(SystemColor tint, double borderWidth, double radius)
{
    // White is fixed because the darkened tint stays behind it in either scheme.
    return {ThemedColor::fixed(Qt::white), ThemedColor::shaded(tint, 0.4), tint, borderWidth, radius, 1};
}

SwitcherButton::Look plain(double radius)
{
    return {SystemColor::label,
            ThemedColor(SystemColor::quaternaryLabel, 0.35),
            ThemedColor(SystemColor::separator, 0.7),
            1,
            radius,
            1};
}

SwitcherButton::Look transition(SystemColor tint, bool filled)
{
    const ThemedColor text = filled ? ThemedColor::fixed(Qt::white) : ThemedColor::ink(tint);
    // The unfilled variant lets the background through at 0.16, so its text uses the tint's ink
    // instead of white.
    const ThemedColor fill = filled ? ThemedColor::shaded(tint, 0.4) : ThemedColor(tint, 0.16);
    return {text, fill, ThemedColor(tint, 0.55), 1, 10, 1};
}

QFrame *horizontalDivider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    // The fixed height keeps a layout from stretching the line's frame.
    line->setFixedHeight(1);
    vtForeground(line, SystemColor::separator);
    return line;
}

QLabel *eyebrow(const QString &text, double size, QWidget *parent, double tracking)
{
    auto *label = new QLabel(text, parent);
    QFont font = Font::scaled(size, QFont::Bold);
    // Zero or negative tracking leaves the font's own spacing; a positive value adds that many
    // pixels between letters.
    if (tracking > 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    label->setFont(font);
    vtForeground(label, SystemColor::tertiaryLabel);
    return label;
}

void tabFocusOnly(QWidget *control)
{
    control->setFocusPolicy(Qt::TabFocus);
}
} // namespace SwitcherLooks
