#include "ui/compact/PhoneRowMotion.h"

#include "core/ClockTimer.h"
#include "ui/design/AccessibilitySettings.h"
#include "ui/design/SpringEasing.h"

#include <QEasingCurve>

#include <algorithm>
#include <utility>

namespace {
bool reduceMotion()
{
    return AccessibilitySettings::shared().reduceMotion();
}
} // namespace

PhoneRowMotion::PhoneRowMotion(QObject *parent)
    : QAbstractAnimation(parent)
    , spinner_(new ClockTimer(spinnerStepMs, ClockTimer::Kind::repeating, this))
{
    connect(spinner_, &ClockTimer::timeout, this, [this] {
        step_ = (step_ + 1) % 12;
        Q_EMIT spun();
    });
    connect(&AccessibilitySettings::shared(), &AccessibilitySettings::changed, this, [this] {
        if (!reduceMotion())
            return;
        // Motion turned off: everything stands at its end at once.
        QList<int> keys = springs_.keys() + fades_.keys();
        springs_.clear();
        fades_.clear();
        stop();
        setSpinning(false);
        Q_EMIT frame(keys);
    });
}

bool PhoneRowMotion::springs(const PhonePortRow &a, const PhonePortRow &b)
{
    return a.isCurrent != b.isCurrent || a.isPending != b.isPending || a.sending != b.sending ||
        a.focused != b.focused || a.refusal != b.refusal;
}

int PhoneRowMotion::now() const
{
    return state() == Running ? currentTime() : 0; // the clock of every row restarts at 0
}

void PhoneRowMotion::run()
{
    if (state() != Running)
        start();
}

void PhoneRowMotion::restyle(int key, const PhonePortRow &before, const PhonePortRow &after)
{
    if (reduceMotion() || !springs(before, after))
        return;
    // A row that changes again mid-spring starts from the look it had before the first change.
    const auto running = springs_.constFind(key);
    PhonePortRow from = running != springs_.cend() ? running->before : before;
    springs_.insert(key, {std::move(from), now()});
    run();
}

void PhoneRowMotion::setPressed(int key)
{
    if (key == pressed_)
        return;
    const int old = pressed_;
    // Each fade starts from the opacity the row has now, before the press moves.
    const double oldFrom = old >= 0 ? look(old).opacity : 1;
    const double newFrom = key >= 0 ? look(key).opacity : 1;
    pressed_ = key;
    if (reduceMotion())
        return;
    const int start = now();
    if (old >= 0)
        fades_.insert(old, {oldFrom, 1, start});
    if (key >= 0)
        fades_.insert(key, {newFrom, pressedOpacity, start});
    run();
}

void PhoneRowMotion::setSpinning(bool on)
{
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

double PhoneRowMotion::springProgress(const Spring &spring) const
{
    const double seconds = (currentTime() - spring.start) / 1000.0;
    return std::clamp(SpringEasing::value(seconds, springResponse, springDamping), 0.0, 1.0);
}

double PhoneRowMotion::fadeOpacity(const Fade &fade) const
{
    const double t = std::clamp((currentTime() - fade.start) / double(pressMs), 0.0, 1.0);
    return fade.from + (fade.to - fade.from) * QEasingCurve(QEasingCurve::OutQuad).valueForProgress(t);
}

PhoneRowMotion::Look PhoneRowMotion::look(int key) const
{
    Look result;
    result.opacity = key == pressed_ ? pressedOpacity : 1;
    if (const auto fade = fades_.constFind(key); fade != fades_.cend())
        result.opacity = fadeOpacity(*fade);
    if (const auto spring = springs_.constFind(key); spring != springs_.cend()) {
        result.before = &spring->before;
        result.progress = springProgress(*spring);
    }
    return result;
}

void PhoneRowMotion::updateCurrentTime(int ms)
{
    const int settleMs = int(SpringEasing::settleSeconds(springResponse, springDamping) * 1000);
    QList<int> keys;
    keys.reserve(springs_.size() + fades_.size());
    for (auto it = springs_.begin(); it != springs_.end();) {
        keys.append(it.key());
        it = ms - it->start >= settleMs ? springs_.erase(it) : std::next(it);
    }
    for (auto it = fades_.begin(); it != fades_.end();) {
        keys.append(it.key());
        it = ms - it->start >= pressMs ? fades_.erase(it) : std::next(it);
    }
    if (springs_.isEmpty() && fades_.isEmpty())
        stop();
    if (!keys.isEmpty())
        Q_EMIT frame(keys);
}

#include "moc_PhoneRowMotion.cpp"
