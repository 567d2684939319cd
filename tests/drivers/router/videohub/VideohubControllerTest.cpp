#include "VideohubFixture.h"

#include "control/RouterController.h"
#include "core/DriverFactory.h"
#include "drivers/router/videohub/VideohubDriver.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The whole road: a controller drives a Videohub driver, which talks to the device on loopback.
struct VideohubControllerTest : ::testing::Test
{
    VideohubFixture device;
    std::unique_ptr<RouterController> controller;

    void SetUp() override
    {
        DriverFactory::registerDriver(DriverFactory::DriverType::videohub,
                                      [](const RouterConnection &c) { return std::make_unique<VideohubDriver>(c); });
        RouterConnection record;
        record.name = QStringLiteral("Hub");
        record.vendor = RouterVendor::blackmagicVideohub;
        record.host = QStringLiteral("127.0.0.1");
        record.port = device.port();
        controller = std::make_unique<RouterController>(record, nullptr, nullptr, nullptr);
    }

    void TearDown() override
    {
        controller.reset();
        DriverFactory::registerDriver(DriverFactory::DriverType::videohub, {});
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

    std::optional<int> shown(int destination) const { return controller->state().source(destination, 0); }
};

}

TEST_F(VideohubControllerTest, ConnectsTakesAndSeesItsOwnEcho)
{
    controller->connect();
    ASSERT_TRUE(waitUntil([&] { return controller->isConnected(); }));
    EXPECT_EQ(controller->state().deviceName, QStringLiteral("Studio Hub"));
    EXPECT_EQ(shown(3), 3);

    controller->take(1, 3);
    EXPECT_EQ(shown(3), 1);  // shown before the device answers
    ASSERT_TRUE(waitUntil([&] { return device.routing.value(3) == 1 && controller->inFlightDestinations().isEmpty(); }));
    EXPECT_EQ(shown(3), 1);
    EXPECT_EQ(controller->routeLog().entries().front().origin, RouteLogOrigin::here);
}

TEST_F(VideohubControllerTest, RefusedTakeIsPutBackFromTheDevicesOwnTable)
{
    controller->connect();
    ASSERT_TRUE(waitUntil([&] { return controller->isConnected(); }));
    device.refuses = true;
    controller->take(2, 0);
    EXPECT_EQ(shown(0), 2);
    ASSERT_TRUE(waitUntil([&] { return controller->lastError().has_value() && shown(0) == 0; }));
    EXPECT_EQ(controller->lastError(), QStringLiteral("The device refused the last command."));
    EXPECT_EQ(device.blocks.mid(1), (QList<QByteArray>{"VIDEO OUTPUT ROUTING:", "VIDEO OUTPUT LOCKS:"}));
}
