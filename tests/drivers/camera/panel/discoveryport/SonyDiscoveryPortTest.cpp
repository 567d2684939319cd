// The Sony panel driver and the camera browser as the application makes them use the devices'
// fixed discovery port. These checks bind that port on this computer, so the program takes turns
// with every other program that does; the rest of the discovery checks stand ports of their own
// in for it.
#include "drivers/camera/panel/SonyDeviceFixture.h"

#include "core/DriverFactory.h"
#include "core/NetworkInterface.h"
#include "drivers/DriverRegistry.h"
#include "drivers/camera/panel/SonyCameraBrowser.h"
#include "drivers/camera/panel/SonyControllerDiscovery.h"
#include "support/TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using SonyControllerDiscovery::port;

QString errorOf(const QSignalSpy &spy)
{
    const auto errors = TestSupport::eventsOf<DriverEvent::Error>(spy);
    return errors.empty() ? QString() : errors.front().text;
}

TEST(SonyDiscoveryPort, ThePanelDriverAsksAndHearsThePanelOnIt)
{
    ASSERT_EQ(port, 52380);
    DriverRegistry::registerAll();
    RouterConnection record;
    record.name = "Sony desk";
    record.vendor = RouterVendor::sonyController;
    record.host = "127.0.0.20";
    {
        SonyDeviceFixture panel("127.0.0.20", port);
        ASSERT_TRUE(panel.isBound());
        const std::unique_ptr<RouterDriver> driver = DriverFactory::makeDriver(record);
        ASSERT_NE(driver, nullptr);
        QSignalSpy spy(driver.get(), &RouterDriver::event);
        TestSupport::run(driver->connect());
        EXPECT_EQ(errorOf(spy), "");
        EXPECT_EQ(TestSupport::eventsOf<DriverEvent::Connected>(spy).size(), 1u);
        EXPECT_EQ(panel.enquiries, 1);
        TestSupport::run(driver->disconnect());
    }

    // Another program holds the port, sharing it only the way this one does not.
    const int holder = ::socket(AF_INET, SOCK_DGRAM, 0);
    const int on = 1;
    ::setsockopt(holder, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(port);
    ASSERT_EQ(::bind(holder, reinterpret_cast<const sockaddr *>(&any), sizeof any), 0);
    const std::unique_ptr<RouterDriver> driver = DriverFactory::makeDriver(record);
    QSignalSpy spy(driver.get(), &RouterDriver::event);
    TestSupport::run(driver->connect());
    ::close(holder);
    EXPECT_EQ(errorOf(spy),
              "No answer from 127.0.0.20. Check the address, and that the panel's LAN port is on this "
              "network. An RM-IP500 has no web page to test in a browser — this enquiry is the only thing it "
              "answers. Another program on this computer holds UDP port 52380, where the panel sends its "
              "answer, so no answer could be heard: close that program and connect again.");
}

TEST(SonyDiscoveryPort, TheCameraBrowserSweepsIt)
{
    SonyDeviceFixture camera("127.0.0.11", port, SonyDeviceFixture::fields({"MODEL:BRC-X400"}));
    ASSERT_TRUE(camera.isBound());
    SonyCameraBrowser browser;
    QSignalSpy changed(&browser, &SonyCameraBrowser::changed);
    browser.start({"lo-test", "127.0.0.10", "255.255.255.248", "127.0.0.15"});
    while (!browser.hasRun())
        ASSERT_TRUE(changed.wait(5000));
    ASSERT_EQ(browser.found().size(), 1);
    EXPECT_EQ(browser.found()[0].address, "127.0.0.11");
}

} // namespace
