/*
 * Gives device panels common ways to set lamps, colours and texts without needless updates. Lamps
 * and toned widgets carry their last look as dynamic properties, which the next call compares
 * before touching them. The same properties let a widget's colour be worked out again when the
 * appearance changes.
 */
#include "ui/devices/DeviceStyle.h"

#include "ui/design/DesignEnv.h"
#include "ui/design/VTColor.h"
#include "ui/design/VTElidedLabel.h"

#include <QFrame>
#include <QLabel>

namespace DeviceStyle {

StatusLamp::LampState lampState(LampLook::Tone tone)
{
    switch (tone) {
    case LampLook::Tone::online:
        return StatusLamp::Lit::of(VTColor::online);
    case LampLook::Tone::fault:
        return StatusLamp::Lit::of(VTColor::fault);
    case LampLook::Tone::present:
        return StatusLamp::Lit::of(VTColor::present);
    case LampLook::Tone::purple:
        return StatusLamp::Lit::of(SystemColor::purple);
    case LampLook::Tone::attention:
        return StatusLamp::Attention{};
    case LampLook::Tone::unlit:
        break;
    }
    return StatusLamp::Unlit{};
}

void showLamp(StatusLamp *lamp, const LampLook &look)
{
    // A new detail lays the lamp's row out again, so an unchanged look touches nothing.
    const QString shown = QString::number(int(look.tone)) + QLatin1Char('|') + look.detail;
    if (lamp->property("deviceLook").toString() == shown)
        return;
    lamp->setProperty("deviceLook", shown);
    lamp->setState(lampState(look.tone));
    lamp->setDetail(look.detail);
}

namespace {
void applyTone(QWidget *view)
{
    // Reads the colour from the widget at each run, so the handler registered first also serves
    // colours set later.
    const auto colour = SystemColor(view->property("deviceTone").toInt());
    const QColor shade = view->property("deviceInk").toBool()
        ? VTColor::ink(colour, DesignEnv::current().scheme)
        : SystemColors::current(colour);
    QPalette palette = view->palette();
    // Covers the roles that labels, text views and buttons draw their text with, so one function
    // suits them all.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, shade);
    view->setPalette(palette);
}
} // namespace

void tone(QWidget *view, SystemColor colour, bool ink)
{
    // A view follows the appearance once, however often its colour changes.
    const bool following = view->property("deviceTone").isValid();
    if (following && view->property("deviceTone").toInt() == int(colour) &&
        view->property("deviceInk").toBool() == ink)
        return;
    // Stored before applyTone can run, since it reads both values.
    view->setProperty("deviceTone", int(colour));
    view->setProperty("deviceInk", ink);
    if (following)
        applyTone(view);
    else
        followAppearance(view, [view] { applyTone(view); });
}

QLabel *label(const QString &text, const QFont &font, SystemColor colour, QWidget *parent)
{
    auto *made = new QLabel(text, parent);
    made->setTextFormat(Qt::PlainText);
    made->setFont(font);
    tone(made, colour);
    return made;
}

QLabel *valueLabel(QWidget *parent)
{
    auto *made = new VTElidedLabel(Qt::ElideMiddle, parent);
    // A small minimum lets the layout squeeze the label, so long text is elided instead of
    // widening the panel.
    made->setMinimumWidth(24);
    return made;
}

void setElided(QLabel *label, const QString &text)
{
    // An ordinary label passed here gets the text in full.
    if (auto *eliding = qobject_cast<VTElidedLabel *>(label))
        eliding->setFullText(text);
    else
        setText(label, text);
}

void setText(QLabel *label, const QString &text)
{
    if (label->text() != text)
        label->setText(text);
}

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    tone(line, SystemColor::separator);
    return line;
}

QString orDash(const std::optional<QString> &value)
{
    // A missing value and an empty one both show as a dash.
    return value && !value->isEmpty() ? *value : QStringLiteral("—");
}

} // namespace DeviceStyle
