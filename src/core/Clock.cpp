#include "core/Clock.h"

#include "core/ClockReading.h"

#include <QElapsedTimer>

qint64 ClockSource::workMs() const
{
    static const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

QDateTime Clock::now()
{
    return ClockReading().source().now();
}

qint64 Clock::monotonicMs()
{
    return ClockReading().source().monotonicMs();
}

qint64 Clock::workMs()
{
    return ClockReading().source().workMs();
}

void Clock::install(const ClockSource *source)
{
    ClockReading::replace(source);
}

TimerScheduler *Clock::timerScheduler()
{
    return ClockReading().source().timerScheduler();
}
