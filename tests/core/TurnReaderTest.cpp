// The one reader of what peers send: each turn of the event loop takes at most its share, whatever
// waits, and every reader of a peer's input in the source goes through it.
#include "core/TurnReader.h"

#include "core/BoundedListener.h"
#include "core/Clock.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QMetaEnum>
#include <QNetworkDatagram>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUdpSocket>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>

namespace {

const QHostAddress thisComputer(QHostAddress::LocalHost);

// A UDP descriptor bound to a thisComputer port of its own.
int boundDatagramSocket(quint16 &port)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr *>(&address), length);
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

void sendDatagrams(quint16 port, int count)
{
    QUdpSocket sender;
    for (int i = 0; i < count; ++i)
        sender.writeDatagram(QByteArray(8, char('a' + i % 26)), thisComputer, port);
}

// A clock whose work time moves only when a take says it has spent time, and runs nothing as it
// moves.
class WorkClock final : public ClockSource {
public:
    QDateTime now() const override { return QDateTime::fromMSecsSinceEpoch(0, Qt::UTC); }
    qint64 monotonicMs() const override { return 0; }
    qint64 workMs() const override { return spentMs_; }
    void spend(qint64 ms) { spentMs_ += ms; }

private:
    qint64 spentMs_ = 0;
};

// Counts what each turn of a reader takes. A turn ends when the event loop comes back to what was
// posted while the turn ran, so two turns that one pass of the loop runs are told apart.
class TurnCounter {
public:
    void took(qint64 items)
    {
        if (!inTurn_) {
            inTurn_ = true;
            thisTurn_ = 0;
            QMetaObject::invokeMethod(
                &context_, [this] { inTurn_ = false; }, Qt::QueuedConnection);
        }
        total_ += items;
        thisTurn_ += items;
        largest_ = std::max(largest_, thisTurn_);
    }

    // Runs the event loop until `total` items are taken, and gives the most taken in one turn;
    // -1 when the rest never came.
    qint64 largestTurn(qint64 total)
    {
        for (int pass = 0; pass < 10'000 && total_ < total; ++pass)
            QCoreApplication::processEvents();
        return total_ == total ? largest_ : -1;
    }

private:
    QObject context_;
    bool inTurn_ = false;
    qint64 total_ = 0;
    qint64 thisTurn_ = 0;
    qint64 largest_ = 0;
};

// The source files under src/, each without its comments and the contents of its string literals.
struct Source {
    QString path;
    QString code;
};

QString withoutCommentsAndLiterals(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*")"),
                                            QRegularExpression::DotMatchesEverythingOption);
    QString code = text;
    code.replace(pattern, QStringLiteral(" "));
    return code;
}

QList<Source> sources()
{
    QList<Source> found;
    const QDir root(QStringLiteral(VANTREL_SOURCE_DIR));
    QDirIterator it(root.filePath(QStringLiteral("src")), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            found.append({root.relativeFilePath(file.fileName()),
                          withoutCommentsAndLiterals(QString::fromUtf8(file.readAll()))});
    }
    return found;
}

// The count of each kind a turn may take, or the most it took.
struct Shares {
    qint64 datagrams = 0;
    qint64 raw = 0;
    qint64 bytes = 0;
    qint64 connections = 0;
    qint64 notices = 0;
    bool operator==(const Shares &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Shares &shares)
{
    return out << "datagrams " << shares.datagrams << ", raw " << shares.raw << ", bytes " << shares.bytes
               << ", connections " << shares.connections << ", notices " << shares.notices;
}

// A reader of each kind with `perTurn` as its counts, sent many times its share: datagrams of a
// socket and of a descriptor, bytes of a stream, connections of a listener, passes of a library's
// reading. `eachTake` runs on every item (a read, for bytes) taken. Gives the most each took in
// one turn.
Shares largestTurns(const Shares &perTurn, const std::function<void()> &eachTake)
{
    Shares largest;
    auto counter = std::make_unique<TurnCounter>();
    const auto took = [&](qint64 items) {
        counter->took(items);
        eachTake();
    };

    QUdpSocket socket;
    socket.bind(thisComputer, 0);
    TurnReader::datagrams(socket, QStringLiteral("datagrams"), int(perTurn.datagrams), -1,
                          [&](const QNetworkDatagram &) { took(1); });
    sendDatagrams(socket.localPort(), 25);
    largest.datagrams = counter->largestTurn(25);

    counter = std::make_unique<TurnCounter>();
    quint16 rawPort = 0;
    const int raw = boundDatagramSocket(rawPort);
    std::unique_ptr<TurnReader> rawReader(TurnReader::datagrams(raw, nullptr, QStringLiteral("raw"),
                                                                int(perTurn.raw), 64,
                                                                [&](const TurnReader::RawDatagram &datagram) {
                                                                    EXPECT_EQ(datagram.from, 0x7f000001u);
                                                                    took(1);
                                                                }));
    sendDatagrams(rawPort, 25);
    largest.raw = counter->largestTurn(25);
    rawReader.reset();
    ::close(raw);

    counter = std::make_unique<TurnCounter>();
    const qint64 streamed = 25 * perTurn.bytes;
    QTcpServer server;
    server.listen(thisComputer, 0);
    QTcpSocket client;
    client.connectToHost(thisComputer, server.serverPort());
    EXPECT_TRUE(server.waitForNewConnection(5000));
    QTcpSocket *accepted = server.nextPendingConnection();
    TurnReader::bytes(*accepted, perTurn.bytes, [&](const QByteArray &bytes) {
        EXPECT_LE(bytes.size(), perTurn.bytes);
        took(bytes.size());
    });
    EXPECT_TRUE(client.waitForConnected(5000));
    client.write(QByteArray(streamed, 'x'));
    client.waitForBytesWritten(5000);
    largest.bytes = counter->largestTurn(streamed);

    counter = std::make_unique<TurnCounter>();
    BoundedListener listener(64);
    listener.listen(thisComputer, 0);
    std::vector<std::unique_ptr<QTcpSocket>> connections;
    TurnReader::connections(listener, QStringLiteral("connections"), int(perTurn.connections),
                            [&](QTcpSocket *connection) {
                                connection->setParent(&listener);
                                took(1);
                            });
    const qint64 connecting = 3 * perTurn.connections + 1;
    for (int i = 0; i < connecting; ++i) {
        connections.push_back(std::make_unique<QTcpSocket>());
        connections.back()->connectToHost(thisComputer, listener.serverPort());
    }
    largest.connections = counter->largestTurn(connecting);

    counter = std::make_unique<TurnCounter>();
    int pipe[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, pipe), 0);
    std::unique_ptr<TurnReader> notices(
        TurnReader::notices(pipe[1], nullptr, QStringLiteral("pipe"), int(perTurn.notices), [&] {
            char byte = 0;
            if (::read(pipe[1], &byte, 1) != 1)
                return false;
            took(1);
            return true;
        }));
    EXPECT_EQ(::write(pipe[0], QByteArray(25, 'x').constData(), 25), 25);
    largest.notices = counter->largestTurn(25);
    notices.reset();
    ::close(pipe[0]);
    ::close(pipe[1]);
    return largest;
}

} // namespace

// Whatever waits, a turn takes one share of it and the rest comes on the next turns. The clock
// stands still, so that only the count ends a turn however busy the machine.
TEST(TurnReader, EachTurnTakesAtMostItsShareAndTheRestOnTheNextTurns)
{
    WorkClock clock;
    Clock::install(&clock);
    const Shares perTurn{4, 3, 1000, 3, 2};
    EXPECT_EQ(largestTurns(perTurn, [] {}), perTurn);
    Clock::install(nullptr);
}

// Work that keeps a turn busy ends it before its count, on every kind of reader: a take that costs
// a millisecond (as a bundle of routes does on a slow machine) leaves the rest to the next turns
// once the turn has spent its time, and nothing is lost.
TEST(TurnReader, ATurnEndsOnceItsWorkHasTakenItsTime)
{
    WorkClock clock;
    Clock::install(&clock);
    // Bytes are read in one piece a share, whatever it costs.
    const Shares perTurn{16, 16, 1000, 16, 16};
    const qint64 items = TurnReader::workPerTurnMs;
    const Shares timed{items, items, 1000, items, items};
    EXPECT_EQ(largestTurns(perTurn, [&] { clock.spend(1); }), timed);
    Clock::install(nullptr);
}

// The readers of one thread share a pass of its event loop: once the first has spent a turn's
// time, the second, noticed on the same pass, waits for the next one, and nothing is lost.
TEST(TurnReader, TheReadersOfAThreadShareAPassOfItsLoop)
{
    WorkClock clock;
    Clock::install(&clock);
    TurnCounter counter;
    QUdpSocket first;
    QUdpSocket second;
    for (QUdpSocket *socket : {&first, &second}) {
        socket->bind(thisComputer, 0);
        TurnReader::datagrams(*socket, QStringLiteral("shared"), 16, -1, [&](const QNetworkDatagram &) {
            counter.took(1);
            clock.spend(1);
        });
    }
    sendDatagrams(first.localPort(), 8);
    sendDatagrams(second.localPort(), 8);
    // Both sockets have told of what waits before either is read.
    QTest::qWait(20);
    EXPECT_EQ(counter.largestTurn(16), TurnReader::workPerTurnMs);
    Clock::install(nullptr);
}

// A reader woken first on every pass and spending it (a library reading on while its socket stays
// readable) beside a reader of every kind, whatever wakes it (a notifier, a socket's announcement
// delivered later, what a listener accepted): each of the others is served on the pass after the
// one it was noticed on, before the busy reader takes a second share. The busy reader is made last,
// so that its notifier is the last the loop wakes, and the clock moves only as its takes spend it.
TEST(TurnReader, EveryReaderIsServedWithinAPassOfABusyOne)
{
    WorkClock clock;
    Clock::install(&clock);
    qint64 busyTakes = 0;
    struct Served {
        TurnReader::Kind kind;
        const char *how;
        qint64 afterBusyTakes = -1;
    };
    std::vector<std::unique_ptr<Served>> served;
    const auto tried = [&](TurnReader::Kind kind, const char *how) {
        served.push_back(std::make_unique<Served>(Served{kind, how}));
        return [&busyTakes, at = served.back().get()] {
            if (at->afterBusyTakes < 0)
                at->afterBusyTakes = busyTakes;
        };
    };

    QUdpSocket datagrams;
    datagrams.bind(thisComputer, 0);
    TurnReader::datagrams(
        datagrams, QStringLiteral("datagrams"), 4, -1,
        [took = tried(TurnReader::Kind::datagrams, "socket")](const QNetworkDatagram &) { took(); });
    sendDatagrams(datagrams.localPort(), 1);

    quint16 rawPort = 0;
    const int raw = boundDatagramSocket(rawPort);
    std::unique_ptr<TurnReader> rawReader(
        TurnReader::datagrams(raw, nullptr, QStringLiteral("raw"), 4, 64,
                              [took = tried(TurnReader::Kind::datagrams, "descriptor")](
                                  const TurnReader::RawDatagram &) { took(); }));
    sendDatagrams(rawPort, 1);

    QTcpServer streams;
    streams.listen(thisComputer, 0);
    QTcpSocket client;
    client.connectToHost(thisComputer, streams.serverPort());
    ASSERT_TRUE(streams.waitForNewConnection(5000));
    ASSERT_TRUE(client.waitForConnected(5000));
    TurnReader::bytes(*streams.nextPendingConnection(), 64,
                      [took = tried(TurnReader::Kind::bytes, "stream")](const QByteArray &) { took(); });
    client.write("bytes");
    ASSERT_TRUE(client.waitForBytesWritten(5000));

    BoundedListener listener(64);
    listener.listen(thisComputer, 0);
    TurnReader::connections(
        listener, QStringLiteral("connections"), 4,
        [took = tried(TurnReader::Kind::connections, "listener")](QTcpSocket *connection) {
            connection->deleteLater();
            took();
        });
    const int caller = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(listener.serverPort());
    ASSERT_EQ(::connect(caller, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);

    int quiet[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, quiet), 0);
    std::unique_ptr<TurnReader> notices(
        TurnReader::notices(quiet[1], nullptr, QStringLiteral("notices"), 4,
                            [&, took = tried(TurnReader::Kind::notices, "pipe")] {
                                char byte = 0;
                                if (::read(quiet[1], &byte, 1) != 1)
                                    return false;
                                took();
                                return true;
                            }));
    ASSERT_EQ(::write(quiet[0], "n", 1), 1);

    // Never drained: every take finds more, and each costs a millisecond.
    int busy[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, busy), 0);
    ASSERT_EQ(::write(busy[0], "b", 1), 1);
    std::unique_ptr<TurnReader> busyReader(
        TurnReader::notices(busy[1], nullptr, QStringLiteral("busy"), 1000, [&] {
            ++busyTakes;
            clock.spend(1);
            return true;
        }));

    const auto allServed = [&] {
        return std::all_of(served.begin(), served.end(),
                           [](const std::unique_ptr<Served> &reader) { return reader->afterBusyTakes >= 0; });
    };
    for (int pass = 0; pass < 500 && !allServed(); ++pass)
        QCoreApplication::processEvents();
    for (const std::unique_ptr<Served> &reader : served) {
        EXPECT_GE(reader->afterBusyTakes, 0) << reader->how << " never served";
        EXPECT_LE(reader->afterBusyTakes, TurnReader::workPerTurnMs)
            << reader->how << " waited more than the busy reader's one share";
    }
    const QMetaEnum kinds = QMetaEnum::fromType<TurnReader::Kind>();
    for (int index = 0; index < kinds.keyCount(); ++index) {
        const auto kind = TurnReader::Kind(kinds.value(index));
        EXPECT_TRUE(
            std::any_of(served.begin(), served.end(),
                        [kind](const std::unique_ptr<Served> &reader) { return reader->kind == kind; }))
            << "no reader of kind " << kinds.key(index) << " is tried beside the busy one";
    }
    busyReader.reset();
    notices.reset();
    rawReader.reset();
    for (const int descriptor : {busy[0], busy[1], quiet[0], quiet[1], caller, raw})
        ::close(descriptor);
    Clock::install(nullptr);
}

// A socket's owner may end it from what it is handed: nothing more is read and nothing is touched.
TEST(TurnReader, ATakeMayEndItsSocket)
{
    auto *socket = new QUdpSocket;
    socket->bind(thisComputer, 0);
    int taken = 0;
    TurnReader::datagrams(*socket, QStringLiteral("ends"), 8, -1, [&](const QNetworkDatagram &) {
        ++taken;
        delete socket;
    });
    sendDatagrams(socket->localPort(), 5);
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(taken, 1);
}

// Connections flooding a listener while the readers beside it on its thread spend every pass of
// the loop, so that they wait many passes for their turn: each holds at most the listener's bound,
// waiting to be taken or taken and not yet read, however much its peer sends, and the kernel keeps
// no more than that for it either. Counted in bytes, as the peers send as fast as their sockets
// take it.
TEST(TurnReader, ConnectionsReadNoMoreThanTheirListenersBoundWhileTheyWait)
{
    WorkClock clock;
    Clock::install(&clock);
    constexpr qint64 bound = 4096;
    constexpr int flooding = 16;
    BoundedListener listener(bound);
    ASSERT_TRUE(listener.listen(thisComputer, 0));
    QSet<QTcpSocket *> taken;
    TurnReader::connections(listener, QStringLiteral("flooded"), flooding,
                            [&](QTcpSocket *connection) { taken.insert(connection); });
    // Never drained: each take spends a whole pass, and they are in line before the listener, so
    // that it waits behind all of them.
    std::vector<int> busy;
    std::vector<std::unique_ptr<TurnReader>> busyReaders;
    for (int i = 0; i < 20; ++i) {
        int pair[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, pair), 0);
        ASSERT_EQ(::write(pair[0], "b", 1), 1);
        busy.insert(busy.end(), {pair[0], pair[1]});
        busyReaders.emplace_back(TurnReader::notices(pair[1], nullptr, QStringLiteral("busy"), 1000, [&] {
            clock.spend(TurnReader::workPerTurnMs);
            return true;
        }));
    }
    for (int pass = 0; pass < 5; ++pass)
        QCoreApplication::processEvents();

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(listener.serverPort());
    std::vector<int> peers;
    for (int i = 0; i < flooding; ++i) {
        peers.push_back(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        ASSERT_EQ(::connect(peers.back(), reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    }
    const QByteArray junk(65'536, 'j');
    qint64 sent = 0;
    qint64 mostWaiting = 0;
    qint64 mostTaken = 0;
    int largestKernelBuffer = 0;
    for (int pass = 0; pass < 200; ++pass) {
        for (const int peer : peers) {
            const ssize_t written =
                ::send(peer, junk.constData(), size_t(junk.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
            sent += std::max<ssize_t>(written, 0);
        }
        QCoreApplication::processEvents();
        for (QTcpSocket *connection : listener.findChildren<QTcpSocket *>()) {
            qint64 &most = taken.contains(connection) ? mostTaken : mostWaiting;
            most = std::max(most, connection->bytesAvailable());
            int size = 0;
            socklen_t length = sizeof size;
            ::getsockopt(int(connection->socketDescriptor()), SOL_SOCKET, SO_RCVBUF, &size, &length);
            largestKernelBuffer = std::max(largestKernelBuffer, size);
        }
    }
    EXPECT_GT(mostWaiting, 0) << "no connection waited with bytes read";
    EXPECT_LE(mostWaiting, bound) << "a waiting connection read past its bound";
    EXPECT_EQ(taken.size(), flooding);
    EXPECT_LE(mostTaken, bound);
    // The kernel doubles what it is asked to keep, for its own bookkeeping.
    EXPECT_LE(largestKernelBuffer, 2 * bound);
    EXPECT_GT(sent, 4 * flooding * bound) << "the peers sent no more than the connections may hold";
    busyReaders.clear();
    for (const int descriptor : peers)
        ::close(descriptor);
    for (const int descriptor : busy)
        ::close(descriptor);
    Clock::install(nullptr);
}

// A stream held back because its receiver is full takes nothing until it is resumed; what came
// with a connection is taken on the next turn without any new notice.
TEST(TurnReader, AHeldStreamWaitsToBeResumed)
{
    QTcpServer server;
    server.listen(thisComputer, 0);
    QTcpSocket client;
    client.connectToHost(thisComputer, server.serverPort());
    ASSERT_TRUE(server.waitForNewConnection(5000));
    QTcpSocket *accepted = server.nextPendingConnection();
    ASSERT_TRUE(client.waitForConnected(5000));
    client.write("hello");
    client.waitForBytesWritten(5000);
    ASSERT_TRUE(accepted->waitForReadyRead(5000));

    QByteArray taken;
    bool full = true;
    TurnReader *reader = TurnReader::bytes(*accepted, 64, [&](const QByteArray &bytes) { taken += bytes; });
    reader->holdWhile([&] { return full; });
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents();
    EXPECT_TRUE(taken.isEmpty());
    EXPECT_TRUE(reader->hasMore());
    full = false;
    reader->resume();
    EXPECT_EQ(taken, "hello");
    EXPECT_FALSE(reader->hasMore());
}

// Sockets anyone may send to are listed while they live, with their address; a socket connected to
// one peer, a client's stream and a descriptor of another family are not.
TEST(TurnReader, ListsTheSocketsAnyoneMaySendTo)
{
    const auto listed = [](const QString &name) {
        for (const TurnReader::Listener &listener : TurnReader::listeners()) {
            if (listener.name == name)
                return std::optional(listener);
        }
        return std::optional<TurnReader::Listener>();
    };
    auto bound = std::make_unique<QUdpSocket>();
    bound->bind(thisComputer, 0);
    TurnReader::datagrams(*bound, QStringLiteral("bound"), 1, -1, [](const QNetworkDatagram &) {});
    ASSERT_TRUE(listed(QStringLiteral("bound")));
    EXPECT_EQ(listed(QStringLiteral("bound"))->port, bound->localPort());
    EXPECT_EQ(listed(QStringLiteral("bound"))->address, thisComputer);
    EXPECT_EQ(listed(QStringLiteral("bound"))->kind, TurnReader::Kind::datagrams);
    bound->connectToHost(thisComputer, 9);
    EXPECT_FALSE(listed(QStringLiteral("bound"))) << "connected to one peer";

    BoundedListener server(64);
    server.listen(thisComputer, 0);
    TurnReader::connections(server, QStringLiteral("server"), 1, [](QTcpSocket *) {});
    ASSERT_TRUE(listed(QStringLiteral("server")));
    EXPECT_EQ(listed(QStringLiteral("server"))->port, server.serverPort());
    EXPECT_EQ(listed(QStringLiteral("server"))->kind, TurnReader::Kind::connections);

    quint16 port = 0;
    const int raw = boundDatagramSocket(port);
    auto rawReader = std::unique_ptr<TurnReader>(TurnReader::datagrams(
        raw, nullptr, QStringLiteral("raw"), 1, 8, [](const TurnReader::RawDatagram &) {}));
    ASSERT_TRUE(listed(QStringLiteral("raw")));
    EXPECT_EQ(listed(QStringLiteral("raw"))->port, port);
    rawReader.reset();
    ::close(raw);
    EXPECT_FALSE(listed(QStringLiteral("raw"))) << "gone with its reader";

    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    auto local = std::unique_ptr<TurnReader>(
        TurnReader::notices(pair[0], nullptr, QStringLiteral("local"), 1, [] { return false; }));
    EXPECT_FALSE(listed(QStringLiteral("local")));
    local.reset();
    ::close(pair[0]);
    ::close(pair[1]);
    bound.reset();
}

// Control messages as recvmsg returns them: an IP_TTL record, then IP_PKTINFO.
struct ControlBuffer {
    alignas(cmsghdr) unsigned char bytes[CMSG_SPACE(sizeof(int)) + CMSG_SPACE(sizeof(in_pktinfo))] = {};

    ControlBuffer()
    {
        auto *ttl = reinterpret_cast<cmsghdr *>(bytes);
        ttl->cmsg_level = IPPROTO_IP;
        ttl->cmsg_type = IP_TTL;
        ttl->cmsg_len = CMSG_LEN(sizeof(int));
        auto *info = reinterpret_cast<cmsghdr *>(bytes + CMSG_SPACE(sizeof(int)));
        info->cmsg_level = IPPROTO_IP;
        info->cmsg_type = IP_PKTINFO;
        info->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
        in_pktinfo packet{};
        packet.ipi_addr.s_addr = htonl(0xFFFFFFFFu);
        packet.ipi_spec_dst.s_addr = htonl(0x0A000001u);
        std::memcpy(CMSG_DATA(info), &packet, sizeof packet);
    }
};

TEST(TurnReader, ADatagramsDestinationIsReadWithinItsControlMessages)
{
    ControlBuffer control;
    EXPECT_EQ(TurnReader::packetDestination(control.bytes, sizeof control.bytes), 0xFFFFFFFFu);
    EXPECT_EQ(TurnReader::packetDestination(control.bytes,
                                            CMSG_SPACE(sizeof(int)) + CMSG_LEN(sizeof(in_pktinfo)) - 1),
              std::nullopt)
        << "a cut record is not read";
    EXPECT_EQ(TurnReader::packetDestination(control.bytes, CMSG_SPACE(sizeof(int))), std::nullopt);
    EXPECT_EQ(TurnReader::packetDestination(control.bytes, 0), std::nullopt);
    reinterpret_cast<cmsghdr *>(control.bytes)->cmsg_len = 4096;
    EXPECT_EQ(TurnReader::packetDestination(control.bytes, sizeof control.bytes), std::nullopt)
        << "a record longer than what was returned ends the walk";
}

// No source file arms, drains or reads a socket itself: whatever a peer sends is read through the
// reader above, a share a turn. Reads that block are allowed only on threads of their own, each
// file named here with the thread it runs on; a name here whose file no longer reads fails too.
TEST(TurnReader, EveryReaderOfAPeerGoesThroughIt)
{
    const QHash<QString, QString> blockingReaders = {
        {QStringLiteral("src/offload/ClipCopy.cpp"), QStringLiteral("the offload engine's thread")},
        {QStringLiteral("src/offload/transfer/FTPClient.cpp"), QStringLiteral("the offload engine's thread")},
        {QStringLiteral("src/offload/transfer/FTPDestination.cpp"),
         QStringLiteral("the offload engine's thread")},
        {QStringLiteral("src/offload/transfer/FTPControlProbe.cpp"),
         QStringLiteral("the offload engine's thread")},
        {QStringLiteral("src/offload/transfer/GioShareMounter.cpp"),
         QStringLiteral("the offload engine's thread, reading a helper process")},
        {QStringLiteral("src/erase/HyperDeckFormatterSession.cpp"),
         QStringLiteral("the erase runner's threads")},
        {QStringLiteral("src/drivers/camera/panel/SonyControllerDiscovery.cpp"),
         QStringLiteral("the discovery sweep's pool thread")},
        // Takes nothing: a bounded look, inside the HTTP reader's own notice, at a head waiting.
        {QStringLiteral("src/core/HttpHead.cpp"), QStringLiteral("the HTTP intake's notices, peeking")},
    };
    static const QRegularExpression reads(QStringLiteral(
        R"(\breadyRead\b|\bnewConnection\b|\bpendingConnectionAvailable\b|QSocketNotifier::Read\b|)"
        R"(\bhasPendingDatagrams\b|\breceiveDatagram\b|\breadDatagram\b|\bnextPendingConnection\b|)"
        R"(\bhasPendingConnections\b|\bbytesAvailable\b|\bwaitForReadyRead\b|::recv(?:from|msg|mmsg)?\s*\()"));
    QStringList unbounded;
    QSet<QString> blockingSeen;
    const QList<Source> files = sources();
    ASSERT_GT(files.size(), 100) << "the source folder was not found";
    for (const Source &source : files) {
        if (source.path.startsWith(u"src/core/TurnReader."))
            continue;
        for (auto match = reads.globalMatch(source.code); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            if (blockingReaders.contains(source.path)) {
                blockingSeen.insert(source.path);
                continue;
            }
            unbounded << source.path + u':' +
                    QString::number(source.code.left(found.capturedStart()).count(u'\n') + 1) + u' ' +
                    found.captured();
        }
    }
    EXPECT_TRUE(unbounded.isEmpty()) << "reads outside TurnReader:\n" << qPrintable(unbounded.join(u'\n'));
    for (auto entry = blockingReaders.cbegin(); entry != blockingReaders.cend(); ++entry)
        EXPECT_TRUE(blockingSeen.contains(entry.key()))
            << qPrintable(entry.key()) << " reads nothing any more";
}

// Every listener of the program is a BoundedListener: no other file opens a server of any kind or
// listens on a descriptor of its own, so that a listener added later bounds what its waiting
// connections read too.
TEST(TurnReader, EveryListenerIsBounded)
{
    static const QRegularExpression opens(
        QStringLiteral(R"(\bQ\w*Server\b|(?<![\w>.])::(?:listen|accept4?)\s*\()"));
    QStringList unbounded;
    const QList<Source> files = sources();
    ASSERT_GT(files.size(), 100) << "the source folder was not found";
    for (const Source &source : files) {
        if (source.path.startsWith(u"src/core/BoundedListener."))
            continue;
        for (auto match = opens.globalMatch(source.code); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            unbounded << source.path + u':' +
                    QString::number(source.code.left(found.capturedStart()).count(u'\n') + 1) + u' ' +
                    found.captured();
        }
    }
    EXPECT_TRUE(unbounded.isEmpty()) << "listeners that are no BoundedListener:\n"
                                     << qPrintable(unbounded.join(u'\n'));
}
