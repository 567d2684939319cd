#include "ExtronFixture.h"

#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/DriverFactory.h"
#include "drivers/router/RouterTestSupport.h"
#include "drivers/router/extron/ExtronSISDriver.h"
#include "support/FakeClock.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The whole road on fake time: a controller drives an Extron SIS driver, which talks to the
// matrix fixture on loopback.
struct ExtronSISControllerTest
    : ControllerAgainstFixtureTest<ExtronSISDriver, ExtronFixture, DriverFactory::DriverType::extronSIS> {
    void SetUp() override
    {
        Clock::install(&clock);
        makeController(RouterTestSupport::loopbackRecord(QStringLiteral("Matrix A"), RouterVendor::extronXTP,
                                                         device.port()));
    }

    void connect()
    {
        controller->connect();
        ASSERT_TRUE(runUntil([&] { return controller->isConnected(); }));
    }

    qsizetype received(const QString &command) const { return device.commands.count(command); }
};

TEST_F(ExtronSISControllerTest, ConnectsWithTheMatrixSizeModelAndTiesSplitAcrossReads)
{
    device.splitsWrites = true;
    connect();
    const RouterState &state = controller->state();
    EXPECT_EQ(state.deviceName, QStringLiteral("XTP II CP 1600"));
    EXPECT_EQ(state.sources.size(), 16);
    EXPECT_EQ(state.destinations.size(), 16);
    EXPECT_EQ(state.levels.size(), 2);
    EXPECT_EQ(shown(2), 2);
    EXPECT_EQ(shown(1, 1), 4);
    EXPECT_EQ(shown(2, 1), std::nullopt);
    EXPECT_EQ(device.commands.mid(0, 4),
              (QStringList{"\x1b"
                           "3CV\r",
                           "I", "N", "Q"}));
    EXPECT_EQ(received(QStringLiteral("16$")), 1); // the record's 16 × 16 was already right: one poll
}

TEST_F(ExtronSISControllerTest, TakeOnBothLevelsIsOneTieConfirmedByItsEcho)
{
    connect();
    controller->take(4, 7, {.levels = QList<int>{0, 1}});
    EXPECT_EQ(shown(7, 0), 4);
    EXPECT_EQ(shown(7, 1), 4);
    ASSERT_TRUE(runUntil([&] { return controller->inFlightDestinations().isEmpty(); }));
    EXPECT_EQ(received(QStringLiteral("5*8!")), 1);
    EXPECT_EQ(device.video.value(8), 5);
    EXPECT_EQ(device.audio.value(8), 5);
    EXPECT_FALSE(controller->lastError());
    EXPECT_EQ(controller->routeLog().entries().front().origin, RouteLogOrigin::here);

    device.tieElsewhere(3, 1);
    ASSERT_TRUE(runUntil([&] { return shown(0) == 2 && shown(0, 1) == 2; }));
}

TEST_F(ExtronSISControllerTest, RefusedTieBehindAPollIsChargedToTheTieAndCorrected)
{
    connect();
    device.busy = true;
    device.holding = true;
    controller->take(9, 0, {.levels = QList<int>{0}});
    ASSERT_TRUE(runUntil([&] { return received(QStringLiteral("10*1%")) == 1; }));
    // The next poll goes out before the matrix has answered the tie.
    ASSERT_TRUE(runUntil([&] { return received(QStringLiteral("16$")) == 2; }, 10000, 500));
    EXPECT_EQ(shown(0), 9);
    device.release();
    ASSERT_TRUE(runUntil([&] { return controller->lastError().has_value() && shown(0) == 0; }));
    EXPECT_EQ(*controller->lastError(), QStringLiteral("Matrix A: it is busy (E22)."));
    EXPECT_EQ(received(QStringLiteral("1%")), 3); // two polls and the read-back of the refused tie
    // The poll's answers were not shifted by the refusal.
    EXPECT_EQ(shown(1), 1);
    EXPECT_EQ(shown(2), 2);
    EXPECT_EQ(shown(1, 1), 4);
}

TEST_F(ExtronSISControllerTest, SilentMatrixIsPolledThenGivenUp)
{
    connect();
    device.answers = false;
    const qsizetype polls = received(QStringLiteral("1%"));
    ASSERT_TRUE(runUntil([&] { return received(QStringLiteral("1%")) == polls + 1; }, 10000, 500));
    ASSERT_TRUE(runUntil([&] { return !controller->isConnected(); }, 50000, 1000));
    EXPECT_EQ(controller->statusMessage(), QStringLiteral("The device stopped responding."));
    EXPECT_GE(received(QStringLiteral("1%")), polls + 4);
}

TEST_F(ExtronSISControllerTest, PasswordPromptHoldsTheConnectionOpen)
{
    connect();
    device.answers = false;
    device.peer()->write("Password:\r\n");
    ASSERT_TRUE(runUntil([&] { return controller->lastError().has_value(); }));
    const qsizetype polls = received(QStringLiteral("1%"));
    clock.advance(60000);
    LoopbackWire::settle();
    EXPECT_EQ(received(QStringLiteral("1%")), polls);
    EXPECT_NE(controller->statusMessage(), QStringLiteral("The device stopped responding."));
    EXPECT_TRUE(controller->lastError()->startsWith(QStringLiteral("Matrix A is asking for a password.")));
}

} // namespace
