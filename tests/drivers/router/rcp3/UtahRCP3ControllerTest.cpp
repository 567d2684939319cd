#include "UtahRCP3Fixture.h"

#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/DriverFactory.h"
#include "drivers/router/RouterTestSupport.h"
#include "drivers/router/rcp3/UtahRCP3Driver.h"
#include "support/FakeClock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The whole road on fake time: a controller drives the RCP-3 driver, which talks to the
// controller fixture on loopback.
struct UtahRCP3ControllerTest
    : ControllerAgainstFixtureTest<UtahRCP3Driver, UtahRCP3Fixture, DriverFactory::DriverType::utahRCP3> {
    void SetUp() override
    {
        Clock::install(&clock);
        device.routing = {{0, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}}, {1, {{2, 7}}}};
        device.locks = {{3, 1}};
        RouterConnection record = RouterTestSupport::loopbackRecord(
            QStringLiteral("Core"), RouterVendor::utahScientific, device.port());
        record.levelCountRaw = 2;
        makeController(record);
    }

    // Waits, on the event loop, until `done` holds; wakes on the controller's changes and on the
    // device's traffic.
    bool waitUntil(const std::function<bool()> &done)
    {
        const QDeadlineTimer deadline(5000);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            QEventLoop loop;
            QObject::connect(controller.get(), &RouterController::changed, &loop, &QEventLoop::quit);
            QObject::connect(&device, &UtahRCP3Fixture::packetReceived, &loop, &QEventLoop::quit);
            QObject::connect(&device, &UtahRCP3Fixture::flushed, &loop, &QEventLoop::quit);
            QTimer::singleShot(deadline.remainingTime(), &loop, &QEventLoop::quit);
            loop.exec();
        }
        return true;
    }

    qsizetype received(quint8 interface, quint8 type) const
    {
        return std::count_if(
            device.received.cbegin(), device.received.cend(),
            [&](const UtahRCP3Fixture::Packet &p) { return p.interface == interface && p.type == type; });
    }

    // Waits until the device has answered `count` packets of a kind and its answers are written,
    // then lets the driver read them. Loopback hands written bytes over at once; the socket
    // announces them on one turn and the driver takes them on the next.
    bool answered(quint8 interface, quint8 type, qsizetype count = 1)
    {
        const bool done = waitUntil([&] { return received(interface, type) >= count && device.idle(); });
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        return done;
    }

    // Connects and lets the routing settle.
    void connect()
    {
        controller->connect();
        ASSERT_TRUE(answered(0x12, 0x30));
        clock.advance(UtahRCP3Parser::settleCoveredMs);
        ASSERT_TRUE(waitUntil([&] { return controller->isConnected(); }));
    }
};

} // namespace

TEST_F(UtahRCP3ControllerTest, ConnectsAndShowsTheRouterReadInPiecesAcrossReads)
{
    device.chunk = 5;
    device.rowsPerReply = 3;
    connect();
    EXPECT_TRUE(device.raw.startsWith(QByteArray::fromHex("04 00 02 00 00 02 00 02 12 0E 00 00 00 00")));
    const RouterState &state = controller->state();
    EXPECT_EQ(state.model, text("Utah Scientific 16×8"));
    EXPECT_EQ(state.levels.size(), 2);
    EXPECT_EQ(shown(3), 3);
    EXPECT_EQ(shown(2, 1), 7);
    EXPECT_EQ(shown(5), std::nullopt);
    EXPECT_TRUE(state.isLockedByOther(3));
    EXPECT_EQ(received(0x12, 0x16), 1);
}

TEST_F(UtahRCP3ControllerTest, TakeIsConfirmedByTheRoutersEcho)
{
    connect();
    controller->take(5, 2);
    EXPECT_EQ(shown(2), 5); // shown before the router answers
    ASSERT_TRUE(answered(0x12, 0x00));
    ASSERT_TRUE(waitUntil([&] { return controller->inFlightDestinations().isEmpty(); }));
    EXPECT_EQ(device.routing[1][2], 5);
    EXPECT_EQ(shown(2, 1), 5);
    EXPECT_EQ(controller->routeLog().entries().front().origin, RouteLogOrigin::here);
    clock.advance(UtahRCP3Parser::takeTimeoutMs);
    QCoreApplication::processEvents();
    EXPECT_EQ(controller->lastError(), std::nullopt);
}

TEST_F(UtahRCP3ControllerTest, RefusedTakeIsPutBackFromTheRoutersAnswer)
{
    connect();
    device.refusesTakes = 0x0A;
    controller->take(5, 2);
    ASSERT_TRUE(answered(0x12, 0x00));
    ASSERT_TRUE(waitUntil([&] { return controller->lastError().has_value() && shown(2) == 2; }));
    EXPECT_EQ(
        controller->lastError(),
        text("Core refused the take of input 6 to output 3: Destination / Level already Locked (0A/0A)."));
    EXPECT_EQ(shown(2, 1), 7);
}

TEST_F(UtahRCP3ControllerTest, UnconfirmedTakeIsReadAgainAfterThreeSeconds)
{
    connect();
    device.confirmsTakes = false;
    controller->take(5, 1);
    ASSERT_TRUE(answered(0x12, 0x00));
    EXPECT_EQ(shown(1), 5);
    clock.advance(UtahRCP3Parser::takeTimeoutMs);
    ASSERT_TRUE(waitUntil([&] { return controller->lastError().has_value() && shown(1) == 1; }));
    EXPECT_EQ(controller->lastError(),
              text("Core didn't confirm the take of input 6 to output 2. Reading that output again."));
}

TEST_F(UtahRCP3ControllerTest, RouteOnALevelTheRouterLacksIsRefusedAndCleared)
{
    connect();
    controller->take(5, 2, {.levels = QList<int>{0, 6}});
    EXPECT_EQ(shown(2, 6), 5);
    ASSERT_TRUE(waitUntil([&] { return controller->lastError().has_value() && !shown(2, 6); }));
    EXPECT_EQ(controller->lastError(),
              text("Core has 2 levels, so the take of input 6 to output 3 on level 7 was not sent. Reading "
                   "that output again."));
    ASSERT_TRUE(answered(0x12, 0x00));
    ASSERT_TRUE(waitUntil([&] { return device.routing[0][2] == 5 && shown(2) == 5; }));
    EXPECT_EQ(device.received.at(device.received.size() - 2).data,
              QByteArray::fromHex("0002 0001")); // the re-read
}

TEST_F(UtahRCP3ControllerTest, KeepAlivePingsASilentRouterAndGivesItUp)
{
    connect();
    // The last frame came at 0 s; the first check at 10 s finds exactly 10 s of silence.
    clock.advance(10000 - UtahRCP3Parser::settleCoveredMs);
    QCoreApplication::processEvents();
    EXPECT_EQ(received(0x03, 0xFE), 0);
    clock.advance(10000);
    ASSERT_TRUE(answered(0x03, 0xFE)); // the answer counts as a sign of life
    device.answers = false;
    clock.advance(30000); // silent since 20 s: pings at 40 s and 50 s
    ASSERT_TRUE(waitUntil([&] { return received(0x03, 0xFE) == 3; }));
    EXPECT_TRUE(controller->isConnected());
    clock.advance(10000); // 40 s of silence at 60 s
    ASSERT_TRUE(waitUntil([&] { return !controller->isConnected(); }));
    EXPECT_EQ(controller->statusMessage(), text("The controller stopped responding."));
    EXPECT_EQ(received(0x03, 0xFE), 3);
}
