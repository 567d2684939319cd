/*
 * Shows one device value and lets the user change it by slider, stepper or reset. Two numbers
 * drive it: value_, the last value the device reported, and dragging_, set only while a drag runs;
 * read-out, handle and screen-reader text use dragging_ when it is set and value_ otherwise.
 * Slider moves pass through sliderMoved() to editingEnded(), which calls onChange_, while stepper
 * presses go through step(). Neither path writes value_, so a change shows for good only once the
 * owner answers with setValue().
 */
#include "ui/supersource/VTValueSlider.h"

#include "drivers/switcher/supersource/SuperSourceNumbers.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/Font.h"
#include "ui/design/NumericText.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SystemColor.h"
#include "ui/design/VTForeground.h"
#include "ui/design/VTSliderEdit.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QToolButton *miniButton(const QString &symbol, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(SymbolIcon::icon(symbol));
    button->setIconSize(QSize(9, 9));
    button->setFixedSize(16, 12);
    button->setAccessibleName(name);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// The slider as assistive technology hears it: the value in the units shown beside it ("12.50"),
// not the device's integer units the slider runs on.
class ShownValueAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    ShownValueAccessible(QSlider *slider, VTValueSlider *owner)
        : QAccessibleWidget(slider, QAccessible::Slider)
        , owner_(owner)
    { }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // QAccessibleWidget offers no value interface of its own, so without this cast assistive
        // technology could not reach the four value methods below.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return owner_->shownText();
        return QAccessibleWidget::text(kind);
    }
    QVariant currentValue() const override { return owner_->shownText().toDouble(); }
    void setCurrentValue(const QVariant &value) override
    {
        // Shown units turn back into device units before they reach the slider: with a scale of
        // 100, a request for 12.5 sets 1250.
        slider()->setValue(int(SuperSourceNumbers::nearest(value.toDouble() * owner_->scale())));
    }
    // Bounds and step are divided by the same scale as the value, so they all speak one unit: a
    // slider running 0 to 5000 at scale 100 reports 0 to 50.
    QVariant maximumValue() const override { return slider()->maximum() / owner_->scale(); }
    QVariant minimumValue() const override { return slider()->minimum() / owner_->scale(); }
    QVariant minimumStepSize() const override { return slider()->singleStep() / owner_->scale(); }

private:
    QSlider *slider() const { return static_cast<QSlider *>(widget()); }
    QPointer<VTValueSlider> owner_;
};

QAccessibleInterface *valueSliderFactory(const QString &className, QObject *object)
{
    // Installed factories serve the whole process, so this one is asked about other objects too.
    // Null leaves an object to Qt's other factories.
    if (className != QLatin1String("QSlider"))
        return nullptr;
    // Only a slider that is the direct child of a VTValueSlider, and the very one it hands out,
    // gets the special interface; plain sliders elsewhere keep Qt's own. This relies on the
    // constructor giving slider_ this widget as its parent.
    auto *owner = qobject_cast<VTValueSlider *>(object->parent());
    if (!owner || owner->slider() != object)
        return nullptr;
    return new ShownValueAccessible(static_cast<QSlider *>(object), owner);
}

} // namespace

VTValueSlider::VTValueSlider(const QString &title, double value, Range range, double step, int decimals,
                             double scale, std::function<void(double)> onChange,
                             std::function<void()> onReset, QWidget *parent)
    : QWidget(parent)
    , title_(title)
    , value_(value)
    , range_(range)
    , step_(step)
    , decimals_(decimals)
    , scale_(scale)
    , onChange_(std::move(onChange))
    , onReset_(std::move(onReset))
    , readout_(new NumericText(QString(), 11, QFont::DemiBold, QColor()))
    , slider_(new QSlider(Qt::Horizontal, this))
{
    // A function-local static runs its initialiser once, so the factory is installed with the
    // first control and not again for later ones.
    static const bool accessible = (QAccessible::installFactory(valueSliderFactory), true);
    Q_UNUSED(accessible);
    setAccessibleName(title);
    followAppearance(readout_, [this] { readout_->setTint(SystemColors::current(SystemColor::label)); });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto *top = new QHBoxLayout;
    top->setSpacing(6);
    auto *label = new QLabel(title);
    label->setFont(Font::vtFootnote());
    vtForeground(label, SystemColor::secondaryLabel);
    top->addWidget(label);
    // Without a reset callback no button is made and resetButton() stays null.
    if (onReset_) {
        reset_ = miniButton(QStringLiteral("arrow.counterclockwise"), tr("Reset %1").arg(title), this);
        reset_->setToolTip(tr("Reset %1").arg(title));
        connect(reset_, &QToolButton::clicked, this, [this] {
            // The drag is dropped before the callback runs, so a setValue() made from inside
            // onReset_ is shown at once instead of being held back.
            dragging_.reset();
            showValue();
            onReset_();
        });
        top->addWidget(reset_);
    }
    top->addStretch(1);
    top->addSpacing(6);
    top->addWidget(readout_);
    auto *stepper = new QVBoxLayout;
    stepper->setSpacing(0);
    up_ = miniButton(QStringLiteral("chevron.up"), tr("Increase %1").arg(title), this);
    down_ = miniButton(QStringLiteral("chevron.down"), tr("Decrease %1").arg(title), this);
    stepper->addWidget(up_);
    stepper->addWidget(down_);
    top->addLayout(stepper);
    column->addLayout(top);
    // The range has to be set before showValue(), because QSlider clamps whatever it is given to
    // its current range.
    slider_->setRange(int(range.lower), int(range.upper));
    // The slider takes whole units only, so a step of 0.5 would truncate to 0 and is raised to 1.
    // The stepper buttons use the untruncated step_.
    slider_->setSingleStep(std::max(1, int(step)));
    // A page is a twentieth of the range: 50 for 0 to 1000, and at least 1 for ranges under 20.
    slider_->setPageStep(std::max(1, int((range.upper - range.lower) / 20)));
    slider_->setAccessibleName(title);
    column->addWidget(slider_);
    // Made before valueChanged is connected, since sliderMoved() reads edit_.
    edit_ = new VTSliderEdit(slider_);
    connect(slider_, &QSlider::valueChanged, this, &VTValueSlider::sliderMoved);
    connect(edit_, &VTSliderEdit::ended, this, &VTValueSlider::editingEnded);
    connect(up_, &QToolButton::clicked, this, &VTValueSlider::increment);
    connect(down_, &QToolButton::clicked, this, &VTValueSlider::decrement);
    showValue();
}

QString VTValueSlider::shownText() const
{
    return QString::asprintf("%.*f", decimals_, dragging_.value_or(value_) / scale_);
}

void VTValueSlider::showValue()
{
    const QString text = shownText();
    readout_->setValue(text);
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent changed(slider_, text);
        QAccessible::updateAccessibility(&changed);
    }
    // Moving the handle from code must not look like a user's move, so valueChanged is muted. The
    // handle is still repainted. A value outside the range appears in full in the read-out while
    // the handle stops at the end.
    const QSignalBlocker quiet(slider_);
    slider_->setValue(int(SuperSourceNumbers::nearest(dragging_.value_or(value_))));
}

void VTValueSlider::setValue(double value)
{
    // Stored even during a drag, so the newest device value is the one shown when the drag ends.
    value_ = value;
    if (!dragging_)
        showValue();
}

void VTValueSlider::sliderMoved(int position)
{
    // Changes that do not belong to a running edit are ignored here; otherwise they would set
    // dragging_ with no end to clear it.
    if (!edit_->inProgress())
        return;
    dragging_ = double(position);
    readout_->setValue(shownText());
}

void VTValueSlider::editingEnded(std::optional<int> position)
{
    // Cleared before onChange_, so that an immediate setValue() from the callback gets through.
    // Without a position nothing is sent and the control falls back to value_. The callback must
    // not delete this control, as showValue() still follows.
    dragging_.reset();
    if (position)
        onChange_(double(SuperSourceNumbers::nearest(double(*position))));
    showValue();
}

void VTValueSlider::step(double delta)
{
    // Steps from what is on show and stops at the ends: at 995 with a step of 10 and an upper
    // bound of 1000, the result is 1000. A press at the limit still sends the limit again.
    // range_.lower must not exceed range_.upper.
    const double next = std::clamp(dragging_.value_or(value_) + delta, range_.lower, range_.upper);
    dragging_.reset();
    onChange_(double(SuperSourceNumbers::nearest(next)));
}

void VTValueSlider::increment()
{
    step(step_);
}

void VTValueSlider::decrement()
{
    step(-step_);
}

#include "moc_VTValueSlider.cpp"
