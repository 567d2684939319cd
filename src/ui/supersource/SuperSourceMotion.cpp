#include "ui/supersource/SuperSourceMotion.h"

#include "core/Clock.h"
#include "core/ClockTimer.h"
#include "ui/design/AccessibilitySettings.h"

#include <algorithm>
#include <cmath>

namespace {

struct Cubic {
    double x1, y1, x2, y2;

    static double at(double a, double b, double t)
    {
        const double u = 1 - t;
        return 3 * u * u * t * a + 3 * u * t * t * b + t * t * t;
    }

    // y for the x on the curve, by bisection on the monotonic x(t).
    double solve(double x) const
    {
        double lo = 0;
        double hi = 1;
        for (int i = 0; i < 40; ++i) {
            const double mid = (lo + hi) / 2;
            (at(x1, x2, mid) < x ? lo : hi) = mid;
        }
        return at(y1, y2, (lo + hi) / 2);
    }
};

double mix(double a, double b, double p)
{
    return a + (b - a) * p;
}

} // namespace

double SuperSourceStageAnimation::progress(SuperSourceEasing easing, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    switch (easing) {
    case SuperSourceEasing::easeIn:
        return Cubic{0.42, 0, 1, 1}.solve(t);
    case SuperSourceEasing::easeOut:
        return Cubic{0, 0, 0.58, 1}.solve(t);
    case SuperSourceEasing::easeInOut:
        return Cubic{0.42, 0, 0.58, 1}.solve(t);
    case SuperSourceEasing::linear:
        break;
    }
    return t;
}

SuperSourceMotion::SuperSourceMotion(QObject *parent)
    : QObject(parent)
    , timer_(new ClockTimer(frameMs, ClockTimer::Kind::repeating, this))
{
    connect(timer_, &ClockTimer::timeout, this, &SuperSourceMotion::tick);
}

void SuperSourceMotion::setTargets(const QList<Frame> &targets,
                                   const std::optional<SuperSourceStageAnimation> &animation,
                                   const QSet<int> &still)
{
    const qint64 now = Clock::monotonicMs();
    const bool jump =
        !animation || animation->durationMs <= 0 || AccessibilitySettings::shared().reduceMotion();
    QList<Track> next;
    next.reserve(targets.size());
    for (qsizetype i = 0; i < targets.size(); ++i) {
        Track track;
        track.to = targets[i];
        track.from = targets[i];
        if (i < tracks_.size()) {
            const Track &old = tracks_[i];
            if (old.to == targets[i]) {
                next.append(old);
                continue;
            }
            if (!jump && !still.contains(int(i))) {
                track.from = frameAt(old, now);
                track.start = now;
                track.durationMs = animation->durationMs;
                track.easing = animation->easing;
            }
        }
        next.append(track);
    }
    tracks_ = next;
    if (isMoving() && !timer_->isActive())
        timer_->start();
}

SuperSourceMotion::Frame SuperSourceMotion::frameAt(const Track &track, qint64 now) const
{
    if (track.durationMs <= 0 || now >= track.start + track.durationMs)
        return track.to;
    const double p = SuperSourceStageAnimation::progress(
        track.easing, double(now - track.start) / double(track.durationMs));
    return {mix(track.from.x, track.to.x, p), mix(track.from.y, track.to.y, p),
            mix(track.from.width, track.to.width, p), mix(track.from.height, track.to.height, p)};
}

SuperSourceMotion::Frame SuperSourceMotion::frame(int index) const
{
    if (index < 0 || index >= tracks_.size())
        return {};
    return frameAt(tracks_[index], Clock::monotonicMs());
}

bool SuperSourceMotion::isMoving() const
{
    const qint64 now = Clock::monotonicMs();
    return std::any_of(tracks_.cbegin(), tracks_.cend(),
                       [now](const Track &t) { return t.durationMs > 0 && now < t.start + t.durationMs; });
}

void SuperSourceMotion::tick()
{
    if (!isMoving())
        timer_->stop();
    Q_EMIT advanced();
}

#include "moc_SuperSourceMotion.cpp"
