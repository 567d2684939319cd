// Every device kind against its loopback fixture, connected the way the application connects it
// (the registry dials it at launch and its redial pass dials it again): the device goes away
// mid-session and comes back on the same address. The panel shows the loss within the kind's
// detection time, the device is in use again by itself within the back-off's next step, and
// each way is reported once.
#include "LossTable.h"
#include "PeerGate.h"

#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/ErrorReporter.h"
#include "core/Preferences.h"
#include "core/RedialBackoff.h"
#include "drivers/DriverRegistry.h"
#include "drivers/camera/AWCameraFixture.h"
#include "drivers/camera/CameraController.h"
#include "drivers/camera/CameraDriver.h"
#include "drivers/camera/CameraKeys.h"
#include "drivers/camera/VISCAHeadFixture.h"
#include "drivers/camera/panel/CameraPanelKeys.h"
#include "drivers/camera/panel/HttpPeer.h"
#include "drivers/camera/panel/SonyDeviceFixture.h"
#include "drivers/deck/KiProFixture.h"
#include "drivers/devices/ImageProFixture.h"
#include "drivers/devices/PJLinkFixture.h"
#include "drivers/devices/TeranexFixture.h"
#include "drivers/router/RouterTestSupport.h"
#include "drivers/router/custom/CustomDeviceDriver.h"
#include "drivers/router/extron/ExtronFixture.h"
#include "drivers/router/kumo/KumoFixture.h"
#include "drivers/router/lw3/LW3Fixture.h"
#include "drivers/router/quartz/QuartzFixture.h"
#include "drivers/router/rcp3/UtahRCP3Fixture.h"
#include "drivers/router/swp08/SWP08Fixture.h"
#include "drivers/router/videohub/VideohubFixture.h"
#include "drivers/switcher/ATEMSwitcherFixture.h"
#include "groups/fanout/GroupAction.h"
#include "groups/fanout/GroupFanOut.h"
#include "registry/ConnectionStore.h"
#include "registry/LaunchConnector.h"
#include "registry/RegistryServices.h"
#include "support/FakeClock.h"
#include "support/HyperDeckFixture.h"
#include "support/MemorySecretStore.h"
#include "support/SilentPeer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkDatagram>
#include <QSaveFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace {

// A device fixture as a row starts it, behind the gate the driver dials.
struct Device {
    std::shared_ptr<QObject> fixture;
    std::unique_ptr<PeerGate> gate;
    std::function<void()> nudge = [] {};
};

template <typename Fixture>
Device tcpDevice()
{
    auto fixture = std::make_shared<Fixture>();
    return Device{fixture, std::make_unique<TcpGate>(fixture->port())};
}

Device quartzDevice()
{
    auto fixture = std::make_shared<QuartzFixture>();
    return Device{fixture, std::make_unique<TcpGate>(fixture->port()),
                  [raw = fixture.get()] { raw->deliver(); }};
}

Device atemDevice()
{
    auto fixture = std::make_shared<ATEMSwitcherFixture>();
    fixture->dump = ATEMSwitcherFixture::standardDump();
    return Device{fixture, std::make_unique<UdpGate>(fixture->port())};
}

Device viscaDevice()
{
    auto fixture = std::make_shared<VISCAHeadFixture>();
    return Device{fixture, std::make_unique<TcpGate>(fixture->tcpPort())};
}

// A head reached in Sony's UDP envelope: going away it falls silent and keeps its port.
Device viscaUdpDevice()
{
    auto fixture = std::make_shared<VISCAHeadFixture>();
    return Device{fixture, std::make_unique<UdpGate>(fixture->udpPort())};
}

Device kumoDevice()
{
    auto fixture = std::make_shared<KumoFixture>(4, 4);
    return Device{fixture, std::make_unique<TcpGate>(fixture->port())};
}

// The processor runs in a process of its own; the gate stands in front of it all the same.
Device imageProDevice()
{
    auto fixture = std::make_shared<ImageProFixture>();
    auto holder = std::shared_ptr<QObject>(new QObject, [fixture](QObject *object) { delete object; });
    auto gate = std::make_unique<TcpGate>(quint16(fixture->port()));
    TcpGate *raw = gate.get();
    return Device{holder, std::move(gate), [raw] { raw->awaitDevice(); }};
}

Device customTcpDevice()
{
    auto fixture = std::make_shared<SilentPeer>();
    return Device{fixture, std::make_unique<TcpGate>(fixture->port())};
}

Device customUdpDevice()
{
    auto fixture = std::make_shared<SilentPeer>();
    return Device{fixture, std::make_unique<UdpGate>(fixture->port(), true)};
}

std::function<void(RouterConnection &)> customTransport(const QString &transport)
{
    return [transport](RouterConnection &record) { record.customTransportRaw = transport; };
}

// The operator recalls a preset on the rig's selected head, as the camera panel does.
void recallPreset(RouterController &controller)
{
    if (auto *rig = qobject_cast<CameraDriver *>(controller.driver()))
        rig->controller()->recallPreset(2);
}

void recallOnSecondHead(RouterController &controller)
{
    if (auto *rig = qobject_cast<CameraDriver *>(controller.driver()))
        rig->controller(2)->recallPreset(4);
}

void takeRoute(RouterController &controller)
{
    controller.take(1, 0);
}

std::function<void(RouterController &)> setting(const QString &key, const QString &value)
{
    return [key, value](RouterController &controller) { controller.setDeviceSetting(key, value); };
}

// A custom device is sent the bytes of one of its commands.
// An AW-RP camera panel: it names its selected camera and takes a new selection.
struct AWPanel : HttpPeer {
    int selected = 1;
    AWPanel()
    {
        answer = [this](const Request &request) -> std::optional<QByteArray> {
            const QString command = QUrlQuery(request.target.section(u'?', 1)).queryItemValue("cmd");
            if (command == "XQC:03")
                return response(200, "XQC:03:" + QByteArray::number(selected) + ":192:168:000:21\r\n");
            if (command.startsWith("XCN:01:")) {
                selected = command.mid(7).toInt();
                return response(200, "XCN:01:" + command.mid(7).toLatin1());
            }
            return std::nullopt;
        };
    }
};

// A Canon camera panel without a login.
struct CanonPanel : HttpPeer {
    int selected = 3;
    CanonPanel()
    {
        answer = [this](const Request &request) -> std::optional<QByteArray> {
            if (request.target.startsWith("/-wvhttp-01-/control.cgi?camno=")) {
                selected = request.target.section(u'=', 1).toInt();
                return response(200, "OK");
            }
            if (request.target == "/-wvhttp-01-/info.cgi")
                return response(200, "c.1.type:=BR\ncamno:=" + QByteArray::number(selected) + "\n");
            return response(404, "");
        };
    }
};

const std::function<void(RouterController &)> sendCustom =
    setting(CustomDeviceDriver::sendKey, QStringLiteral("UFdSDQ=="));

struct Row {
    const char *kind;
    RouterVendor vendor;
    std::function<Device()> start;
    // What the operator does with the device once it is back; it must reach the device.
    std::function<void(RouterController &)> use = takeRoute;
    std::function<void(RouterConnection &)> configure = [](RouterConnection &) {};
    // A device that is only asked when the operator acts is found gone by the next action.
    std::function<void(RouterController &)> provoke = [](RouterController &) {};
};

void PrintTo(const Row &row, std::ostream *out)
{
    *out << row.kind;
}

// Counts what the registry tells the OSC subscribers of each session's start and end.
class SessionReports final : public ReportPublisher {
public:
    void publish(const RouterControllerReport &report, const QUuid &) override
    {
        if (const auto *connected = std::get_if<ControllerReport::Connected>(&report))
            (connected->connected ? ups : downs) += 1;
    }
    int ups = 0;
    int downs = 0;
};

std::map<QString, qint64> ledger()
{
    std::map<QString, qint64> counts;
    for (const ErrorReporter::LedgerRow &row : ErrorReporter::shared().recent(200))
        if (row.category == QStringLiteral("device"))
            counts[row.code] = row.count;
    return counts;
}

qint64 recordedSince(const std::map<QString, qint64> &before, const QString &code)
{
    const std::map<QString, qint64> now = ledger();
    const auto is = now.find(code);
    const auto was = before.find(code);
    return (is == now.end() ? 0 : is->second) - (was == before.end() ? 0 : was->second);
}

// The fake milliseconds it takes `done` to hold, stepping `stepMs` at a time; -1 past `limitMs`.
qint64 fakeMsUntil(FakeClock &clock, const std::function<bool()> &done, qint64 limitMs, qint64 stepMs = 50)
{
    const qint64 start = clock.monotonicMs();
    return RouterTestSupport::runUntil(clock, done, limitMs, stepMs) ? clock.monotonicMs() - start : -1;
}

// The registry in a private folder on fake time, connecting its one device at launch.
class RegistryOnFakeTime : public ::testing::Test {
protected:
    void SetUp() override
    {
        qRegisterMetaType<RouterDriverEvent>("RouterDriverEvent");
        DriverRegistry::registerAll();
        Clock::install(&clock);
        SecretStore::install(&secrets);
        Preferences::settings()->setValue(QStringLiteral("autoConnectOnLaunch"), true);
        RegistryServices::shared().osc = &reports;
    }

    void TearDown() override
    {
        registry.reset();
        LoopbackWire::settle();
        RegistryServices::shared().osc = nullptr;
        SecretStore::install(nullptr);
        Clock::install(nullptr);
    }

    RouterController &launch(const RouterConnection &record) { return *launchAll({record}).first(); }

    QList<RouterController *> launchAll(const QList<RouterConnection> &records)
    {
        QJsonArray list;
        for (const RouterConnection &record : records)
            list.append(record.toJson());
        QSaveFile file(folder.filePath(QStringLiteral("connections.json")));
        file.open(QIODevice::WriteOnly);
        file.write(QJsonDocument(list).toJson());
        file.commit();
        registry = std::make_unique<ConnectionStore>(folder.path());
        registry->autoConnectOnLaunch(false);
        QList<RouterController *> controllers;
        for (const RouterConnection &record : registry->connections())
            controllers.append(registry->controller(record));
        return controllers;
    }

    QTemporaryDir folder;
    FakeClock clock;
    MemorySecretStore secrets;
    SessionReports reports;
    std::unique_ptr<ConnectionStore> registry;
};

class DeviceLoss : public RegistryOnFakeTime, public ::testing::WithParamInterface<Row> {
protected:
    // A session that hears nothing from its device: the loss is in its log, and the session
    // carries the operator's commands again once the device is back, with no report either way.
    void staysThrough(Device &device, RouterController &controller, const Row &row)
    {
        const auto log = [&] { return controller.deviceConfig().raw.value(QStringLiteral("custom.log")); };
        device.gate->goAway();
        // The computer's answer that nobody listens comes back after the first datagram and
        // fails the next one.
        const auto failed = [&] { return log().contains(QStringLiteral("✗ Couldn't send the command — ")); };
        for (int send = 0; send < 3 && !failed(); ++send) {
            row.provoke(controller);
            RouterTestSupport::runUntil(clock, failed, 500);
        }
        ASSERT_TRUE(failed()) << log().toStdString();
        EXPECT_TRUE(controller.isConnected());
        ASSERT_TRUE(device.gate->comeBack());
        const qint64 sent = device.gate->bytesToDevice();
        row.use(controller);
        RouterTestSupport::runUntil(clock, [&] { return device.gate->bytesToDevice() > sent; });
        EXPECT_GT(device.gate->bytesToDevice(), sent) << "nothing the operator did reached the device";
        EXPECT_EQ(reports.downs, 0);
        EXPECT_EQ(reports.ups, 1);
    }
};

TEST_P(DeviceLoss, IsShownWithinItsDetectionTimeAndPickedUpByItselfOnTheBackOff)
{
    const Row &row = GetParam();
    const DeviceLossTable::Entry *entry = DeviceLossTable::find(row.kind);
    ASSERT_NE(entry, nullptr) << "the table has no row for " << row.kind;
    Device device = row.start();
    RouterConnection record = RouterTestSupport::loopbackRecord(row.kind, row.vendor, device.gate->port());
    row.configure(record);
    RouterController &controller = launch(record);
    ASSERT_TRUE(RouterTestSupport::runUntil(clock, [&] {
        device.nudge();
        return controller.isConnected();
    })) << "never connected";

    if (entry->staysConnected)
        return staysThrough(device, controller, row);
    const auto before = ledger();
    const int ups = reports.ups;
    device.gate->goAway();
    row.provoke(controller);
    const qint64 noticed = fakeMsUntil(
        clock, [&] { return !controller.isConnected(); }, entry->detectionMs + 1000);
    ASSERT_GE(noticed, 0) << "the loss was not shown within " << entry->detectionMs << " ms";
    EXPECT_LE(noticed, entry->detectionMs);
    const qint64 dropped = recordedSince(before, QStringLiteral("session.dropped")) +
        recordedSince(before, QStringLiteral("connect.failed"));
    EXPECT_EQ(dropped, 1) << "the loss was recorded " << dropped << " times";
    EXPECT_EQ(reports.downs, 1);

    // Away long enough for the registry's dials to find nobody a few times; all the while the
    // controller keeps a sentence of what went wrong for the operator, through every new dial.
    QList<qint64> unsaid;
    const qint64 awaySince = clock.monotonicMs();
    RouterTestSupport::runUntil(
        clock,
        [&] {
            if (!controller.lostBecause() && !controller.lastDialFailure())
                unsaid << clock.monotonicMs() - awaySince;
            return false;
        },
        20'000, 250);
    EXPECT_TRUE(unsaid.isEmpty()) << "nothing said of the loss " << unsaid.size() << " times, first at "
                                  << unsaid.value(0) << " ms";
    if (controller.lostBecause()) {
        EXPECT_FALSE(controller.lostBecause()->isEmpty());
    }
    EXPECT_FALSE(controller.isConnected());
    EXPECT_GT(controller.failedRedials(), 1) << "the registry never dialled the device again";
    const auto whileAway = ledger();

    ASSERT_TRUE(device.gate->comeBack());
    const qint64 step = RedialBackoff::afterFailures(controller.failedRedials() - 1) * 1000;
    const qint64 back = fakeMsUntil(
        clock,
        [&] {
            device.nudge();
            return controller.isConnected();
        },
        step + LaunchConnector::redialPassMs + entry->connectMs);
    ASSERT_GE(back, 0) << "not picked up again within the back-off's next step of " << step << " ms";
    EXPECT_EQ(reports.ups, ups + 1);
    EXPECT_EQ(recordedSince(whileAway, QStringLiteral("session.dropped")), 0);

    const qint64 sent = device.gate->bytesToDevice();
    row.use(controller);
    RouterTestSupport::runUntil(clock, [&] {
        device.nudge();
        return device.gate->bytesToDevice() > sent;
    });
    EXPECT_GT(device.gate->bytesToDevice(), sent) << "nothing the operator did reached the device";
    EXPECT_TRUE(controller.isConnected());
    EXPECT_EQ(reports.downs, 1);
}

const Row rows[] = {
    {"Videohub", RouterVendor::blackmagicVideohub, tcpDevice<VideohubFixture>},
    {"SW-P-08", RouterVendor::genericSWP08, tcpDevice<SWP08Fixture>},
    {"RCP-3", RouterVendor::utahScientific, tcpDevice<UtahRCP3Fixture>},
    {"LW3", RouterVendor::lightware, tcpDevice<LW3Fixture>},
    {"Quartz", RouterVendor::evertzQuartz, quartzDevice},
    {"Extron", RouterVendor::extronXTP, tcpDevice<ExtronFixture>},
    {"HyperDeck", RouterVendor::blackmagicHyperDeck, tcpDevice<HyperDeckFixture>,
     setting(QStringLiteral("command"), QStringLiteral("play"))},
    {"Teranex", RouterVendor::blackmagicTeranex, tcpDevice<TeranexFixture>,
     [](RouterController &controller) {
         controller.setTeranexValue(QStringLiteral("VIDEO INPUT"), QStringLiteral("Video source"),
                                    QStringLiteral("HDMI"));
     }},
    {"PJLink", RouterVendor::pjlinkProjector, tcpDevice<PJLinkFixture>,
     setting(QStringLiteral("pjlink.power"), QStringLiteral("1"))},
    {"KUMO", RouterVendor::ajaKumo, kumoDevice},
    {"Ki Pro", RouterVendor::ajaKiPro, tcpDevice<KiProFixture>,
     setting(QStringLiteral("command"), QStringLiteral("play"))},
    {"ATEM", RouterVendor::blackmagicATEM, atemDevice},
    {"VISCA", RouterVendor::viscaCamera, viscaDevice,
     setting(QStringLiteral("camera.setWhiteBalance"), QStringLiteral("auto"))},
    {"VISCA over UDP", RouterVendor::viscaCamera, viscaUdpDevice,
     setting(QStringLiteral("camera.setWhiteBalance"), QStringLiteral("auto")),
     customTransport(QStringLiteral("udp")),
     setting(QStringLiteral("camera.setWhiteBalance"), QStringLiteral("indoor"))},
    {"Panasonic AW", RouterVendor::panasonicCamera, tcpDevice<AWCameraFixture>, recallPreset,
     [](RouterConnection &) {}, recallPreset},
    {"Image Pro", RouterVendor::barcoImagePro, imageProDevice},
    {"Panasonic panel", RouterVendor::panasonicController, tcpDevice<AWPanel>,
     setting(QStringLiteral("controller.select"), QStringLiteral("2"))},
    {"Canon panel", RouterVendor::canonController, tcpDevice<CanonPanel>,
     setting(QStringLiteral("controller.select"), QStringLiteral("2"))},
    {"custom TCP", RouterVendor::custom, customTcpDevice, sendCustom, customTransport(QStringLiteral("tcp"))},
    {"custom UDP", RouterVendor::custom, customUdpDevice, sendCustom, customTransport(QStringLiteral("udp")),
     sendCustom},
};

// A camera rig keeps one connection per head: a head that goes away is shown missing from the
// rig, which stays in use with its other heads, and the rig dials that head again on the same
// back-off until it answers.
struct RigRow {
    const char *kind;
    RouterVendor vendor;
    std::function<Device()> start;
    // How every head of the rig is reached, when not the vendor's own way.
    std::optional<QString> transport = std::nullopt;
    // A head that is only noticed gone when it is sent something gets a command.
    std::function<void(RouterController &)> provoke = [](RouterController &) {};
};

void PrintTo(const RigRow &row, std::ostream *out)
{
    *out << row.kind;
}

class RigHeadLoss : public RegistryOnFakeTime, public ::testing::WithParamInterface<RigRow> {
protected:
    QString online(const RouterController &controller) const
    {
        return controller.deviceConfig().raw.value(CameraKeys::online);
    }
};

TEST_P(RigHeadLoss, IsShownMissingFromTheRigAndDialledAgainOnTheBackOff)
{
    const RigRow &row = GetParam();
    Device own = row.start();
    Device second = row.start();
    RouterConnection record = RouterTestSupport::loopbackRecord(row.kind, row.vendor, own.gate->port());
    record.customTransportRaw = row.transport;
    CameraEndpoint head;
    head.number = 2;
    head.host = QStringLiteral("127.0.0.1");
    head.port = second.gate->port();
    head.transportRaw = row.transport;
    record.cameras = {head};
    RouterController &controller = launch(record);
    ASSERT_TRUE(RouterTestSupport::runUntil(clock, [&] {
        return controller.isConnected() && online(controller) == QStringLiteral("1,2");
    })) << online(controller).toStdString();

    const auto before = ledger();
    second.gate->goAway();
    // A head asked only when the operator acts is found gone by the next thing asked of it.
    controller.setDeviceSetting(CameraKeys::select, QStringLiteral("2"));
    row.provoke(controller);
    ASSERT_TRUE(RouterTestSupport::runUntil(
        clock, [&] { return online(controller) == QStringLiteral("1"); }, 6000))
        << online(controller).toStdString();
    EXPECT_TRUE(controller.isConnected());
    EXPECT_EQ(recordedSince(before, QStringLiteral("session.dropped")), 0);
    EXPECT_EQ(reports.downs, 0);

    RouterTestSupport::runUntil(
        clock, [] { return false; }, 20'000, 250);
    ASSERT_TRUE(second.gate->comeBack());
    const qint64 sent = second.gate->bytesToDevice();
    ASSERT_TRUE(RouterTestSupport::runUntil(
        clock, [&] { return online(controller) == QStringLiteral("1,2"); },
        RedialBackoff::seconds.back() * 1000 + 2000))
        << "the rig never dialled its head again";
    auto *rig = qobject_cast<CameraDriver *>(controller.driver());
    ASSERT_NE(rig, nullptr);
    rig->controller(2)->recallPreset(3);
    RouterTestSupport::runUntil(clock, [&] { return second.gate->bytesToDevice() > sent; });
    EXPECT_GT(second.gate->bytesToDevice(), sent) << "the head that came back was not used";
    EXPECT_EQ(reports.ups, 1);
    EXPECT_EQ(reports.downs, 0);
}

const RigRow rigRows[] = {
    {"VISCA", RouterVendor::viscaCamera, viscaDevice},
    {"Panasonic AW", RouterVendor::panasonicCamera, tcpDevice<AWCameraFixture>},
    {"VISCA over UDP", RouterVendor::viscaCamera, viscaUdpDevice, QStringLiteral("udp"), recallOnSecondHead},
};

// A deck group's members each keep their own connection: the member that goes away is offline
// for the group's actions, the others take them, and it takes them again once the registry has
// picked it up.
class DeckGroupLoss : public RegistryOnFakeTime { };

TEST_F(DeckGroupLoss, AMemberThatGoesAwayIsOfflineForTheGroupUntilItIsPickedUp)
{
    Device first = tcpDevice<HyperDeckFixture>();
    Device second = tcpDevice<HyperDeckFixture>();
    RouterConnection deckA = RouterTestSupport::loopbackRecord(
        QStringLiteral("Deck A"), RouterVendor::blackmagicHyperDeck, first.gate->port());
    RouterConnection deckB = RouterTestSupport::loopbackRecord(
        QStringLiteral("Deck B"), RouterVendor::blackmagicHyperDeck, second.gate->port());
    deckB.deckID = 2;
    const QList<RouterController *> decks = launchAll({deckA, deckB});
    ASSERT_TRUE(RouterTestSupport::runUntil(
        clock, [&] { return decks[0]->isConnected() && decks[1]->isConnected(); }));
    const QList<GroupFanOut::Target> members{{deckA.id, deckA.name, decks[0]},
                                             {deckB.id, deckB.name, decks[1]}};
    const auto outcomeOf = [](const GroupFanOut::Begun &begun, int member) {
        return begun.outcomes.at(member).state.kind;
    };

    const auto before = ledger();
    second.gate->goAway();
    ASSERT_TRUE(RouterTestSupport::runUntil(
        clock, [&] { return !decks[1]->isConnected(); }, 500));
    EXPECT_TRUE(decks[0]->isConnected());
    EXPECT_EQ(recordedSince(before, QStringLiteral("session.dropped")), 1);
    EXPECT_EQ(reports.downs, 1);
    const qint64 sentWhileAway = second.gate->bytesToDevice();
    const GroupFanOut::Begun away = GroupFanOut::begin(GroupAction::playAll(), members);
    EXPECT_NE(outcomeOf(away, 0), MemberOutcome::State::Kind::offline);
    EXPECT_EQ(outcomeOf(away, 1), MemberOutcome::State::Kind::offline);

    RouterTestSupport::runUntil(
        clock, [] { return false; }, 20'000, 250);
    ASSERT_TRUE(second.gate->comeBack());
    const qint64 step = RedialBackoff::afterFailures(decks[1]->failedRedials() - 1) * 1000;
    ASSERT_TRUE(RouterTestSupport::runUntil(
        clock, [&] { return decks[1]->isConnected(); }, step + LaunchConnector::redialPassMs + 2000));
    EXPECT_EQ(reports.downs, 1);
    EXPECT_EQ(reports.ups, 3);
    const qint64 sent = second.gate->bytesToDevice();
    EXPECT_GE(sent, sentWhileAway);
    const GroupFanOut::Begun back = GroupFanOut::begin(GroupAction::playAll(), members);
    EXPECT_NE(outcomeOf(back, 1), MemberOutcome::State::Kind::offline);
    RouterTestSupport::runUntil(clock, [&] { return second.gate->bytesToDevice() > sent; });
    EXPECT_GT(second.gate->bytesToDevice(), sent) << "the member that came back did not get the group's play";
}

// A Sony panel answers nothing but its discovery enquiry, on a port of its own that cannot be
// moved: it stands on an address of its own, and going away it falls silent.
class SonyPanelLoss : public RegistryOnFakeTime { };

TEST_F(SonyPanelLoss, IsShownGoneWhenItsBeatsGoUnansweredAndTakenUpAgainByItself)
{
    const DeviceLossTable::Entry *entry = DeviceLossTable::find("Sony panel");
    ASSERT_NE(entry, nullptr);
    SonyDeviceFixture panel(QStringLiteral("127.0.0.93"), SonyControllerDiscovery::port);
    ASSERT_TRUE(panel.isBound());
    RouterConnection record = RouterTestSupport::loopbackRecord(
        QStringLiteral("Sony panel"), RouterVendor::sonyController, SonyControllerDiscovery::port);
    record.host = QStringLiteral("127.0.0.93");
    RouterController &controller = launch(record);
    ASSERT_TRUE(RouterTestSupport::runUntil(clock, [&] { return controller.isConnected(); }));

    const auto before = ledger();
    panel.silent = true;
    const qint64 noticed = fakeMsUntil(
        clock, [&] { return !controller.isConnected(); }, entry->detectionMs + 1000);
    ASSERT_GE(noticed, 0) << "the loss was not shown within " << entry->detectionMs << " ms";
    EXPECT_LE(noticed, entry->detectionMs);
    EXPECT_EQ(recordedSince(before, QStringLiteral("session.dropped")) +
                  recordedSince(before, QStringLiteral("connect.failed")),
              1);
    EXPECT_EQ(reports.downs, 1);

    RouterTestSupport::runUntil(
        clock, [] { return false; }, 20'000, 250);
    EXPECT_FALSE(controller.isConnected());
    const auto whileAway = ledger();
    const int asked = panel.enquiries;
    panel.silent = false;
    const qint64 step = RedialBackoff::afterFailures(std::max(controller.failedRedials() - 1, 0)) * 1000;
    const qint64 back = fakeMsUntil(
        clock, [&] { return controller.isConnected(); },
        step + LaunchConnector::redialPassMs + entry->connectMs);
    ASSERT_GE(back, 0) << "not picked up again within the back-off's next step of " << step << " ms";
    EXPECT_GT(panel.enquiries, asked);
    EXPECT_EQ(reports.ups, 2);
    EXPECT_EQ(reports.downs, 1);
    EXPECT_EQ(recordedSince(whileAway, QStringLiteral("session.dropped")), 0);
}

// With cameras proxied, the panel's relay goes and comes with it: once the panel is back its
// stand-in is bound again and the panel's traffic through it selects its camera.
TEST_F(SonyPanelLoss, ItsRelayStandsInAgainOnceThePanelIsBack)
{
    SonyDeviceFixture panel(QStringLiteral("127.0.0.94"), SonyControllerDiscovery::port);
    ASSERT_TRUE(panel.isBound());
    QUdpSocket camera;
    ASSERT_TRUE(camera.bind(QHostAddress(QStringLiteral("127.0.0.95")), 0));
    QUdpSocket panelSide;
    ASSERT_TRUE(panelSide.bind(QHostAddress(QStringLiteral("127.0.0.94")), 0));
    SonyProxyRoute route;
    route.camera = 3;
    route.listenHost = QStringLiteral("127.0.0.96");
    route.listenPort = TestSupport::candidatePort();
    route.cameraHost = QStringLiteral("127.0.0.95");
    route.cameraPort = camera.localPort();
    RouterConnection record = RouterTestSupport::loopbackRecord(
        QStringLiteral("Sony panel"), RouterVendor::sonyController, SonyControllerDiscovery::port);
    record.host = QStringLiteral("127.0.0.94");
    record.sonyProxyRoutes = {route};
    RouterController &controller = launch(record);
    const auto setting = [&](const QString &key) { return controller.deviceConfig().raw.value(key); };
    const auto standsIn = [&] {
        return controller.isConnected() && setting(QStringLiteral("controller.route.3.bound")) == "yes";
    };
    ASSERT_TRUE(RouterTestSupport::runUntil(clock, [&] {
        QTest::qWait(1); // the relay reports from a thread of its own
        return standsIn();
    }));

    panel.silent = true;
    ASSERT_TRUE(RouterTestSupport::runUntil(
        clock, [&] { return !controller.isConnected(); }, 32'000));
    panel.silent = false;
    ASSERT_TRUE(RouterTestSupport::runUntil(
        clock,
        [&] {
            QTest::qWait(1);
            return standsIn();
        },
        40'000))
        << "the relay did not stand in again";
    panelSide.writeDatagram("x", QHostAddress(route.listenHost), quint16(route.listenPort));
    ASSERT_TRUE(QTest::qWaitFor([&] { return camera.hasPendingDatagrams(); }, 2000))
        << "the panel's traffic did not reach its camera";
    EXPECT_TRUE(RouterTestSupport::runUntil(
        clock,
        [&] {
            QTest::qWait(1);
            return setting(CameraPanelKeys::selectedCamera) == "3";
        },
        2000))
        << setting(CameraPanelKeys::selectedCamera).toStdString();
}

template <typename Table>
std::string rowName(const ::testing::TestParamInfo<Table> &info)
{
    std::string name = info.param.kind;
    std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
    return name;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(EveryKind, DeviceLoss, ::testing::ValuesIn(rows), rowName<Row>);
INSTANTIATE_TEST_SUITE_P(EveryRig, RigHeadLoss, ::testing::ValuesIn(rigRows), rowName<RigRow>);
