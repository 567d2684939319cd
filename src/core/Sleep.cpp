#include "core/Sleep.h"

#include "core/Clock.h"
#include "core/ClockSleepers.h"
#include "core/ClockTimer.h"

#include <QThread>

#include <algorithm>
#include <cmath>
#include <coroutine>
#include <limits>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace {

class SleepWait;

// The sleeps waiting on a clock other than the event loop's, with that clock.
struct Sleeper {
    SleepWait *wait;
    const TimerScheduler *scheduler;
    QThread *thread;
};

std::mutex sleepersLock;

std::vector<Sleeper> &sleepers()
{
    static std::vector<Sleeper> all;
    return all;
}

// Suspends until a single-shot ClockTimer fires, the token is cancelled or the clock that drives
// the timer goes away, whichever comes first, and resumes the sleeper straight from that signal
// so that fake time stays in step. It lives in the sleeper's frame; what co_await takes is a
// copyable handle to it.
class SleepWait {
public:
    SleepWait(qint64 ms, const CancelToken *token)
        : timer_(ms, ClockTimer::Kind::singleShot)
        , token_(token)
    { }
    ~SleepWait() { unlist(); }
    SleepWait(const SleepWait &) = delete;
    SleepWait &operator=(const SleepWait &) = delete;

    // The clock under the sleep is going: the sleep ends as cancelled.
    void abandon() { finish(false); }

    struct Awaiter {
        SleepWait *wait;
        bool await_ready() const noexcept { return false; }
        bool await_suspend(std::coroutine_handle<> sleeper) { return wait->suspend(sleeper); }
        bool await_resume() const noexcept { return wait->passed_; }
    };

    Awaiter operator co_await() { return {this}; }

private:
    bool suspend(std::coroutine_handle<> sleeper)
    {
        sleeper_ = sleeper;
        QObject::connect(&timer_, &ClockTimer::timeout, &timer_, [this] { finish(true); });
        if (token_) {
            QObject::connect(token_->notifier(), &CancelState::cancelled, &timer_, [this] { finish(false); });
            if (token_->isCancelled()) // cancelled by another thread before we listened
                return false;
        }
        timer_.start();
        if (const TimerScheduler *scheduler = Clock::timerScheduler()) {
            const std::lock_guard lock(sleepersLock);
            sleepers().push_back({this, scheduler, QThread::currentThread()});
            listed_ = true;
        }
        return true;
    }

    void unlist()
    {
        if (!std::exchange(listed_, false))
            return;
        const std::lock_guard lock(sleepersLock);
        std::erase_if(sleepers(), [this](const Sleeper &s) { return s.wait == this; });
    }

    void finish(bool passed)
    {
        if (!sleeper_)
            return;
        timer_.stop();
        unlist();
        passed_ = passed;
        std::exchange(sleeper_, {}).resume();
    }

    ClockTimer timer_;
    const CancelToken *token_;
    std::coroutine_handle<> sleeper_;
    bool passed_ = false;
    bool listed_ = false;
};

// The next sleeper of this thread on `scheduler`, taken off the list.
SleepWait *takeSleeperOn(const TimerScheduler *scheduler)
{
    const std::lock_guard lock(sleepersLock);
    auto &all = sleepers();
    const auto found = std::find_if(all.begin(), all.end(), [scheduler](const Sleeper &s) {
        return s.scheduler == scheduler && s.thread == QThread::currentThread();
    });
    if (found == all.end())
        return nullptr;
    SleepWait *wait = found->wait;
    all.erase(found);
    return wait;
}

QCoro::Task<bool> sleepOnClock(qint64 ms, std::optional<CancelToken> token)
{
    if (token && token->isCancelled())
        co_return false;
    if (ms <= 0)
        co_return true;
    SleepWait wait(ms, token ? &*token : nullptr);
    co_return co_await wait;
}

qint64 millisecondsOf(double seconds)
{
    const double ms = seconds * 1000.0;
    if (!(ms > 0)) // negative, zero and NaN
        return 0;
    if (ms >= double(std::numeric_limits<qint64>::max()))
        return std::numeric_limits<qint64>::max();
    return std::llround(ms);
}

} // namespace

// Each sleeper is taken off the list before it wakes: its frame may run on, start new sleeps
// (on the system clock by then) or end and free other sleepers.
void ClockSleepers::endAllOn(const TimerScheduler *scheduler)
{
    while (SleepWait *wait = takeSleeperOn(scheduler))
        wait->abandon();
}

QCoro::Task<bool> sleepFor(qint64 ms)
{
    return sleepOnClock(ms, std::nullopt);
}

QCoro::Task<bool> sleepFor(qint64 ms, CancelToken token)
{
    return sleepOnClock(ms, std::move(token));
}

QCoro::Task<bool> sleepSeconds(double seconds)
{
    return sleepOnClock(millisecondsOf(seconds), std::nullopt);
}

QCoro::Task<bool> sleepSeconds(double seconds, CancelToken token)
{
    return sleepOnClock(millisecondsOf(seconds), std::move(token));
}
