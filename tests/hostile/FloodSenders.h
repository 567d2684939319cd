#pragma once

#include "support/PeerThread.h"

#include <QByteArray>
#include <QHostAddress>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

// Peers on threads of their own that flood a listener on this computer for as long as they run,
// as fast as the system takes what they send, never reading what comes back: senders on other
// computers, whose sending the application's main thread cannot slow by being busy.
namespace FloodSenders {

inline sockaddr_storage socketAddress(const QHostAddress &address, quint16 port, socklen_t &size)
{
    sockaddr_storage to{};
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto &six = reinterpret_cast<sockaddr_in6 &>(to);
        six.sin6_family = AF_INET6;
        six.sin6_port = htons(port);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&six.sin6_addr, bytes.c, 16);
        size = sizeof six;
    } else {
        auto &four = reinterpret_cast<sockaddr_in &>(to);
        four.sin_family = AF_INET;
        four.sin_port = htons(port);
        four.sin_addr.s_addr = htonl(address.toIPv4Address());
        size = sizeof four;
    }
    return to;
}

// Runs `senders` threads for `durationMs` of real time, whatever the main thread does meanwhile;
// each is handed the test of whether to go on.
class Threads {
public:
    using Going = std::function<bool()>;
    using Body = std::function<void(const Going &going, std::atomic<qint64> &sent)>;

    Threads(int senders, qint64 durationMs, const Body &body)
        : until_(std::chrono::steady_clock::now() + std::chrono::milliseconds(durationMs))
    {
        for (int i = 0; i < senders; ++i) {
            threads_.emplace_back([this, body] {
                runAsAPeer();
                body([this] { return !stop_ && std::chrono::steady_clock::now() < until_; }, sent_);
            });
        }
    }
    ~Threads() { stop(); }

    void stop()
    {
        stop_ = true;
        for (std::thread &thread : threads_) {
            if (thread.joinable())
                thread.join();
        }
    }
    // Datagrams or bytes handed to the system so far.
    qint64 sent() const { return sent_.load(); }

private:
    const std::chrono::steady_clock::time_point until_;
    std::atomic<bool> stop_{false};
    std::atomic<qint64> sent_{0};
    std::vector<std::thread> threads_;
};

// Each sender sends datagrams from a port of its own, the flood's chunks in turn (`datagrams`
// made before it starts, so that making them costs the sender nothing).
class Datagrams {
public:
    Datagrams(const QHostAddress &to, quint16 port, int senders, qint64 durationMs,
              std::vector<QByteArray> datagrams)
        : threads_(senders, durationMs,
                   [to, port, datagrams = std::move(datagrams)](const Threads::Going &going,
                                                                std::atomic<qint64> &sent) {
                       socklen_t size = 0;
                       const sockaddr_storage target = socketAddress(to, port, size);
                       const int fd = ::socket(target.ss_family, SOCK_DGRAM, 0);
                       for (size_t next = 0; going(); next = (next + 1) % datagrams.size()) {
                           const QByteArray &datagram = datagrams[next];
                           if (::sendto(fd, datagram.constData(), size_t(datagram.size()), 0,
                                        reinterpret_cast<const sockaddr *>(&target), size) >= 0)
                               ++sent;
                       }
                       ::close(fd);
                   })
    { }

    void stop() { threads_.stop(); }
    qint64 sent() const { return threads_.sent(); }

private:
    Threads threads_;
};

// Each sender keeps `held` connections open, writes `burst` to each in turn as fast as the system
// takes it, and replaces the oldest by a new connection every round, so that the listener is given
// new connections and bytes at once; connections the listener ends are replaced too. Given
// addresses of this computer (`from`), the new connections of all senders come from each in turn,
// as from as many hosts.
class Connections {
public:
    Connections(const QHostAddress &to, quint16 port, int senders, qint64 durationMs, int held,
                QByteArray burst, std::vector<QHostAddress> from = {})
        : threads_(senders, durationMs,
                   [to, port, held, burst = std::move(burst), from = std::move(from),
                    next = std::make_shared<std::atomic<size_t>>(0)](const Threads::Going &going,
                                                                     std::atomic<qint64> &sent) {
                       socklen_t size = 0;
                       const sockaddr_storage target = socketAddress(to, port, size);
                       std::deque<int> open;
                       while (going()) {
                           if (int(open.size()) >= held) {
                               ::close(open.front());
                               open.pop_front();
                           }
                           const QHostAddress source =
                               from.empty() ? QHostAddress() : from[(*next)++ % from.size()];
                           if (const int fd = connectTo(target, size, source); fd >= 0)
                               open.push_back(fd);
                           for (auto it = open.begin(); it != open.end();) {
                               const ssize_t written = ::send(*it, burst.constData(), size_t(burst.size()),
                                                              MSG_DONTWAIT | MSG_NOSIGNAL);
                               if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                                   ::close(*it);
                                   it = open.erase(it);
                                   continue;
                               }
                               if (written > 0)
                                   sent += written;
                               ++it;
                           }
                       }
                       for (int fd : open)
                           ::close(fd);
                   })
    { }

    void stop() { threads_.stop(); }
    qint64 sent() const { return threads_.sent(); }

private:
    // A connection that is up within a tenth of a second, or none; from `source`, when given.
    static int connectTo(const sockaddr_storage &target, socklen_t size, const QHostAddress &source)
    {
        const int fd = ::socket(target.ss_family, SOCK_STREAM | SOCK_NONBLOCK, 0);
        socklen_t fromSize = 0;
        const sockaddr_storage from = socketAddress(source, 0, fromSize);
        if (!source.isNull() && ::bind(fd, reinterpret_cast<const sockaddr *>(&from), fromSize) != 0) {
            ::close(fd);
            return -1;
        }
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&target), size) != 0 && errno != EINPROGRESS) {
            ::close(fd);
            return -1;
        }
        pollfd writable{fd, POLLOUT, 0};
        int error = 0;
        socklen_t length = sizeof error;
        if (::poll(&writable, 1, 100) != 1 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 ||
            error != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    Threads threads_;
};

} // namespace FloodSenders
