#pragma once

class ClockSource;

// One use of the installed clock source. A source a test lets go may be freed at once, while a
// worker thread is still inside it: Clock::install returns only once every reading begun on the
// source it replaces has ended, so a reading may also hold on to what the source hands out (its
// timer scheduler) until it ends. Hold one only for a short use that waits for nothing.
class ClockReading {
public:
    ClockReading();
    ~ClockReading();
    ClockReading(const ClockReading &) = delete;
    ClockReading &operator=(const ClockReading &) = delete;

    const ClockSource &source() const { return *source_; }

    // Makes `source` (nullptr: the system clock) the one every later reading sees, and waits
    // for the readings begun before.
    static void replace(const ClockSource *source);
    // Waits for the readings begun before, wherever they read.
    static void awaitReadings();

private:
    unsigned generation_;
    const ClockSource *source_;
};
