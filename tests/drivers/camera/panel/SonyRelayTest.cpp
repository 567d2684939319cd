// The VISCA relay on stand-in addresses of loopback (127.0.0.50 on), between a fake panel and a
// fake camera, on a thread of its own as in the application and on fake time; and the Sony
// driver reading its selection through it.
#include "SonyDeviceFixture.h"
#include "SonyRelayThread.h"
#include "TextPrinter.h"
#include "drivers/camera/VISCAHeadFixture.h"

#include "core/NetworkInterface.h"
#include "drivers/camera/UDPCameraTransport.h"
#include "drivers/camera/VISCAController.h"
#include "drivers/camera/panel/CameraPanelKeys.h"
#include "drivers/camera/panel/SonyControllerDriver.h"
#include "drivers/camera/panel/SonyVISCAProxy.h"
#include "drivers/camera/panel/SonyVISCAProxyRunner.h"
#include "support/FakeClock.h"
#include "support/TestSupport.h"

#include <QNetworkDatagram>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <atomic>

namespace {

SonyProxyRoute relayRoute(int camera, const QString &listenHost, int listenPort,
                          const QString &cameraHost = {}, int cameraPort = 0)
{
    SonyProxyRoute made;
    made.camera = camera;
    made.listenHost = listenHost;
    made.listenPort = listenPort;
    made.cameraHost = cameraHost;
    made.cameraPort = cameraPort;
    return made;
}

// A datagram endpoint of the test: sends, and keeps what it receives.
struct Peer {
    QUdpSocket socket;
    explicit Peer(const QString &address) { socket.bind(QHostAddress(address), 0); }
    quint16 port() const { return socket.localPort(); }
    void send(const QByteArray &bytes, const QString &address, quint16 port)
    {
        socket.writeDatagram(bytes, QHostAddress(address), port);
    }
    std::optional<QNetworkDatagram> next(int waitMs = 2000)
    {
        for (int waited = 0; !socket.hasPendingDatagrams() && waited < waitMs; waited += 5)
            QTest::qWait(5);
        if (!socket.hasPendingDatagrams())
            return std::nullopt;
        return socket.receiveDatagram();
    }
};

// The relay as the application runs it: on a thread of its own, its reports folded back to the
// test's thread.
struct SonyRelayTest : ::testing::Test {
    FakeClock clock;
    Peer panel{"127.0.0.20"};
    Peer camera{"127.0.0.61"};
    SonyRelayThread relayThread;
    std::unique_ptr<SonyVISCAProxyRunner> relay;
    // Each selection reported, in order; none for a clearing.
    QList<std::optional<int>> selections;
    QStringList failures;
    QMap<QString, QString> routes;
    quint16 one = TestSupport::candidatePort();
    quint16 two = TestSupport::candidatePort();

    void SetUp() override
    {
        Clock::install(&clock);
        // The stand-ins' discovery answers have tests of their own; here they stay off the
        // cameras' fixed port, which other programs on this computer may hold.
        const quint16 discovery = TestSupport::candidatePort();
        relay =
            std::make_unique<SonyVISCAProxyRunner>(relayThread.thread(), [discovery](SonyVISCAProxy &made) {
                made.discoveryPort = discovery;
                made.cameraDiscoveryPort = discovery;
                made.cameraEnquiryMs = 50;
            });
        QObject::connect(relay.get(), &SonyVISCAProxyRunner::reported, [this](const auto &report) {
            if (report.selection)
                selections << *report.selection;
            failures << report.failures;
            routes.insert(report.routes);
        });
    }
    void TearDown() override
    {
        relay.reset();
        relayThread.settle();
        Clock::install(nullptr);
    }
    void startRelay(
        std::optional<quint32> panelAddress = NetworkInterface::ipv4(QStringLiteral("127.0.0.20")))
    {
        relay->start({relayRoute(1, "127.0.0.50", one, "127.0.0.61", camera.port()),
                      relayRoute(2, "127.0.0.51", two, "127.0.0.61", camera.port())},
                     panelAddress, "127.0.0.20");
        relayThread.settle();
    }
    // The clock moved on the relay's timers, and what they did seen here.
    void advance(qint64 ms)
    {
        clock.advance(ms);
        relayThread.settle();
    }
    // Waits for the selection the relay reports last to be `camera`.
    bool selectedLast(std::optional<int> camera)
    {
        return QTest::qWaitFor([&] { return !selections.isEmpty() && selections.last() == camera; }, 2000);
    }
};

TEST_F(SonyRelayTest, BadAndTakenStandInsAreRefused)
{
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress("127.0.0.52"), 0));
    relay->start({relayRoute(1, "127.0.0.50", one), relayRoute(2, "127.0.0.50", one),
                  relayRoute(3, "127.0.0.50", 0), relayRoute(4, "cam1.local", 52381),
                  relayRoute(5, "127.0.0.52", holder.localPort()), relayRoute(6, "192.0.2.77", 52381),
                  relayRoute(7, "127.0.0.51", two, "127.0.0.61", 0),
                  relayRoute(8, "127.0.0.53", 52381, " 127.0.0.61", 52381),
                  relayRoute(9, "127.0.0.54", 52381, "\n", 52381)},
                 NetworkInterface::ipv4(QStringLiteral("127.0.0.20")), "127.0.0.20");
    relayThread.settle();
    const QString sameAddress =
        "Camera 2 and another camera are both set to 127.0.0.50:" + QString::number(one) +
        ". Each camera needs its own address on this computer.";
    EXPECT_EQ(
        failures,
        QStringList(
            {"Camera 2: " + sameAddress, "Camera 3: 0 is not a port number.",
             "Camera 4: \"cam1.local\" is not an IPv4 address.",
             "Camera 5: Something else on this computer is already using 127.0.0.52:" +
                 QString::number(holder.localPort()) + ".",
             "Camera 6: This computer has no address 192.0.2.77. Add it to the network interface first — the "
             "panel has to reach a camera address that this machine actually answers to.",
             "Camera 7: Camera 7 forwards to port 0, which is not a port number. Selection will be read, but "
             "the "
             "panel will not reach this camera.",
             "Camera 8: Camera 8 forwards to \" 127.0.0.61\", which is not an IPv4 address. Selection will "
             "be "
             "read, but the panel will not reach this camera.",
             "Camera 9: Camera 9 forwards to \"\n\", which is not an IPv4 address. Selection will be read, "
             "but "
             "the panel will not reach this camera."}));
    for (int route = 1; route <= 9; ++route)
        EXPECT_TRUE(routes.contains(QStringLiteral("controller.route.%1.bound").arg(route))) << route;
    EXPECT_EQ(routes.value("controller.route.1.bound"), "yes");
    EXPECT_EQ(routes.value("controller.route.2.bound"), "no");
    EXPECT_EQ(routes.value("controller.route.2.failure"), sameAddress);
    EXPECT_EQ(routes.value("controller.route.2.lastTraffic"), "");
}

TEST_F(SonyRelayTest, BytesPassUnchangedBothWaysAndPanelTrafficSelects)
{
    startRelay();
    QByteArray command(3000, '\0');
    for (int i = 0; i < command.size(); ++i)
        command[i] = char(i * 7);
    panel.send(command, "127.0.0.50", one);
    const std::optional<QNetworkDatagram> forwarded = camera.next();
    ASSERT_TRUE(forwarded);
    EXPECT_EQ(forwarded->data(), command.left(2048));
    EXPECT_EQ(forwarded->senderAddress(), QHostAddress("127.0.0.50"));
    EXPECT_TRUE(selectedLast(1));

    const QByteArray answer = QByteArray::fromHex("01110003000000019041FF");
    camera.send(answer, "127.0.0.50", one);
    const std::optional<QNetworkDatagram> back = panel.next();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->data(), answer);
    EXPECT_EQ(back->senderAddress(), QHostAddress("127.0.0.50"));
    EXPECT_EQ(back->senderPort(), one);
}

TEST_F(SonyRelayTest, SelectionFollowsTheTrafficAndClearsAfterSilence)
{
    startRelay();
    for (const auto &[address, port, selects] : {std::tuple{"127.0.0.50", one, 1},
                                                 {"127.0.0.51", two, 2},
                                                 {"127.0.0.51", two, 2},
                                                 {"127.0.0.50", one, 1}}) {
        panel.send("x", address, port);
        ASSERT_TRUE(camera.next());
        ASSERT_TRUE(selectedLast(selects)) << address;
    }
    relayThread.settle();
    EXPECT_EQ(selections, QList<std::optional<int>>({1, 2, 1})) << "a camera selected again is told once";
    advance(SonyVISCAProxy::selectionIdleTimeoutMs - SonyVISCAProxy::idleCheckIntervalMs);
    EXPECT_EQ(selections.last(), 1);
    advance(2 * SonyVISCAProxy::idleCheckIntervalMs);
    EXPECT_EQ(selections.last(), std::nullopt);
    advance(60000);
    EXPECT_EQ(selections.count(std::nullopt), 1) << "cleared once";
    panel.send("x", "127.0.0.50", one);
    ASSERT_TRUE(camera.next());
    EXPECT_TRUE(selectedLast(1)) << "the same camera selects again after clearing";
}

TEST_F(SonyRelayTest, OnlyThePanelIsRelayed)
{
    startRelay();
    Peer stranger("127.0.0.21");
    stranger.send("x", "127.0.0.50", one);
    EXPECT_FALSE(camera.next(200));
    relayThread.settle();
    EXPECT_TRUE(selections.isEmpty());

    relay->start({relayRoute(1, "127.0.0.50", one, "127.0.0.61", camera.port())}, std::nullopt,
                 "panel.invalid");
    relayThread.settle();
    EXPECT_EQ(
        failures.last(),
        "Camera 1: Could not resolve \"panel.invalid\" to an address, so traffic to the stand-in cameras "
        "cannot be checked against this panel, so nothing is relayed until the panel's IP address is "
        "entered.");
    panel.send("x", "127.0.0.50", one);
    EXPECT_FALSE(camera.next(200));
    relayThread.settle();
    EXPECT_TRUE(selections.isEmpty());
}

// The program's own VISCA over IP camera control, in the panel's place, drives a VISCA head
// through a stand-in: its envelopes, sequence numbers and the head's answers pass unchanged.
TEST_F(SonyRelayTest, AVISCAOverIPControllerDrivesItsCameraThroughAStandIn)
{
    VISCAHeadFixture head;
    relay->start({relayRoute(4, "127.0.0.50", one, "127.0.0.1", head.udpPort())},
                 NetworkInterface::ipv4(QStringLiteral("127.0.0.1")), "127.0.0.1");
    relayThread.settle();
    VISCAController camera(std::make_unique<UDPCameraTransport>(QStringLiteral("127.0.0.50"), one, true),
                           VISCAProfile::named(QStringLiteral("Sony")));
    ASSERT_TRUE(TestSupport::run(camera.connect()));
    for (int step = 0; step < 400 && !camera.state().shutter; ++step) {
        const qsizetype had = head.received.size();
        clock.advance(40);
        // A step may pass with nothing relayed yet; the loop advances time and tries again.
        (void)QTest::qWaitFor(
            [&] { return head.received.size() > had || camera.state().shutter.has_value(); }, 100);
    }
    ASSERT_TRUE(camera.state().shutter.has_value()) << "the head's answers came back through the stand-in";
    EXPECT_EQ(camera.state().iris, 0x0A);
    EXPECT_EQ(head.resets(), 1);
    EXPECT_TRUE(head.envelopeFaults.isEmpty()) << head.envelopeFaults.join(u'\n').toStdString();
    relayThread.settle();
    EXPECT_EQ(selections, QList<std::optional<int>>({4}));
    camera.disconnect();
}

// The driver run whole: a desk panel that answers the discovery enquiry, a camera behind its
// relay, and the relay on a thread of its own, as the application runs it.
struct SonyControllerRelay : ::testing::Test {
    SonyControllerRelay() { Clock::install(&clock); }
    ~SonyControllerRelay() override { Clock::install(nullptr); }

    static RouterConnection desk(const QString &host)
    {
        RouterConnection record;
        record.name = "Sony desk";
        record.vendor = RouterVendor::sonyController;
        record.host = host;
        return record;
    }

    // Every key the driver has reported, the latest value of each.
    static QMap<QString, QString> shown(const QSignalSpy &spy)
    {
        QMap<QString, QString> keys;
        for (const auto &change : TestSupport::eventsOf<DriverEvent::ConfigurationChanged>(spy))
            keys.insert(change.changes);
        return keys;
    }

    FakeClock clock;
    const quint16 discoveryPort = SonyDeviceFixture::freeDiscoveryPort();
    SonyDeviceFixture panelAnswers{"127.0.0.20", discoveryPort};
    Peer panel{"127.0.0.20"};
    Peer camera{"127.0.0.61"};
    const quint16 standIn = TestSupport::candidatePort();
    SonyRelayThread relayThread;
};

TEST_F(SonyControllerRelay, TheDriverReadsTheSelectionThroughItsRelay)
{
    RouterConnection record = desk("127.0.0.20");
    record.sonyProxyRoutes = {relayRoute(3, "127.0.0.50", standIn, "127.0.0.61", camera.port()),
                              relayRoute(0, "127.0.0.51", 1)};
    {
        SonyControllerDriver driver(record, discoveryPort, 300, relayThread.thread());
        QSignalSpy spy(&driver, &RouterDriver::event);
        TestSupport::run(driver.connect());
        const auto statuses = TestSupport::eventsOf<DriverEvent::Status>(spy);
        ASSERT_EQ(statuses.size(), 2u);
        EXPECT_EQ(statuses[1].text, "Standing in for 1 camera so this panel's selection can be read.");
        EXPECT_EQ(TestSupport::eventsOf<DriverEvent::ConfigurationChanged>(spy).at(0).changes.value(
                      CameraPanelKeys::selectionSource),
                  "proxied");
        QTest::qWait(20);
        panel.send("x", "127.0.0.50", standIn);
        ASSERT_TRUE(camera.next());
        QTest::qWait(20);
        const QMap<QString, QString> keys = shown(spy);
        EXPECT_EQ(keys.value(CameraPanelKeys::selectedCamera), "3");
        EXPECT_EQ(keys.value("controller.route.3.bound"), "yes");
        EXPECT_EQ(keys.value("controller.route.3.address"), "127.0.0.50:" + QString::number(standIn));
        EXPECT_FALSE(keys.value("controller.route.3.lastTraffic").isEmpty());
        EXPECT_FALSE(keys.contains("controller.route.0.bound"));
        TestSupport::run(driver.disconnect());
    }
    QTest::qWait(20);
    QUdpSocket again;
    EXPECT_TRUE(again.bind(QHostAddress("127.0.0.50"), standIn)) << "the relay let its stand-in go";
}

// A panel known by name is looked up off the main thread, at the connect's enquiry and again for
// its relay: while a slow name server holds the relay's look-up, the window's loop turns, and
// the relay reads the selection once the name is found.
TEST_F(SonyControllerRelay, ThePanelsNameIsLookedUpOffTheMainThread)
{
    std::atomic<int> onMainThread = 0;
    QSemaphore nameServer;
    SonyControllerDiscovery::installNameLookup([&](const QString &name) -> std::optional<quint32> {
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            ++onMainThread;
        else if (!nameServer.tryAcquire(1, 10000))
            return std::nullopt;
        return name == "sony-desk.test" ? NetworkInterface::ipv4(QStringLiteral("127.0.0.20")) : std::nullopt;
    });
    RouterConnection record = desk("sony-desk.test");
    record.sonyProxyRoutes = {relayRoute(3, "127.0.0.50", standIn, "127.0.0.61", camera.port())};
    {
        SonyControllerDriver driver(record, discoveryPort, 300, relayThread.thread());
        QSignalSpy spy(&driver, &RouterDriver::event);
        nameServer.release(); // the enquiry's look-up
        TestSupport::run(driver.connect());
        ASSERT_EQ(TestSupport::eventsOf<DriverEvent::Connected>(spy).size(), 1u);
        bool turned = false;
        QTimer::singleShot(0, [&] { turned = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return turned; }, 2000))
            << "the loop turned while the name was looked up";
        EXPECT_EQ(onMainThread, 0);
        nameServer.release(); // the relay's look-up
        for (int attempt = 0; attempt < 50; ++attempt) {
            QTest::qWait(20);
            panel.send("x", "127.0.0.50", standIn);
            if (camera.next(100))
                break;
        }
        QTest::qWait(20);
        EXPECT_EQ(shown(spy).value(CameraPanelKeys::selectedCamera), "3");
        TestSupport::run(driver.disconnect());
    }
    SonyControllerDiscovery::installNameLookup(nullptr);
    QTest::qWait(20);
}

TEST(SonyProxyRouteStatus, LastTrafficAsShortestSeconds)
{
    EXPECT_EQ(SonyProxyRouteStatus::secondsText(QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC)),
              "1700000000.0");
    EXPECT_EQ(SonyProxyRouteStatus::secondsText(QDateTime::fromMSecsSinceEpoch(1700000000250, Qt::UTC)),
              "1700000000.25");
}

} // namespace
