// Stand-ins answering the panel's discovery enquiry with their camera's rewritten answer: the
// rewriting itself, then the relay between a fake panel and fake cameras on loopback, and in a
// private network namespace (with-netns.sh) the broadcast enquiries, whose destination only the
// packet information tells.
#include "SonyDeviceFixture.h"

#include "core/NetworkInterface.h"
#include "drivers/camera/panel/SonyEnquiry.h"
#include "drivers/camera/panel/SonyVISCAProxy.h"
#include "support/FakeClock.h"

#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

namespace {

using Fields = QList<QByteArray>;

QByteArray framed(const Fields &entries)
{
    return SonyDeviceFixture::fields(entries);
}

const QByteArray cameraAnswer = framed({"MODEL:X", "IPADR:10.0.0.9", "MAC:00-11-22-33-44-55", "NAME:CAM1"});

TEST(SonyStandInAnswer, TheCamerasAnswerIsRewrittenToNameTheStandIn)
{
    struct Case {
        QByteArray answer;
        std::optional<QByteArray> expected;
    };
    const QByteArray rewritten =
        framed({"MODEL:X", "IPADR:192.168.0.201", "MAC:02-00-c0-a8-00-c9", "NAME:VT CAM3"});
    const QList<Case> cases{
        {cameraAnswer, rewritten},
        {framed({"MODEL:X", "IPADR:10.0.0.9", "MAC:00-11-22-33-44-55"}), rewritten},
        {framed({"MODEL:X", " ipadr : 10.0.0.9", "MAC:00-11-22-33-44-55", "NAME:CAM1"}), rewritten},
        {QByteArray("\x02MODEL:X\xFFIPADR:10.0.0.9\xFFMAC:0\xFFNAME:CAM1\x03"),
         framed({"MODEL:X", "IPADR:192.168.0.201", "MAC:02-00-c0-a8-00-c9", "NAME:VT CAM3"})},
        {QByteArray("\x02WHAT\xFF\xFFSOFTVERSION:2.10\xFFIPADR:10.0.0.9\xFF\x03"),
         framed({"WHAT", "SOFTVERSION:2.10", "IPADR:192.168.0.201", "NAME:VT CAM3"})},
        {cameraAnswer.mid(1), std::nullopt},
        {cameraAnswer.chopped(1), std::nullopt},
        {framed({"MODEL:X", "NAME:CAM1"}), std::nullopt},
        {QByteArray("\x02"), std::nullopt},
    };
    for (const Case &one : cases)
        EXPECT_EQ(SonyVISCAProxy::relayedIdentity(one.answer, "192.168.0.201", "VT CAM3"), one.expected)
            << one.answer.toHex().constData();
    EXPECT_EQ(SonyVISCAProxy::relayedIdentity(cameraAnswer, "10.0.0", "VT CAM3"), std::nullopt)
        << "no hardware address without four octets";
}

TEST(SonyStandInAnswer, WhatAStandInPassesOnAlwaysNamesTheStandIn)
{
    // Answers of fields glued at random from pieces: whatever the camera sends, what the stand-in
    // would pass on reads, as the panel reads it, as the stand-in's address, hardware address and
    // name, never the camera's.
    const QList<QByteArray> pieces{
        "IPADR",    "ipadr ", "MAC", "NAME", "Name\t",       ":",    " ",    "\t",
        "10.9.9.9", "MODEL",  "X",   "\xC3", "\xE2\x80\xA8", "\x00", "\xFF", "\x02"};
    QRandomGenerator random(112);
    int passedOn = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray answer("\x02");
        for (int field = random.bounded(6); field >= 0; --field) {
            for (int i = random.bounded(5); i >= 0; --i)
                answer += pieces.at(random.bounded(pieces.size()));
            answer += '\xFF';
        }
        if (random.bounded(2))
            answer += "IPADR:10.9.9.9\xFF";
        answer += '\x03';
        const std::optional<QByteArray> passed =
            SonyVISCAProxy::relayedIdentity(answer, "10.1.2.3", "VT CAM1");
        if (!passed)
            continue;
        ++passedOn;
        const std::optional<SonyControllerDiscovery::Identity> read =
            SonyControllerDiscovery::parseIdentity(*passed);
        ASSERT_TRUE(read) << answer.toHex().constData();
        EXPECT_EQ(read->address, "10.1.2.3") << answer.toHex().constData();
        EXPECT_EQ(read->name, "VT CAM1") << answer.toHex().constData();
        if (read->mac) {
            EXPECT_EQ(read->mac, "02-00-0a-01-02-03") << answer.toHex().constData();
        }
    }
    EXPECT_GT(passedOn, 300);
}

TEST(SonyStandInAnswer, HardwareAddressAndName)
{
    const QList<std::pair<QString, std::optional<QString>>> macs{
        {"10.0.0.5", "02-00-0a-00-00-05"},      {"10..0.0.5", "02-00-0a-00-00-05"},
        {"192.168.0.201", "02-00-c0-a8-00-c9"}, {"10.0.0", std::nullopt},
        {"10.0.0.256", std::nullopt},           {"10.0.300.0.5", "02-00-0a-00-00-05"},
        {"10.x.0.0.5", "02-00-0a-00-00-05"},    {"10.0.0.5.6", std::nullopt},
    };
    for (const auto &[address, mac] : macs)
        EXPECT_EQ(SonyVISCAProxy::standInMAC(address), mac) << address.toStdString();
    EXPECT_EQ(SonyVISCAProxy::standInName(3), "VT CAM3");
    EXPECT_EQ(SonyVISCAProxy::standInName(12), "VT CAM12");
    EXPECT_EQ(SonyVISCAProxy::standInName(100), "VTCAM100");
    EXPECT_LE(SonyVISCAProxy::standInName(2147483647).size(), 8);
}

TEST(SonyStandInAnswer, BroadcastAddressesOfTheInterfaces)
{
    NetworkInterface wired{"eth0", "192.168.0.10", "255.255.255.0", "192.168.0.255"};
    NetworkInterface point{"tun0", "10.8.0.2", "255.255.255.255", "10.8.0.2"};
    EXPECT_EQ(SonyVISCAProxy::broadcastAddresses({wired, point}), QSet<quint32>({0xFFFFFFFFu, 0xC0A800FFu}));
}

using TestSupport::candidatePort;

SonyProxyRoute standInRoute(int camera, const QString &listenHost, const QString &cameraHost)
{
    SonyProxyRoute made;
    made.camera = camera;
    made.listenHost = listenHost;
    made.listenPort = candidatePort();
    made.cameraHost = cameraHost;
    made.cameraPort = 52381;
    return made;
}

// The panel's side of the enquiry: asks from a port of its own on every address and keeps the
// distinct answers it hears, by sender.
struct Enquirer {
    QUdpSocket socket;
    Enquirer() { socket.bind(QHostAddress::AnyIPv4, 0); }
    void ask(const QString &address, quint16 port,
             const QByteArray &bytes = SonyControllerDiscovery::networkEnquiry())
    {
        socket.writeDatagram(bytes, QHostAddress(address), port);
    }
    // Waits for `expected` answers, then a little longer for any that should not come.
    QMap<QString, QByteArray> answers(int expected)
    {
        QMap<QString, QByteArray> heard;
        for (int waited = 0; waited < 2000 && heard.size() < expected; waited += 5)
            collect(heard, 5);
        collect(heard, 100);
        return heard;
    }

private:
    void collect(QMap<QString, QByteArray> &heard, int ms)
    {
        QTest::qWait(ms);
        while (socket.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = socket.receiveDatagram();
            heard.insert(QHostAddress(datagram.senderAddress().toIPv4Address()).toString() + u':' +
                             QString::number(datagram.senderPort()),
                         datagram.data());
        }
    }
};

struct SonyStandInTest : ::testing::Test {
    FakeClock clock;
    quint16 cameraPort = candidatePort();
    SonyDeviceFixture camera1{"127.0.0.61", cameraPort, cameraAnswer};
    SonyDeviceFixture camera2{"127.0.0.62", cameraPort,
                              framed({"MODEL:Y", "IPADR:10.0.0.10", "MAC:08-00-46-00-00-02"})};
    SonyDeviceFixture camera3{"127.0.0.63", cameraPort, cameraAnswer.mid(1)};
    SonyVISCAProxy relay;
    QSignalSpy statuses{&relay, &SonyVISCAProxy::routeStatus};
    quint16 discoveryPort = candidatePort();

    void SetUp() override
    {
        Clock::install(&clock);
        relay.discoveryPort = discoveryPort;
        relay.cameraDiscoveryPort = cameraPort;
        relay.cameraEnquiryMs = 300;
    }
    void TearDown() override
    {
        relay.stop();
        Clock::install(nullptr);
    }
    // The last discovery state reported for each camera.
    QMap<int, SonyProxyRouteStatus::Discovery> discovery() const
    {
        QMap<int, SonyProxyRouteStatus::Discovery> last;
        for (const QList<QVariant> &arguments : statuses) {
            const auto status = arguments.at(0).value<SonyProxyRouteStatus>();
            last.insert(status.camera, status.discovery);
        }
        return last;
    }
    bool discovered(const QList<int> &cameras) const
    {
        const auto last = discovery();
        return std::all_of(cameras.cbegin(), cameras.cend(), [&](int camera) {
            return last.value(camera).isAnswering || !last.value(camera).note.isEmpty();
        });
    }
    // Waits until every camera listed has left the initial state, moving fake time on as it
    // waits, so that a silent camera's enquiry runs out.
    void awaitDiscovery(const QList<int> &cameras)
    {
        for (int waited = 0; waited < 3000 && !discovered(cameras); waited += 5) {
            QTest::qWait(5);
            clock.advance(5);
        }
        ASSERT_TRUE(discovered(cameras));
    }
};

TEST_F(SonyStandInTest, StandInsAnswerEnquiriesSentToThemWithTheirOwnIdentity)
{
    const SonyProxyRoute one = standInRoute(1, "127.0.0.50", "127.0.0.61");
    const SonyProxyRoute two = standInRoute(2, "127.0.0.51", "127.0.0.62");
    relay.start({one, two}, std::nullopt, "panel.invalid");
    awaitDiscovery({1, 2});
    EXPECT_EQ(discovery().value(1), (SonyProxyRouteStatus::Discovery{true, "VT CAM1 · X", {}}));
    EXPECT_EQ(discovery().value(2), (SonyProxyRouteStatus::Discovery{true, "VT CAM2 · Y", {}}));

    Enquirer panel;
    const QString standIn1 = "127.0.0.50:" + QString::number(discoveryPort);
    const QString standIn2 = "127.0.0.51:" + QString::number(discoveryPort);
    panel.ask("127.0.0.50", discoveryPort);
    EXPECT_EQ(
        panel.answers(1),
        (QMap<QString, QByteArray>{
            {standIn1, framed({"MODEL:X", "IPADR:127.0.0.50", "MAC:02-00-7f-00-00-32", "NAME:VT CAM1"})}}));
    panel.ask("127.0.0.51", discoveryPort);
    EXPECT_EQ(panel.answers(1).keys(), QStringList({standIn2}));
    panel.ask("127.0.0.50", discoveryPort, SonyControllerDiscovery::networkEnquiry() + "x");
    QByteArray altered = SonyControllerDiscovery::networkEnquiry();
    altered[3] = 'e';
    panel.ask("127.0.0.50", discoveryPort, altered);
    panel.ask("127.0.0.1", discoveryPort);
    EXPECT_TRUE(panel.answers(0).isEmpty()) << "not the exact enquiry, or not sent to a stand-in";

    // A camera that stops answering leaves its stand-in answering as before.
    const qsizetype reported = statuses.size();
    camera1.silent = true;
    const int asked = camera1.enquiries;
    clock.advance(SonyVISCAProxy::identityRefreshMs);
    for (int waited = 0; waited < 2000 && camera1.enquiries == asked; waited += 5)
        QTest::qWait(5);
    EXPECT_EQ(camera1.enquiries, asked + 1) << "asked again a minute later";
    QTest::qWait(400);
    EXPECT_EQ(statuses.size(), reported);
    panel.ask("127.0.0.50", discoveryPort);
    EXPECT_EQ(panel.answers(1).keys(), QStringList({standIn1}));
}

TEST_F(SonyStandInTest, AStandInThatCannotAnswerSaysWhy)
{
    camera1.silent = true;
    camera2.reply = framed({"MODEL:Y", "NAME:CAM2"});
    relay.start({standInRoute(1, "127.0.0.50", "127.0.0.61"), standInRoute(2, "127.0.0.51", "127.0.0.62"),
                 standInRoute(3, "127.0.0.52", "127.0.0.63"), standInRoute(4, "127.0.0.53", " ")},
                std::nullopt, "panel.invalid");
    awaitDiscovery({1, 2, 3, 4});
    const QMap<int, SonyProxyRouteStatus::Discovery> last = discovery();
    for (int camera : {1, 2, 3, 4})
        EXPECT_FALSE(last.value(camera).isAnswering) << camera;
    EXPECT_EQ(
        last.value(1).note,
        "Camera 1 at 127.0.0.61 did not answer the discovery enquiry, so there is no identity to relay and "
        "the panel cannot find this stand-in. Check that camera is powered on and on this network — a Sony "
        "camera answers this the way the panel does.");
    EXPECT_EQ(
        last.value(2).note,
        "Camera 2 answered the discovery enquiry without an IPADR field, so there is no address to rewrite. "
        "Passing it on unchanged would put the camera's own address in front of the panel, which is the "
        "one thing this must never do.");
    EXPECT_EQ(
        last.value(3).note,
        "Camera 3 answered the discovery enquiry in a shape this app could not pass on unchanged, so it "
        "will not pass on anything. Nothing can find this stand-in until that is sorted.");
    EXPECT_EQ(
        last.value(4).note,
        "Camera 4 has no camera address, so there is no camera identity to relay and nothing can discover "
        "this stand-in. The panel only lets a slot be pointed at a camera it has found on the network, so "
        "set camera 4's address to make this assignable.");
    Enquirer panel;
    for (const char *standIn : {"127.0.0.50", "127.0.0.51", "127.0.0.52", "127.0.0.53"})
        panel.ask(standIn, discoveryPort);
    EXPECT_TRUE(panel.answers(0).isEmpty()) << "none of them passes anything on";
}

// A silent camera has the relay's whole wait on the program's clock, however long that takes in
// real time, and not a moment more.
TEST_F(SonyStandInTest, ASilentCamerasEnquiryRunsOutOnTheProgramsClock)
{
    camera1.silent = true;
    relay.start({standInRoute(1, "127.0.0.50", "127.0.0.61")}, std::nullopt, "panel.invalid");
    ASSERT_TRUE(QTest::qWaitFor([&] { return camera1.enquiries == 1; }, 2000));
    QTest::qWait(int(relay.cameraEnquiryMs) + 200);
    EXPECT_FALSE(discovered({1})) << "still waiting, in real time past its wait";
    clock.advance(relay.cameraEnquiryMs - 1);
    QTest::qWait(50);
    EXPECT_FALSE(discovered({1}));
    clock.advance(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return discovered({1}); }, 2000));
    EXPECT_FALSE(discovery().value(1).isAnswering);
}

// A status sent for a discovery change carries the panel's latest datagram, also one that came
// too soon after the last traffic report to be reported itself.
TEST_F(SonyStandInTest, AReportAfterTrafficCarriesThePanelsLatestDatagram)
{
    QUdpSocket head;
    ASSERT_TRUE(head.bind(QHostAddress("127.0.0.61"), 0));
    SonyProxyRoute one = standInRoute(1, "127.0.0.50", "127.0.0.61");
    one.cameraPort = head.localPort();
    camera1.silent = true;
    relay.start({one}, NetworkInterface::ipv4(QStringLiteral("127.0.0.20")), "127.0.0.20");
    const qint64 started = clock.monotonicMs();
    awaitDiscovery({1});
    QUdpSocket panel;
    ASSERT_TRUE(panel.bind(QHostAddress("127.0.0.20"), 0));
    const auto relayed = [&] {
        panel.writeDatagram("x", QHostAddress("127.0.0.50"), one.listenPort);
        for (int waited = 0; waited < 2000 && !head.hasPendingDatagrams(); waited += 5)
            QTest::qWait(5);
        return head.hasPendingDatagrams() && head.receiveDatagram().data() == "x";
    };
    ASSERT_TRUE(relayed());
    clock.advance(1000);
    const QDateTime latest = Clock::now();
    ASSERT_TRUE(relayed());
    camera1.silent = false;
    // To the refresh and no further: the camera's answer comes in real time, within its wait.
    clock.advance(started + SonyVISCAProxy::identityRefreshMs - clock.monotonicMs());
    for (int waited = 0; waited < 3000 && !discovery().value(1).isAnswering; waited += 5)
        QTest::qWait(5);
    ASSERT_TRUE(discovery().value(1).isAnswering);
    EXPECT_EQ(statuses.last().at(0).value<SonyProxyRouteStatus>().lastTrafficAt, latest);
}

TEST_F(SonyStandInTest, APortHeldElsewhereIsReportedOnceForEveryStandIn)
{
    // Another program on one address of the port, sharing nothing: no socket on every address
    // can join it, while the stand-ins' own addresses stay free.
    const int holder = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in held{};
    held.sin_family = AF_INET;
    held.sin_port = htons(discoveryPort);
    held.sin_addr.s_addr = htonl(0x7F000001u);
    ASSERT_EQ(::bind(holder, reinterpret_cast<const sockaddr *>(&held), sizeof held), 0);
    relay.start({standInRoute(1, "127.0.0.50", "127.0.0.61"), standInRoute(2, "127.0.0.51", "127.0.0.62")},
                std::nullopt, "panel.invalid");
    ::close(holder);
    const QString failure = "this app could not listen on UDP " + QString::number(discoveryPort) +
        " to answer the discovery enquiry (error 98) — something else on this computer may already hold that "
        "port.";
    for (int camera : {1, 2})
        EXPECT_EQ(discovery().value(camera).note,
                  "Camera " + QString::number(camera) + " cannot be found by the panel: " + failure +
                      " Until that is sorted the panel's camera slot cannot be pointed at this stand-in.");
    EXPECT_EQ(camera1.enquiries + camera2.enquiries, 0) << "a stand-in that cannot answer is not refreshed";
}

// Run by with-netns.sh in a namespace of its own: vt0 holds 10.231.8.1/24 and the stand-ins
// 10.231.8.50 and .51 (/32); the panel sits on vt1, 10.231.8.2/24, its broadcasts leaving there.
// The check's own port stands for the discovery port there too.
struct SonyStandInNamespace : SonyStandInTest {
    void SetUp() override
    {
        if (qEnvironmentVariable("VANTREL_TEST_NETNS") != "1")
            GTEST_SKIP() << "needs the private network namespace of with-netns.sh";
        SonyStandInTest::SetUp();
    }
};

TEST_F(SonyStandInNamespace, BroadcastEnquiriesAreAnsweredByEveryStandInFromItsOwnAddress)
{
    // The second camera answers as the cameras document it: by broadcast to the discovery port.
    camera2.broadcastTo = discoveryPort;
    relay.start({standInRoute(1, "10.231.8.50", "127.0.0.61"), standInRoute(2, "10.231.8.51", "127.0.0.62")},
                std::nullopt, "panel.invalid");
    awaitDiscovery({1, 2});
    EXPECT_TRUE(discovery().value(1).isAnswering);
    EXPECT_EQ(discovery().value(2), (SonyProxyRouteStatus::Discovery{true, "VT CAM2 · Y", {}}));

    // While the relay answers on the discovery port, asking a camera still hears its broadcast.
    {
        SonyEnquiry asking(*NetworkInterface::ipv4(QStringLiteral("127.0.0.62")), 1000, cameraPort,
                           discoveryPort);
        QSignalSpy asked(&asking, &SonyEnquiry::settled);
        asking.start();
        ASSERT_TRUE(asked.wait(2000));
        EXPECT_EQ(asking.reply(), camera2.reply);
    }

    // Answers also go to the discovery port itself, where panels and cameras listen.
    QUdpSocket onDiscoveryPort;
    ASSERT_TRUE(onDiscoveryPort.bind(QHostAddress::AnyIPv4, discoveryPort,
                                     QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
    const QString standIn1 = "10.231.8.50:" + QString::number(discoveryPort);
    const QString standIn2 = "10.231.8.51:" + QString::number(discoveryPort);
    for (const char *broadcast : {"255.255.255.255", "10.231.8.255"}) {
        Enquirer panel;
        panel.ask(broadcast, discoveryPort);
        const QMap<QString, QByteArray> heard = panel.answers(2);
        EXPECT_EQ(heard.keys(), QStringList({standIn1, standIn2})) << broadcast;
        EXPECT_EQ(heard.value(standIn2),
                  framed({"MODEL:Y", "IPADR:10.231.8.51", "MAC:02-00-0a-e7-08-33", "NAME:VT CAM2"}));
    }
    Enquirer panel;
    panel.ask("10.231.8.51", discoveryPort);
    EXPECT_EQ(panel.answers(1).keys(), QStringList({standIn2}));
    panel.ask("10.231.8.1", discoveryPort);
    EXPECT_TRUE(panel.answers(0).isEmpty()) << "another address of this computer is no stand-in";
    QTest::qWait(50);
    EXPECT_TRUE(onDiscoveryPort.hasPendingDatagrams());
}

} // namespace
