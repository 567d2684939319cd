#include "core/DriverFactory.h"
#include "drivers/DriverRegistry.h"
#include "drivers/devices/CaptureDemoDriver.h"
#include "drivers/devices/CaptureDriver.h"
#include "drivers/devices/ImageProDemoDriver.h"
#include "drivers/devices/ImageProDriver.h"
#include "drivers/devices/MediaPlayerDemoDriver.h"
#include "drivers/devices/PJLinkDemoDriver.h"
#include "drivers/devices/PJLinkDriver.h"
#include "drivers/devices/TeranexDemoDriver.h"
#include "drivers/devices/TeranexDriver.h"

#include <gtest/gtest.h>

#include <functional>

TEST(DevicesDriverFactory, SubsystemRecordsGetTheirDrivers)
{
    DriverRegistry::registerAll();
    const auto record = [](RouterVendor vendor, std::optional<RouterVendor> imitated = std::nullopt) {
        RouterConnection connection;
        connection.vendor = vendor;
        connection.simulates = imitated;
        return connection;
    };
    const struct {
        RouterConnection connection;
        std::function<bool(RouterDriver *)> is;
    } rows[] = {
        {record(RouterVendor::pjlinkProjector),
         [](RouterDriver *d) { return dynamic_cast<PJLinkDriver *>(d); }},
        {record(RouterVendor::simulator, RouterVendor::pjlinkProjector),
         [](RouterDriver *d) { return dynamic_cast<PJLinkDemoDriver *>(d); }},
        {record(RouterVendor::blackmagicTeranex),
         [](RouterDriver *d) { return dynamic_cast<TeranexDriver *>(d); }},
        {record(RouterVendor::simulator, RouterVendor::blackmagicTeranex),
         [](RouterDriver *d) { return dynamic_cast<TeranexDemoDriver *>(d); }},
        {record(RouterVendor::blackmagicCapture),
         [](RouterDriver *d) { return dynamic_cast<CaptureDriver *>(d); }},
        {record(RouterVendor::blackmagicMediaPlayer),
         [](RouterDriver *d) { return dynamic_cast<CaptureDriver *>(d); }},
        {record(RouterVendor::simulator, RouterVendor::blackmagicCapture),
         [](RouterDriver *d) { return dynamic_cast<CaptureDemoDriver *>(d); }},
        {record(RouterVendor::simulator, RouterVendor::blackmagicMediaPlayer),
         [](RouterDriver *d) { return dynamic_cast<MediaPlayerDemoDriver *>(d); }},
        {record(RouterVendor::barcoImagePro),
         [](RouterDriver *d) { return dynamic_cast<ImageProDriver *>(d); }},
        {record(RouterVendor::simulator, RouterVendor::barcoImagePro),
         [](RouterDriver *d) { return dynamic_cast<ImageProDemoDriver *>(d); }},
    };
    for (const auto &row : rows) {
        const std::unique_ptr<RouterDriver> driver = DriverFactory::makeDriver(row.connection);
        EXPECT_TRUE(row.is(driver.get())) << RouterVendors::rawValue(row.connection.vendor).toStdString();
    }
}
