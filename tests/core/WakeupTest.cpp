// Waking coroutines: wakes before the wait, several before the waiter runs, wakes while a woken
// waiter runs, and the owner going while waiters wait. The sanitizer build reads every step.
#include "core/Wakeup.h"
#include "core/RunDetached.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Waits up to `times` times, noting each outcome and running `after` once per wake-up. Each test
// ends with its waiters finished, since they write to the test's own lists.
QCoro::Task<> waiter(Wakeup *wakeup, int times, QList<bool> *outcomes, std::function<void()> after = {})
{
    for (int i = 0; i < times; ++i) {
        const bool woken = co_await wakeup->wait();
        outcomes->append(woken);
        if (!woken)
            co_return;
        if (after)
            after();
    }
}

void runLoop()
{
    for (int i = 0; i < 8; ++i)
        QCoreApplication::sendPostedEvents();
}

TEST(Wakeup, WakesBeforeTheWaiterRunsResumeItOnceAndFromTheLoop)
{
    Wakeup wakeup;
    QList<bool> outcomes;
    runDetached(waiter(&wakeup, 2, &outcomes));
    wakeup.wake();
    wakeup.wake();
    wakeup.wake();
    EXPECT_TRUE(outcomes.isEmpty()) << "resumed inside wake()";
    runLoop();
    EXPECT_EQ(outcomes, QList<bool>{true}) << "several wakes before it ran resume it once";
    wakeup.wake();
    runLoop();
    EXPECT_EQ(outcomes, (QList<bool>{true, true}));
}

TEST(Wakeup, AWakeWithNobodyWaitingWakesTheNextWait)
{
    Wakeup wakeup;
    QList<bool> outcomes;
    wakeup.wake();
    runLoop();
    runDetached(waiter(&wakeup, 2, &outcomes));
    EXPECT_TRUE(outcomes.isEmpty()) << "a wait lets the loop turn first";
    runLoop();
    EXPECT_EQ(outcomes, QList<bool>{true});
    runLoop();
    EXPECT_EQ(outcomes, QList<bool>{true}) << "the wake was taken once";
    wakeup.wake();
    runLoop();
    EXPECT_EQ(outcomes, (QList<bool>{true, true}));
}

// What a woken waiter does before it waits again may wake it: that wake is not lost.
TEST(Wakeup, AWakeWhileTheWokenWaiterRunsWakesItsNextWait)
{
    Wakeup wakeup;
    QList<bool> outcomes;
    runDetached(waiter(&wakeup, 3, &outcomes, [&wakeup] { wakeup.wake(); }));
    wakeup.wake();
    runLoop();
    EXPECT_EQ(outcomes, (QList<bool>{true, true, true}));
}

TEST(Wakeup, OneWakeResumesEveryWaiterInTheOrderTheyCame)
{
    Wakeup wakeup;
    QList<bool> first;
    QList<bool> second;
    QList<int> order;
    runDetached(waiter(&wakeup, 1, &first, [&order] { order.append(1); }));
    runDetached(waiter(&wakeup, 1, &second, [&order] { order.append(2); }));
    wakeup.wake();
    runLoop();
    EXPECT_EQ(order, (QList<int>{1, 2}));
}

TEST(Wakeup, TheOwnerGoingResumesItsWaitersLaterWithFalse)
{
    struct Owner {
        Wakeup wakeup;
    };
    auto owner = std::make_unique<Owner>();
    QList<bool> outcomes;
    runDetached(waiter(&owner->wakeup, 2, &outcomes));
    owner->wakeup.wake();
    owner.reset();
    EXPECT_TRUE(outcomes.isEmpty()) << "resumed inside the owner's destruction";
    runLoop();
    EXPECT_EQ(outcomes, QList<bool>{false}) << "a wake posted before the owner went is dropped with it";

    // A woken waiter may destroy the owner while others wait to be resumed by the same wake.
    owner = std::make_unique<Owner>();
    QList<bool> destroyer;
    QList<bool> other;
    runDetached(waiter(&owner->wakeup, 1, &destroyer, [&owner] { owner.reset(); }));
    runDetached(waiter(&owner->wakeup, 1, &other));
    owner->wakeup.wake();
    runLoop();
    EXPECT_EQ(destroyer, QList<bool>{true});
    EXPECT_EQ(other, QList<bool>{false});
}

} // namespace
