/*
 * Keeps wall and monotonic time as plain numbers and a list of waiting timers. advance()
 * repeatedly takes the earliest due timer, moves time to its deadline, fires it and delivers
 * posted events, then moves on to the target. The list is guarded by a recursive lock, which is
 * released before a timer fires.
 */
#include "support/FakeClock.h"

#include "core/ClockReading.h"
#include "core/ClockSleepers.h"
#include "core/ClockTimer.h"

#include <QCoreApplication>

#include <algorithm>
#include <tuple>

FakeClock::FakeClock(const QDateTime &start)
    : wallMs_(start.toMSecsSinceEpoch())
{ }

FakeClock::~FakeClock()
{
    if (Clock::timerScheduler() == this)
        Clock::install(nullptr);
    // Frames asleep on this clock would never wake: they end as cancelled and free what they
    // hold. They may stop or free other timers of this clock on their way out.
    ClockSleepers::endAllOn(this);
    {
        const std::lock_guard locked(lock_);
        for (const Pending &entry : pending_)
            entry.timer->forgetScheduler();
    }
    // A worker thread stopping its timer may have read this clock before it was forgotten.
    ClockReading::awaitReadings();
}

QDateTime FakeClock::now() const
{
    return QDateTime::fromMSecsSinceEpoch(wallMs_.load(), Qt::UTC);
}

qint64 FakeClock::monotonicMs() const
{
    return monotonic_;
}

TimerScheduler *FakeClock::timerScheduler() const
{
    return const_cast<FakeClock *>(this);
}

void FakeClock::advance(qint64 ms)
{
    const qint64 target = monotonic_ + std::max<qint64>(ms, 0);
    // The list is searched afresh each round, so a timer that a handler starts within the target
    // still fires in this call. With deadlines 40 and 80, advance(100) from 0 stops at 40, 80 and
    // then 100.
    while (const std::optional<Pending> due = takeDue(target)) {
        moveTo(due->deadline);
        due->timer->fireScheduled(*this, due->deadline);
        QCoreApplication::sendPostedEvents();
    }
    moveTo(target);
    // Needed even when no timer was due, since events posted before the call are delivered here.
    QCoreApplication::sendPostedEvents();
}

size_t FakeClock::pendingTimers() const
{
    const std::lock_guard locked(lock_);
    return pending_.size();
}

bool FakeClock::hasTimerAt(qint64 deadline) const
{
    const std::lock_guard locked(lock_);
    return std::any_of(pending_.begin(), pending_.end(),
                       [deadline](const Pending &pending) { return pending.deadline == deadline; });
}

std::optional<qint64> FakeClock::nextDeadline() const
{
    const std::lock_guard locked(lock_);
    const auto earliest = std::ranges::min_element(pending_, {}, &Pending::deadline);
    if (earliest == pending_.end())
        return std::nullopt;
    return earliest->deadline;
}

void FakeClock::setNow(const QDateTime &wall)
{
    wallMs_ = wall.toMSecsSinceEpoch();
}

void FakeClock::schedule(ClockTimer *timer, qint64 deadline)
{
    const std::lock_guard locked(lock_);
    // Takes the lock a second time, hence the recursive mutex. Dropping the old entry keeps one
    // per timer, and the new order number puts a restarted timer behind others with the same
    // deadline.
    cancel(timer);
    pending_.push_back({timer, deadline, nextOrder_++});
}

void FakeClock::cancel(ClockTimer *timer)
{
    const std::lock_guard locked(lock_);
    std::erase_if(pending_, [timer](const Pending &entry) { return entry.timer == timer; });
}

std::optional<FakeClock::Pending> FakeClock::takeDue(qint64 until)
{
    const std::lock_guard locked(lock_);
    const auto earliest =
        std::min_element(pending_.begin(), pending_.end(), [](const Pending &a, const Pending &b) {
            return std::tie(a.deadline, a.order) < std::tie(b.deadline, b.order);
        });
    if (earliest == pending_.end() || earliest->deadline > until)
        return std::nullopt;
    // Copied first, because erasing invalidates the iterator.
    const Pending due = *earliest;
    pending_.erase(earliest);
    return due;
}

void FakeClock::moveTo(qint64 monotonic)
{
    // A deadline already passed still fires, but time never runs backwards for it.
    if (monotonic <= monotonic_)
        return;
    // Adds the step instead of setting a time, so an offset made by setNow() lasts. It must come
    // before monotonic_ changes, or the step would be 0.
    wallMs_ += monotonic - monotonic_;
    monotonic_ = monotonic;
}
