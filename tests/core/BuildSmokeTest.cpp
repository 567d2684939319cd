#include "support/TestSupport.h"

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <gtest/gtest.h>

#include <expected>

namespace {
QCoro::Task<std::expected<int, QString>> answerLater()
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(1);
    co_await timer;
    co_return 42;
}
}

TEST(BuildSmoke, CoroutineWithExpectedRunsOnTheEventLoop)
{
    const auto result = TestSupport::run(answerLater());
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, 42);
}
