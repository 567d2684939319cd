#pragma once

#include "support/PeerThread.h"

#include <QByteArray>
#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// Another copy of the application gone hostile, on loopback, on threads of its own that wait on their
// sockets, so that it floods whatever this copy's event loop does. As an asker it plays several
// hosts (127.0.0.2 and on), each keeping many connections to this copy's served ports: each
// connection asks once at the largest size a request may have, with new ids every time, or
// trickles a request that never ends, and opens again as soon as it is closed. As an answerer it
// listens on 127.0.0.1 and answers every request it is sent with the largest reply, and never
// closes.
namespace HostileCopy {

inline bool waitFor(int socket, short events, const std::atomic<bool> &stop)
{
    while (!stop) {
        pollfd waiting{socket, events, 0};
        const int ready = ::poll(&waiting, 1, 20);
        if (ready > 0)
            return (waiting.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0 || (waiting.revents & POLLIN);
        if (ready < 0)
            return false;
    }
    return false;
}

// Writes all of `bytes`; false once the other side has gone or the copy stops.
inline bool put(int socket, const QByteArray &bytes, const std::atomic<bool> &stop, std::atomic<qint64> &sent)
{
    qsizetype at = 0;
    while (at < bytes.size()) {
        if (!waitFor(socket, POLLOUT, stop))
            return false;
        const ssize_t wrote =
            ::send(socket, bytes.constData() + at, size_t(bytes.size() - at), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (wrote < 0 && errno != EAGAIN)
            return false;
        if (wrote > 0) {
            at += wrote;
            sent += wrote;
        }
    }
    return true;
}

// Reads until the other side closes; false when the copy stopped first.
inline bool readToEnd(int socket, const std::atomic<bool> &stop, std::atomic<qint64> &read)
{
    char buffer[16384];
    while (waitFor(socket, POLLIN, stop)) {
        const ssize_t got = ::recv(socket, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno != EAGAIN))
            return true;
        if (got > 0)
            read += got;
    }
    return false;
}

// A connection from `from`; none when it fails or the copy stops first. A listener whose queue is
// full answers no opening, and a blocking connect would wait its seconds of retries out: the copy
// could then not stop without holding up whoever ends it.
inline int dial(const std::string &from, quint16 port, const std::atomic<bool> &stop)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    ::bind(socket, reinterpret_cast<sockaddr *>(&local), sizeof local);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int error = 0;
    socklen_t size = sizeof error;
    if ((::connect(socket, reinterpret_cast<sockaddr *>(&remote), sizeof remote) != 0 &&
         (errno != EINPROGRESS || !waitFor(socket, POLLOUT, stop) ||
          ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0))) {
        ::close(socket);
        return -1;
    }
    return socket;
}

// Copies on several hosts asking this one: `requests(n)` is the n-th request a connection sends
// whole (new ids in each); every third connection instead trickles `trickled` a byte at a time
// and never ends it. Once `burst` bytes have gone, the connections only trickle.
class Asker {
public:
    using Requests = std::function<QByteArray(qint64 index)>;

    Asker(std::vector<quint16> ports, int hosts, int connectionsPerHost, Requests requests,
          QByteArray trickled, qint64 burst)
        : requests_(std::move(requests))
        , trickled_(std::move(trickled))
        , burst_(burst)
    {
        for (int host = 0; host < hosts; ++host) {
            const std::string from = "127.0.0." + std::to_string(host + 2);
            for (int connection = 0; connection < connectionsPerHost; ++connection) {
                const quint16 port = ports[size_t(connection) % ports.size()];
                const bool trickles = connection % 3 == 2;
                threads_.emplace_back([this, from, port, trickles] {
                    runAsAPeer();
                    run(from, port, trickles);
                });
            }
        }
    }
    ~Asker()
    {
        stop_ = true;
        for (std::thread &thread : threads_)
            thread.join();
    }
    Asker(const Asker &) = delete;
    Asker &operator=(const Asker &) = delete;

    bool sentAll() const { return sent_ >= burst_; }
    qint64 sent() const { return sent_; }
    qint64 repliesRead() const { return replies_; }
    qint64 connections() const { return connections_; }

private:
    void run(const std::string &from, quint16 port, bool trickles)
    {
        while (!stop_) {
            const int socket = dial(from, port, stop_);
            if (socket < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            ++connections_;
            if (trickles || sentAll())
                trickle(socket);
            else if (put(socket, requests_(next_++), stop_, sent_) && readToEnd(socket, stop_, read_))
                ++replies_;
            ::close(socket);
        }
    }

    // A byte every 20 ms, until the other side closes; the request never completes.
    void trickle(int socket)
    {
        for (qsizetype at = 0; !stop_; at = (at + 1) % trickled_.size()) {
            if (!put(socket, trickled_.mid(at, 1), stop_, sent_))
                return;
            pollfd waiting{socket, POLLIN, 0};
            if (::poll(&waiting, 1, 20) > 0) {
                char buffer[4096];
                if (::recv(socket, buffer, sizeof buffer, MSG_DONTWAIT) <= 0)
                    return;
            }
        }
    }

    const Requests requests_;
    const QByteArray trickled_;
    const qint64 burst_;
    std::atomic<bool> stop_{false};
    std::atomic<qint64> sent_{0};
    std::atomic<qint64> read_{0};
    std::atomic<qint64> replies_{0};
    std::atomic<qint64> connections_{0};
    std::atomic<qint64> next_{0};
    std::vector<std::thread> threads_;
};

// A copy that answers every request with `head` and then `filler` over and over until the reply
// is `replyBytes` long, or without end when that is negative, and then holds the connection open
// without a word: the requester's own time-out ends it. The reply is made as it goes, so the
// copy itself holds next to nothing.
class Answerer {
public:
    Answerer(QByteArray head, QByteArray filler, qint64 replyBytes)
        : head_(std::move(head))
        , filler_(std::move(filler))
        , replyBytes_(replyBytes)
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(listener_, 128);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length);
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] {
            runAsAPeer();
            acceptLoop();
        });
    }
    ~Answerer()
    {
        stop_ = true;
        acceptor_.join();
        ::close(listener_);
        const std::lock_guard lock(mutex_);
        for (std::thread &connection : connections_)
            connection.join();
    }
    Answerer(const Answerer &) = delete;
    Answerer &operator=(const Answerer &) = delete;

    quint16 port() const { return port_; }
    qint64 sent() const { return sent_; }
    qint64 requests() const { return requests_; }

private:
    void acceptLoop()
    {
        while (!stop_) {
            pollfd waiting{listener_, POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0)
                continue;
            const int connection = ::accept(listener_, nullptr, nullptr);
            if (connection < 0)
                continue;
            ++requests_;
            const std::lock_guard lock(mutex_);
            connections_.emplace_back([this, connection] {
                runAsAPeer();
                serve(connection);
                ::close(connection);
            });
        }
    }

    bool reply(int connection)
    {
        if (!put(connection, head_, stop_, sent_))
            return false;
        for (qint64 left = replyBytes_ - head_.size(); replyBytes_ < 0 || left > 0; left -= filler_.size()) {
            const QByteArray chunk = replyBytes_ < 0 ? filler_ : filler_.left(left);
            if (!put(connection, chunk, stop_, sent_))
                return false;
        }
        return true;
    }

    void serve(int connection)
    {
        // Whatever was asked, the answer is the same.
        char buffer[4096];
        if (!waitFor(connection, POLLIN, stop_) ||
            ::recv(connection, buffer, sizeof buffer, MSG_DONTWAIT) <= 0)
            return;
        if (!reply(connection))
            return;
        while (waitFor(connection, POLLIN, stop_)) {
            if (::recv(connection, buffer, sizeof buffer, MSG_DONTWAIT) <= 0)
                return;
        }
    }

    const QByteArray head_;
    const QByteArray filler_;
    const qint64 replyBytes_;
    int listener_ = -1;
    quint16 port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<qint64> sent_{0};
    std::atomic<qint64> requests_{0};
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<std::thread> connections_;
};

} // namespace HostileCopy
