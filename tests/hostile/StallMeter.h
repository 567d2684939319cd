#pragma once

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <chrono>
#include <thread>

// The main thread's longest stall, measured as the hang watchdog measures it: a thread of its own
// asks the main thread to answer and times how long the answer takes. It asks every millisecond
// rather than every second, and on the steady clock rather than the program's (which the tests
// drive by hand), so that a stall far below the watchdog's 2 s is seen too.
class StallMeter {
public:
    StallMeter()
        : asker_([this] { ask(); })
    { }
    ~StallMeter() { stop(); }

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

    void ask()
    {
        while (!done_) {
            answeredAt_ = -1;
            const qint64 askedAt = nowMs();
            QMetaObject::invokeMethod(
                &mainThread_, [this] { answeredAt_ = nowMs(); }, Qt::QueuedConnection);
            // The main thread stamps its answer, and a wait is counted only up to a moment the
            // answer had not come by: this thread's own waits for the processor, long on a busy
            // machine, are never counted as the main thread's.
            for (;;) {
                const qint64 now = nowMs();
                const qint64 answeredAt = answeredAt_;
                if (answeredAt >= 0) {
                    note(answeredAt - askedAt);
                    break;
                }
                note(now - askedAt);
                if (done_)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    void note(qint64 waited)
    {
        if (waited > longest_)
            longest_ = waited;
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
    std::thread asker_;
};
