// The drivers the application registers: every record, real or simulated, gets the driver class
// its type names.
#include "drivers/DriverRegistry.h"
#include "core/DriverFactory.h"
#include "core/RouterVendor.h"
#include "support/TestSupport.h"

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

namespace {

// One record of every driver type the factory makes, real and simulated types alike.
QHash<DriverType, RouterConnection> oneRecordPerType()
{
    QHash<DriverType, RouterConnection> records;
    for (const RouterVendor vendor : RouterVendors::allCases()) {
        for (const bool simulated : {false, true}) {
            RouterConnection record;
            record.name = QStringLiteral("Device");
            record.host = QStringLiteral("192.0.2.1");
            record.vendor = simulated ? RouterVendor::simulator : vendor;
            record.simulates = simulated ? std::optional(vendor) : std::nullopt;
            records.insert(DriverFactory::driverType(record), record);
        }
    }
    return records;
}

// The noun each operation a driver cannot carry out is refused with; none where the driver does it
// itself, words its own refusal, or never has it called.
struct Refusals {
    const char *take = nullptr;
    const char *lock = nullptr;
    const char *label = nullptr;
    const char *settings = nullptr;
};

constexpr Refusals refusesNothing{};
constexpr Refusals routerWithoutExtras{nullptr, "Locking", "Renaming", "Device settings"};
constexpr Refusals settingsOnly{nullptr, "Locking", "Renaming", nullptr};
constexpr Refusals noCrosspoints{"Routing", "Locking", "Renaming", nullptr};

const QHash<DriverType, Refusals> &statedRefusals()
{
    static const QHash<DriverType, Refusals> table{
        {DriverType::videohub, refusesNothing},
        {DriverType::swp08, routerWithoutExtras},
        {DriverType::kumo, {nullptr, "Locking", nullptr, "Device settings"}},
        {DriverType::lightware, {nullptr, nullptr, nullptr, "Device settings"}},
        {DriverType::extronSIS, routerWithoutExtras},
        {DriverType::quartz, routerWithoutExtras},
        {DriverType::utahRCP3, routerWithoutExtras},
        {DriverType::simulator, {nullptr, nullptr, nullptr, "Device settings"}},
        {DriverType::multiViewDemo, settingsOnly},
        {DriverType::teranex, settingsOnly},
        {DriverType::teranexDemo, settingsOnly},
        {DriverType::atem, settingsOnly},
        {DriverType::atemDemo, settingsOnly},
        {DriverType::superSourceDemo, refusesNothing},
        {DriverType::customDevice, noCrosspoints},
        {DriverType::capture, noCrosspoints},
        {DriverType::captureDemo, noCrosspoints},
        {DriverType::mediaPlayerDemo, noCrosspoints},
        {DriverType::imagePro, noCrosspoints},
        {DriverType::imageProDemo, noCrosspoints},
        {DriverType::pjLink, noCrosspoints},
        {DriverType::pjLinkDemo, noCrosspoints},
        {DriverType::hyperDeck, noCrosspoints},
        {DriverType::hyperDeckDemo, noCrosspoints},
        {DriverType::kiPro, noCrosspoints},
        {DriverType::deckGroup, {"Routing", "Locking", "Renaming", "Device settings"}},
        {DriverType::hyperDeckTransport, noCrosspoints},
        {DriverType::hyperDeckTransportDemo, noCrosspoints},
        {DriverType::camera, noCrosspoints},
        {DriverType::canonController, noCrosspoints},
        {DriverType::canonControllerDemo, noCrosspoints},
        {DriverType::panasonicController, noCrosspoints},
        {DriverType::panasonicControllerDemo, noCrosspoints},
        {DriverType::sonyController, noCrosspoints},
        {DriverType::sonyControllerDemo, noCrosspoints},
    };
    return table;
}

// The sentence a refused operation gives the operator; empty when it was not refused so.
std::string refusedWith(DriverResult &&operation)
{
    const std::expected<void, DriverError> result = TestSupport::run(std::move(operation));
    if (result || !std::holds_alternative<DriverError::Unsupported>(result.error().reason))
        return {};
    return result.error().text().toStdString();
}

std::string unsupportedSentence(const char *noun)
{
    return std::string(noun) + " isn't supported by this device.";
}

} // namespace

// Every driver the factory makes names what it cannot do with the noun the operator reads before
// " isn't supported by this device.", in the single operation and in the list operation over it;
// an empty list is no request and succeeds. Only the Videohub tells its own locks from others'.
TEST(DriverRegistry, EveryDriverRefusesWithItsNounsAndOnlyTheVideohubAttributesLocks)
{
    DriverRegistry::registerAll();
    const QHash<DriverType, RouterConnection> records = oneRecordPerType();
    for (auto it = records.cbegin(); it != records.cend(); ++it) {
        const std::unique_ptr<RouterDriver> driver = DriverFactory::makeDriver(it.value());
        ASSERT_NE(driver, nullptr);
        const char *const name = driver->metaObject()->className();
        SCOPED_TRACE(name);
        ASSERT_TRUE(statedRefusals().contains(it.key())) << "a driver whose refusals are not stated here";
        const Refusals &refuses = statedRefusals().value(it.key());
        EXPECT_EQ(driver->attributesLocks(), it.key() == DriverType::videohub);
        if (refuses.take) {
            EXPECT_EQ(refusedWith(driver->take(1, 0, 0)), unsupportedSentence(refuses.take));
            EXPECT_EQ(refusedWith(driver->takeAll({Route{0, 0, 1}, Route{0, 1, 2}})),
                      unsupportedSentence(refuses.take));
            EXPECT_TRUE(TestSupport::run(driver->takeAll({})).has_value());
        }
        if (refuses.lock) {
            EXPECT_EQ(refusedWith(driver->setLock(0, 0, true)), unsupportedSentence(refuses.lock));
        }
        if (refuses.label) {
            EXPECT_EQ(refusedWith(driver->setLabel(QStringLiteral("Cam 1"), 0, PortKind::source)),
                      unsupportedSentence(refuses.label));
            EXPECT_EQ(refusedWith(driver->setLabels({{0, QStringLiteral("Cam 1")}}, PortKind::destination)),
                      unsupportedSentence(refuses.label));
            EXPECT_TRUE(TestSupport::run(driver->setLabels({}, PortKind::source)).has_value());
        }
        if (refuses.settings) {
            EXPECT_EQ(refusedWith(driver->setConfiguration(
                          {{QStringLiteral("Video Mode"), QStringLiteral("1080p50")}})),
                      unsupportedSentence(refuses.settings));
        }
    }
    EXPECT_EQ(records.size(), statedRefusals().size()) << "a stated driver that no record gets";
}
