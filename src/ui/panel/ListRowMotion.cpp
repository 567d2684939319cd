#include "ui/panel/ListRowMotion.h"

#include "ui/design/AccessibilitySettings.h"
#include "ui/design/SpringEasing.h"

#include <QEasingCurve>

#include <algorithm>
#include <utility>

namespace {
bool listMotionReduced()
{
    return AccessibilitySettings::shared().reduceMotion();
}

bool marksChanged(const SelectableRow &a, const SelectableRow &b)
{
    return a.isCurrent != b.isCurrent || a.isPending != b.isPending;
}
} // namespace

ListRowMotion::ListRowMotion(QObject *parent)
    : QAbstractAnimation(parent)
{
    connect(&AccessibilitySettings::shared(), &AccessibilitySettings::changed, this, [this] {
        if (!listMotionReduced())
            return;
        // Motion turned off: everything stands at its end at once.
        QList<int> keys = springs_.keys() + fades_.keys();
        springs_.clear();
        fades_.clear();
        stop();
        Q_EMIT frame(keys);
    });
}

int ListRowMotion::now() const
{
    return state() == Running ? currentTime() : 0; // the clock of every row restarts at 0
}

void ListRowMotion::run()
{
    if (state() != Running)
        start();
}

void ListRowMotion::remember(int key, const SelectableRow &row)
{
    drawn_.insert(key, row);
}

void ListRowMotion::compare(const QHash<int, SelectableRow> &shown)
{
    const bool animate = !listMotionReduced();
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        const auto old = drawn_.constFind(it.key());
        if (!animate || old == drawn_.cend() || !marksChanged(*old, *it))
            continue;
        // A row that changes again mid-spring starts from the look it had before the first change.
        const auto running = springs_.constFind(it.key());
        SelectableRow from = running != springs_.cend() ? running->before : *old;
        springs_.insert(it.key(), {std::move(from), now()});
    }
    drawn_ = shown;
    if (!springs_.isEmpty())
        run();
}

void ListRowMotion::setHovered(int key)
{
    if (key == hovered_)
        return;
    const int old = hovered_;
    // Each fade starts from the ground the row has now.
    const double oldFrom = old >= 0 ? hoverAmount(old) : 0;
    const double newFrom = key >= 0 ? hoverAmount(key) : 0;
    hovered_ = key;
    if (listMotionReduced())
        return;
    const int start = now();
    if (old >= 0)
        fades_.insert(old, {oldFrom, 0, start});
    if (key >= 0)
        fades_.insert(key, {newFrom, 1, start});
    run();
}

double ListRowMotion::hoverAmount(int key) const
{
    const auto fade = fades_.constFind(key);
    if (fade == fades_.cend())
        return key == hovered_ ? 1 : 0;
    const double t = std::clamp((currentTime() - fade->start) / double(hoverMs), 0.0, 1.0);
    return fade->from + (fade->to - fade->from) * QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t);
}

ListRowMotion::Look ListRowMotion::look(int key) const
{
    Look result;
    result.hover = hoverAmount(key);
    if (const auto spring = springs_.constFind(key); spring != springs_.cend()) {
        const double seconds = (currentTime() - spring->start) / 1000.0;
        result.before = &spring->before;
        result.progress = std::clamp(SpringEasing::value(seconds, springResponse, springDamping), 0.0, 1.0);
    }
    return result;
}

void ListRowMotion::updateCurrentTime(int ms)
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
        it = ms - it->start >= hoverMs ? fades_.erase(it) : std::next(it);
    }
    if (springs_.isEmpty() && fades_.isEmpty())
        stop();
    if (!keys.isEmpty())
        Q_EMIT frame(keys);
}

#include "moc_ListRowMotion.cpp"
