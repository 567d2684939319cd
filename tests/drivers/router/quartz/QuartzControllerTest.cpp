#include "QuartzFixture.h"

#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/DriverFactory.h"
#include "drivers/router/RouterTestSupport.h"
#include "drivers/router/quartz/QuartzDriver.h"
#include "drivers/router/quartz/QuartzParser.h"
#include "support/FakeClock.h"
#include "support/TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The whole road: a controller drives the Quartz driver, which talks to the router fixture on
// loopback. Settle times, in-flight marks and the keep-alive run on fake time.
struct QuartzControllerTest
    : ControllerAgainstFixtureTest<QuartzDriver, QuartzFixture, DriverFactory::DriverType::quartz> {
    void SetUp() override
    {
        Clock::install(&clock);
        makeController(RouterTestSupport::loopbackRecord(QStringLiteral("Quartz"), RouterVendor::evertzQuartz,
                                                         device.port()));
    }

    bool routerRead(qsizetype count)
    {
        return RouterTestSupport::waitForSize(
            &device, &QuartzFixture::lineReceived, [&] { return device.lines.size(); }, count);
    }

    void connect()
    {
        controller->connect();
        ASSERT_TRUE(routerRead(16));
        device.deliver();
        clock.advance(QuartzParser::settleMs);
        ASSERT_TRUE(waitUntil([&] { return controller->isConnected(); }));
    }
};

TEST_F(QuartzControllerTest, ConnectsWithTheRoutersTableReadInPieces)
{
    device.splitsWrites = true;
    connect();
    EXPECT_EQ(controller->state().model, QStringLiteral("Quartz 16×16"));
    EXPECT_EQ(controller->state().vendor, RouterVendor::evertzQuartz);
    EXPECT_EQ(shown(0), 3);
    EXPECT_EQ(shown(1), 1);
    EXPECT_EQ(shown(5), 2);
    EXPECT_EQ(shown(4), std::nullopt);
}

TEST_F(QuartzControllerTest, TakeIsShownAtOnceAndConfirmedByTheUpdate)
{
    connect();
    controller->take(7, 4);
    EXPECT_EQ(shown(4), 7);
    ASSERT_TRUE(waitUntil(
        [&] { return device.routing.value(5) == 8 && controller->inFlightDestinations().isEmpty(); }));
    EXPECT_EQ(device.lines.last(), QStringLiteral(".SV5,8"));
    EXPECT_EQ(controller->routeLog().entries().front().origin, RouteLogOrigin::here);
    EXPECT_FALSE(controller->lastError());
}

TEST_F(QuartzControllerTest, RefusedTakeIsPutBackFromTheRoutersAnswer)
{
    connect();
    device.refuses = true;
    const QString take = controller->undoLabel(9, {0});
    controller->take(9, 0);
    EXPECT_EQ(shown(0), 9);
    ASSERT_TRUE(waitUntil([&] { return controller->lastError().has_value() && shown(0) == 3; }));
    // The banner names the take the route log's row names, in the same words.
    EXPECT_EQ(controller->lastError().value_or(QString()).toStdString(),
              QString(take + QStringLiteral(": ") + QuartzParser::refusedText).toStdString());
    EXPECT_EQ(device.lines.last(), QStringLiteral(".IV1"));
}

// The router's refusal answers the oldest set command still open, so the route log names the take
// it refused, at the time it came.
TEST_F(QuartzControllerTest, RefusalIsLoggedWithTheTakeItAnswers)
{
    connect();
    device.refuses = true;
    const QString take = controller->undoLabel(2, {4});
    controller->take(2, 4);
    ASSERT_TRUE(waitUntil([&] { return controller->routeLog().refusals() == 1; }));
    const RouteLogEntry &entry = controller->routeLog().entries().front();
    const auto *refused = std::get_if<RouteLogKind::Refused>(&entry.kind.value);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message, QuartzParser::refusedText);
    EXPECT_EQ(refused->take, take);
    EXPECT_TRUE(entry.body().contains(take)) << entry.body().toStdString();
}

TEST_F(QuartzControllerTest, SilentRouterIsProbedThenGivenUp)
{
    connect();
    device.answers = false;
    clock.advance(19000); // 20 s since the answers
    ASSERT_TRUE(routerRead(17));
    EXPECT_EQ(device.lines.last(), QStringLiteral(".IV1"));
    clock.advance(20000);
    ASSERT_TRUE(waitUntil([&] { return !controller->isConnected(); }));
    EXPECT_EQ(controller->statusMessage(), QuartzDriver::stoppedRespondingText);
}

} // namespace
