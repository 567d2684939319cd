#pragma once

#include "core/Clock.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

class ClockTimer;

// A clock that stands still until a test moves it. Installed with Clock::install, it also
// drives every ClockTimer started while it is installed, so a 35 s keep-alive or a 12 s
// watchdog runs in an instant and always in the same order. Timers of worker threads wait on it
// too, so what they touch of it is guarded: a worker may start or stop a timer, and read the
// time, while the test's thread moves the clock.
class FakeClock final : public ClockSource, public TimerScheduler {
public:
    explicit FakeClock(const QDateTime &start = QDateTime(QDate(2025, 1, 6), QTime(9, 0), Qt::UTC));
    ~FakeClock() override;
    FakeClock(const FakeClock &) = delete;
    FakeClock &operator=(const FakeClock &) = delete;

    QDateTime now() const override;
    qint64 monotonicMs() const override;
    TimerScheduler *timerScheduler() const override;

    // Moves both clocks forward. Every timer that falls due on the way fires at its own
    // deadline (the clock reads that deadline while its handlers run), earliest first and, on
    // equal deadlines, in the order they were scheduled; a repeating timer fires once per
    // interval passed. Events posted by a handler are delivered before the next timer fires,
    // so queued follow-ups happen in a fixed order too. A timer started for 0 ms fires on the
    // next advance, even advance(0); a negative advance counts as 0.
    void advance(qint64 ms);
    // How many timers wait on this clock: a test can tell that work running in real time (a
    // worker thread, a socket) has come back to wait on fake time.
    size_t pendingTimers() const;
    // The earliest deadline a timer waits for, if any: tells which wait the code under test
    // has come back to.
    std::optional<qint64> nextDeadline() const;
    // Whether a timer waits for exactly this deadline: tells one wait from others running beside
    // it (a poll's pause from the deadlines of requests in flight).
    bool hasTimerAt(qint64 deadline) const;
    // Sets the wall clock alone, as an adjustment of the computer's clock would; monotonic
    // time and timers are untouched.
    void setNow(const QDateTime &wall);

    void schedule(ClockTimer *timer, qint64 deadline) override;
    void cancel(ClockTimer *timer) override;

private:
    struct Pending {
        ClockTimer *timer;
        qint64 deadline;
        quint64 order;
    };

    std::optional<Pending> takeDue(qint64 until);
    void moveTo(qint64 monotonic);

    std::atomic<qint64> wallMs_;
    std::atomic<qint64> monotonic_ = 0;
    // Guards the waiting timers; never held while a timer fires, whose handlers may wait for a
    // worker that reads this clock.
    mutable std::recursive_mutex lock_;
    quint64 nextOrder_ = 0;
    std::vector<Pending> pending_;
};
