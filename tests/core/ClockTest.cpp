#include "core/CancelToken.h"
#include "core/ClockTimer.h"
#include "core/RunDetached.h"
#include "core/Sleep.h"
#include "support/FakeClock.h"
#include "support/TestSupport.h"

#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <semaphore>
#include <thread>

namespace {

class FakeTime : public ::testing::Test {
protected:
    FakeTime() { Clock::install(&clock); }
    ~FakeTime() override { Clock::install(nullptr); }

    FakeClock clock;
};

struct Firing {
    QString timer;
    qint64 at;
    friend bool operator==(const Firing &, const Firing &) = default;
    friend std::ostream &operator<<(std::ostream &out, const Firing &f)
    {
        return out << f.timer.toStdString() << '@' << f.at;
    }
};

void logFirings(ClockTimer &timer, const QString &name, std::vector<Firing> &log)
{
    QObject::connect(&timer, &ClockTimer::timeout, &timer, [&log, name] {
        log.push_back({name, Clock::monotonicMs()});
    });
}

// Records the outcome of a sleep that was started by evaluating `sleep`.
QCoro::Task<> outcomeOf(QCoro::Task<bool> sleep, std::optional<bool> *outcome)
{
    *outcome = co_await std::move(sleep);
}

QCoro::Task<> countPasses(CancelToken token, int *passes)
{
    for (;;) {
        const bool passed = co_await sleepSeconds(2.0, token);
        if (!passed)
            co_return;
        ++*passes;
    }
}

} // namespace

TEST_F(FakeTime, TimersFireInDeadlineOrderEachAtItsOwnDeadline)
{
    std::vector<Firing> log;
    ClockTimer late(300, ClockTimer::Kind::singleShot);
    ClockTimer first(100, ClockTimer::Kind::singleShot);
    ClockTimer tied(100, ClockTimer::Kind::singleShot);
    ClockTimer tick(250, ClockTimer::Kind::repeating);
    logFirings(late, u"late"_qs, log);
    logFirings(first, u"first"_qs, log);
    logFirings(tied, u"tied"_qs, log);
    logFirings(tick, u"tick"_qs, log);
    const QDateTime startWall = clock.now();
    for (ClockTimer *timer : {&late, &first, &tied, &tick})
        timer->start();

    clock.advance(1000);

    const std::vector<Firing> expected{{u"first"_qs, 100}, {u"tied"_qs, 100}, {u"tick"_qs, 250},
                                       {u"late"_qs, 300},  {u"tick"_qs, 500}, {u"tick"_qs, 750},
                                       {u"tick"_qs, 1000}};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(clock.monotonicMs(), 1000);
    EXPECT_EQ(clock.now(), startWall.addMSecs(1000));
    EXPECT_FALSE(late.isActive());
    EXPECT_TRUE(tick.isActive());
}

TEST_F(FakeTime, RepeatingTimerFiresOncePerIntervalAcrossALongAdvance)
{
    ClockTimer linkTick(50, ClockTimer::Kind::repeating);
    std::vector<qint64> firedAt;
    QObject::connect(&linkTick, &ClockTimer::timeout, [&] { firedAt.push_back(Clock::monotonicMs()); });
    linkTick.start();

    clock.advance(10'000);
    clock.advance(49);

    ASSERT_EQ(firedAt.size(), 200u);
    for (size_t i = 0; i < firedAt.size(); ++i)
        EXPECT_EQ(firedAt[i], qint64(i + 1) * 50);
}

TEST_F(FakeTime, RestartingAWatchdogPushesItsDeadlineAndStoppingEndsIt)
{
    ClockTimer watchdog(12'000, ClockTimer::Kind::singleShot);
    ClockTimer kick(5'000, ClockTimer::Kind::singleShot);
    std::vector<qint64> expiredAt;
    QObject::connect(&watchdog, &ClockTimer::timeout, [&] { expiredAt.push_back(Clock::monotonicMs()); });
    QObject::connect(&kick, &ClockTimer::timeout, &watchdog, qOverload<>(&ClockTimer::start));
    watchdog.start();
    kick.start();

    clock.advance(20'000);
    EXPECT_EQ(expiredAt, std::vector<qint64>{17'000});

    ClockTimer keepAlive(10'000, ClockTimer::Kind::repeating);
    int sent = 0;
    QObject::connect(&keepAlive, &ClockTimer::timeout, [&] {
        if (++sent == 3)
            keepAlive.stop();
    });
    keepAlive.start();
    clock.advance(100'000);
    EXPECT_EQ(sent, 3);
    EXPECT_FALSE(keepAlive.isActive());
}

TEST_F(FakeTime, EventsPostedByAHandlerArriveBeforeTheNextTimerFires)
{
    QStringList order;
    ClockTimer a(100, ClockTimer::Kind::singleShot);
    ClockTimer b(100, ClockTimer::Kind::singleShot);
    QObject::connect(&a, &ClockTimer::timeout, [&] {
        order << u"a"_qs;
        QMetaObject::invokeMethod(
            &a, [&] { order << u"posted"_qs; }, Qt::QueuedConnection);
    });
    QObject::connect(&b, &ClockTimer::timeout, [&] { order << u"b"_qs; });
    a.start();
    b.start();

    clock.advance(0);
    EXPECT_TRUE(order.isEmpty());
    clock.advance(100);
    EXPECT_EQ(order, (QStringList{u"a"_qs, u"posted"_qs, u"b"_qs}));
}

TEST(FakeClockLifetime, TimersOutliveTheirClockInactive)
{
    ClockTimer timer(100, ClockTimer::Kind::repeating);
    {
        FakeClock clock;
        Clock::install(&clock);
        timer.start();
        EXPECT_TRUE(timer.isActive());
    }
    EXPECT_EQ(Clock::timerScheduler(), nullptr);
    EXPECT_FALSE(timer.isActive());
}

// A clock that holds a reader inside its reading of the time until the test lets it on.
class HeldClock final : public ClockSource {
public:
    QDateTime now() const override
    {
        inside.release();
        goOn.acquire();
        return {};
    }
    qint64 monotonicMs() const override { return 0; }

    mutable std::binary_semaphore inside{0};
    mutable std::binary_semaphore goOn{0};
};

// A test frees its clock as soon as it has let it go, while a worker thread may be reading it.
TEST(FakeClockLifetime, AClockIsLetGoOnlyOnceNoThreadReadsIt)
{
    using namespace std::chrono_literals;
    HeldClock clock;
    Clock::install(&clock);
    std::thread reader([] { Clock::now(); });
    clock.inside.acquire();
    std::atomic<bool> letGo = false;
    std::thread installer([&letGo] {
        Clock::install(nullptr);
        letGo = true;
    });
    // Nothing tells that the installer waits; one that does not wait is through well within this.
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(letGo) << "the clock was let go while a thread was reading it";
    clock.goOn.release();
    reader.join();
    installer.join();
    EXPECT_TRUE(letGo);
    EXPECT_EQ(Clock::timerScheduler(), nullptr);
}

// A worker's timer started and stopped as test after test lets its clock go: the clock is freed
// only once no stop is telling it (found by the address sanitizer as a use after free).
TEST(FakeClockLifetime, AWorkerTimerStoppedAsItsClockGoesLeavesTheFreedClockAlone)
{
    QThread worker;
    worker.start();
    auto *timer = new ClockTimer(1000, ClockTimer::Kind::singleShot);
    timer->moveToThread(&worker);
    std::atomic<bool> running = false;
    std::atomic<bool> done = false;
    QMetaObject::invokeMethod(timer, [timer, &running, &done] {
        running = true;
        while (!done) {
            timer->start();
            timer->stop();
        }
    });
    while (!running)
        std::this_thread::yield();
    for (int round = 0; round < 2000; ++round) {
        FakeClock clock;
        Clock::install(&clock);
    }
    done = true;
    timer->deleteLater();
    worker.quit();
    worker.wait();
    EXPECT_EQ(Clock::timerScheduler(), nullptr);
}

// A frame left suspended on fake time when the test's clock goes (a detached task that holds a
// driver, say) ends as cancelled and frees what it holds, once, without firing anything.
TEST(FakeClockLifetime, SleepsEndCancelledWhenTheirClockGoes)
{
    const auto held = std::make_shared<int>(7);
    std::optional<bool> outcome;
    std::optional<bool> second;
    int chained = 0;
    {
        FakeClock clock;
        Clock::install(&clock);
        runDetached([](std::shared_ptr<int> keep, std::optional<bool> *out) -> QCoro::Task<> {
            *out = co_await sleepFor(60'000);
            Q_UNUSED(keep);
        }(held, &outcome));
        // One awaited through a task the scope drops first, one detached that counts its end.
        QCoro::Task<> first = outcomeOf(sleepFor(1000), &second);
        runDetached([](int *count) -> QCoro::Task<> {
            if (!co_await sleepFor(5000))
                ++*count;
        }(&chained));
        ASSERT_EQ(held.use_count(), 2);
        ASSERT_EQ(clock.pendingTimers(), 3u);
    }
    EXPECT_EQ(outcome, std::optional<bool>(false));
    EXPECT_EQ(second, std::optional<bool>(false));
    EXPECT_EQ(chained, 1);
    EXPECT_EQ(held.use_count(), 1) << "the frame let go of what it held";
    EXPECT_EQ(Clock::timerScheduler(), nullptr);
}

TEST(SystemClockTimer, FiresFromTheEventLoop)
{
    ClockTimer timer(1, ClockTimer::Kind::singleShot);
    QSignalSpy fired(&timer, &ClockTimer::timeout);
    timer.start();
    ASSERT_TRUE(TestSupport::waitFor(fired));
    EXPECT_FALSE(timer.isActive());
}

TEST_F(FakeTime, SleepEndsAtItsDeadlineAndNotBefore)
{
    struct Case {
        const char *what;
        QCoro::Task<bool> (*sleep)();
        qint64 endsAfterMs;
    };
    const Case cases[] = {
        {"2 s", [] { return sleepFor(2000); }, 2000},
        {"0.05 s", [] { return sleepSeconds(0.05); }, 50},
        {"1.2 s with a token", [] { return sleepSeconds(1.2, CancelToken()); }, 1200},
        {"negative ms", [] { return sleepFor(-5); }, 0},
        {"-3 s", [] { return sleepSeconds(-3); }, 0},
        {"0 ms", [] { return sleepFor(0, CancelToken()); }, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<bool> outcome;
        QCoro::Task<> sleeper = outcomeOf(c.sleep(), &outcome);
        if (c.endsAfterMs > 0) {
            clock.advance(c.endsAfterMs - 1);
            EXPECT_FALSE(outcome.has_value());
            clock.advance(1);
        }
        EXPECT_EQ(outcome, std::optional<bool>(true));
    }
}

TEST_F(FakeTime, CancellingEndsASleepAtOnce)
{
    CancelToken token;
    CancelToken copy = token;
    QSignalSpy cancelled(token.notifier(), &CancelState::cancelled);
    std::optional<bool> outcome;
    QCoro::Task<> sleeper = outcomeOf(sleepSeconds(2.0, token), &outcome);
    clock.advance(500);
    ASSERT_FALSE(outcome.has_value());

    copy.cancel();
    EXPECT_EQ(outcome, std::optional<bool>(false));
    EXPECT_TRUE(token.isCancelled());
    copy.cancel();
    EXPECT_EQ(cancelled.count(), 1);

    std::optional<bool> afterwards;
    QCoro::Task<> late = outcomeOf(sleepFor(-1, token), &afterwards);
    EXPECT_EQ(afterwards, std::optional<bool>(false));
}

TEST_F(FakeTime, PeriodicLoopSleepsBetweenPassesUntilCancelled)
{
    CancelToken token;
    int passes = 0;
    QCoro::Task<> loop = countPasses(token, &passes);
    clock.advance(10'000);
    EXPECT_EQ(passes, 5);

    clock.advance(1'000);
    token.cancel();
    EXPECT_TRUE(loop.isReady());
    clock.advance(10'000);
    EXPECT_EQ(passes, 5);
}

TEST(SystemClockSleep, CancellationEndsALongRealSleep)
{
    EXPECT_TRUE(TestSupport::run(sleepFor(1)));

    CancelToken token;
    QTimer::singleShot(0, [token] { token.cancel(); });
    EXPECT_FALSE(TestSupport::run(sleepFor(60'000, token)));
}
