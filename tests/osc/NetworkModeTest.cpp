// Senders off this computer. These run only inside the private network of with-netns.sh, where
// this computer has the addresses 10.231.9.1 and 10.231.9.2, so that a datagram can come from an
// address that is not loopback.
#include "OSCFixture.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {

using namespace OSCTest;

const QHostAddress here(QStringLiteral("10.231.9.1"));
const QHostAddress other(QStringLiteral("10.231.9.2"));

// Datagrams that claim to come from an address of the namespace's network that no host owns, so
// that whatever answers them waits in the system for the address to be found, and is then dropped.
class Forger {
public:
    explicit Forger(const QHostAddress &from)
        : descriptor_(::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0))
    {
        const int on = 1;
        ::setsockopt(descriptor_, SOL_IP, IP_TRANSPARENT, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(from.toIPv4Address());
        bound_ = ::bind(descriptor_, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    }
    ~Forger() { ::close(descriptor_); }
    Forger(const Forger &) = delete;
    Forger &operator=(const Forger &) = delete;

    bool bound() const { return bound_; }
    void send(const QByteArray &bytes, quint16 port) const
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(here.toIPv4Address());
        to.sin_port = htons(port);
        ::sendto(descriptor_, bytes.constData(), size_t(bytes.size()), 0,
                 reinterpret_cast<const sockaddr *>(&to), sizeof to);
    }

private:
    int descriptor_;
    bool bound_ = false;
};

class NetworkModeTest : public ServerFixture {
protected:
    void SetUp() override
    {
        if (qgetenv("VANTREL_TEST_NETNS") != "1")
            GTEST_SKIP() << "needs the private network of with-netns.sh";
        ServerFixture::SetUp();
    }

    // A loopback sender's ping: once its pong is back, everything sent before it was handled.
    void fence()
    {
        Client local(port);
        local.untilPong();
    }

    void oscsend(const QString &address)
    {
        const auto before = server.lastHeard();
        ASSERT_EQ(
            QProcess::execute(QStringLiteral("oscsend"), {here.toString(), QString::number(port), address}),
            0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.lastHeard() != before; }));
    }

    // Each forger sends `each` pings, a few at a time so that the listener reads them all.
    void forgePings(const std::vector<std::unique_ptr<Forger>> &forgers, int each)
    {
        const QByteArray ping = OSCCodec::encode(msg("/vantrel/ping"));
        const int batch = std::max(1, 64 / int(forgers.size()));
        for (int sent = 0; sent < each; sent += batch) {
            for (const auto &forger : forgers) {
                for (int i = 0; i < batch; ++i)
                    forger->send(ping, port);
            }
            for (int turn = 0; turn < 40; ++turn)
                QCoreApplication::processEvents();
        }
    }

    // The bytes the listener has waiting in the system to be sent, as the system lists its socket.
    qint64 listenerWaiting() const
    {
        const QByteArray local = ':' + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
        for (const char *table : {"/proc/net/udp6", "/proc/net/udp"}) {
            QFile file{QString::fromLatin1(table)};
            if (!file.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray &line : file.readAll().split('\n')) {
                const QList<QByteArray> fields = line.simplified().split(' ');
                if (fields.size() > 4 && fields[1].endsWith(local))
                    return fields[4].split(':').first().toLongLong(nullptr, 16);
            }
        }
        return -1;
    }

    // Whether a route taken on the router reaches the subscriber.
    bool routeReaches(Client &subscriber, int source)
    {
        controller(router).take(source, 0, TakeOptions{false, QList<int>{0}});
        settle();
        while (const std::optional<OSCMessage> next = subscriber.receive()) {
            if (next->address == u"/vantrel/main_router/routed" && next->arguments.size() > 1 &&
                next->arguments[1] == OSCArgument::int32(source + 1))
                return true;
        }
        return false;
    }
};

TEST_F(NetworkModeTest, LocalModeIsNotReachableAtANetworkAddress)
{
    Client far(port, other, here);
    const qint64 heard = server.acceptedCount() + server.refusedCount();
    far.send(msg("/vantrel/ping"));
    fence();
    EXPECT_TRUE(far.drain().isEmpty());
    EXPECT_EQ(server.acceptedCount() + server.refusedCount(), heard + 1);
}

TEST_F(NetworkModeTest, TheAllowListDropsEveryOtherSenderUnseen)
{
    server.start(port, true, std::nullopt, OSCSenderRules::AllowList::parse({"10.231.9.1/32"}));
    Client outside(port, other, here);
    const qint64 accepted = server.acceptedCount();
    outside.send(msg("/vantrel/ping"));
    oscsend(QStringLiteral("/vantrel/ping"));
    EXPECT_TRUE(server.lastHeard()->from.startsWith(u"10.231.9.1:")) << qPrintable(server.lastHeard()->from);
    fence();
    EXPECT_TRUE(outside.drain().isEmpty());
    EXPECT_EQ(server.acceptedCount() - accepted, 2);
}

TEST_F(NetworkModeTest, AnAllowListWithASlipAdmitsNoFarSender)
{
    server.start(port, true, std::nullopt, OSCSenderRules::AllowList::parse({"10.231.9.0/33"}));
    Client outside(port, other, here);
    const qint64 heard = server.acceptedCount() + server.refusedCount();
    outside.send(msg("/vantrel/ping"));
    fence();
    EXPECT_TRUE(outside.drain().isEmpty());
    EXPECT_EQ(server.acceptedCount() + server.refusedCount(), heard + 1);
}

TEST_F(NetworkModeTest, AnswersAFarSenderWithTheWholeStateAtMostOnceASecond)
{
    server.start(port, true, std::nullopt);
    Client far(port, other, here);
    const QString wait = QStringLiteral("Too many state requests from this sender; wait a second.");
    far.send(msg("/vantrel/devices"));
    EXPECT_EQ(far.untilPong().size(), 4);
    EXPECT_EQ(far.exchange(msg("/vantrel/main_router/dump")),
              QList<OSCMessage>{error("/vantrel/main_router/dump", wait)});
    EXPECT_EQ(far.exchange(msg("/vantrel/subscribe")), QList<OSCMessage>{error("/vantrel/subscribe", wait)});
    EXPECT_TRUE(server.subscribers().isEmpty());
    clock.advance(1000);
    EXPECT_EQ(far.exchange(msg("/vantrel/main_router/dump")).size(), 1 + 48 + 16);
    // This computer's own senders are not limited.
    Client local(port);
    EXPECT_EQ(local.exchange(msg("/vantrel/devices")).size(), 4);
    EXPECT_EQ(local.exchange(msg("/vantrel/devices")).size(), 4);
}

// Pings forged from allowed addresses that no host owns, by the thousand: every pong waits in the
// system for its address to be found. A forged sender gets its share of answers and no more, so the
// senders on this computer are still answered; and however many forged senders there are, the
// subscriber that shares the listening socket with them is still told of each route.
TEST_F(NetworkModeTest, ForgedSendersHoldBackNeitherOtherAnswersNorNotifications)
{
    server.start(port, true, std::nullopt, OSCSenderRules::AllowList::parse({"10.231.9.64/27"}));
    Client subscriber(port);
    ASSERT_FALSE(subscriber.exchange(msg("/vantrel/subscribe")).isEmpty());
    std::vector<std::unique_ptr<Forger>> forgers;
    forgers.push_back(std::make_unique<Forger>(QHostAddress(QStringLiteral("10.231.9.66"))));
    ASSERT_TRUE(forgers.front()->bound());

    forgePings(forgers, 2000);
    Client local(port);
    local.send(msg("/vantrel/ping"));
    const std::optional<OSCMessage> pong = local.receive();
    ASSERT_TRUE(pong.has_value()) << "a sender here got no answer";
    EXPECT_EQ(pong->address, u"/vantrel/pong");
    EXPECT_TRUE(routeReaches(subscriber, 3)) << "one forged sender held back the subscriber's notification";

    // Fewer than the server keeps as senders, so that the subscriber stays one and is told from the
    // listening socket their answers wait in.
    for (quint32 host = 64; host < 64 + OSCServer::maxPeers - 8; ++host) {
        forgers.push_back(std::make_unique<Forger>(QHostAddress(here.toIPv4Address() - 1 + host)));
        ASSERT_TRUE(forgers.back()->bound());
    }
    forgePings(forgers, 2 * int(OSCServer::answerBurst));
    EXPECT_TRUE(routeReaches(subscriber, 5)) << "forged senders held back the subscriber's notification";
}

// Pings forged from 150 addresses of an allowed network that no host owns, for 25 s on the
// program's clock: between every two rounds of them a sender on this computer is answered, and the
// answers waiting in the system for the forged addresses hold no more than the far senders' part
// of the listening socket's room.
TEST_F(NetworkModeTest, ManyForgedHostsSilenceNeitherThisComputerNorPassTheirPart)
{
    server.start(port, true, std::nullopt, OSCSenderRules::AllowList::parse({"10.231.9.0/24"}));
    std::vector<std::unique_ptr<Forger>> forgers;
    for (quint32 host = 100; host < 250; ++host) {
        forgers.push_back(std::make_unique<Forger>(QHostAddress(here.toIPv4Address() - 1 + host)));
        ASSERT_TRUE(forgers.back()->bound());
    }
    const QByteArray ping = OSCCodec::encode(msg("/vantrel/ping"));
    Client local(port);
    for (int round = 0; round < 250; ++round) {
        const qint64 accepted = server.acceptedCount();
        for (const auto &forger : forgers)
            forger->send(ping, port);
        // Each round is read before the next is sent, so that none is lost waiting to be read.
        const QDeadlineTimer deadline(5000);
        while (server.acceptedCount() - accepted < qint64(forgers.size()) && !deadline.hasExpired())
            QCoreApplication::processEvents();
        ASSERT_EQ(server.acceptedCount() - accepted, qint64(forgers.size())) << "round " << round;
        clock.advance(100);
        local.send(msg("/vantrel/ping"));
        const std::optional<OSCMessage> pong = local.receive();
        ASSERT_TRUE(pong.has_value()) << "the sender here got no answer in round " << round;
        EXPECT_EQ(pong->address, u"/vantrel/pong");
    }
    QFile wmem(QStringLiteral("/proc/sys/net/core/wmem_default"));
    ASSERT_TRUE(wmem.open(QIODevice::ReadOnly));
    const qint64 room = wmem.readAll().trimmed().toLongLong();
    ASSERT_GT(room, 0);
    const qint64 waiting = listenerWaiting();
    ASSERT_GE(waiting, 0) << "the listener is not listed";
    // The check comes before each write, so one answer may pass the part.
    EXPECT_LE(waiting, room / 4 + 2048);
    EXPECT_GT(waiting, 0) << "nothing waited for the forged addresses: the check tried nothing";
}

} // namespace
