#include "SWP08Fixture.h"

#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/DriverFactory.h"
#include "drivers/router/RouterTestSupport.h"
#include "drivers/router/swp08/SWP08Driver.h"
#include "drivers/router/swp08/SWP08Parser.h"
#include "support/FakeClock.h"
#include "support/TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The whole road: a controller drives the SW-P-08 driver, which talks to the router fixture on
// loopback. Settle times, in-flight marks and the keep-alive run on fake time.
struct SWP08ControllerTest
    : ControllerAgainstFixtureTest<SWP08Driver, SWP08Fixture, DriverFactory::DriverType::swp08> {
    void SetUp() override
    {
        Clock::install(&clock);
        makeController(RouterTestSupport::loopbackRecord(QStringLiteral("Ultrix"), RouterVendor::genericSWP08,
                                                         device.port()));
    }

    bool routerRead(qsizetype count)
    {
        return RouterTestSupport::waitForSize(
            &device, &SWP08Fixture::messageReceived, [&] { return device.messages.size(); }, count);
    }

    // Connects and lets the tallies settle once the client has acknowledged every one of them.
    void connect()
    {
        QSignalSpy answered(&device, &SWP08Fixture::clientAnswered);
        controller->connect();
        ASSERT_TRUE(TestSupport::waitFor(answered, int(device.routing.size())));
        clock.advance(SWP08Parser::settleMs);
        ASSERT_TRUE(waitUntil([&] { return controller->isConnected(); }));
    }
};

TEST_F(SWP08ControllerTest, ConnectsWithTheRoutersTableReadInPieces)
{
    device.splitsWrites = true;
    connect();
    EXPECT_EQ(controller->state().model, QStringLiteral("SW-P-08 16×16"));
    EXPECT_EQ(controller->state().vendor, RouterVendor::rossUltrix);
    EXPECT_EQ(shown(0), 3);
    EXPECT_EQ(shown(5), 2);
    EXPECT_EQ(shown(4), std::nullopt);
}

TEST_F(SWP08ControllerTest, TakeIsShownAtOnceAndConfirmedByTheEcho)
{
    connect();
    controller->take(7, 4);
    EXPECT_EQ(shown(4), 7);
    ASSERT_TRUE(waitUntil(
        [&] { return device.routing.value(4) == 7 && controller->inFlightDestinations().isEmpty(); }));
    EXPECT_EQ(device.messages.last(), QByteArray::fromHex("02 00 00 04 07"));
    EXPECT_EQ(controller->routeLog().entries().front().origin, RouteLogOrigin::here);
    EXPECT_FALSE(controller->lastError());
}

// A router of several levels speaks of each: routes another control point takes on a level past
// the first are shown on that level, logged, and leave no warning behind.
TEST_F(SWP08ControllerTest, RoutesOnFurtherLevelsAreShownAndLogged)
{
    connect();
    device.announce(2, 3, 6);
    ASSERT_TRUE(waitUntil([&] { return controller->state().source(3, 2) == 6; }));
    device.announce(2, 4, 7);
    ASSERT_TRUE(waitUntil([&] { return controller->state().source(4, 2) == 7; }));
    EXPECT_EQ(controller->state().levels.size(), 2);
    EXPECT_EQ(shown(0), 3); // level 0 keeps its own table
    QList<std::pair<qint64, qint64>> logged; // level, destination; newest first
    for (const RouteLogEntry &entry : controller->routeLog().entries())
        if (entry.destination >= 0)
            logged.append({entry.level, entry.destination});
    EXPECT_EQ(logged, (QList<std::pair<qint64, qint64>>{{2, 4}, {2, 3}}));
    EXPECT_FALSE(controller->lastError());
}

TEST_F(SWP08ControllerTest, RefusedTakeIsPutBackFromTheRoutersAnswer)
{
    connect();
    device.refuses = true;
    const QString take = controller->undoLabel(9, {0});
    controller->take(9, 0);
    EXPECT_EQ(shown(0), 9);
    ASSERT_TRUE(waitUntil([&] { return controller->lastError().has_value() && shown(0) == 3; }));
    // The banner names the take the route log's row names, in the same words.
    EXPECT_EQ(controller->lastError().value_or(QString()).toStdString(),
              QString(take + QStringLiteral(": ") + SWP08Parser::routeRefusedText).toStdString());
    EXPECT_EQ(device.messages.last(), QByteArray::fromHex("01 00 00 00"));
}

TEST_F(SWP08ControllerTest, TakeBeyondTheProtocolIsRefusedAndRolledBack)
{
    RouterConnection large = controller->connection();
    large.simSourceCount = 2000;
    large.simDestinationCount = 2000;
    controller = std::make_unique<RouterController>(large, nullptr, nullptr, nullptr);
    connect();
    EXPECT_EQ(controller->lastError(), SWP08Parser::sizeLimitText(2000, 2000));
    EXPECT_EQ(device.messages.size(), 1024);
    controller->take(1, 1500);
    ASSERT_TRUE(waitUntil([&] { return controller->lastError() != SWP08Parser::sizeLimitText(2000, 2000); }));
    EXPECT_EQ(
        controller->lastError(),
        QStringLiteral(
            "In 2 → Out 1501: Protocol error: SW-P-08 reaches ports 1 to 1024 only; destination 1501 is "
            "beyond that limit."));
    EXPECT_EQ(shown(1500), std::nullopt);
    EXPECT_EQ(device.messages.size(), 1024);
}

TEST_F(SWP08ControllerTest, SilentRouterIsProbedThenGivenUp)
{
    connect();
    device.answers = false;
    clock.advance(19000); // 20 s since the tallies
    ASSERT_TRUE(routerRead(17));
    EXPECT_EQ(device.messages.last(), QByteArray::fromHex("01 00 00 00"));
    clock.advance(20000);
    ASSERT_TRUE(waitUntil([&] { return !controller->isConnected(); }));
    EXPECT_EQ(controller->statusMessage(), SWP08Driver::stoppedRespondingText);
}

} // namespace
