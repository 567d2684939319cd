/*
 * Runs a simulated switcher and a simulated camera rig through the registered drivers, with one
 * link between them, and follows a program change to the lamps. Time comes from a fake clock, so
 * the test advances it by hand and processes Qt events before it reads any result. The first
 * engine tick must light the head already on program, and a later take must move the light.
 */
#include "control/RouterController.h"
#include "core/Clock.h"
#include "drivers/DriverRegistry.h"
#include "drivers/camera/CameraDriver.h"
#include "drivers/camera/MockCameraController.h"
#include "links/engine/LinkEngine.h"
#include "registry/ConnectionStore.h"
#include "support/FakeClock.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The demo switcher's program bus lights the red lamp of a simulated rig's head, through the
// real drivers both devices get.
TEST(LinksEndToEnd, TheDemoSwitchersProgramLightsASimulatedHead)
{
    // The fake clock goes in before the drivers, the store and the engine exist. They live in the
    // inner block, so they are destroyed before the clock is uninstalled at the end.
    FakeClock clock;
    Clock::install(&clock);
    DriverRegistry::registerAll();
    QTemporaryDir folder;
    {
        ConnectionStore registry(folder.path());
        RouterConnection switcher;
        switcher.vendor = RouterVendor::simulator;
        switcher.simulates = RouterVendor::blackmagicATEM;
        switcher.name = QStringLiteral("Demo Switcher");
        RouterConnection rig;
        rig.vendor = RouterVendor::simulator;
        rig.simulates = RouterVendor::panasonicCamera;
        rig.name = QStringLiteral("Demo Rig");
        // Camera 1 is the rig's own head and the loop adds 2 to 12, so sources 1 to 12 each have a
        // head.
        rig.hostCameraNumber = 1;
        for (int number = 2; number <= 12; ++number) {
            CameraEndpoint head;
            head.number = number;
            rig.cameras.append(head);
        }
        registry.setConnections({switcher, rig});
        DeviceLink link;
        link.name = QStringLiteral("Program tally");
        link.trigger = DeviceLink::SwitcherProgram{switcher.id};
        link.action = DeviceLink::CameraTallyProgram{rig.id};
        // The link has no mapping, so source 4 has to pass through as camera 4.
        link.passesThroughUnmapped = true;
        registry.links().setLinks({link});

        RouterController *bus = registry.controller(switcher);
        RouterController *heads = registry.controller(rig);
        bus->connect();
        heads->connect();
        clock.advance(1000);
        QCoreApplication::processEvents();
        ASSERT_TRUE(bus->isConnected());
        ASSERT_TRUE(heads->isConnected());
        auto *camera = dynamic_cast<CameraDriver *>(heads->driver());
        ASSERT_NE(camera, nullptr);
        const auto tally = [&](int number) {
            auto *head = qobject_cast<MockCameraController *>(camera->controller(number));
            // A missing head and an unset tally both read as off.
            return head ? head->state().tally.value_or(CameraState::Tally::off) : CameraState::Tally::off;
        };

        LinkEngine engine;
        engine.setRegistry(&registry);
        engine.start();
        clock.advance(LinkEngine::tickMs);
        const int onAir = bus->state().routing.source(0, 0).value_or(-1);
        ASSERT_GE(onAir, 1);
        EXPECT_EQ(tally(onAir), CameraState::Tally::program);

        // The new source must differ from the one on air, or the take would change nothing: 4
        // gives 5, anything else gives 4.
        const int next = onAir == 4 ? 5 : 4;
        bus->take(next, 0, TakeOptions{false, QList<int>{0}});
        clock.advance(500);
        QCoreApplication::processEvents();
        clock.advance(LinkEngine::tickMs);
        ASSERT_EQ(bus->state().routing.source(0, 0), next);
        EXPECT_EQ(tally(next), CameraState::Tally::program);
        EXPECT_EQ(tally(onAir), CameraState::Tally::off);
    }
    Clock::install(nullptr);
}
