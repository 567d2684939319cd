#pragma once

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's runtime counts the heap itself; GCC ships no header declaring it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

// The most heap in use while it watches, above what was in use when it began; sampled from a
// thread of its own, so that a walk that fills memory for a moment is caught too. Reading the
// heap walks every free block under the allocator's lock, which on a heap of many small free
// blocks takes tens of milliseconds: the sampler rests at least nine times as long as its last
// reading took, so that it holds the lock a tenth of the time at most and the threads it watches
// are not made to wait for their allocations.
class HeapRise {
public:
    HeapRise()
        : base_(inUse())
        , peak_(base_)
        , sampler_([this] {
            using Clock = std::chrono::steady_clock;
            while (!done_) {
                const Clock::time_point began = Clock::now();
                peak_ = std::max(peak_.load(), inUse());
                std::this_thread::sleep_for(
                    std::max<Clock::duration>(std::chrono::milliseconds(2), 9 * (Clock::now() - began)));
            }
        })
    { }
    ~HeapRise() { stop(); }
    qint64 rise()
    {
        stop();
        return std::max(peak_.load(), inUse()) - base_;
    }

private:
    static qint64 inUse()
    {
#if defined(__SANITIZE_ADDRESS__)
        // The address sanitizer allocates from its own heap, which malloc's figures never see.
        return qint64(__sanitizer_get_current_allocated_bytes());
#else
        const struct mallinfo2 info = ::mallinfo2();
        return qint64(info.uordblks + info.hblkhd);
#endif
    }
    void stop()
    {
        done_ = true;
        if (sampler_.joinable())
            sampler_.join();
    }

    const qint64 base_;
    std::atomic<qint64> peak_;
    std::atomic<bool> done_{false};
    std::thread sampler_;
};
