#pragma once

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

// The main thread's longest stall, measured as the hang watchdog measures it: a thread of its own
// asks the main thread to answer and times how long the answer takes. It asks every millisecond
// rather than every second, and on the steady clock rather than the program's (which the tests
// drive by hand), so that a stall far below the watchdog's 2 s is seen too.
//
// A stall is the application's own: the time the main thread worked or waited on something of
// the program's before it answered. The time it stood ready on the system's run queue while other
// processes had the processors is taken away, as the kernel counts it for the thread
// (/proc/thread-self/schedstat), so that a busy machine's turns for other work are not counted as
// the application's. Only the wait the thread had begun before the question was asked may be
// taken away too: one wait on the run queue, a few milliseconds.
class StallMeter {
public:
    // Made on the main thread, whose stalls it measures.
    StallMeter()
        : mainThreadStats_(::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC))
        , asker_([this] { ask(); })
    { }
    ~StallMeter()
    {
        stop();
        if (mainThreadStats_ >= 0)
            ::close(mainThreadStats_);
    }

    // A stall within its budget, as the release build is judged. Under the address sanitizer the
    // code runs several times slower than the release build, so its stalls say nothing of a budget
    // set for that build: the flood still runs, since its memory errors are what the sanitizer run
    // looks for, and its stall is shown but not judged.
    static ::testing::AssertionResult within(qint64 stallMs, qint64 budgetMs)
    {
        if (stallMs <= budgetMs || !TestSupport::timedAsReleased)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
            << "the longest stall, " << stallMs << " ms, is over its budget of " << budgetMs << " ms";
    }

    // The longest a question waited for its answer, in milliseconds.
    qint64 longestMs()
    {
        stop();
        return longest_.load();
    }

private:
    using Steady = std::chrono::steady_clock;

    static qint64 nowMs()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now().time_since_epoch())
            .count();
    }

    // How long the main thread has stood ready on the run queue in all, in microseconds: the
    // second figure of its schedstat. Zero where the system does not count it.
    qint64 mainThreadQueuedUs() const
    {
        char text[96];
        const ssize_t read = mainThreadStats_ < 0 ? -1 : ::pread(mainThreadStats_, text, sizeof text - 1, 0);
        unsigned long long ranNs = 0;
        unsigned long long queuedNs = 0;
        if (read <= 0)
            return 0;
        text[read] = '\0';
        return std::sscanf(text, "%llu %llu", &ranNs, &queuedNs) == 2 ? qint64(queuedNs / 1000) : 0;
    }

    void ask()
    {
        while (!done_) {
            answeredAt_ = -1;
            const qint64 askedAt = nowMs();
            const qint64 queuedAtAsk = mainThreadQueuedUs();
            QMetaObject::invokeMethod(
                &mainThread_,
                [this] {
                    answeredQueued_ = mainThreadQueuedUs();
                    answeredAt_ = nowMs();
                },
                Qt::QueuedConnection);
            // The main thread stamps its answer and what it had waited on the run queue by then,
            // which it counts up to date while it runs: this thread's own waits for the processor,
            // long on a busy machine, are never counted as the main thread's. A question still
            // unanswered is counted when the meter is stopped, on the main thread or while it waits
            // for this one, so the main thread's count is up to date then too.
            for (;;) {
                const qint64 answeredAt = answeredAt_;
                if (answeredAt >= 0) {
                    note(answeredAt - askedAt, answeredQueued_ - queuedAtAsk);
                    break;
                }
                if (done_) {
                    note(nowMs() - askedAt, mainThreadQueuedUs() - queuedAtAsk);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    void note(qint64 waitedMs, qint64 queuedUs)
    {
        const qint64 own = std::max<qint64>(waitedMs - queuedUs / 1000, 0);
        if (own > longest_)
            longest_ = own;
    }

    void stop()
    {
        done_ = true;
        if (asker_.joinable())
            asker_.join();
    }

    // Lives on the main thread, so the question is answered there.
    QObject mainThread_;
    std::atomic<qint64> answeredAt_{-1};
    std::atomic<bool> done_{false};
    std::atomic<qint64> longest_{0};
    std::atomic<qint64> answeredQueued_{0};
    const int mainThreadStats_;
    std::thread asker_;
};
