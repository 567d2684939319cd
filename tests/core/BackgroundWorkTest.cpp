// Blocking work on a pool: its result reaches the requester in a later turn, or not at all once the
// requester is gone.
#include "core/BackgroundWork.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <memory>

TEST(BackgroundWork, AResultIsAppliedInALaterTurnOnTheRequestersThread)
{
    QThreadPool pool;
    QObject requester;
    std::optional<int> applied;
    Qt::HANDLE appliedOn = nullptr;
    runThenApply(
        pool, &requester, [] { return 42; },
        [&](int result) {
            applied = result;
            appliedOn = QThread::currentThreadId();
        });
    pool.waitForDone();
    EXPECT_FALSE(applied) << "work that ended at once must not be applied before its starter returns";
    ASSERT_TRUE(QTest::qWaitFor([&] { return applied.has_value(); }, 5000));
    EXPECT_EQ(*applied, 42);
    EXPECT_EQ(appliedOn, QThread::currentThreadId());
}

TEST(BackgroundWork, ARequesterGoneBeforeTheWorkEndsIsNeverCalledBack)
{
    QThreadPool pool;
    QSemaphore release;
    bool applied = false;
    auto requester = std::make_unique<QObject>();
    runThenApply(
        pool, requester.get(),
        [&release] {
            release.acquire();
            return 1;
        },
        [&applied](int) { applied = true; });
    requester.reset();
    release.release();
    pool.waitForDone();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(applied);
}

TEST(BackgroundWork, ARequesterGoneAfterTheWorkEndedButBeforeItsTurnIsNeverCalledBack)
{
    QThreadPool pool;
    bool applied = false;
    auto requester = std::make_unique<QObject>();
    runThenApply(
        pool, requester.get(), [] { return 1; }, [&applied](int) { applied = true; });
    pool.waitForDone();
    requester.reset();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(applied);
}
