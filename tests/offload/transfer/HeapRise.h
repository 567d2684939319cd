#pragma once

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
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
// are not made to wait for their allocations. The rest ends as soon as the watch does: on a busy
// machine a reading takes long and the rest with it, and the thread that asks for the rise must not
// wait it out (the stall checks would count that wait as the main thread's).
class HeapRise {
public:
    HeapRise()
        : base_(inUse())
        , peak_(base_)
        , sampler_([this] {
            using Clock = std::chrono::steady_clock;
            std::unique_lock<std::mutex> locked(lock_);
            while (!done_) {
                locked.unlock();
                const Clock::time_point began = Clock::now();
                peak_ = std::max(peak_.load(), inUse());
                const Clock::duration rest =
                    std::max<Clock::duration>(std::chrono::milliseconds(2), 9 * (Clock::now() - began));
                locked.lock();
                woken_.wait_for(locked, rest, [this] { return done_; });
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
        {
            const std::lock_guard<std::mutex> locked(lock_);
            done_ = true;
        }
        woken_.notify_all();
        if (sampler_.joinable())
            sampler_.join();
    }

    const qint64 base_;
    std::atomic<qint64> peak_;
    std::mutex lock_;
    std::condition_variable woken_;
    bool done_ = false;
    std::thread sampler_;
};
