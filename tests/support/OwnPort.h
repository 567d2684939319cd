#pragma once

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QList>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUdpSocket>

#include <optional>

#include <unistd.h>

// Ports for fixtures and servers under test. A port found free and let go can be taken by another
// program before the server binds it, so nothing here lets a port go: a server binds port 0 and
// says which it took, a process's port is read from what it holds, and code that must be given a
// number tries candidates until its own bind succeeds.
namespace TestSupport {

// What one try at starting a server on a given port came to.
enum class PortTry { started, taken, failed };

// Lowest port the system hands out to binds of port 0; candidates come from below it, so that no
// program binding port 0 meanwhile can be given one of them.
inline quint16 ephemeralFloor()
{
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (range.open(QIODevice::ReadOnly)) {
        const int low = QString::fromLatin1(range.readAll()).simplified().section(u' ', 0, 0).toInt();
        if (low > 12000)
            return quint16(low);
    }
    return 32768;
}

// A port for code under test that must be given a number and binds it itself: chosen at random
// below the ephemeral range, so that no bind of port 0, here or in any program beside this one, can
// be given it. Only another program that picked the same number could hold it; where the server
// says so, startOnOwnPort() moves on to another.
inline quint16 candidatePort()
{
    return quint16(QRandomGenerator::global()->bounded(quint32(10000), quint32(ephemeralFloor())));
}

// Starts a server that must be given a number: `start(port)` binds it and says whether it started,
// found the port taken (another program holds it; the next candidate is tried), or failed
// otherwise. The port it started on, or 0.
template <class Start>
quint16 startOnOwnPort(Start &&start)
{
    for (int attempt = 0; attempt < 64; ++attempt) {
        const quint16 port = candidatePort();
        switch (start(port)) {
        case PortTry::started:
            return port;
        case PortTry::taken:
            continue;
        case PortTry::failed:
            return 0;
        }
    }
    return 0;
}

// `server` listening on `address` at `port`, or why not: for fixtures that share one port across
// loopback addresses of their own, as decks do.
inline PortTry listenAt(QTcpServer &server, const QHostAddress &address, quint16 port)
{
    server.close();
    if (server.listen(address, port))
        return PortTry::started;
    return server.serverError() == QAbstractSocket::AddressInUseError ? PortTry::taken : PortTry::failed;
}

// The sockets that hold ports until the program ends. They are never freed on purpose, since a port
// must stay ours for as long as anything may still be sent there; the list is never freed either,
// so that they stay reachable and the leak checker takes them for held, not lost.
inline QList<QAbstractSocket *> &portsHeld()
{
    static auto *held = new QList<QAbstractSocket *>;
    return *held;
}

// A TCP port on `address` that nothing listens on, held until the program ends: a connection to it
// is refused at once, and no other program can bind it meanwhile.
inline quint16 closedPort(const QHostAddress &address = QHostAddress(QHostAddress::LocalHost))
{
    auto *held = new QTcpSocket;
    portsHeld().append(held);
    held->bind(address, 0, QAbstractSocket::DontShareAddress);
    return held->localPort();
}

// A UDP port on `address` held until the program ends and never read: what is sent there is heard
// by no one, and no other program can bind it meanwhile.
inline quint16 deafPort(const QHostAddress &address = QHostAddress(QHostAddress::LocalHost))
{
    auto *held = new QUdpSocket;
    portsHeld().append(held);
    held->bind(address, 0, QAbstractSocket::DontShareAddress);
    return held->localPort();
}

// The port a running process listens on (TCP) or is bound to (UDP), from the sockets it holds, for
// servers started on port 0 that do not say which they took. nullopt until it holds one.
inline std::optional<quint16> processPort(qint64 pid, bool tcp)
{
    QSet<QString> inodes;
    const QByteArray fds = QStringLiteral("/proc/%1/fd/").arg(pid).toLatin1();
    for (const QString &fd : QDir(QString::fromLatin1(fds)).entryList(QDir::System | QDir::NoDotAndDotDot)) {
        char link[64] = {};
        const ssize_t length = ::readlink(QByteArray(fds + fd.toLatin1()).constData(), link, sizeof link - 1);
        const QByteArray target(link, length > 0 ? int(length) : 0);
        if (target.startsWith("socket:["))
            inodes.insert(QString::fromLatin1(target.mid(8).chopped(1)));
    }
    const QString kind = tcp ? QStringLiteral("tcp") : QStringLiteral("udp");
    for (const QString &table : {kind, QString(kind + u'6')}) {
        QFile file(QStringLiteral("/proc/%1/net/").arg(pid) + table);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        file.readLine(); // the column heads
        while (!file.atEnd()) {
            const QStringList fields = QString::fromLatin1(file.readLine()).simplified().split(u' ');
            // local address:port, state (0A is listening), ..., inode
            if (fields.size() < 10 || !inodes.contains(fields[9]) || (tcp && fields[3] != u"0A"))
                continue;
            return quint16(fields[1].section(u':', -1).toUInt(nullptr, 16));
        }
    }
    return std::nullopt;
}

// The port a process just started takes, once its sockets show it; nullopt if it stops first. On
// a busy machine a program may take seconds to start, so the wait is long: it ends as soon as the
// port shows.
inline std::optional<quint16> awaitProcessPort(const QProcess &process, bool tcp, int timeoutMs = 60000)
{
    std::optional<quint16> port;
    (void)QTest::qWaitFor(
        [&] {
            port = processPort(process.processId(), tcp);
            return port || process.state() == QProcess::NotRunning;
        },
        timeoutMs);
    return port;
}

} // namespace TestSupport
