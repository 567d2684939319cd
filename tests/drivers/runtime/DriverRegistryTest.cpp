// The drivers the application registers: every record, real or simulated, gets the driver class
// its type names.
#include "drivers/DriverRegistry.h"
#include "core/DriverFactory.h"
#include "core/RouterVendor.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QSet>

using DriverFactory::DriverType;

TEST(DriverRegistry, EveryRecordGetsTheDriverClassItsTypeNames)
{
    DriverRegistry::registerAll();
    const QHash<DriverType, const char *> classes{
        {DriverType::videohub, "VideohubDriver"},
        {DriverType::swp08, "SWP08Driver"},
        {DriverType::kumo, "KumoDriver"},
        {DriverType::lightware, "LightwareDriver"},
        {DriverType::extronSIS, "ExtronSISDriver"},
        {DriverType::quartz, "QuartzDriver"},
        {DriverType::utahRCP3, "UtahRCP3Driver"},
        {DriverType::simulator, "SimulatorDriver"},
        {DriverType::multiViewDemo, "MultiViewDemoDriver"},
        {DriverType::teranex, "TeranexDriver"},
        {DriverType::teranexDemo, "TeranexDemoDriver"},
        {DriverType::atem, "ATEMDriver"},
        {DriverType::atemDemo, "ATEMDemoDriver"},
        {DriverType::superSourceDemo, "SuperSourceDemoDriver"},
        {DriverType::customDevice, "CustomDeviceDriver"},
        {DriverType::capture, "CaptureDriver"},
        {DriverType::captureDemo, "CaptureDemoDriver"},
        {DriverType::mediaPlayerDemo, "MediaPlayerDemoDriver"},
        {DriverType::imagePro, "ImageProDriver"},
        {DriverType::imageProDemo, "ImageProDemoDriver"},
        {DriverType::pjLink, "PJLinkDriver"},
        {DriverType::pjLinkDemo, "PJLinkDemoDriver"},
        {DriverType::hyperDeck, "HyperDeckDriver"},
        {DriverType::hyperDeckDemo, "HyperDeckDemoDriver"},
        {DriverType::kiPro, "KiProDriver"},
        {DriverType::deckGroup, "DeckGroupDriver"},
        {DriverType::hyperDeckTransport, "HyperDeckTransportDriver"},
        {DriverType::hyperDeckTransportDemo, "HyperDeckTransportDemoDriver"},
        {DriverType::camera, "CameraDriver"},
        {DriverType::canonController, "CanonControllerDriver"},
        {DriverType::canonControllerDemo, "CanonControllerDemoDriver"},
        {DriverType::panasonicController, "PanasonicControllerDriver"},
        {DriverType::panasonicControllerDemo, "PanasonicControllerDemoDriver"},
        {DriverType::sonyController, "SonyControllerDriver"},
        {DriverType::sonyControllerDemo, "SonyControllerDemoDriver"},
    };
    QSet<DriverType> reached;
    for (const RouterVendor vendor : RouterVendors::allCases()) {
        for (const bool simulated : {false, true}) {
            RouterConnection record;
            record.name = QStringLiteral("Device");
            record.host = QStringLiteral("192.0.2.1");
            record.vendor = simulated ? RouterVendor::simulator : vendor;
            record.simulates = simulated ? std::optional(vendor) : std::nullopt;
            const DriverType type = DriverFactory::driverType(record);
            SCOPED_TRACE(RouterVendors::rawValue(vendor).toStdString() + (simulated ? " simulated" : ""));
            reached.insert(type);
            ASSERT_TRUE(classes.contains(type)) << "a driver type without its class here: " << int(type);
            const std::unique_ptr<RouterDriver> driver = DriverFactory::makeDriver(record);
            ASSERT_NE(driver, nullptr);
            EXPECT_STREQ(driver->metaObject()->className(), classes.value(type));
        }
    }
    EXPECT_EQ(reached.size(), classes.size()) << "every driver type is some record's";
}
