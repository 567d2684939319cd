#include "QuartzFixture.h"

#include "core/Clock.h"
#include "core/DriverFactory.h"
#include "drivers/DriverRegistry.h"
#include "drivers/router/RouterTestSupport.h"
#include "drivers/router/quartz/QuartzDriver.h"
#include "drivers/router/quartz/QuartzParser.h"
#include "support/FakeClock.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The driver against the router fixture on loopback; time is fake.
struct QuartzDriverTest : DriverAgainstFixtureTest<QuartzDriver, QuartzFixture> {
    QuartzDriverTest()
        : DriverAgainstFixtureTest(QStringLiteral("Quartz"), RouterVendor::evertzQuartz)
    { }

    void SetUp() override { Clock::install(&clock); }

    // Waits until the router has read `count` lines in all.
    bool routerRead(qsizetype count)
    {
        return RouterTestSupport::waitForSize(
            &device, &QuartzFixture::lineReceived, [&] { return device.lines.size(); }, count);
    }

    // Connects, lets every answer reach the driver and settle.
    void connect()
    {
        make(record());
        TestSupport::run(driver->connect());
        ASSERT_TRUE(routerRead(16));
        device.deliver();
        clock.advance(QuartzParser::settleMs);
        ASSERT_TRUE(next<DriverEvent::Connected>());
    }
};

TEST_F(QuartzDriverTest, ConnectsWithStatusesThenTheSettledState)
{
    device.splitsWrites = true;
    connect();
    ASSERT_EQ(spy->size(), 3);
    EXPECT_EQ(spy->at(0).at(0).value<RouterDriverEvent>(),
              RouterDriverEvent(
                  DriverEvent::Status{QStringLiteral("Connecting to 127.0.0.1:%1…").arg(device.port())}));
    EXPECT_EQ(spy->at(1).at(0).value<RouterDriverEvent>(),
              RouterDriverEvent(DriverEvent::Status{QStringLiteral("Interrogating crosspoints…")}));
    const RouterState state = next<DriverEvent::Connected>()->state;
    EXPECT_EQ(state.source(0, 0), 3);
    EXPECT_EQ(state.source(5, 0), 2);
    EXPECT_EQ(state.source(2, 0), std::nullopt);
    EXPECT_EQ(device.lines.first(), QStringLiteral(".IV1"));
    EXPECT_EQ(device.lines.last(), QStringLiteral(".IV16"));
}

TEST_F(QuartzDriverTest, TakeSendsOneSetLineWhateverTheLevelAndFollowsTheUpdate)
{
    connect();
    const qsizetype before = spy->size();
    ASSERT_TRUE(TestSupport::run(driver->takeAll({Route{3, 4, 2}})));
    ASSERT_TRUE(routerRead(17));
    EXPECT_EQ(device.lines.last(), QStringLiteral(".SV5,3"));
    EXPECT_EQ(next<DriverEvent::RouteChanged>(before), (DriverEvent::RouteChanged{0, 4, 2}));
}

TEST_F(QuartzDriverTest, KeepAliveProbesASilentRouterAndGivesItUp)
{
    connect();
    device.answers = false;
    const qsizetype before = spy->size();
    clock.advance(9000); // 10 s since the answers: no probe yet
    EXPECT_EQ(device.lines.size(), 16);
    clock.advance(10000);
    ASSERT_TRUE(routerRead(17));
    EXPECT_EQ(device.lines.last(), QStringLiteral(".IV1"));
    clock.advance(20000); // more than 35 s of silence
    EXPECT_EQ(next<DriverEvent::Disconnected>(before),
              DriverEvent::Disconnected{QuartzDriver::stoppedRespondingText});
    EXPECT_EQ(next<DriverEvent::Disconnected>(before + 1), DriverEvent::Disconnected{});
    QCoreApplication::processEvents();
    EXPECT_EQ(spy->size(), before + 2);
}

TEST_F(QuartzDriverTest, RouterClosingEndsTheSession)
{
    connect();
    const qsizetype before = spy->size();
    device.peer()->disconnectFromHost();
    EXPECT_EQ(next<DriverEvent::Disconnected>(before),
              DriverEvent::Disconnected{QStringLiteral("The device closed the connection.")});
    EXPECT_EQ(TestSupport::run(driver->take(1, 0, 0)), std::unexpected(DriverError::notConnected()));
}

TEST_F(QuartzDriverTest, PortIsClampedForDiallingButShownAsStored)
{
    RouterConnection far = record();
    far.port = 70000;
    make(far);
    TestSupport::run(driver->connect());
    const std::optional<DriverEvent::Error> refused = next<DriverEvent::Error>();
    ASSERT_TRUE(refused);
    EXPECT_EQ(spy->at(0).at(0).value<RouterDriverEvent>(),
              RouterDriverEvent(DriverEvent::Status{QStringLiteral("Connecting to 127.0.0.1:70000…")}));
    EXPECT_TRUE(refused->text.contains(QStringLiteral("127.0.0.1:65535"))) << refused->text.toStdString();
}

TEST_F(QuartzDriverTest, WhatCannotEvenBeTriedThrows)
{
    make(record());
    EXPECT_EQ(TestSupport::run(driver->take(1, 0, 0)), std::unexpected(DriverError::notConnected()));
    EXPECT_EQ(TestSupport::run(driver->setLock(0, 0, true)),
              std::unexpected(DriverError::unsupported(QStringLiteral("Locking"))));
    EXPECT_EQ(TestSupport::run(driver->setLabel(QStringLiteral("A"), 0, PortKind::source)),
              std::unexpected(DriverError::unsupported(QStringLiteral("Renaming"))));
    EXPECT_TRUE(TestSupport::run(driver->setLabels({}, PortKind::source)));
    EXPECT_EQ(TestSupport::run(driver->setConfiguration({{QStringLiteral("a"), QStringLiteral("b")}})),
              std::unexpected(DriverError::unsupported(QStringLiteral("Device settings"))));

    RouterConnection noHost = record();
    noHost.host.clear();
    make(noHost);
    TestSupport::run(driver->connect());
    EXPECT_EQ(next<DriverEvent::Error>(), DriverEvent::Error{QuartzDriver::noAddressText});
    EXPECT_EQ(spy->size(), 1);
}

TEST_F(QuartzDriverTest, FactoryMakesItForEvertz)
{
    DriverRegistry::registerAll();
    EXPECT_TRUE(dynamic_cast<QuartzDriver *>(DriverFactory::makeDriver(record()).get()));
}

} // namespace
