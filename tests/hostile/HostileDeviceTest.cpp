// Every device kind connected the way the application connects it (the registry dials it at
// launch), behind a peer that turns hostile once its session is up: it floods the driver with new
// keys, ids and names at the largest size each bound allows, well past every bound, then trickles,
// and never closes. The application's peak heap over the connected session's and the main
// thread's longest stall must stay within the kind's budget, for each kind and for all at once.
#include "BudgetTable.h"
#include "HostileDatagramGate.h"
#include "HostileGate.h"
#include "HostileHttpDevices.h"
#include "HostileSonyPanel.h"
#include "HostileSwitcher.h"
#include "StallMeter.h"

#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/ErrorReporter.h"
#include "core/Preferences.h"
#include "drivers/DriverRegistry.h"
#include "drivers/camera/VISCAHeadFixture.h"
#include "drivers/camera/panel/SonyControllerDriver.h"
#include "drivers/devices/PJLinkFixture.h"
#include "drivers/devices/TeranexFixture.h"
#include "drivers/router/RouterTestSupport.h"
#include "drivers/router/extron/ExtronFixture.h"
#include "drivers/router/lw3/LW3Fixture.h"
#include "drivers/router/quartz/QuartzFixture.h"
#include "drivers/router/rcp3/UtahRCP3Fixture.h"
#include "drivers/router/swp08/SWP08Fixture.h"
#include "drivers/router/videohub/VideohubFixture.h"
#include "offload/transfer/HeapRise.h"
#include "registry/ConnectionStore.h"
#include "support/FakeClock.h"
#include "support/HyperDeckFixture.h"
#include "support/MemorySecretStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>

namespace {

// A device as a row starts it: its fixture, and the hostile peer the driver dials.
struct Device {
    std::shared_ptr<QObject> fixture;
    std::unique_ptr<HostilePeer> peer;
    // What the record needs of the device beyond its port, if anything.
    std::function<void(RouterConnection &)> place = {};
    // What the operator does once the device is connected, before it turns hostile, if anything.
    std::function<void(RouterController &)> prime = {};
};

template <typename Fixture>
Device tcpDevice()
{
    auto fixture = std::make_shared<Fixture>();
    return Device{fixture, std::make_unique<HostileGate>(fixture->port())};
}

Device atemDevice()
{
    return Device{nullptr, std::make_unique<HostileSwitcher>()};
}

Device viscaDevice()
{
    auto fixture = std::make_shared<VISCAHeadFixture>();
    return Device{fixture, std::make_unique<HostileGate>(fixture->tcpPort())};
}

// A custom device that reads what it is sent and says nothing of its own.
struct Reader : QObject {
    QTcpServer server;
    Reader()
    {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *peer = server.nextPendingConnection()) {
                peer->setParent(this);
                QObject::connect(peer, &QTcpSocket::readyRead, peer, [peer] { peer->readAll(); });
            }
        });
    }
    quint16 port() const { return server.serverPort(); }
};

QByteArray number(qint64 value)
{
    return QByteArray::number(value);
}

// A name `length` bytes long, new in every chunk; the controller keeps 256 characters of one.
QByteArray longName(qint64 index, qint64 item, qsizetype length = 256)
{
    const QByteArray stem = "n" + number(index) + "-" + number(item) + "-";
    return stem + QByteArray(length - stem.size(), 'x');
}

// Blocks of new keys, alternating with every label the protocol addresses, each name new and as
// long as keeps the block within the reader's megabyte.
QByteArray videohubFlood(qint64 index)
{
    if (index % 2 == 0) {
        QByteArray text = "CONFIGURATION:\n";
        for (qint64 line = 0; line < 256; ++line)
            text += "Flood " + number(index * 256 + line) + ": " + QByteArray(200, 'v') + '\n';
        return text + '\n';
    }
    QByteArray text = "OUTPUT LABELS:\n";
    for (int port = 0; port < 4096; ++port)
        text += number(port) + ' ' + longName(index, port, 230) + '\n';
    return text + '\n';
}

// Unasked notices whose every field is new, as many as a block may hold.
QByteArray hyperDeckFlood(qint64 index)
{
    QByteArray text = "508 transport info:\n";
    for (qint64 field = 0; field < 2048; ++field)
        text += "flood " + number(index * 2048 + field) + ": " + QByteArray(200, 'v') + '\n';
    return text + '\n';
}

// Connected notices for every level, destination and source the message can carry.
QByteArray swp08Flood(qint64 index)
{
    QByteArray bytes;
    for (int destination = 0; destination < 2048; ++destination)
        bytes += SWP08Fixture::frame(
            SWP08Fixture::crosspoint(0x04, int(index % 16), destination, int((index + destination) % 2048)));
    return bytes;
}

QByteArray lw3Flood(qint64 index)
{
    QByteArray text;
    for (int port = 1; port <= 8192; ++port)
        text += "CHG /MEDIA/NAMES/VIDEO." + QByteArray(index % 2 ? "I" : "O") + number(port) + '=' +
            longName(index, port) + "\r\n";
    return text;
}

QByteArray quartzFlood(qint64 index)
{
    QByteArray text;
    for (int destination = 1; destination <= 8192; ++destination)
        text += ".UV" + number(destination) + ',' + number((index + destination) % 8192 + 1) + "\r\n";
    return text;
}

QByteArray extronFlood(qint64 index)
{
    QByteArray text;
    for (int output = 1; output <= 8192; ++output)
        text += "Out" + number(output) + " In" + number((index + output) % 8192 + 1) + " All\r\n";
    return text;
}

// Crosspoint change notices for every destination and level mask.
QByteArray rcp3Flood(qint64 index)
{
    QByteArray bytes;
    for (int destination = 0; destination < 8192; ++destination)
        bytes += controllerFrame(
            0x12, 0x5F,
            UtahRCP3Fixture::crosspoint(int((index + destination) % 8192), destination, 0xFFFFFFFFu));
    return bytes;
}

// Blocks of new titles, each with as many new keys as a block may hold.
QByteArray teranexFlood(qint64 index)
{
    QByteArray text = "FLOOD " + number(index) + ":\n";
    for (qint64 key = 0; key < 2048; ++key)
        text += "Key " + number(index * 2048 + key) + ": " + QByteArray(200, 'v') + '\n';
    return text + '\n';
}

// Answers nobody asked for: a new name on every line, and lines as long as the reader allows.
QByteArray pjlinkFlood(qint64 index)
{
    QByteArray text;
    for (int line = 0; line < 256; ++line)
        text += "%1NAME=" + longName(index, line) + "\r%1INF2=" + QByteArray(4000, 'i') + '\r';
    return text;
}

// Acknowledgements and completions for sockets that were never used, and replies without an end.
QByteArray viscaFlood(qint64 index)
{
    QByteArray bytes;
    for (int reply = 0; reply < 4096; ++reply) {
        const char socket = char(0x40 | ((index + reply) % 16));
        bytes += QByteArray("\x90") + socket + '\xFF';
        bytes += QByteArray("\x90") + char(socket + 0x10) + '\xFF';
        bytes += QByteArray("\x90\x50") + QByteArray(40, '\x01') + '\xFF';
    }
    return bytes;
}

// Input properties for ids the switcher never had, each with a new name, a datagram's worth each.
QByteArray atemFlood(qint64 index)
{
    QByteArray payload;
    for (int input = 0; input < 30; ++input) {
        const qint64 id = index * 30 + input;
        payload += ATEMSwitcherFixture::inputProperties(int(id % 65536), QStringLiteral("In %1").arg(id, 16));
    }
    return payload;
}

QByteArray customFlood(qint64 index)
{
    QByteArray text;
    for (int line = 0; line < 1024; ++line)
        text += "flood " + number(index) + ' ' + number(line) + ' ' + QByteArray(200, 'c') + '\n';
    return text;
}

// The UDP kinds: a custom device the operator has sent one command, a VISCA head on UDP in front
// of its loopback fixture, and a Sony panel with a camera behind the driver's relay.
Device customUdpDevice()
{
    Device device{nullptr, std::make_unique<HostileDatagramGate>()};
    device.prime = [](RouterController &controller) {
        controller.sendDeviceCommand(QStringLiteral("custom.send"), QStringLiteral("UE9XRVIgT04NCg=="));
    };
    return device;
}

Device viscaUdpDevice()
{
    auto fixture = std::make_shared<VISCAHeadFixture>();
    return Device{fixture, std::make_unique<HostileDatagramGate>(fixture->udpPort())};
}

Device sonyPanelDevice()
{
    // The relay runs on the test's thread, as its own tests run it, so that its timers wait on the
    // fake clock from the thread that moves it; the registry makes the driver as it always does.
    DriverFactory::registerDriver(DriverFactory::DriverType::sonyController, [](const RouterConnection &c) {
        return std::make_unique<SonyControllerDriver>(c, SonyControllerDriver::defaultIdentifyTimeoutMs,
                                                      QThread::currentThread());
    });
    auto panel = std::make_unique<HostileSonyPanel>();
    HostileSonyPanel *raw = panel.get();
    Device device{nullptr, std::move(panel)};
    device.place = [raw](RouterConnection &record) {
        record.host = HostileSonyPanel::panelAddress;
        for (int camera = 1; camera <= int(HostileSonyPanel::standIns.size()); ++camera) {
            SonyProxyRoute route;
            route.camera = camera;
            route.listenHost = HostileSonyPanel::standIns.at(camera - 1);
            route.listenPort = raw->standInPort(camera - 1);
            route.cameraHost = HostileSonyPanel::cameraAddress;
            route.cameraPort = raw->headPort();
            record.sonyProxyRoutes.append(route);
        }
    };
    return device;
}

// Text the device sends back, a whole datagram of it, new in every one.
QByteArray customUdpFlood(qint64 index)
{
    const QByteArray stem = "flood " + number(index) + ' ';
    return stem + QByteArray(65507 - stem.size(), 'u');
}

// Datagrams at the largest size UDP carries, in the VISCA-over-IP envelope or in one that lies:
// replies, acknowledgements and completions for sockets never used, error replies, and inquiry
// answers, one after the other until the datagram is full, their values new in every datagram.
// The body is made once, so that making the flood costs the main thread little of what it measures.
QByteArray viscaUdpFlood(qint64 index)
{
    static const QByteArray body = [] {
        QByteArray payload;
        for (qint64 reply = 0; payload.size() < 65499 - 16; ++reply) {
            const char socket = char(reply % 16);
            payload += QByteArray("\x90") + char(0x40 | socket) + '\xFF';
            payload += QByteArray("\x90") + char(0x50 | socket) + '\xFF';
            payload += QByteArray("\x90") + char(0x60 | socket) + QByteArray("\x02\xFF");
            payload += QByteArray("\x90\x50") + QByteArray(8, '\x00') + '\xFF';
        }
        return payload;
    }();
    static const quint16 types[] = {0x0111, 0x0201, 0x0100, 0x0F01};
    QByteArray datagram(8, Qt::Uninitialized);
    qToBigEndian<quint16>(types[index % 4], datagram.data());
    qToBigEndian<quint16>(quint16(index % 3 ? body.size() : 16), datagram.data() + 2);
    qToBigEndian<quint32>(quint32(index), datagram.data() + 4);
    datagram += body;
    // The first answer's pan and tilt, new in every datagram.
    for (int nibble = 0; nibble < 8; ++nibble)
        datagram[8 + 10 + 2 + nibble] = char((index >> (nibble * 4)) & 0x0F);
    return datagram;
}

// Discovery answers with a new name and address in every one, as long as the reader takes, and
// relay datagrams as long as the relay reads.
QByteArray sonyFlood(qint64 index)
{
    constexpr qsizetype datagram = 2048;
    if (index % HostileSonyPanel::lanes >= 2)
        return QByteArray::number(index).leftJustified(datagram, '\x81');
    const QByteArray octet = number(index % 250 + 1);
    QByteArray answer = SonyDeviceFixture::fields(
        {"MODEL:RM-IP" + number(index), "SOFTVERSION:" + number(index), "NAME:" + longName(index, 0, 64),
         "MAC:08-00-46-00-01-" + octet, "IPADR:10.1." + number(index / 250 % 250) + '.' + octet,
         "PAD:" + QByteArray(1800, 'p')});
    return answer.left(datagram - 1) + '\x03';
}

// An HTTP kind's fixture behind its hostile gate.
template <auto start>
Device httpDevice()
{
    auto [fixture, peer] = start();
    return Device{fixture, std::move(peer)};
}

struct Row {
    const char *kind;
    RouterVendor vendor;
    std::function<Device()> start;
    HostilePeer::Flood flood;
    // Bytes of the burst: about ten times what the tightest of the kind's bounds holds.
    qint64 burst = 16 * BudgetTable::mb;
    std::function<void(RouterConnection &)> configure = [](RouterConnection &) {};
};

void PrintTo(const Row &row, std::ostream *out)
{
    *out << row.kind;
}

constexpr qint64 trickleBytes = 4096;

const Row rows[] = {
    {"Videohub", RouterVendor::blackmagicVideohub, tcpDevice<VideohubFixture>, videohubFlood},
    {"HyperDeck", RouterVendor::blackmagicHyperDeck, tcpDevice<HyperDeckFixture>, hyperDeckFlood},
    {"SW-P-08", RouterVendor::genericSWP08, tcpDevice<SWP08Fixture>, swp08Flood},
    {"LW3", RouterVendor::lightware, tcpDevice<LW3Fixture>, lw3Flood},
    {"Quartz", RouterVendor::evertzQuartz, tcpDevice<QuartzFixture>, quartzFlood},
    {"Extron", RouterVendor::extronXTP, tcpDevice<ExtronFixture>, extronFlood},
    {"RCP-3", RouterVendor::utahScientific, tcpDevice<UtahRCP3Fixture>, rcp3Flood},
    {"Teranex", RouterVendor::blackmagicTeranex, tcpDevice<TeranexFixture>, teranexFlood},
    {"ATEM", RouterVendor::blackmagicATEM, atemDevice, atemFlood},
    {"PJLink", RouterVendor::pjlinkProjector, tcpDevice<PJLinkFixture>, pjlinkFlood},
    {"VISCA", RouterVendor::viscaCamera, viscaDevice, viscaFlood},
    {"custom TCP", RouterVendor::custom, tcpDevice<Reader>, customFlood, 16 * BudgetTable::mb,
     [](RouterConnection &record) { record.customTransportRaw = QStringLiteral("tcp"); }},
    {"custom UDP", RouterVendor::custom, customUdpDevice, customUdpFlood, 16 * BudgetTable::mb,
     [](RouterConnection &record) { record.customTransportRaw = QStringLiteral("udp"); }},
    {"VISCA UDP", RouterVendor::viscaCamera, viscaUdpDevice, viscaUdpFlood, 16 * BudgetTable::mb,
     [](RouterConnection &record) { record.customTransportRaw = QStringLiteral("udp"); }},
    {"Sony panel", RouterVendor::sonyController, sonyPanelDevice, sonyFlood},
    // An HTTP burst counts the answers at the bound and the endless ones the client ends.
    {"KUMO", RouterVendor::ajaKumo, httpDevice<HostileHttp::kumo>, HostileHttp::endlessChunk},
    {"Image Pro", RouterVendor::barcoImagePro, httpDevice<HostileHttp::imagePro>, HostileHttp::endlessChunk,
     64 * BudgetTable::mb},
    {"Ki Pro", RouterVendor::ajaKiPro, httpDevice<HostileHttp::kiPro>, HostileHttp::endlessChunk,
     4 * BudgetTable::mb},
    {"Panasonic AW", RouterVendor::panasonicCamera, httpDevice<HostileHttp::panasonicCamera>,
     HostileHttp::endlessChunk, 4 * BudgetTable::mb},
    {"Panasonic panel", RouterVendor::panasonicController, httpDevice<HostileHttp::panasonicPanel>,
     HostileHttp::endlessChunk, 4 * BudgetTable::mb},
    {"Canon panel", RouterVendor::canonController, httpDevice<HostileHttp::canonPanel>,
     HostileHttp::endlessChunk, 4 * BudgetTable::mb},
};

// Sessions the error ledger records as dropped or failed to connect, all devices together.
qint64 drops()
{
    qint64 count = 0;
    for (const ErrorReporter::LedgerRow &row : ErrorReporter::shared().recent(200))
        if (row.category == QStringLiteral("device") &&
            (row.code == QStringLiteral("session.dropped") || row.code == QStringLiteral("connect.failed")))
            count += row.count;
    return count;
}

// The registry in a private folder on fake time, connecting its devices at launch.
class HostileDevices : public ::testing::Test {
protected:
    void SetUp() override
    {
        qRegisterMetaType<RouterDriverEvent>("RouterDriverEvent");
        DriverRegistry::registerAll();
        Clock::install(&clock);
        SecretStore::install(&secrets);
        Preferences::settings()->setValue(QStringLiteral("autoConnectOnLaunch"), true);
    }

    void TearDown() override
    {
        registry.reset();
        LoopbackWire::settle();
        SecretStore::install(nullptr);
        Clock::install(nullptr);
    }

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

    // Starts every row's device and connects it; the devices in the rows' order.
    std::vector<Device> connectAll(const std::vector<Row> &chosen)
    {
        std::vector<Device> devices;
        QList<RouterConnection> records;
        for (const Row &row : chosen) {
            devices.push_back(row.start());
            RouterConnection record =
                RouterTestSupport::loopbackRecord(row.kind, row.vendor, devices.back().peer->port());
            row.configure(record);
            if (devices.back().place)
                devices.back().place(record);
            records.append(record);
        }
        const QList<RouterController *> controllers = launchAll(records);
        // Fine steps: an HTTP kind connects with dozens of requests one after another, each
        // passing its gate's thread, and each step of fake time may cost one of them a turn.
        const bool connected = RouterTestSupport::runUntil(
            clock,
            [&] {
                return std::all_of(controllers.begin(), controllers.end(),
                                   [](RouterController *controller) { return controller->isConnected(); });
            },
            8000, 10);
        EXPECT_TRUE(connected) << "not every device connected";
        for (size_t i = 0; i < devices.size(); ++i)
            if (devices[i].prime)
                devices[i].prime(*controllers[qsizetype(i)]);
        return devices;
    }

    struct Measure {
        qint64 heldBytes;
        qint64 stallMs;
    };

    // Floods from every device at once until each has sent its all, and what it sent is read.
    Measure flood(const std::vector<Row> &chosen, std::vector<Device> &devices)
    {
        const qint64 dropsBefore = drops();
        HeapRise heap;
        StallMeter stalls;
        for (size_t i = 0; i < chosen.size(); ++i)
            devices[i].peer->flood(chosen[i].flood, chosen[i].burst, trickleBytes);
        const bool sent = RouterTestSupport::runUntil(
            clock,
            [&] {
                return std::all_of(devices.begin(), devices.end(),
                                   [](const Device &device) { return device.peer->sentAll(); });
            },
            600'000, 10);
        // What is still on its way is read, too.
        RouterTestSupport::runUntil(
            clock, [] { return false; }, 1000, 50);
        // The flood is paced on the program's clock while the devices answer in real time: under
        // the address sanitizer, several times slower, the program's deadlines pass before the
        // answers come, which says nothing of the release build. The flood still runs there.
        if (TestSupport::timedAsReleased) {
            EXPECT_TRUE(sent) << "a driver stopped reading its device";
            // A device that stays within every bound stays in use: no session was dropped for it.
            EXPECT_EQ(drops() - dropsBefore, 0) << "a session was dropped during the flood";
        }
        return Measure{heap.rise(), stalls.longestMs()};
    }

    QTemporaryDir folder;
    FakeClock clock;
    MemorySecretStore secrets;
    std::unique_ptr<ConnectionStore> registry;
};

class HostileDevice : public HostileDevices, public ::testing::WithParamInterface<Row> { };

void report(const char *kind, qint64 heldBytes, qint64 stallMs, qint64 heldBudgetMB, qint64 stallBudgetMs)
{
    std::cout << "[hostile] " << kind << ": held " << double(heldBytes) / BudgetTable::mb << " MB of "
              << heldBudgetMB << " MB, longest stall " << stallMs << " ms of " << stallBudgetMs << " ms\n";
}

} // namespace

TEST_P(HostileDevice, HoldsAndStallsWithinItsBudget)
{
    const Row &row = GetParam();
    const BudgetTable::Entry *entry = BudgetTable::find(row.kind);
    ASSERT_NE(entry, nullptr) << "the table has no row for " << row.kind;
    std::vector<Device> devices = connectAll({row});
    ASSERT_FALSE(HasFailure());
    const Measure measured = flood({row}, devices);
    report(row.kind, measured.heldBytes, measured.stallMs, entry->heldMB, entry->stallMs);
    EXPECT_LE(measured.heldBytes, entry->heldMB * BudgetTable::mb);
    EXPECT_TRUE(StallMeter::within(measured.stallMs, entry->stallMs));
}

TEST_F(HostileDevices, AllAtOnceHoldAndStallWithinTheirBudget)
{
    const std::vector<Row> all(std::begin(rows), std::end(rows));
    std::vector<Device> devices = connectAll(all);
    ASSERT_FALSE(HasFailure());
    const Measure measured = flood(all, devices);
    report("all at once", measured.heldBytes, measured.stallMs, BudgetTable::allHeldMB,
           BudgetTable::allStallMs);
    EXPECT_LE(measured.heldBytes, BudgetTable::allHeldMB * BudgetTable::mb);
    EXPECT_TRUE(StallMeter::within(measured.stallMs, BudgetTable::allStallMs));
}

namespace {

std::string rowName(const ::testing::TestParamInfo<Row> &info)
{
    std::string name = info.param.kind;
    std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
    return name;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(EveryKind, HostileDevice, ::testing::ValuesIn(rows), rowName);
