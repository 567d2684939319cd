#include "QuartzFixture.h"

#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/DriverFactory.h"
#include "core/FakeClock.h"
#include "drivers/router/quartz/QuartzDriver.h"
#include "drivers/router/quartz/QuartzParser.h"
#include "support/TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The whole road: a controller drives the Quartz driver, which talks to the router fixture on
// loopback. Settle times, in-flight marks and the keep-alive run on fake time.
struct QuartzControllerTest : ::testing::Test
{
    FakeClock clock;
    QuartzFixture device;
    std::unique_ptr<RouterController> controller;

    void SetUp() override
    {
        Clock::install(&clock);
        DriverFactory::registerDriver(DriverFactory::DriverType::quartz,
                                      [](const RouterConnection &c) { return std::make_unique<QuartzDriver>(c); });
        RouterConnection record;
        record.name = QStringLiteral("Quartz");
        record.vendor = RouterVendor::evertzQuartz;
        record.host = QStringLiteral("127.0.0.1");
        record.port = device.port();
        controller = std::make_unique<RouterController>(record, nullptr, nullptr, nullptr);
    }

    void TearDown() override
    {
        controller.reset();
        DriverFactory::registerDriver(DriverFactory::DriverType::quartz, {});
        Clock::install(nullptr);
    }

    bool waitUntil(const std::function<bool()> &done)
    {
        QSignalSpy changed(controller.get(), &RouterController::changed);
        while (!done()) {
            if (!changed.wait(5000))
                return done();
        }
        return true;
    }

    bool routerRead(qsizetype count)
    {
        QSignalSpy read(&device, &QuartzFixture::lineReceived);
        while (device.lines.size() < count) {
            if (!read.wait(5000))
                return false;
        }
        return true;
    }

    void connect()
    {
        controller->connect();
        ASSERT_TRUE(routerRead(16));
        device.deliver();
        clock.advance(QuartzParser::settleMs);
        ASSERT_TRUE(waitUntil([&] { return controller->isConnected(); }));
    }

    std::optional<int> shown(int destination) const { return controller->state().source(destination, 0); }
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
    ASSERT_TRUE(waitUntil([&] { return device.routing.value(5) == 8 && controller->inFlightDestinations().isEmpty(); }));
    EXPECT_EQ(device.lines.last(), QStringLiteral(".SV5,8"));
    EXPECT_EQ(controller->routeLog().entries().front().origin, RouteLogOrigin::here);
    EXPECT_FALSE(controller->lastError());
}

TEST_F(QuartzControllerTest, RefusedTakeIsPutBackFromTheRoutersAnswer)
{
    connect();
    device.refuses = true;
    controller->take(9, 0);
    EXPECT_EQ(shown(0), 9);
    ASSERT_TRUE(waitUntil([&] { return controller->lastError().has_value() && shown(0) == 3; }));
    EXPECT_EQ(controller->lastError(), QuartzParser::refusedText);
    EXPECT_EQ(device.lines.last(), QStringLiteral(".IV1"));
}

TEST_F(QuartzControllerTest, SilentRouterIsProbedThenGivenUp)
{
    connect();
    device.answers = false;
    clock.advance(19000);  // 20 s since the answers
    ASSERT_TRUE(routerRead(17));
    EXPECT_EQ(device.lines.last(), QStringLiteral(".IV1"));
    clock.advance(20000);
    ASSERT_TRUE(waitUntil([&] { return !controller->isConnected(); }));
    EXPECT_EQ(controller->statusMessage(), QuartzDriver::stoppedRespondingText);
}

}
