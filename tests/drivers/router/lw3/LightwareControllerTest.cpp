#include "LW3Fixture.h"

#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/DriverFactory.h"
#include "drivers/router/RouterTestSupport.h"
#include "drivers/router/lw3/LightwareDriver.h"
#include "support/FakeClock.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The whole road on fake time: a controller drives a Lightware driver, which talks LW3 to the
// router fixture on loopback.
struct LightwareControllerTest
    : ControllerAgainstFixtureTest<LightwareDriver, LW3Fixture, DriverFactory::DriverType::lightware> {
    void SetUp() override
    {
        Clock::install(&clock);
        makeController(RouterTestSupport::loopbackRecord(QStringLiteral("Stage MX"), RouterVendor::lightware,
                                                         device.port()));
    }

    void connect()
    {
        controller->connect();
        ASSERT_TRUE(runUntil([&] { return controller->isConnected(); }))
            << device.lines.join(u'|').toStdString();
    }

    qsizetype sent(const QString &line) const { return device.lines.count(line); }
};

TEST_F(LightwareControllerTest, ConnectsWithTheRoutersWholePictureSplitAcrossReads)
{
    device.splitsWrites = true;
    connect();
    const RouterState &state = controller->state();
    EXPECT_EQ(state.model, QStringLiteral("MX2-8x8-HDMI20"));
    EXPECT_EQ(state.vendor, RouterVendor::lightware);
    QStringList labels;
    for (const Port &port : state.sources)
        labels << port.label;
    EXPECT_EQ(labels, (QStringList{"Cam 1", "Cam 2", "Desk", "Gfx #1"}));
    EXPECT_EQ(state.destinations.at(3).label, QStringLiteral("Stream"));
    EXPECT_EQ(shown(0), 0);
    EXPECT_EQ(shown(3), std::nullopt);
    EXPECT_TRUE(state.isLocked(1));
    EXPECT_FALSE(state.isLockedByOther(1));
    ASSERT_TRUE(runUntil([&] { return controller->state().inputStatus.size() == 4; }));
    EXPECT_EQ(controller->state().inputStatus.value(0), (InputSignalStatus{true, QStringLiteral("1080p50")}));
    EXPECT_EQ(controller->state().inputStatus.value(1), (InputSignalStatus{false, std::nullopt}));
    EXPECT_EQ(device.lines.mid(0, 3),
              (QStringList{"GET /.ProductName", "GET /MEDIA/NAMES/VIDEO.*", "GET /MEDIA/XP/VIDEO.*"}));
    EXPECT_EQ(sent(QStringLiteral("OPEN /MEDIA/XP/VIDEO")), 1);
    EXPECT_EQ(sent(QStringLiteral("OPEN /MEDIA/PORTS/VIDEO/I4/STATUS")), 1);
}

TEST_F(LightwareControllerTest, TakeIsSignedAndConfirmedByTheRoutersNotification)
{
    connect();
    controller->take(2, 0);
    EXPECT_EQ(shown(0), 2); // shown before the router answers
    ASSERT_TRUE(runUntil([&] { return controller->inFlightDestinations().isEmpty(); }));
    EXPECT_EQ(sent(QStringLiteral("0001#CALL /MEDIA/XP/VIDEO:switch(I3:O1)")), 1);
    EXPECT_EQ(device.routing.value(1), 3);
    EXPECT_EQ(shown(0), 2);
    EXPECT_EQ(controller->routeLog().entries().front().origin, RouteLogOrigin::here);
    EXPECT_FALSE(controller->lastError());

    // A change made elsewhere arrives the same way.
    device.routeElsewhere(4, 4);
    ASSERT_TRUE(runUntil([&] { return shown(3) == 3; }));
}

TEST_F(LightwareControllerTest, RefusedTakeIsWordedAndTheDisplayCorrected)
{
    connect();
    device.locked.insert(3); // locked from another panel, not announced yet
    controller->take(0, 2);
    EXPECT_EQ(shown(2), 0);
    ASSERT_TRUE(runUntil([&] { return controller->lastError().has_value() && shown(2) == 2; }));
    EXPECT_EQ(*controller->lastError(),
              QStringLiteral(
                  "Cam 1 → Rec: Output locked (E007) — the router refuses any route onto a locked output."));
    EXPECT_EQ(sent(QStringLiteral("GET /MEDIA/XP/VIDEO.*")), 2);
    EXPECT_TRUE(controller->state().isLocked(2));
}

TEST_F(LightwareControllerTest, SilentRouterIsProbedThenGivenUp)
{
    connect();
    device.answers = false;
    const qsizetype before = sent(QStringLiteral("GET /.ProductName"));
    ASSERT_TRUE(
        runUntil([&] { return sent(QStringLiteral("GET /.ProductName")) == before + 1; }, 25000, 500));
    ASSERT_TRUE(runUntil([&] { return !controller->isConnected(); }, 30000, 1000));
    EXPECT_EQ(controller->statusMessage(), QStringLiteral("The device stopped responding."));
    EXPECT_GE(sent(QStringLiteral("GET /.ProductName")), before + 2);
    LoopbackWire::settle();
    EXPECT_EQ(controller->statusMessage(), QStringLiteral("The device stopped responding."));
}

} // namespace
