#pragma once

class TimerScheduler;

// The sleeps (core/Sleep.h) waiting on a clock other than the event loop's. A clock that goes
// away with sleepers still on it ends each of them as cancelled, so their coroutine frames run to
// their end and free what they hold (a driver, a controller's pointer), instead of staying
// suspended for ever. Nothing changes for sleeps on the system clock.
namespace ClockSleepers {
void endAllOn(const TimerScheduler *scheduler);
} // namespace ClockSleepers
