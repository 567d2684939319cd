// Every driver that talks to its device over a socket, against that device's loopback fixture: when the
// system refuses to send a command, the operator is told in a sentence, not left believing it
// went.
#include "SendFault.h"

#include "core/Clock.h"
#include "core/DriverFactory.h"
#include "drivers/DriverRegistry.h"
#include "drivers/camera/CameraController.h"
#include "drivers/camera/CameraDriver.h"
#include "drivers/camera/VISCAHeadFixture.h"
#include "drivers/devices/PJLinkFixture.h"
#include "drivers/devices/TeranexFixture.h"
#include "drivers/router/RouterTestSupport.h"
#include "drivers/router/custom/CustomDeviceDriver.h"
#include "drivers/router/extron/ExtronFixture.h"
#include "drivers/router/lw3/LW3Fixture.h"
#include "drivers/router/quartz/QuartzFixture.h"
#include "drivers/router/rcp3/UtahRCP3Driver.h"
#include "drivers/router/rcp3/UtahRCP3Fixture.h"
#include "drivers/router/swp08/SWP08Fixture.h"
#include "drivers/router/videohub/VideohubFixture.h"
#include "drivers/switcher/ATEMSwitcherFixture.h"
#include "support/FakeClock.h"
#include "support/HyperDeckFixture.h"
#include "support/SilentPeer.h"
#include "support/TestSupport.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>

namespace {

// A device fixture as the table holds it: kept alive, its port, and what makes it answer.
struct Peer {
    std::shared_ptr<QObject> device;
    quint16 port = 0;
    std::function<void()> nudge = [] {};
};

template <typename Fixture>
Peer peer()
{
    auto device = std::make_shared<Fixture>();
    return Peer{device, device->port()};
}

// Most drivers announce their device's state once they have it.
bool announced(const QSignalSpy &events)
{
    return !TestSupport::eventsOf<DriverEvent::Connected>(events).empty();
}

struct Case {
    const char *driver;
    RouterVendor vendor;
    std::function<Peer()> start;
    // The driver's own words before the system's sentence.
    QString prefix = QStringLiteral("Couldn't send the command — ");
    // What the operator asks of the device once it is ready.
    std::function<DriverResult(RouterDriver &)> command = [](RouterDriver &driver) {
        return driver.take(0, 1, 0);
    };
    // Whether the driver has its device's state.
    std::function<bool(const QSignalSpy &)> ready = announced;
    std::function<void(RouterConnection &)> shape = [](RouterConnection &) {};
    // Set for a driver that shows the failure as its device gone rather than in words.
    std::function<bool(RouterDriver &)> shownOffline;
};

// A camera head drops a message it could not send and shows itself no longer connected.
bool headOffline(RouterDriver &driver)
{
    const auto *rig = qobject_cast<CameraDriver *>(&driver);
    const CameraController *head = rig ? rig->controller() : nullptr;
    return head && head->lastUpdate() && !head->lastUpdate()->isConnected;
}

// What the driver told after `from`: refusals, errors and the reasons a session ended.
std::vector<QString> toldAfter(const QSignalSpy &events, qsizetype from)
{
    std::vector<QString> texts;
    for (qsizetype i = from; i < events.size(); ++i) {
        const auto event = events[i].at(0).value<RouterDriverEvent>();
        if (const auto *refused = std::get_if<DriverEvent::CommandRefused>(&event))
            texts.push_back(refused->text);
        else if (const auto *error = std::get_if<DriverEvent::Error>(&event))
            texts.push_back(error->text);
        else if (const auto *ended = std::get_if<DriverEvent::Disconnected>(&event); ended && ended->reason)
            texts.push_back(*ended->reason);
    }
    return texts;
}

} // namespace

TEST(SendFailure, EverySocketDriverTellsTheOperatorThatACommandWasNotSent)
{
    qRegisterMetaType<RouterDriverEvent>("RouterDriverEvent");
    DriverRegistry::registerAll();
    const auto setting = [](QString key, QString value) {
        return [key, value](RouterDriver &driver) { return driver.setConfiguration({{key, value}}); };
    };
    const Case cases[] = {
        {"Videohub", RouterVendor::blackmagicVideohub, peer<VideohubFixture>},
        {"SW-P-08", RouterVendor::genericSWP08, peer<SWP08Fixture>},
        {"Extron SIS", RouterVendor::extronXTP, peer<ExtronFixture>},
        {"Quartz", RouterVendor::evertzQuartz,
         [] {
             auto device = std::make_shared<QuartzFixture>();
             return Peer{device, device->port(), [raw = device.get()] { raw->deliver(); }};
         }},
        {"Lightware", RouterVendor::lightware, peer<LW3Fixture>},
        {"Utah RCP-3", RouterVendor::utahScientific, peer<UtahRCP3Fixture>,
         QStringLiteral("Couldn't send the take — "),
         [](RouterDriver &driver) { return driver.take(0, 1, 0); },
         [](const QSignalSpy &events) {
             for (const auto &status : TestSupport::eventsOf<DriverEvent::Status>(events))
                 if (status.text == UtahRCP3Driver::readyStatus)
                     return true;
             return false;
         }},
        {"HyperDeck", RouterVendor::blackmagicHyperDeck, peer<HyperDeckFixture>,
         QStringLiteral("Couldn't send the command — "),
         setting(QStringLiteral("command"), QStringLiteral("play"))},
        {"Teranex", RouterVendor::blackmagicTeranex, peer<TeranexFixture>,
         QStringLiteral("Couldn't send the command — "),
         setting(QStringLiteral("VIDEO INPUT/Video source"), QStringLiteral("HDMI"))},
        // A projector's commands wait for the next poll, whose conversation then fails.
        {"PJLink", RouterVendor::pjlinkProjector, peer<PJLinkFixture>, QString(),
         setting(QStringLiteral("pjlink.power"), QStringLiteral("1"))},
        {"ATEM", RouterVendor::blackmagicATEM,
         [] {
             auto device = std::make_shared<ATEMSwitcherFixture>();
             device->dump = ATEMSwitcherFixture::standardDump();
             return Peer{device, device->port()};
         },
         // A datagram that never left is never acknowledged; the reliable channel says so.
         QStringLiteral("The switcher never confirmed ")},
        {"VISCA camera", RouterVendor::viscaCamera,
         [] {
             auto device = std::make_shared<VISCAHeadFixture>();
             return Peer{device, device->tcpPort()};
         },
         QString(), setting(QStringLiteral("camera.setWhiteBalance"), QStringLiteral("auto")), announced,
         [](RouterConnection &) {}, headOffline},
        // A custom device's session ends with the system's sentence as its error.
        {"custom TCP", RouterVendor::custom, peer<SilentPeer>, QString(),
         setting(CustomDeviceDriver::sendKey, QStringLiteral("UFdSDQ==")), announced,
         [](RouterConnection &record) { record.customTransportRaw = QStringLiteral("tcp"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.driver);
        FakeClock clock;
        Clock::install(&clock);
        const Peer device = c.start();
        RouterConnection record = RouterTestSupport::loopbackRecord(c.driver, c.vendor, device.port);
        c.shape(record);
        const std::unique_ptr<RouterDriver> driver = DriverFactory::makeDriver(record);
        ASSERT_TRUE(driver);
        QSignalSpy events(driver.get(), &RouterDriver::event);
        TestSupport::run(driver->connect());
        const bool ready = RouterTestSupport::runUntil(clock, [&] {
            device.nudge();
            return c.ready(events);
        });
        ASSERT_TRUE(ready) << "the driver never had its device's state";
        const qsizetype before = events.size();

        SendFault::arm(device.port, ENETDOWN);
        const auto result = TestSupport::run(c.command(*driver));
        const bool told = RouterTestSupport::runUntil(clock, [&] {
            return c.shownOffline ? c.shownOffline(*driver) : !toldAfter(events, before).empty();
        });
        SendFault::disarm();
        EXPECT_GT(SendFault::refused(), 0) << "the command reached the system";
        ASSERT_TRUE(told) << "nothing told the operator the command was not sent";
        if (!c.shownOffline) {
            const QString sentence = toldAfter(events, before).front();
            EXPECT_TRUE(sentence.startsWith(c.prefix)) << sentence.toStdString();
            EXPECT_GT(sentence.size(), c.prefix.size() + 3)
                << "the system's reason follows: " << sentence.toStdString();
        }
        // The command left this driver's hands; only the system failed it.
        EXPECT_TRUE(result) << result.error().text().toStdString();
        Clock::install(nullptr);
    }
}
