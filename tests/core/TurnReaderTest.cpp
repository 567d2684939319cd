// The one reader of what peers send: each turn of the event loop takes at most its share, whatever
// waits, and every reader of a peer's input in the source goes through it.
#include "core/TurnReader.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QNetworkDatagram>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>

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

// Turns the event loop once at a time until `taken()` reaches `total`, and gives the most taken in
// one turn; -1 when the rest never came.
qint64 largestTurn(const std::function<qint64()> &taken, qint64 total)
{
    qint64 largest = 0;
    for (int turn = 0; turn < 10'000 && taken() < total; ++turn) {
        const qint64 before = taken();
        QCoreApplication::processEvents();
        largest = std::max(largest, taken() - before);
    }
    return taken() == total ? largest : -1;
}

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

} // namespace

// Whatever waits, a turn takes one share of it: datagrams of a socket or a descriptor, bytes of a
// stream, connections of a listener, passes of a library's reading; the rest comes on the next turns.
TEST(TurnReader, EachTurnTakesAtMostItsShareAndTheRestOnTheNextTurns)
{
    qint64 taken = 0;

    QUdpSocket socket;
    socket.bind(thisComputer, 0);
    TurnReader::datagrams(socket, QStringLiteral("datagrams"), 4, -1,
                          [&](const QNetworkDatagram &) { ++taken; });
    sendDatagrams(socket.localPort(), 25);
    EXPECT_EQ(largestTurn([&] { return taken; }, 25), 4) << "datagrams of a socket";

    taken = 0;
    quint16 rawPort = 0;
    const int raw = boundDatagramSocket(rawPort);
    std::unique_ptr<TurnReader> rawReader(TurnReader::datagrams(raw, nullptr, QStringLiteral("raw"), 3, 64,
                                                                [&](const TurnReader::RawDatagram &datagram) {
                                                                    EXPECT_EQ(datagram.from, 0x7f000001u);
                                                                    ++taken;
                                                                }));
    sendDatagrams(rawPort, 25);
    EXPECT_EQ(largestTurn([&] { return taken; }, 25), 3) << "datagrams of a descriptor";
    rawReader.reset();
    ::close(raw);

    taken = 0;
    QTcpServer server;
    server.listen(thisComputer, 0);
    QTcpSocket client;
    client.connectToHost(thisComputer, server.serverPort());
    ASSERT_TRUE(server.waitForNewConnection(5000));
    QTcpSocket *accepted = server.nextPendingConnection();
    TurnReader::bytes(*accepted, 1000, [&](const QByteArray &bytes) {
        EXPECT_LE(bytes.size(), 1000);
        taken += bytes.size();
    });
    ASSERT_TRUE(client.waitForConnected(5000));
    client.write(QByteArray(25'000, 'x'));
    client.waitForBytesWritten(5000);
    EXPECT_EQ(largestTurn([&] { return taken; }, 25'000), 1000) << "bytes of a stream";

    taken = 0;
    QTcpServer listener;
    listener.listen(thisComputer, 0);
    std::vector<std::unique_ptr<QTcpSocket>> connections;
    TurnReader::connections(listener, QStringLiteral("connections"), 3, [&](QTcpSocket *connection) {
        connection->setParent(&listener);
        ++taken;
    });
    for (int i = 0; i < 10; ++i) {
        connections.push_back(std::make_unique<QTcpSocket>());
        connections.back()->connectToHost(thisComputer, listener.serverPort());
    }
    EXPECT_EQ(largestTurn([&] { return taken; }, 10), 3) << "connections of a listener";

    taken = 0;
    int pipe[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, pipe), 0);
    std::unique_ptr<TurnReader> notices(TurnReader::notices(pipe[1], nullptr, QStringLiteral("pipe"), 2, [&] {
        char byte = 0;
        if (::read(pipe[1], &byte, 1) != 1)
            return false;
        ++taken;
        return true;
    }));
    ASSERT_EQ(::write(pipe[0], QByteArray(25, 'x').constData(), 25), 25);
    EXPECT_EQ(largestTurn([&] { return taken; }, 25), 2) << "passes of a library's reading";
    notices.reset();
    ::close(pipe[0]);
    ::close(pipe[1]);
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

    QTcpServer server;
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
