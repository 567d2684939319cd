#include "core/ClockReading.h"

#include "core/Clock.h"

#include <array>
#include <atomic>
#include <mutex>
#include <thread>

namespace {

class SystemClock final : public ClockSource {
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
    // The system's monotonic clock, which times work too.
    qint64 monotonicMs() const override { return ClockSource::workMs(); }
};

const SystemClock systemClock;
std::atomic<const ClockSource *> installed{&systemClock};

// Readings under way, counted by the generation they began in. A replacement puts its source in
// place, opens the next generation and waits for the count of the one it closed: a reading
// begun later sees the new source, and readings that keep coming on other threads cannot hold
// the wait off, since they count in the next generation. Every access is sequentially
// consistent.
std::atomic<unsigned> generation{0};
std::array<std::atomic<int>, 2> readings{};
std::mutex replacing;

} // namespace

ClockReading::ClockReading()
{
    for (;;) {
        generation_ = generation.load();
        readings[generation_ & 1].fetch_add(1);
        if (generation.load() == generation_)
            break;
        readings[generation_ & 1].fetch_sub(1);
    }
    source_ = installed.load();
}

ClockReading::~ClockReading()
{
    readings[generation_ & 1].fetch_sub(1);
}

void ClockReading::replace(const ClockSource *source)
{
    installed.store(source ? source : &systemClock);
    awaitReadings();
}

void ClockReading::awaitReadings()
{
    const std::lock_guard one(replacing);
    const unsigned closed = generation.fetch_add(1);
    while (readings[closed & 1].load() != 0)
        std::this_thread::yield();
}
