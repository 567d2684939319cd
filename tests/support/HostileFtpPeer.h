#pragma once

#include "support/PeerThread.h"

#include "core/Clock.h"
#include "offload/transfer/FTPClient.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <thread>
#include <utility>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

// A clock a test moves from any thread: a peer's thread moves it as it sends, while the client
// under test reads it on its own.
class SteppedClock final : public ClockSource {
public:
    QDateTime now() const override { return QDateTime::fromMSecsSinceEpoch(1'800'000'000'000 + ms_.load()); }
    qint64 monotonicMs() const override { return ms_.load(); }
    void advance(qint64 ms) { ms_ += ms; }

private:
    std::atomic<qint64> ms_{0};
};

// A deck's FTP server that misbehaves on purpose, in the test's own process: it takes any login,
// answers PASV, LIST, MDTM, REST, RETR and QUIT, one client at a time, and leaves each listing,
// each MDTM reply and the bytes of each copy to the test, which may send names of any length, a
// listing or a clip without end, or one byte at a time. `sent` counts the listing and clip bytes
// the client took before it hung up. The greeting, the text after a PASV reply's address and the
// answer to any command (`answers`, which returns false to leave a command to the deck) are the
// test's too, so that every reply can take the most a client reads.
class HostileFtpPeer {
public:
    // Sends bytes to the client; false once it has gone.
    using Send = std::function<bool(QByteArrayView)>;
    std::function<void(const QString &path, const Send &send)> listing = [](const QString &, const Send &) {};
    // Writes the whole MDTM reply, line break included.
    std::function<void(const QString &path, const Send &send)> modified =
        [](const QString &, const Send &send) { send("213 20261216211300\r\n"); };
    // Sends a clip's bytes from `offset` on its data connection; the deck closes it afterwards.
    std::function<void(const QString &path, qint64 offset, const Send &send)> retrieve =
        [](const QString &, qint64, const Send &) {};
    std::function<bool(const QString &verb, const QString &argument, const Send &reply)> answers =
        [](const QString &, const QString &, const Send &) { return false; };
    QByteArray greeting = "220 Hostile deck ready.\r\n";
    QByteArray passiveTail = ".";
    std::atomic<qint64> sent{0};

    HostileFtpPeer()
    {
        listener_ = listenOn(port_);
        thread_ = std::thread([this] {
            runAsAPeer();
            serve();
        });
    }
    ~HostileFtpPeer()
    {
        stopping_ = true;
        for (const std::atomic<int> *fd : {&listener_, &control_, &passive_, &data_}) {
            if (const int open = fd->load(); open >= 0)
                ::shutdown(open, SHUT_RDWR);
        }
        thread_.join();
        ::close(listener_);
    }
    int port() const { return port_; }

    // One listing line of a file or a folder as the decks' servers write it.
    static QByteArray line(const QByteArray &name, qint64 size, bool folder = false)
    {
        return (folder ? "drwxr-xr-x" : "-rw-r--r--") + QByteArray(" 1 deck deck ") +
            QByteArray::number(size) + " Dec 16 21:13 " + name + "\r\n";
    }

    // A reply of `code` as large as a client reads: lines as long as a line may be (the CR before
    // each LF counts toward it), the last one ending the reply. `over` bytes more make it too large.
    static QByteArray largestReply(QByteArrayView code, qsizetype over = 0)
    {
        const qsizetype longest = FTPClient::maxLine - 1;
        QByteArray reply;
        qsizetype left = FTPClient::maxReply;
        for (int i = 0; left > FTPClient::maxLine; ++i, left -= FTPClient::maxLine)
            reply +=
                QByteArray(code.toByteArray() + '-' + QByteArray(longest - 4, char('a' + i % 26)) + "\r\n");
        return QByteArray(reply + code.toByteArray() + ' ' + QByteArray(left - 5 + over, 'z') + "\r\n");
    }
    // What follows a PASV reply's address so that the line is as long as a line may be.
    static QByteArray longestPassiveTail()
    {
        return QByteArray(
            FTPClient::maxLine - 1 - int(sizeof "227 Entering Passive Mode (127,0,0,1,255,255)"), ' ');
    }

private:
    static int listenOn(int &port)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(fd, 4);
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
        port = ntohs(address.sin_port);
        return fd;
    }

    // Bytes go out as written, not held back for the client's acknowledgement: a trickle
    // arrives byte by byte.
    static void sendAtOnce(int fd)
    {
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }

    static bool sendTo(int fd, QByteArrayView bytes)
    {
        return fd >= 0 && ::send(fd, bytes.data(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    }

    void serve()
    {
        while (!stopping_) {
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                return;
            sendAtOnce(client);
            control_ = client;
            converse(client);
            control_ = -1;
            closeData();
            ::close(client);
        }
    }

    void converse(int client)
    {
        const Send reply = [client](QByteArrayView bytes) { return sendTo(client, bytes); };
        reply(greeting);
        QByteArray pending;
        char buffer[65536];
        for (;;) {
            const qsizetype end = pending.indexOf("\r\n");
            if (end < 0) {
                const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
                if (got <= 0)
                    return;
                pending.append(buffer, got);
                continue;
            }
            const QString command = QString::fromUtf8(pending.first(end));
            pending.remove(0, end + 2);
            if (!answer(command, reply))
                return;
        }
    }

    bool answer(const QString &command, const Send &reply)
    {
        const QString verb = command.section(u' ', 0, 0).toUpper();
        const QString argument = command.section(u' ', 1);
        if (answers(verb, argument, reply))
            return verb != u"QUIT";
        if (verb == u"USER")
            return reply("230 Logged in.\r\n");
        if (verb == u"PASV") {
            closeData();
            int port = 0;
            passive_ = listenOn(port);
            const QByteArray address = QStringLiteral("227 Entering Passive Mode (127,0,0,1,%1,%2)")
                                           .arg(port / 256)
                                           .arg(port % 256)
                                           .toUtf8();
            return reply(QByteArray(address + passiveTail + "\r\n"));
        }
        if (verb == u"LIST" || verb == u"RETR") {
            reply("150 Here it comes.\r\n");
            data_ = ::accept4(passive_, nullptr, nullptr, SOCK_CLOEXEC);
            const int data = data_;
            sendAtOnce(data);
            const Send send = [this, data](QByteArrayView bytes) {
                const bool taken = sendTo(data, bytes);
                sent += taken ? bytes.size() : 0;
                return taken;
            };
            if (verb == u"LIST")
                listing(argument, send);
            else
                retrieve(argument, std::exchange(offset_, 0), send);
            closeData();
            return reply("226 Done.\r\n");
        }
        if (verb == u"REST") {
            offset_ = argument.toLongLong();
            return reply("350 Restarting.\r\n");
        }
        if (verb == u"MDTM") {
            modified(argument, reply);
            return true;
        }
        if (verb == u"QUIT") {
            reply("221 Bye.\r\n");
            return false;
        }
        return reply("200 Fine.\r\n");
    }

    void closeData()
    {
        for (std::atomic<int> *fd : {&data_, &passive_}) {
            if (const int open = fd->exchange(-1); open >= 0)
                ::close(open);
        }
    }

    int port_ = 0;
    qint64 offset_ = 0; // of the next RETR
    std::atomic<int> listener_{-1};
    std::atomic<int> control_{-1};
    std::atomic<int> passive_{-1};
    std::atomic<int> data_{-1};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};
