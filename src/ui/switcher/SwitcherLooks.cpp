#include "ui/switcher/SwitcherLooks.h"

#include "ui/design/Font.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/VTColor.h"

#include <QFrame>
#include <QLabel>

namespace SwitcherLooks {
namespace {
QColor named(SystemColor color, double alpha = 1)
{
    return VTColor::withAlpha(SystemColors::current(color), alpha);
}
} // namespace

SwitcherButton::Look lit(SystemColor tint, double borderWidth, double radius)
{
    return {Qt::white, VTColor::mixOklab(named(tint), Qt::black, 0.4), named(tint), borderWidth, radius, 1};
}

SwitcherButton::Look plain(double radius)
{
    return {named(SystemColor::label),
            named(SystemColor::quaternaryLabel, 0.35),
            named(SystemColor::separator, 0.7),
            1,
            radius,
            1};
}

SwitcherButton::Look transition(const QColor &tint, bool filled)
{
    const QColor text = filled ? QColor(Qt::white) : VTColor::ink(tint, ThemeManager::shared().scheme());
    const QColor fill = filled ? VTColor::mixOklab(tint, Qt::black, 0.4) : VTColor::withAlpha(tint, 0.16);
    return {text, fill, VTColor::withAlpha(tint, 0.55), 1, 10, 1};
}

QFrame *horizontalDivider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, named(SystemColor::separator));
    line->setPalette(palette);
    return line;
}

QLabel *eyebrow(const QString &text, double size, QWidget *parent, double tracking)
{
    auto *label = new QLabel(text, parent);
    QFont font = Font::system(size, QFont::Bold);
    if (tracking > 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, named(SystemColor::tertiaryLabel));
    label->setPalette(palette);
    return label;
}

void tabFocusOnly(QWidget *control)
{
    control->setFocusPolicy(Qt::TabFocus);
}
} // namespace SwitcherLooks
