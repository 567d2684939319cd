/*
 * Picks the row changes that start a spring and bundles what a painter needs for one row, while
 * the base class holds the springs and the pressed-row fade by key. A repeating timer advances the
 * spinner of sending rows, unless reduce motion is on.
 */
#include "ui/compact/PhoneRowMotion.h"

#include "core/ClockTimer.h"
#include "ui/design/AccessibilitySettings.h"

namespace {
bool reduceMotion()
{
    return AccessibilitySettings::shared().reduceMotion();
}
} // namespace

PhoneRowMotion::PhoneRowMotion(QObject *parent)
    : RowMotionOf({springResponse, springDamping}, {pressMs, QEasingCurve::OutQuad, 1, pressedOpacity},
                  parent)
    , spinner_(new ClockTimer(spinnerStepMs, ClockTimer::Kind::repeating, this))
{
    connect(spinner_, &ClockTimer::timeout, this, [this] {
        // Twelve steps of 80 ms make one turn in 0.96 s; after step 11 comes 0.
        step_ = (step_ + 1) % 12;
        Q_EMIT spun();
    });
    connect(&AccessibilitySettings::shared(), &AccessibilitySettings::changed, this, [this] {
        if (reduceMotion())
            setSpinning(false);
    });
}

bool PhoneRowMotion::springs(const PhonePortRow &a, const PhonePortRow &b)
{
    return a.isCurrent != b.isCurrent || a.isPending != b.isPending || a.sending != b.sending ||
        a.focused != b.focused || a.refusal != b.refusal;
}

void PhoneRowMotion::restyle(int key, const PhonePortRow &before, const PhonePortRow &after)
{
    if (springs(before, after))
        spring(key, before);
}

void PhoneRowMotion::setSpinning(bool on)
{
    // Masking with reduce motion first lets callers repeat a request freely: an unchanged state
    // returns before the running timer is started again.
    on = on && !reduceMotion();
    if (on == spinner_->isActive())
        return;
    if (on)
        spinner_->start();
    else
        spinner_->stop();
}

bool PhoneRowMotion::isSpinning() const
{
    return spinner_->isActive();
}

PhoneRowMotion::Look PhoneRowMotion::look(int key) const
{
    return {before(key), springProgress(key), eased(key)};
}

#include "moc_PhoneRowMotion.cpp"
