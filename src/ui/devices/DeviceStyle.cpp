#include "ui/devices/DeviceStyle.h"

#include "ui/design/DesignEnv.h"
#include "ui/design/VTColor.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>

namespace {
// Keeps a label's full text and cuts it in the middle to the label's width on every resize.
class ElidingLabel : public QLabel {
public:
    explicit ElidingLabel(QWidget *parent)
        : QLabel(parent)
    {
        setTextFormat(Qt::PlainText);
        setMinimumWidth(24);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    void setFull(const QString &text)
    {
        if (full_ == text && !text.isEmpty())
            return;
        full_ = text;
        setToolTip(text);
        setAccessibleName(text);
        refit();
    }
    QSize sizeHint() const override
    {
        return {fontMetrics().horizontalAdvance(full_) + 2, QLabel::sizeHint().height()};
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        refit();
    }

private:
    void refit() { QLabel::setText(fontMetrics().elidedText(full_, Qt::ElideMiddle, qMax(width(), 24))); }
    QString full_;
};
} // namespace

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
    const auto colour = SystemColor(view->property("deviceTone").toInt());
    const QColor shade = view->property("deviceInk").toBool()
        ? VTColor::ink(colour, DesignEnv::current().scheme)
        : SystemColors::current(colour);
    QPalette palette = view->palette();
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
    return new ElidingLabel(parent);
}

void setElided(QLabel *label, const QString &text)
{
    if (auto *eliding = dynamic_cast<ElidingLabel *>(label))
        eliding->setFull(text);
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
    return value && !value->isEmpty() ? *value : QStringLiteral("—");
}

} // namespace DeviceStyle
