#pragma once

#include <QDateTime>

class ClockTimer;

// Runs ClockTimers on a clock other than the event loop's: a test's fake time. A timer started
// while the installed source has a scheduler is handed to it and fires when the scheduler calls
// ClockTimer::fireScheduled.
class TimerScheduler {
public:
    virtual void schedule(ClockTimer *timer, qint64 deadline) = 0;
    virtual void cancel(ClockTimer *timer) = 0;

protected:
    ~TimerScheduler() = default;
};

// Wall-clock and monotonic time for the whole program. Everything that stamps, expires or
// times out reads time here, so that tests can install a fake source and run a 35 s
// keep-alive or a seven-day log limit without waiting.
class ClockSource {
public:
    virtual ~ClockSource() = default;
    virtual QDateTime now() const = 0;
    virtual qint64 monotonicMs() const = 0;
    // What drives ClockTimers on this source; none means real event-loop timers.
    virtual TimerScheduler *timerScheduler() const { return nullptr; }
    // Milliseconds on the clock that times the program's own work (how long a turn of reading
    // has taken): the system's monotonic clock, even while a test's fake time stands still,
    // unless a test drives it too.
    virtual qint64 workMs() const;
};

namespace Clock {
QDateTime now(); // wall-clock time, UTC
qint64 monotonicMs(); // milliseconds on a clock that never goes backwards
qint64 workMs(); // milliseconds on the clock that times work (ClockSource::workMs)
// Installs a source for the whole process (tests only); nullptr restores the system clock.
void install(const ClockSource *source);
// The installed source's timer scheduler, or none while the system clock runs.
TimerScheduler *timerScheduler();
} // namespace Clock
