#include "core/ClockTimer.h"

#include "core/Clock.h"
#include "core/ClockReading.h"

#include <QTimerEvent>

#include <algorithm>
#include <limits>
#include <utility>

namespace {
// Far beyond any delay the program uses, and far enough from the end of the 64-bit range
// that a deadline never overflows.
constexpr qint64 longestInterval = std::numeric_limits<qint64>::max() / 4;
constexpr qint64 longestRealSegment = std::numeric_limits<int>::max();
} // namespace

ClockTimer::ClockTimer(QObject *parent)
    : QObject(parent)
{ }

ClockTimer::ClockTimer(qint64 intervalMs, Kind kind, QObject *parent)
    : QObject(parent)
    , interval_(std::clamp<qint64>(intervalMs, 0, longestInterval))
    , singleShot_(kind == Kind::singleShot)
{ }

ClockTimer::~ClockTimer()
{
    stop();
}

void ClockTimer::setInterval(qint64 ms)
{
    interval_ = std::clamp<qint64>(ms, 0, longestInterval);
    if (isActive())
        start();
}

bool ClockTimer::isActive() const
{
    return scheduler_ != nullptr || real_.isActive();
}

void ClockTimer::start()
{
    stop();
    // The clock is held until the timer waits on it, so that a test's clock let go meanwhile
    // finds the timer among its own and forgets it.
    const ClockReading reading;
    if (TimerScheduler *scheduler = reading.source().timerScheduler())
        scheduleOn(*scheduler, reading.source().monotonicMs() + interval_);
    else
        armReal(interval_);
}

void ClockTimer::start(qint64 ms)
{
    interval_ = std::clamp<qint64>(ms, 0, longestInterval);
    start();
}

void ClockTimer::stop()
{
    real_.stop();
    realRemainderMs_ = 0;
    // Held while the timer's clock is told, so that a test's clock going away on another thread
    // waits for it (FakeClock's destructor).
    const ClockReading reading;
    if (TimerScheduler *scheduler = std::exchange(scheduler_, nullptr))
        scheduler->cancel(this);
}

// Event-loop timers take an int of milliseconds; a longer interval runs as a chain of
// segments so that it never fires early.
void ClockTimer::armReal(qint64 ms)
{
    const qint64 segment = std::min(ms, longestRealSegment);
    realRemainderMs_ = ms - segment;
    real_.start(int(segment), Qt::PreciseTimer, this);
}

void ClockTimer::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != real_.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    if (realRemainderMs_ > 0) {
        armReal(realRemainderMs_);
        return;
    }
    if (singleShot_)
        real_.stop();
    else if (interval_ > longestRealSegment)
        armReal(interval_);
    Q_EMIT timeout();
}

// A repeating timer is rescheduled before its handlers run, so a handler that stops or
// restarts it has the last word. A 0 ms repeating timer counts as 1 ms on fake time, where
// it would otherwise fire forever within one advance.
void ClockTimer::fireScheduled(TimerScheduler &scheduler, qint64 deadline)
{
    scheduler_ = nullptr;
    if (!singleShot_)
        scheduleOn(scheduler, deadline + std::max<qint64>(interval_, 1));
    Q_EMIT timeout();
}

void ClockTimer::scheduleOn(TimerScheduler &scheduler, qint64 deadline)
{
    scheduler_ = &scheduler;
    scheduler.schedule(this, deadline);
}

#include "moc_ClockTimer.cpp"
