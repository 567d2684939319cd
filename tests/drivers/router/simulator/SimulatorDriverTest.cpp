/*
 * Exercises the simulated router at three depths: the state it builds from a connection record,
 * the driver called directly, and the same driver run by a RouterController. The first two
 * fixtures install a FakeClock, so start-up and route echoes happen only when a test advances
 * time. Driver tests collect emitted events in a list and compare it whole or by position, so the
 * order of events is part of what is checked. The last test takes a multi-view variant from
 * DriverFactory and runs without the fake clock.
 */
#include "drivers/router/simulator/SimulatorDriver.h"

#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/DriverFactory.h"
#include "drivers/DriverRegistry.h"
#include "support/FakeClock.h"
#include "support/TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Fills in just what the simulator needs: no host or port. The counts are passed on as given, so
// zero reaches makeState, which has to cope with it.
RouterConnection simulated(int sources, int destinations)
{
    RouterConnection record;
    record.vendor = RouterVendor::simulator;
    record.name = QStringLiteral("Demo Device");
    record.simSourceCount = sources;
    record.simDestinationCount = destinations;
    return record;
}

class SimulatorDriverTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::install(&clock); }
    // The clock is a member of the fixture, so it has to be uninstalled before the fixture is
    // destroyed, or Clock would keep a dangling pointer.
    void TearDown() override { Clock::install(nullptr); }

    QList<RouterDriverEvent> events;
    FakeClock clock;
};

TEST_F(SimulatorDriverTest, BuildsARecognisableRouter)
{
    const RouterState state = SimulatorDriver::makeState(simulated(16, 16));
    EXPECT_EQ(state.model, QStringLiteral("Virtual 16×16"));
    EXPECT_EQ(state.sources.at(8).label, QStringLiteral("CAM 2"));
    EXPECT_EQ(state.destinations.at(15).label, QStringLiteral("OUT 2"));
    // At start a destination shows source (destination + level) modulo the source count:
    // destination 5 gives 5, 6 and 7 on levels 0 to 2, and destination 15 on level 2 wraps from 17
    // to 1.
    EXPECT_EQ(state.source(5, 0), 5);
    EXPECT_EQ(state.source(5, 1), 6);
    EXPECT_EQ(state.source(5, 2), 7);
    EXPECT_EQ(state.source(15, 2), 1);
    for (int input : {4, 9, 14})
        EXPECT_FALSE(state.inputStatus.value(input).present) << input;
    EXPECT_EQ(state.inputStatus.value(0).format, QStringLiteral("1920x1080p59.94"));
    EXPECT_EQ(state.inputStatus.value(3).format, QStringLiteral("1280x720p59.94"));

    // Counts of zero are raised to one, so there is still a first source and destination to read.
    // With a single source the wrap gives 0 on all three levels.
    const RouterState tiny = SimulatorDriver::makeState(simulated(0, 0));
    EXPECT_EQ(tiny.model, QStringLiteral("Virtual 1×1"));
    EXPECT_EQ(tiny.sources.first().label, QStringLiteral("CAM 1"));
    EXPECT_EQ(tiny.destinations.first().label, QStringLiteral("MON 1"));
    for (int level = 0; level < 3; ++level)
        EXPECT_EQ(tiny.source(0, level), 0);
}

TEST_F(SimulatorDriverTest, AnswersOnlyWhileConnected)
{
    SimulatorDriver driver(simulated(16, 16));
    QObject::connect(&driver, &RouterDriver::event,
                     [this](const RouterDriverEvent &news) { events.append(news); });
    const auto before = TestSupport::run(driver.setLock(1, 0, true));
    ASSERT_FALSE(before.has_value());
    EXPECT_EQ(before.error().text(), QStringLiteral("Not connected to the device."));

    auto connecting = driver.connect();
    // Start-up waits 300 ms on the fake clock, so the pending connect is held in a variable while
    // time is moved by hand.
    clock.advance(300);
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events.first(), RouterDriverEvent(DriverEvent::Status{QStringLiteral("Starting simulator…")}));
    EXPECT_TRUE(std::holds_alternative<DriverEvent::Connected>(events.last()));

    events.clear();
    EXPECT_TRUE(TestSupport::run(driver.setLock(1, 0, true)).has_value());
    // Indexes 20 and -1 lie outside the 16 destinations. Both calls still succeed but emit
    // nothing, which is why the lock is the sole event expected below.
    EXPECT_TRUE(
        TestSupport::run(driver.setLabel(QStringLiteral("Desk"), 20, PortKind::destination)).has_value());
    EXPECT_TRUE(
        TestSupport::run(driver.setLabel(QStringLiteral("Desk"), -1, PortKind::destination)).has_value());
    EXPECT_EQ(events, (QList<RouterDriverEvent>{DriverEvent::LockChanged{1, true, false}}));
    EXPECT_EQ(TestSupport::run(driver.setConfiguration({})).error().text(),
              QStringLiteral("Device settings isn't supported by this device."));

    TestSupport::run(driver.disconnect());
    EXPECT_EQ(events.last(), RouterDriverEvent(DriverEvent::Disconnected{}));
    EXPECT_FALSE(TestSupport::run(driver.takeAll({Route{0, 0, 1}})).has_value());
}

// The simulated router driven through the device controller, as the demo device runs.
class SimulatedDeviceTest : public SimulatorDriverTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first so that the fake clock is in place before the controller
        // exists.
        SimulatorDriverTest::SetUp();
        DriverRegistry::registerAll();
        controller = std::make_unique<RouterController>(simulated(16, 16), nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        // The controller is destroyed while the fake clock is still installed; the base tear-down
        // removes it afterwards.
        controller.reset();
        SimulatorDriverTest::TearDown();
    }

    std::unique_ptr<RouterController> controller;
};

TEST_F(SimulatedDeviceTest, ConnectsTakesAndSkipsLockedDestinations)
{
    controller->connect();
    EXPECT_EQ(controller->statusMessage(), QStringLiteral("Starting simulator…"));
    clock.advance(299);
    EXPECT_FALSE(controller->isConnected());
    clock.advance(1);
    ASSERT_TRUE(controller->isConnected());
    EXPECT_EQ(controller->state().model, QStringLiteral("Virtual 16×16"));

    controller->toggleLock(2);
    EXPECT_TRUE(controller->state().isLocked(2));

    controller->take(9, 1);
    // The take named no level, yet level 2 already shows source 9 before any time has passed: the
    // controller displays the route first and keeps the destination in flight until the echo, 120
    // ms later.
    EXPECT_EQ(controller->state().source(1, 2), 9);
    EXPECT_TRUE(controller->inFlightDestinations().contains(1));
    clock.advance(119);
    EXPECT_TRUE(controller->inFlightDestinations().contains(1));
    clock.advance(1);
    EXPECT_FALSE(controller->inFlightDestinations().contains(1));
    EXPECT_EQ(controller->routeLog().entries().front().origin, RouteLogOrigin::here);

    // A salvo reaching a destination that was locked behind the controller's back: the router
    // drops that route and reports only the others.
    const Salvo salvo{
        QUuid::createUuid(), QStringLiteral("Open"), {{0, 3, 4}, {0, 4, 4}}, std::nullopt, std::nullopt};
    controller->fireSalvo(salvo);
    // The order matters: the lock lands after the salvo was fired but before the clock moves, so
    // the route to destination 3 is already in flight when it is locked.
    controller->toggleLock(3);
    clock.advance(120);
    EXPECT_EQ(controller->state().source(4, 0), 4);
    EXPECT_TRUE(controller->inFlightDestinations().contains(3)) << "no echo came for the locked destination";
}

TEST(MultiViewDemoDriverTest, StartsFromItsSeedAndEchoesWrites)
{
    RouterConnection record = simulated(16, 16);
    // The vendor stays simulator; this second field selects which device is imitated.
    record.simulates = RouterVendor::blackmagicMultiView;
    DriverRegistry::registerAll();
    auto driver = DriverFactory::makeDriver(record);
    ASSERT_TRUE(driver);
    QList<RouterDriverEvent> events;
    QObject::connect(driver.get(), &RouterDriver::event,
                     [&](const RouterDriverEvent &news) { events.append(news); });
    TestSupport::run(driver->connect());
    ASSERT_EQ(events.size(), 3);
    // This reference points into the events list, so the state has to be read before the list is
    // cleared below.
    const auto &state = std::get<DriverEvent::Connected>(events.at(1)).state;
    EXPECT_EQ(state.destinations.size(), 18);
    EXPECT_EQ(state.source(15, 0), 15);
    // Destinations 16 and 17 come on top of the 16 asked for and have seeded sources of their own,
    // 13 and 0, instead of continuing the diagonal.
    EXPECT_EQ(state.source(16, 0), 13);
    EXPECT_EQ(state.source(17, 0), 0);
    EXPECT_EQ(std::get<DriverEvent::ConfigurationChanged>(events.at(2)).changes.size(), 8);

    events.clear();
    QMap<QString, QString> solo;
    solo.insert(QStringLiteral("Solo enabled"), QStringLiteral("true"));
    EXPECT_TRUE(TestSupport::run(driver->setConfiguration(solo)).has_value());
    // Destination 40 is beyond the 18 that exist, yet the route is echoed as written.
    EXPECT_TRUE(TestSupport::run(driver->takeAll({Route{0, 40, 3}})).has_value());
    EXPECT_EQ(events,
              (QList<RouterDriverEvent>{DriverEvent::ConfigurationChanged{solo},
                                        DriverEvent::RouteChanged{0, 40, 3}}));
    EXPECT_EQ(TestSupport::run(driver->setLock(1, 0, true)).error().text(),
              QStringLiteral("Locking isn't supported by this device."));

    TestSupport::run(driver->disconnect());
    // Drops whatever disconnecting reported, so the final check proves that the refused take
    // emitted nothing.
    events.clear();
    EXPECT_EQ(TestSupport::run(driver->takeAll({Route{0, 1, 3}})).error().text(),
              QStringLiteral("Not connected to the device."));
    EXPECT_TRUE(events.isEmpty());
}

} // namespace
