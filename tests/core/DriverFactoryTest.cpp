#include "core/DriverFactory.h"
#include "support/QuietDriver.h"

#include <gtest/gtest.h>

using DriverFactory::DriverType;

namespace {

RouterConnection record(RouterVendor vendor, std::optional<RouterVendor> simulates = std::nullopt)
{
    RouterConnection connection;
    connection.vendor = vendor;
    connection.simulates = simulates;
    return connection;
}

// Stands in for a driver family; remembers the record it was built with.
class RecordingDriver : public QuietDriver {
public:
    explicit RecordingDriver(const RouterConnection &connection)
        : connection(connection)
    { }
    RouterConnection connection;
};

} // namespace

TEST(DriverFactoryChoice, RealDevicesByVendor)
{
    struct Row {
        RouterVendor vendor;
        DriverType driver;
    };
    const Row rows[] = {
        {RouterVendor::blackmagicVideohub, DriverType::videohub},
        {RouterVendor::blackmagicMultiView, DriverType::videohub},
        {RouterVendor::rossUltrix, DriverType::swp08},
        {RouterVendor::genericSWP08, DriverType::swp08},
        {RouterVendor::ajaKumo, DriverType::kumo},
        {RouterVendor::lightware, DriverType::lightware},
        {RouterVendor::extronXTP, DriverType::extronSIS},
        {RouterVendor::evertzQuartz, DriverType::quartz},
        {RouterVendor::utahScientific, DriverType::utahRCP3},
        {RouterVendor::blackmagicTeranex, DriverType::teranex},
        {RouterVendor::blackmagicCapture, DriverType::capture},
        {RouterVendor::blackmagicMediaPlayer, DriverType::capture},
        {RouterVendor::blackmagicHyperDeck, DriverType::hyperDeck},
        {RouterVendor::ajaKiPro, DriverType::kiPro},
        {RouterVendor::blackmagicATEM, DriverType::atem},
        {RouterVendor::atemSuperSource, DriverType::atem},
        {RouterVendor::custom, DriverType::customDevice},
        {RouterVendor::viscaCamera, DriverType::camera},
        {RouterVendor::panasonicCamera, DriverType::camera},
        {RouterVendor::panasonicController, DriverType::panasonicController},
        {RouterVendor::sonyController, DriverType::sonyController},
        {RouterVendor::canonController, DriverType::canonController},
        {RouterVendor::deckGroup, DriverType::deckGroup},
        {RouterVendor::barcoImagePro, DriverType::imagePro},
        {RouterVendor::hyperDeckTransport, DriverType::hyperDeckTransport},
        {RouterVendor::pjlinkProjector, DriverType::pjLink},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(DriverFactory::driverType(record(row.vendor)), row.driver) << int(row.vendor);
        // What a real record would imitate is ignored.
        EXPECT_EQ(DriverFactory::driverType(record(row.vendor, RouterVendor::blackmagicATEM)), row.driver);
    }
}

TEST(DriverFactoryChoice, SimulatedDevicesByImitatedFamily)
{
    struct Row {
        std::optional<RouterVendor> simulates;
        DriverType driver;
    };
    const Row rows[] = {
        {std::nullopt, DriverType::simulator},
        {RouterVendor::simulator, DriverType::simulator},
        {RouterVendor::utahScientific, DriverType::simulator},
        {RouterVendor::blackmagicVideohub, DriverType::simulator},
        {RouterVendor::blackmagicMultiView, DriverType::multiViewDemo},
        {RouterVendor::barcoImagePro, DriverType::imageProDemo},
        {RouterVendor::blackmagicTeranex, DriverType::teranexDemo},
        {RouterVendor::blackmagicCapture, DriverType::captureDemo},
        {RouterVendor::blackmagicHyperDeck, DriverType::hyperDeckDemo},
        {RouterVendor::ajaKiPro, DriverType::hyperDeckDemo},
        {RouterVendor::blackmagicATEM, DriverType::atemDemo},
        {RouterVendor::custom, DriverType::customDevice},
        {RouterVendor::viscaCamera, DriverType::camera},
        {RouterVendor::panasonicCamera, DriverType::camera},
        {RouterVendor::canonController, DriverType::canonControllerDemo},
        {RouterVendor::sonyController, DriverType::sonyControllerDemo},
        {RouterVendor::panasonicController, DriverType::panasonicControllerDemo},
        {RouterVendor::atemSuperSource, DriverType::superSourceDemo},
        {RouterVendor::deckGroup, DriverType::deckGroup},
        {RouterVendor::hyperDeckTransport, DriverType::hyperDeckTransportDemo},
        {RouterVendor::blackmagicMediaPlayer, DriverType::mediaPlayerDemo},
        {RouterVendor::pjlinkProjector, DriverType::pjLinkDemo},
    };
    for (const Row &row : rows)
        EXPECT_EQ(DriverFactory::driverType(record(RouterVendor::simulator, row.simulates)), row.driver)
            << (row.simulates ? int(*row.simulates) : -1);
}

TEST(DriverFactoryChoice, MakesRegisteredDriversWithACopyOfTheRecord)
{
    DriverFactory::registerDriver(DriverType::kumo, [](const RouterConnection &connection) {
        return std::make_unique<RecordingDriver>(connection);
    });
    RouterConnection kumo = record(RouterVendor::ajaKumo);
    kumo.host = QStringLiteral("10.0.0.5");

    const auto driver = DriverFactory::makeDriver(kumo);
    kumo.host = QStringLiteral("10.0.0.6");
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(static_cast<RecordingDriver *>(driver.get())->connection.host, QStringLiteral("10.0.0.5"));
    EXPECT_NE(DriverFactory::makeDriver(kumo), driver); // a new driver on every call

    DriverFactory::registerDriver(DriverType::kumo, nullptr);
    EXPECT_EQ(DriverFactory::makeDriver(kumo), nullptr);
}

TEST(DriverFactoryChoice, TypesWithoutADriverYetMakeNone)
{
    EXPECT_EQ(DriverFactory::makeDriver(record(RouterVendor::pjlinkProjector)), nullptr);
    EXPECT_EQ(DriverFactory::unsupportedDeviceText, QStringLiteral("This device type isn't supported yet."));
}
