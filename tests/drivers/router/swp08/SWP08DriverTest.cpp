/*
 * Runs the real SW-P-08 driver against a router fixture over a loopback socket, while settle and
 * keep-alive times run on a fake clock. Socket traffic needs the event loop and timers need
 * clock.advance, so tests alternate between waiting for messages and moving time. The shared
 * connect step leaves 16 interrogates in device.messages, and later tests count on from there.
 * Most tests also note the spy's size before acting, so that they look only at events emitted
 * afterwards.
 */
#include "SWP08Fixture.h"

#include "core/Clock.h"
#include "core/DriverFactory.h"
#include "drivers/DriverRegistry.h"
#include "drivers/router/RouterTestSupport.h"
#include "drivers/router/swp08/SWP08Driver.h"
#include "drivers/router/swp08/SWP08Message.h"
#include "support/FakeClock.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using TestSupport::hex;

// The driver against the router fixture on loopback; time is fake.
struct SWP08DriverTest : DriverAgainstFixtureTest<SWP08Driver, SWP08Fixture> {
    SWP08DriverTest()
        : DriverAgainstFixtureTest(QStringLiteral("Ultrix"), RouterVendor::rossUltrix)
    { }

    void SetUp() override { Clock::install(&clock); }

    // Waits until the router has read `count` messages in all.
    bool routerRead(qsizetype count)
    {
        // The count is a running total that includes the 16 interrogates sent while connecting, so
        // the first message after that is number 17, at index 16.
        return RouterTestSupport::waitForSize(
            &device, &SWP08Fixture::messageReceived, [&] { return device.messages.size(); }, count);
    }

    // Connects, waits until every tally was read (the client acknowledges each) and lets it settle.
    void connect()
    {
        // The fixture tallies just the destinations in its routing table, three by default, so
        // three answers are awaited although 16 destinations are asked about. The driver reports
        // Connected only once the tallies have been quiet for the settle time, hence the clock
        // moves after the last answer.
        make(record());
        TestSupport::run(driver->connect());
        QSignalSpy answered(&device, &SWP08Fixture::clientAnswered);
        ASSERT_TRUE(TestSupport::waitFor(answered, int(device.routing.size())));
        clock.advance(1000);
        ASSERT_TRUE(next<DriverEvent::Connected>());
    }
};

TEST_F(SWP08DriverTest, ConnectsWithStatusesThenTheSettledState)
{
    // Replies now leave seven bytes at a time while a tally frame takes at least eleven, so the
    // driver has to join pieces. The zero NAK count at the end shows that no tally was misread on
    // the way.
    device.splitsWrites = true;
    connect();
    const QList<RouterDriverEvent> expected{
        DriverEvent::Status{QStringLiteral("Connecting to 127.0.0.1:%1…").arg(device.port())},
        DriverEvent::Status{QStringLiteral("Interrogating crosspoints…")},
    };
    ASSERT_EQ(spy->size(), 3);
    EXPECT_EQ(spy->at(0).at(0).value<RouterDriverEvent>(), expected[0]);
    EXPECT_EQ(spy->at(1).at(0).value<RouterDriverEvent>(), expected[1]);
    const RouterState state = next<DriverEvent::Connected>()->state;
    EXPECT_EQ(state.routing.source(0, 0), 3);
    EXPECT_EQ(state.routing.source(5, 0), 2);
    // The fixture has no entry for destination 2 and acknowledges the question without a tally, so
    // the source stays unset and does not become 0.
    EXPECT_FALSE(state.routing.source(2, 0));
    EXPECT_EQ(device.messages.size(), 16);
    EXPECT_EQ(device.messages.at(15), hex("01 00 00 0F"));
    EXPECT_EQ(device.clientNaks, 0);
}

TEST_F(SWP08DriverTest, TakeSendsOneConnectAndFollowsTheEcho)
{
    connect();
    const qsizetype before = spy->size();
    ASSERT_TRUE(TestSupport::run(driver->take(5, 3, 0)));
    ASSERT_TRUE(routerRead(17));
    // take is given source, destination, level, while the message carries command, level,
    // multiplier, destination, source. The event below in turn lists level, destination, source.
    EXPECT_EQ(device.messages.last(), hex("02 00 00 03 05"));
    EXPECT_EQ(next<DriverEvent::RouteChanged>(before), (DriverEvent::RouteChanged{0, 3, 5}));
}

TEST_F(SWP08DriverTest, PortsBeyondTheProtocolAreRefusedAndNothingIsSent)
{
    connect();
    // One unreachable port refuses the whole batch: the valid route to destination 2 is not sent
    // either. Index 1100 is reported as port 1101 because the text counts from 1.
    const auto refused = TestSupport::run(driver->takeAll({Route{0, 2, 1}, Route{0, 1100, 1}}));
    ASSERT_FALSE(refused);
    EXPECT_EQ(
        refused.error().text(),
        QStringLiteral(
            "Protocol error: SW-P-08 reaches ports 1 to 1024 only; destination 1101 is beyond that limit."));
    // Indexes run from 0 to 1023, so source 1024 is the first one past the limit.
    EXPECT_FALSE(TestSupport::run(driver->take(1024, 0, 0)));
    // A keep-alive probe is the next thing the router reads.
    clock.advance(20000);
    ASSERT_TRUE(routerRead(17));
    EXPECT_EQ(device.messages.at(16), hex("01 00 00 00"));
}

TEST_F(SWP08DriverTest, DamagedMessageFromTheRouterIsRefusedAndNotApplied)
{
    connect();
    const qsizetype before = spy->size();
    QSignalSpy answered(&device, &SWP08Fixture::clientAnswered);
    // The flag clears itself after one message: the route to destination 1 goes out with a wrong
    // checksum, the one to destination 2 intact. Both are answered, the first with a NAK, and just
    // the second becomes an event.
    device.damagesNext = true;
    device.send(SWP08Fixture::crosspoint(0x04, 0, 1, 9));
    device.send(SWP08Fixture::crosspoint(0x04, 0, 2, 9));
    ASSERT_TRUE(TestSupport::waitFor(answered, 2));
    EXPECT_EQ(device.clientNaks, 1);
    EXPECT_EQ(next<DriverEvent::RouteChanged>(before), (DriverEvent::RouteChanged{0, 2, 9}));
    EXPECT_EQ(spy->size(), before + 1);
}

TEST_F(SWP08DriverTest, KeepAliveProbesASilentRouterAndGivesItUp)
{
    connect();
    // The router still reads but no longer writes, so the probe arrives and the silence goes on.
    device.answers = false;
    const qsizetype before = spy->size();
    // Connecting already moved the clock 1 s past the last tally, so the steps here add up to 10,
    // 20 and 40 s of silence.
    clock.advance(9000); // 10 s since the last tally: no probe yet
    EXPECT_EQ(device.messages.size(), 16);
    clock.advance(10000);
    ASSERT_TRUE(routerRead(17));
    EXPECT_EQ(device.messages.at(16), hex("01 00 00 00"));
    clock.advance(20000); // more than 35 s of silence
    EXPECT_EQ(next<DriverEvent::Disconnected>(before),
              DriverEvent::Disconnected{SWP08Driver::stoppedRespondingText});
    // Giving up emits two events in this order: a Disconnected with the reason, then a plain one.
    // The size check after processEvents makes sure that no third follows.
    EXPECT_EQ(next<DriverEvent::Disconnected>(before + 1), DriverEvent::Disconnected{});
    QCoreApplication::processEvents();
    EXPECT_EQ(spy->size(), before + 2);
}

TEST_F(SWP08DriverTest, RouterClosingEndsTheSession)
{
    connect();
    const qsizetype before = spy->size();
    device.peer()->disconnectFromHost();
    EXPECT_EQ(next<DriverEvent::Disconnected>(before),
              DriverEvent::Disconnected{QStringLiteral("The device closed the connection.")});
    EXPECT_EQ(TestSupport::run(driver->take(1, 0, 0)), std::unexpected(DriverError::notConnected()));
}

TEST_F(SWP08DriverTest, WhatCannotEvenBeTriedThrows)
{
    make(record());
    EXPECT_EQ(TestSupport::run(driver->take(1, 0, 0)), std::unexpected(DriverError::notConnected()));
    // An unsupported operation is reported as such even without a connection, unlike the take
    // above, which fails for being offline.
    EXPECT_EQ(TestSupport::run(driver->setLock(0, 0, true)),
              std::unexpected(DriverError::unsupported(QStringLiteral("Locking"))));
    EXPECT_EQ(TestSupport::run(driver->setLabel(QStringLiteral("A"), 0, PortKind::source)),
              std::unexpected(DriverError::unsupported(QStringLiteral("Renaming"))));
    // An empty set of labels succeeds, although renaming a port is unsupported.
    EXPECT_TRUE(TestSupport::run(driver->setLabels({}, PortKind::source)));
    EXPECT_EQ(TestSupport::run(driver->setConfiguration({{QStringLiteral("a"), QStringLiteral("b")}})),
              std::unexpected(DriverError::unsupported(QStringLiteral("Device settings"))));

    RouterConnection noHost = record();
    noHost.host.clear();
    make(noHost);
    TestSupport::run(driver->connect());
    EXPECT_EQ(next<DriverEvent::Error>(), DriverEvent::Error{SWP08Driver::noAddressText});
}

TEST_F(SWP08DriverTest, FactoryMakesItForBothVendors)
{
    DriverRegistry::registerAll();
    for (const RouterVendor vendor : {RouterVendor::rossUltrix, RouterVendor::genericSWP08}) {
        RouterConnection connection = record();
        connection.vendor = vendor;
        // The driver made here is a temporary that lives until the end of this statement, so the
        // raw pointer must not be kept.
        EXPECT_TRUE(dynamic_cast<SWP08Driver *>(DriverFactory::makeDriver(connection).get()));
    }
}

} // namespace
