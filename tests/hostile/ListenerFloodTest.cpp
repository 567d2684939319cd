// The listeners against senders on threads of their own that flood them from loopback for seconds,
// as fast as the system takes what they send, while a Videohub of 4,096 ports is connected beside
// them: the application's hang watchdog records no hang, the main thread's longest stall stays
// within a listener's budget, and the Videohub's session stays up, its own changes read as they
// come.
#include "BudgetTable.h"
#include "FloodSenders.h"
#include "StallMeter.h"
#include "ThreadedVideohub.h"

#include "core/KeepAwake.h"
#include "core/KeepAwakeInhibitor.h"
#include "core/NetworkInterface.h"
#include "core/TurnReader.h"
#include "diagnostics/HangWatchdog.h"
#include "drivers/DriverRegistry.h"
#include "drivers/camera/panel/SonyVISCAProxy.h"
#include "drivers/router/RouterTestSupport.h"
#include "drivers/router/proxy/PanelProxyHost.h"
#include "osc/OSCFixture.h"
#include "osc/OSCRouteLimit.h"
#include "registry/Bonjour.h"
#include "support/FakeBonjour.h"
#include "support/TestSupport.h"
#include "sync/ConfigArchive.h"
#include "sync/service/PeerSync.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <iostream>

namespace {

using A = OSCArgument;

constexpr int hubPorts = 4096;
// The budget holds in every build, the sanitizer's debug build (the slowest there is) too: a turn
// ends once its work has taken its time, however slow the machine or the build.
constexpr qint64 floodMs = 4000;
// The output and input of the change the Videohub makes itself halfway through a flood.
constexpr int hubOutput = 7;
constexpr int hubInput = 4000;

struct Outcome {
    QList<qint64> hangs;
    qint64 longestStallMs = 0;
    std::optional<qint64> hubChangeSeenMs;
    qint64 sent = 0;
    qint64 lastsMs = 0;
};

// Where a flood reaches a listener from this computer: its own address, or loopback for one
// bound to every address.
QHostAddress reachable(const TurnReader::Listener &listener)
{
    const QHostAddress &at = listener.address;
    if (at.isLoopback() ||
        (!at.isNull() && at != QHostAddress(QHostAddress::Any) && at != QHostAddress(QHostAddress::AnyIPv4) &&
         at != QHostAddress(QHostAddress::AnyIPv6)))
        return at;
    return QHostAddress(QHostAddress::LocalHost);
}

// Datagrams of every size a socket may be sent, none of them what any listener expects.
std::vector<QByteArray> strangeDatagrams()
{
    std::vector<QByteArray> datagrams;
    for (int size : {1, 8, 16, 64, 200, 512, 1400, 8192})
        datagrams.push_back(QByteArray(size, char(size % 251)));
    return datagrams;
}

class KeptAwake : public KeepAwakeInhibitor {
public:
    void begin(const QString &) override { }
    void end(const QString &) override { }
};

// A main thread on the real clock, as the application's is, with its hang watchdog running and a
// Videohub of 4,096 ports connected through the registry.
class ListenerFlood : public ::testing::Test {
protected:
    void SetUp() override
    {
        DriverRegistry::registerAll();
        const RouterConnection record = RouterTestSupport::loopbackRecord(
            QStringLiteral("Main Router"), RouterVendor::blackmagicVideohub, hub.port());
        ASSERT_NO_FATAL_FAILURE(OSCTest::saveList(folder, {record}));
        store = std::make_unique<ConnectionStore>(folder.path());
        server.setStore(store.get());
        RegistryServices::shared().osc = &server;
        controller = store->controller(store->connections().first());
        controller->connect();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return controller->isConnected() && controller->state().destinations.size() == hubPorts; },
            20'000));
        port = OSCTest::startOnOwnPort(server);
        ASSERT_EQ(server.phase().kind, OSCServer::Phase::Kind::listening) << qPrintable(server.phase().text);
        QObject::connect(&watchdog, &HangWatchdog::hang,
                         [this](const CrashRecord &record) { hangs.append(record.durationMs); });
        watchdog.start();
    }

    void TearDown() override
    {
        server.stop();
        RegistryServices::shared().osc = nullptr;
        server.setStore(nullptr);
        store.reset();
    }

    // Runs the main thread's loop while the senders flood, the Videohub making a change of its own
    // halfway, and until the senders are done and what they sent has been read.
    template <typename Flood>
    Outcome underFlood(Flood &flood, qint64 lastsMs = floodMs)
    {
        StallMeter stalls;
        const int input = hubInput + changes_++;
        hub.routeLater(lastsMs / 2, hubOutput, input);
        QElapsedTimer since;
        since.start();
        Outcome outcome;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (!outcome.hubChangeSeenMs && controller->state().source(hubOutput, 0) == input)
                outcome.hubChangeSeenMs = since.elapsed();
        });
        look.start(5);
        QEventLoop loop;
        QTimer::singleShot(lastsMs + 300, &loop, &QEventLoop::quit);
        loop.exec();
        flood.stop();
        outcome.sent = flood.sent();
        QTest::qWait(100);
        outcome.longestStallMs = stalls.longestMs();
        outcome.hangs = std::exchange(hangs, {});
        outcome.lastsMs = lastsMs;
        return outcome;
    }

    void expectWithin(const QString &what, const Outcome &outcome, qint64 stallBudgetMs)
    {
        std::cout << "[hostile] " << qPrintable(what) << ": " << outcome.sent << " sent, longest stall "
                  << outcome.longestStallMs << " ms of " << stallBudgetMs << " ms, hangs "
                  << outcome.hangs.size() << ", the Videohub's change read after "
                  << (outcome.hubChangeSeenMs ? *outcome.hubChangeSeenMs : -1) << " ms (made at "
                  << outcome.lastsMs / 2 << " ms); OSC accepted " << server.acceptedCount() << ", refused "
                  << server.refusedCount() << "\n";
        EXPECT_TRUE(outcome.hangs.isEmpty())
            << qPrintable(what) << ": the watchdog recorded a hang of " << outcome.hangs.value(0) << " ms";
        EXPECT_TRUE(StallMeter::within(outcome.longestStallMs, stallBudgetMs)) << qPrintable(what);
        ASSERT_TRUE(outcome.hubChangeSeenMs.has_value())
            << qPrintable(what) << ": the Videohub's own change was never read";
        EXPECT_LT(*outcome.hubChangeSeenMs, outcome.lastsMs)
            << qPrintable(what) << ": the Videohub's change waited for the flood to end";
        EXPECT_TRUE(controller->isConnected()) << qPrintable(what);
    }

    ThreadedVideohub hub{hubPorts};
    QTemporaryDir folder;
    std::unique_ptr<ConnectionStore> store;
    RouterController *controller = nullptr;
    OSCServer server;
    quint16 port = 0;
    HangWatchdog watchdog;
    QList<qint64> hangs;

private:
    int changes_ = 0;
};

// A bundle of 64 routes to the Videohub, each to the next output from the next input, so that
// every route changes a crosspoint.
std::vector<QByteArray> routeBundles()
{
    std::vector<QByteArray> bundles;
    for (int bundle = 0; bundle < 256; ++bundle) {
        OSCBundle routes{OSCTimeTag{}, {}};
        for (int route = 0; route < OSCServer::maxMessagesPerPacket; ++route) {
            const int output = (bundle * OSCServer::maxMessagesPerPacket + route) % hubPorts;
            const int input = (output + bundle + 1) % hubPorts;
            routes.elements.push_back(
                {OSCMessage{QStringLiteral("/vantrel/main_router/route"),
                            {A::int32(qint32(output + 1)), A::int32(qint32(input + 1))}}});
        }
        QByteArray bytes;
        OSCCodec::write(OSCPacket{routes}, bytes);
        bundles.push_back(bytes);
    }
    return bundles;
}

} // namespace

// Four processes on this computer sending /vantrel/ping as fast as the socket takes it.
TEST_F(ListenerFlood, FourSendersOfPingsHoldNoHang)
{
    FloodSenders::Datagrams flood(QHostAddress(QHostAddress::LocalHost), port, 4, floodMs,
                                  {OSCCodec::encode({QStringLiteral("/vantrel/ping"), {}})});
    const Outcome outcome = underFlood(flood);
    expectWithin("OSC pings from four senders", outcome, BudgetTable::find("OSC")->stallMs);
    EXPECT_GT(server.acceptedCount(), 0);
}

// Bundles of 64 routes at the Videohub of 4,096 ports, from four senders: OSC carries out its
// share of them and refuses the rest, and the Videohub's own session is read throughout.
TEST_F(ListenerFlood, BundlesOfRoutesAtALargeVideohubHoldNoHang)
{
    FloodSenders::Datagrams flood(QHostAddress(QHostAddress::LocalHost), port, 4, floodMs, routeBundles());
    const Outcome outcome = underFlood(flood);
    expectWithin("OSC bundles of 64 routes", outcome, BudgetTable::find("OSC")->stallMs);
    EXPECT_GE(server.acceptedCount(), OSCRouteLimit::maxRecent) << "the routes were not carried out";
}

// Every listener the application's services open, as the one turn reader lists them (so that a
// listener added later is flooded too), each in turn from four senders: datagrams of every size to a
// datagram listener, and to a connection listener as many connections as the senders can open, each
// sent bytes as fast as it takes them and replaced as they go. The OSC listeners, the
// nearby-copy services, the panel proxy (on its own thread) and the Sony panel's relay and its
// discovery answers are open.
TEST_F(ListenerFlood, EveryListenerHoldsNoHangUnderAFlood)
{
    KeptAwake awake;
    KeepAwake::install(&awake);
    FakeBonjour bonjour;
    Bonjour::install(&bonjour);
    PeerSync peers;
    peers.startAdvertising([] { return ConfigArchive(); });
    peers.setAsking(true);
    PanelProxyHost proxies;
    RouterConnection proxied = RouterTestSupport::loopbackRecord(
        QStringLiteral("Proxied"), RouterVendor::blackmagicVideohub, TestSupport::closedPort());
    proxied.panelProxy = PanelProxySettings{};
    proxied.panelProxy->enabled = true;
    proxied.panelProxy->listenHost = QStringLiteral("127.0.0.1");
    proxied.panelProxy->listenPort = TestSupport::candidatePort();
    proxies.sync(proxied);
    SonyVISCAProxy relay;
    relay.discoveryPort = TestSupport::candidatePort();
    relay.cameraDiscoveryPort = relay.discoveryPort;
    SonyProxyRoute route;
    route.listenHost = QStringLiteral("127.0.0.70");
    route.listenPort = TestSupport::candidatePort();
    route.cameraHost = QStringLiteral("127.0.0.71");
    route.cameraPort = TestSupport::deafPort(QHostAddress(route.cameraHost));
    relay.start({route}, NetworkInterface::ipv4(QStringLiteral("127.0.0.72")), QStringLiteral("127.0.0.72"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto listening = proxies.statuses().value(proxied.id).phase;
            return std::holds_alternative<PanelProxyHost::Listening>(listening);
        },
        5000));

    const QList<TurnReader::Listener> listeners = TurnReader::listeners();
    for (const char *expected : {"OSC", "nearby copies (sync)", "nearby copies (who)", "panel proxy",
                                 "Sony VISCA relay", "Sony stand-in discovery", "Sony discovery responder"})
        EXPECT_TRUE(
            std::ranges::any_of(listeners, [&](const auto &l) { return l.name == QLatin1String(expected); }))
            << expected << " is not listening";
    // Long enough to stall the main thread for six times a listener's budget, were it held.
    constexpr qint64 eachMs = 1500;
    for (const TurnReader::Listener &listener : listeners) {
        const QString what = listener.name + QStringLiteral(" at ") + listener.address.toString() + u':' +
            QString::number(listener.port);
        if (listener.kind == TurnReader::Kind::connections) {
            FloodSenders::Connections flood(reachable(listener), listener.port, 4, eachMs, 8,
                                            QByteArray(16'384, 'c'));
            expectWithin(what, underFlood(flood, eachMs), BudgetTable::stallMs);
        } else {
            FloodSenders::Datagrams flood(reachable(listener), listener.port, 4, eachMs, strangeDatagrams());
            expectWithin(what, underFlood(flood, eachMs), BudgetTable::stallMs);
        }
    }
    relay.stop();
    Bonjour::install(nullptr);
    KeepAwake::install(nullptr);
}
