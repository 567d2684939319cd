#include "ui/design/RowMotion.h"

#include "ui/design/AccessibilitySettings.h"
#include "ui/design/SpringEasing.h"

#include <algorithm>

namespace {
bool rowMotionReduced()
{
    return AccessibilitySettings::shared().reduceMotion();
}
} // namespace

RowMotion::RowMotion(Spring spring, Ease ease, QObject *parent)
    : QAbstractAnimation(parent)
    , spring_(spring)
    , ease_(ease)
    , curve_(ease.curve)
    , settleMs_(int(SpringEasing::settleSeconds(spring.response, spring.damping) * 1000))
{
    connect(&AccessibilitySettings::shared(), &AccessibilitySettings::changed, this, [this] {
        if (rowMotionReduced())
            stopAll();
    });
}

RowMotion::RowMotion(Spring spring, QObject *parent)
    : RowMotion(spring, {1, QEasingCurve::Linear, 0, 0}, parent)
{ }

int RowMotion::now() const
{
    return state() == Running ? currentTime() : 0; // the clock of every row restarts at 0
}

void RowMotion::run()
{
    if (state() != Running)
        start();
}

void RowMotion::stopAll()
{
    const QList<int> keys = springs_.keys() + fades_.keys();
    for (const int key : springs_.keys())
        springEnded(key);
    springs_.clear();
    fades_.clear();
    stop();
    Q_EMIT frame(keys);
}

bool RowMotion::startSpring(int key)
{
    if (rowMotionReduced())
        return false;
    springs_.insert(key, now());
    run();
    return true;
}

double RowMotion::springProgress(int key) const
{
    const auto start = springs_.constFind(key);
    if (start == springs_.cend())
        return 1;
    const double seconds = (currentTime() - *start) / 1000.0;
    return std::clamp(SpringEasing::value(seconds, spring_.response, spring_.damping), 0.0, 1.0);
}

void RowMotion::setMarked(int key)
{
    if (key == marked_)
        return;
    const int old = marked_;
    // Each fade starts from where the row stands now.
    const double oldFrom = old >= 0 ? eased(old) : ease_.resting;
    const double newFrom = key >= 0 ? eased(key) : ease_.resting;
    marked_ = key;
    if (rowMotionReduced())
        return;
    const int start = now();
    if (old >= 0)
        fades_.insert(old, {oldFrom, ease_.resting, start});
    if (key >= 0)
        fades_.insert(key, {newFrom, ease_.marked, start});
    run();
}

double RowMotion::eased(int key) const
{
    const auto fade = fades_.constFind(key);
    if (fade == fades_.cend())
        return key == marked_ ? ease_.marked : ease_.resting;
    const double t = std::clamp((currentTime() - fade->start) / double(ease_.ms), 0.0, 1.0);
    return fade->from + (fade->to - fade->from) * curve_.valueForProgress(t);
}

void RowMotion::updateCurrentTime(int ms)
{
    QList<int> keys;
    keys.reserve(springs_.size() + fades_.size());
    for (auto it = springs_.begin(); it != springs_.end();) {
        keys.append(it.key());
        if (ms - *it < settleMs_) {
            ++it;
            continue;
        }
        springEnded(it.key());
        it = springs_.erase(it);
    }
    for (auto it = fades_.begin(); it != fades_.end();) {
        keys.append(it.key());
        it = ms - it->start >= ease_.ms ? fades_.erase(it) : std::next(it);
    }
    if (springs_.isEmpty() && fades_.isEmpty())
        stop();
    if (!keys.isEmpty())
        Q_EMIT frame(keys);
}

#include "moc_RowMotion.cpp"
