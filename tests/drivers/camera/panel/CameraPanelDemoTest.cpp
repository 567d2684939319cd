// The camera-panel vocabulary and the three simulated panels, made through the factory as the
// application makes them.
#include "TextPrinter.h"
#include "core/DriverFactory.h"
#include "drivers/DriverRegistry.h"
#include "drivers/camera/panel/CameraPanelKeys.h"
#include "drivers/camera/panel/CanonControllerDemoDriver.h"
#include "drivers/camera/panel/CanonControllerDriver.h"
#include "drivers/camera/panel/PanasonicControllerDemoDriver.h"
#include "drivers/camera/panel/PanasonicControllerDriver.h"
#include "drivers/camera/panel/SonyControllerDemoDriver.h"
#include "support/TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>

namespace {

using TestSupport::eventsOf;
using TestSupport::run;

// The vendor picks the simulator and the simulates field the panel it plays, so both have to be
// set.
RouterConnection simulated(RouterVendor imitated)
{
    RouterConnection record;
    record.name = QStringLiteral("Desk panel");
    record.vendor = RouterVendor::simulator;
    record.simulates = imitated;
    return record;
}

// The spy is attached before a test calls connect(), so the events of connecting are in it too.
struct Demo {
    std::unique_ptr<RouterDriver> driver;
    std::unique_ptr<QSignalSpy> spy;

    explicit Demo(RouterVendor imitated)
    {
        DriverRegistry::registerAll();
        driver = DriverFactory::makeDriver(simulated(imitated));
        spy = std::make_unique<QSignalSpy>(driver.get(), &RouterDriver::event);
    }
    // Gives the error text, or an empty string when the driver accepts the call. A value that is
    // quietly ignored gives an empty string as well, so the tests also look at changeCount().
    QString select(const QString &value) const
    {
        const auto result = run(driver->setConfiguration({{CameraPanelKeys::select, value}}));
        return result ? QString() : result.error().text();
    }
    QMap<QString, QString> lastChange() const
    {
        const auto changes = eventsOf<DriverEvent::ConfigurationChanged>(*spy);
        return changes.empty() ? QMap<QString, QString>() : changes.back().changes;
    }
    qsizetype changeCount() const
    {
        return qsizetype(eventsOf<DriverEvent::ConfigurationChanged>(*spy).size());
    }
};

// Both keys are present even when the address is empty, since the tests compare whole maps.
QMap<QString, QString> demoCamera(const QString &number, const QString &address = {})
{
    return {{CameraPanelKeys::selectedCamera, number}, {CameraPanelKeys::selectedCameraAddress, address}};
}

TEST(CameraPanelKeys, DecimalIntegersAsAStandardParseReadsThem)
{
    // One leading sign is allowed and the rest must be ASCII digits; a space, a letter or a digit
    // of another script refuses the whole text. The largest 64-bit value is read, and one more is
    // refused rather than wrapped.
    const std::vector<std::pair<QString, std::optional<qint64>>> cases{
        {"7", 7},
        {"+7", 7},
        {"-3", -3},
        {"007", 7},
        {"", std::nullopt},
        {"+", std::nullopt},
        {" 7", std::nullopt},
        {"7 ", std::nullopt},
        {"7a", std::nullopt},
        {"٣", std::nullopt},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"9223372036854775808", std::nullopt}};
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(CameraPanelKeys::decimalInteger(text), expected) << text.toStdString();
}

TEST(CameraPanelKeys, AMissingOrUnknownSelectionSourceReadsAsPolled)
{
    using CameraPanelKeys::SelectionSource;
    EXPECT_EQ(CameraPanelKeys::selectionSourceOf({}), SelectionSource::polled);
    EXPECT_EQ(CameraPanelKeys::selectionSourceOf({{CameraPanelKeys::selectionSource, "relayed"}}),
              SelectionSource::polled);
    EXPECT_EQ(CameraPanelKeys::selectionSourceOf({{CameraPanelKeys::selectionSource, "proxied"}}),
              SelectionSource::proxied);
}

TEST(CameraPanelFactory, EachPanelVendorGetsItsDriver)
{
    DriverRegistry::registerAll();
    RouterConnection record;
    record.vendor = RouterVendor::canonController;
    // The driver is a temporary that lives just long enough for the cast, so only its type is
    // checked and nothing connects.
    EXPECT_TRUE(dynamic_cast<CanonControllerDriver *>(DriverFactory::makeDriver(record).get()));
    record.vendor = RouterVendor::panasonicController;
    EXPECT_TRUE(dynamic_cast<PanasonicControllerDriver *>(DriverFactory::makeDriver(record).get()));
    EXPECT_TRUE(dynamic_cast<CanonControllerDemoDriver *>(
        DriverFactory::makeDriver(simulated(RouterVendor::canonController)).get()));
    EXPECT_TRUE(dynamic_cast<SonyControllerDemoDriver *>(
        DriverFactory::makeDriver(simulated(RouterVendor::sonyController)).get()));
    EXPECT_TRUE(dynamic_cast<PanasonicControllerDemoDriver *>(
        DriverFactory::makeDriver(simulated(RouterVendor::panasonicController)).get()));
}

TEST(CanonControllerDemo, PublishesCameraOneBeforeConnectedAndKeepsTheRange)
{
    Demo demo(RouterVendor::canonController);
    run(demo.driver->connect());
    // The camera is event 0 and Connected event 1, the reverse of the Panasonic demo below.
    ASSERT_EQ(demo.spy->size(), 2);
    const auto first = demo.spy->at(0).at(0).value<RouterDriverEvent>();
    // std::get throws if event 0 is of another kind, so this line checks the order as well.
    EXPECT_EQ(std::get<DriverEvent::ConfigurationChanged>(first).changes, demoCamera("1"));
    const auto connected = eventsOf<DriverEvent::Connected>(*demo.spy);
    ASSERT_EQ(connected.size(), 1u);
    EXPECT_EQ(connected[0].state,
              CameraPanelKeys::panelState("Desk panel", "Canon RC-IP1000 (demo)", RouterVendor::simulator));

    // There are two kinds of bad value: an integer outside 1 to 200 is an error, while text that
    // does not read as an integer, such as "abc" or " 5", is accepted without effect.
    EXPECT_EQ(demo.select("0"), "Protocol error: Camera number must be 1–200.");
    EXPECT_EQ(demo.select("201"), "Protocol error: Camera number must be 1–200.");
    EXPECT_EQ(demo.select("abc"), "");
    EXPECT_EQ(demo.select(" 5"), "");
    EXPECT_EQ(demo.changeCount(), 1) << "refused and ignored values publish nothing";
    EXPECT_EQ(demo.select("+7"), "");
    EXPECT_EQ(demo.lastChange(), demoCamera("7"));
    // The three changes counted next are those from connecting, from "+7" and from "7".
    EXPECT_EQ(demo.select("7"), "");
    EXPECT_EQ(demo.changeCount(), 3) << "the present camera again is published again";
    EXPECT_EQ(demo.select("200"), "");
    EXPECT_EQ(demo.lastChange(), demoCamera("200"));
}

TEST(PanasonicControllerDemo, PublishesAfterConnectedAnyNumberWithItsAddress)
{
    Demo demo(RouterVendor::panasonicController);
    run(demo.driver->connect());
    ASSERT_EQ(demo.spy->size(), 2);
    EXPECT_TRUE(
        std::holds_alternative<DriverEvent::Connected>(demo.spy->at(0).at(0).value<RouterDriverEvent>()));
    EXPECT_EQ(demo.lastChange(), demoCamera("1", "192.0.2.21"));

    // The last part of the address is the camera number plus 20: 7 gives 27, and 250 gives 270, as
    // it is only text. 0 clears both values. The last number lies 7 below the 64-bit maximum, so
    // adding 20 would overflow, and the address is left empty.
    const std::vector<std::pair<QString, QMap<QString, QString>>> cases{
        {"7", demoCamera("7", "192.0.2.27")},
        {"250", demoCamera("250", "192.0.2.270")},
        {"0", demoCamera("", "")},
        {"9223372036854775800", demoCamera("9223372036854775800", "")}};
    for (const auto &[value, expected] : cases) {
        EXPECT_EQ(demo.select(value), "");
        EXPECT_EQ(demo.lastChange(), expected) << value.toStdString();
    }
    const qsizetype before = demo.changeCount();
    EXPECT_EQ(demo.select(" 7"), "");
    EXPECT_EQ(demo.changeCount(), before);

    run(demo.driver->disconnect());
    // The call still succeeds after the disconnect; only the missing event shows that nothing was
    // done.
    EXPECT_EQ(demo.select("3"), "");
    EXPECT_EQ(demo.changeCount(), before) << "a disconnected demo yields nothing more";
}

TEST(SonyControllerDemo, ReportsItsFactsAndRefusesEverySelection)
{
    Demo demo(RouterVendor::sonyController);
    run(demo.driver->connect());
    EXPECT_EQ(eventsOf<DriverEvent::Connected>(*demo.spy).at(0).state.model, "RM-IP500 (demo)");
    // The camera number and address are empty: this demo tells what the panel is but names no
    // selected camera. All the facts must come in one event, since lastChange() reads just the
    // last one.
    QMap<QString, QString> facts = demoCamera("");
    facts.insert({{CameraPanelKeys::panelModel, "RM-IP500"},
                  {CameraPanelKeys::panelFirmware, "2.10"},
                  {CameraPanelKeys::panelName, "DEMO"},
                  {CameraPanelKeys::panelMAC, "00-00-00-00-00-00"},
                  {CameraPanelKeys::selectionSource, "unavailable"}});
    EXPECT_EQ(demo.lastChange(), facts);
    const QString refusal =
        "Selecting a camera on an RM-IP500 from the network isn't supported by this device.";
    // The key is refused whatever its value, so even an empty selection gets the sentence, where
    // the Canon demo lets text that is no number pass.
    EXPECT_EQ(demo.select(""), refusal);
    EXPECT_EQ(demo.select("3"), refusal);
    // A configuration without the selection key goes through, so the refusal hangs on that key and
    // not on the call.
    EXPECT_TRUE(run(demo.driver->setConfiguration({{"controller.other", "1"}})));
    const auto routed = run(demo.driver->takeAll({Route{0, 1, 1}}));
    ASSERT_FALSE(routed);
    EXPECT_EQ(routed.error().text(), "Routing isn't supported by this device.");
}

} // namespace
