#pragma once

#include "core/RouterDriverEvent.h"
#include "support/OwnPort.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTimer>

#include <algorithm>
#include <malloc.h>
#include <memory>
#include <optional>
#include <time.h>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's runtime counts the heap itself; GCC ships no header declaring it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace TestSupport {

// Whether what this build measures in time is what the release build would measure: the address
// sanitizer checks every memory access and makes the code several times slower.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool timedAsReleased = false;
#else
inline constexpr bool timedAsReleased = true;
#endif

// Whether a peak of the heap in this build is the release build's: the sanitizer build is
// unoptimised, and its code keeps copies and temporaries that the release build's does not make.
inline constexpr bool heldAsReleased = timedAsReleased;

// Runs a coroutine to completion on a nested event loop and gives its result.
template <typename T>
T run(QCoro::Task<T> &&task)
{
    return QCoro::waitFor(std::move(task));
}

inline void run(QCoro::Task<> &&task)
{
    QCoro::waitFor(std::move(task));
}

// Bytes written as hexadecimal digits, spaces allowed between them: hex("10 02").
inline QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text));
}

// Keeps the result of a task that the test does not wait for.
template <typename T>
QCoro::Task<> store(QCoro::Task<T> task, std::optional<T> *into)
{
    *into = co_await std::move(task);
}

// The events of one kind that a spy on a driver's `event` signal has seen, in order.
template <typename T>
std::vector<T> eventsOf(const QSignalSpy &spy)
{
    std::vector<T> found;
    for (const QList<QVariant> &arguments : spy) {
        const auto event = arguments.at(0).value<RouterDriverEvent>();
        if (const T *match = std::get_if<T>(&event))
            found.push_back(*match);
    }
    return found;
}

// Waits until the spy has seen at least `count` emissions or the time-out passes.
inline bool waitFor(QSignalSpy &spy, int count = 1, int timeoutMs = 5000)
{
    while (spy.count() < count) {
        if (!spy.wait(timeoutMs))
            return spy.count() >= count;
    }
    return true;
}

// Waits until `done` holds or `timeoutMs` of real time pass, handling events meanwhile. Unlike
// QTest::qWaitFor, which sleeps 10 ms whenever the condition does not hold yet, it wakes as soon as
// an event comes (a socket's bytes or its closing), so a test of many short exchanges on loopback
// does not spend most of its time asleep. Within 10 ms it looks again even without an event, for a
// condition another thread makes true.
template <typename Done>
bool waitUntil(Done done, int timeoutMs = 5000)
{
    const QDeadlineTimer deadline(timeoutMs);
    QTimer wake;
    wake.setSingleShot(true);
    while (!done()) {
        if (deadline.hasExpired())
            return done();
        wake.start(int(std::min<qint64>(deadline.remainingTime(), 10)));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// The processor time the calling thread has used, in milliseconds. Cost checks compare it with
// a bound far from both the sound and the faulty cost, so that a busy machine does not decide.
inline double threadCpuMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

// The processor time `work(size)` takes on this thread, the least of three runs.
template <typename Work>
double leastCpuMs(Work &work, qsizetype size)
{
    double least = 0;
    for (int run = 0; run < 3; ++run) {
        const double start = threadCpuMs();
        work(size);
        const double spent = threadCpuMs() - start;
        least = run == 0 ? spent : std::min(least, spent);
    }
    return least;
}

// Whether `work` costs about twice as much on twice the input: work that costs the square of its
// input takes four times as long. Three times, plus a few milliseconds of timer noise, tells the
// two apart without letting a busy machine decide.
template <typename Work>
bool costGrowsLinearly(Work work, qsizetype size)
{
    const double once = leastCpuMs(work, size);
    const double twice = leastCpuMs(work, 2 * size);
    return twice <= 3.0 * once + 5.0;
}

// Heap bytes in use by the whole process.
inline qint64 heapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    return qint64(mallinfo2().uordblks);
#endif
}

} // namespace TestSupport
