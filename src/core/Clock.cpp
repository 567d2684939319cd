#include "core/Clock.h"

#include <QElapsedTimer>

#include <atomic>

namespace {

qint64 systemMonotonicMs()
{
    static const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

class SystemClock final : public ClockSource {
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
    qint64 monotonicMs() const override { return systemMonotonicMs(); }
};

const SystemClock systemClock;
std::atomic<const ClockSource *> installed{&systemClock};

} // namespace

qint64 ClockSource::workMs() const
{
    return systemMonotonicMs();
}

QDateTime Clock::now()
{
    return installed.load(std::memory_order_acquire)->now();
}

qint64 Clock::monotonicMs()
{
    return installed.load(std::memory_order_acquire)->monotonicMs();
}

qint64 Clock::workMs()
{
    return installed.load(std::memory_order_acquire)->workMs();
}

void Clock::install(const ClockSource *source)
{
    installed.store(source ? source : &systemClock, std::memory_order_release);
}

TimerScheduler *Clock::timerScheduler()
{
    return installed.load(std::memory_order_acquire)->timerScheduler();
}
