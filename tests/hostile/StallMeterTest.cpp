// The stall every hostile check judges is the main thread's own: what a busy machine's other work
// keeps it from running is not counted, what the main thread itself holds is.
#include "StallMeter.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// A thread that takes the processor the main thread runs on, ahead of it, for 400 ms at a time, as
// another program of the machine's may: the main thread stands ready on the run queue meanwhile.
// It sets both on that one processor again each time, since a machine may re-spread its
// processes' processors while the test runs.
class CrowdedMainThread {
public:
    CrowdedMainThread()
        : processor_(sched_getcpu())
        , mainThread_(gettid())
    {
        sched_getaffinity(0, sizeof(allowed_), &allowed_);
        spinner_ = std::thread([this] { spin(); });
    }

    ~CrowdedMainThread()
    {
        done_ = true;
        spinner_.join();
        sched_setaffinity(0, sizeof(allowed_), &allowed_);
    }

    // Whether the spinner may go ahead of the main thread (a real-time priority takes the right to).
    bool ahead() const { return ahead_; }

private:
    void spin()
    {
        const sched_param first{1};
        ahead_ = pthread_setschedparam(pthread_self(), SCHED_FIFO, &first) == 0;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(processor_, &one);
        while (!done_ && ahead_) {
            sched_setaffinity(mainThread_, sizeof(one), &one);
            sched_setaffinity(0, sizeof(one), &one);
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
            while (!done_ && std::chrono::steady_clock::now() < until) { }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    const int processor_;
    const pid_t mainThread_;
    cpu_set_t allowed_{};
    std::atomic<bool> done_{false};
    std::atomic<bool> ahead_{false};
    std::thread spinner_;
};

} // namespace

TEST(StallMeterTest, CountsWhatTheMainThreadHoldsNotWhatTheMachineKeepsItFrom)
{
    {
        // A turn that waits 300 ms on something of its own is a stall of about 300 ms, less what
        // the meter's thread took to ask once the turn had begun.
        StallMeter stalls;
        QTimer::singleShot(50, [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); });
        QTest::qWait(600);
        EXPECT_GE(stalls.longestMs(), 200);
    }
    {
        // Idle in its event loop, but waiting behind the spinner for most answers: what is left is
        // far below one of its turns, though the meter's own thread may wait behind it too.
        StallMeter stalls;
        {
            CrowdedMainThread crowded;
            QTest::qWait(2000);
            if (!crowded.ahead())
                GTEST_SKIP() << "no thread of this program may take a real-time priority here";
        }
        EXPECT_LT(stalls.longestMs(), 200);
    }
}
