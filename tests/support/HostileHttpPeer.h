#pragma once

#include "support/LoopbackWire.h"
#include "support/PeerThread.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// The device side of an HTTP exchange gone wrong, on 127.0.0.1 at a port of the kernel's choosing:
// it reads each request's head and then answers the way its kind says, for as long as the client
// keeps the connection. It runs on threads of its own with blocking sockets, so that it floods
// whatever the client's event loop does, and counts what it sent.
class HostileHttpPeer {
public:
    enum class Kind {
        endlessChunkedBody, // a 200 whose chunked body never ends
        endlessBody, // a 200 of no stated length that never ends
        endlessHeaders, // a 200 whose headers never end, a new one on every line
        endlessHeaderLine, // a 200 with one header line that never ends
        trickle, // a 200 whose body comes one byte at a time, a few a second, and never ends
        silent, // reads the request and never answers
        hangUp, // reads the request and closes the connection without a word
        fixed, // answers `answer` as given, once per request
        pieces, // answers each request with the given pieces in turn, each sent apart, as they come
        piecesThenHangUp, // as pieces, then closes its side of the connection
        bytewise, // answers `answer` a byte at a time, each byte written apart, as fast as it goes
        endlessEmptyMembers, // a chunked gzip body of empty members (20 bytes each) without end
        endlessEmptyBlocks, // a chunked deflate body of empty stored blocks (5 bytes each) without end
    };

    // A gzip member that holds nothing, and a deflate block, not the last, that holds nothing: a
    // body of them never grows, however long it runs.
    static QByteArray emptyGzipMember()
    {
        return QByteArray::fromHex("1f8b0800000000000003"
                                   "0300"
                                   "0000000000000000");
    }
    static QByteArray emptyStoredBlock() { return QByteArray::fromHex("000000ffff"); }

    explicit HostileHttpPeer(Kind kind, QByteArray answer = {})
        : HostileHttpPeer(kind, QList<QByteArray>{std::move(answer)})
    { }

    // A fixed answer for each request in turn, over one connection or many: the nth request
    // gets the nth answer, starting again after the last.
    explicit HostileHttpPeer(QList<QByteArray> answers)
        : HostileHttpPeer(Kind::fixed, std::move(answers))
    { }

    HostileHttpPeer(Kind kind, QList<QByteArray> answers)
        : kind_(kind)
        , answers_(std::move(answers))
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(listener_, 16);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length);
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] {
            runAsAPeer();
            acceptLoop();
        });
    }

    ~HostileHttpPeer()
    {
        stop_ = true;
        acceptor_.join();
        ::close(listener_);
        const std::lock_guard lock(mutex_);
        for (std::thread &connection : connections_)
            connection.join();
    }

    HostileHttpPeer(const HostileHttpPeer &) = delete;
    HostileHttpPeer &operator=(const HostileHttpPeer &) = delete;

    int port() const { return port_; }
    qint64 bytesSent() const { return sent_; }
    int requests() const { return requests_; }
    int connections() const { return accepted_; }
    // The requests whose first line was an HTTP request's.
    int httpRequests() const { return httpRequests_; }
    // The connections the peer is writing an answer to right now: until it has had its say, a
    // client's deadline coming on fake time would race what it is still reading.
    int answering() const { return answering_; }
    // Whether every connection this process holds to the peer was taken and every byte written on
    // it read: until then a request the client began is still on its way, however long a busy
    // machine keeps it there, and a deadline coming on fake time would end it unheard.
    bool heardAll() const
    {
        const std::vector<LoopbackWire::Socket> sockets = LoopbackWire::sockets();
        const std::lock_guard lock(heardMutex_);
        for (const LoopbackWire::Socket &socket : sockets) {
            const auto &to = reinterpret_cast<const sockaddr_in &>(socket.peer);
            if (to.sin_family != AF_INET || to.sin_addr.s_addr != htonl(INADDR_LOOPBACK) ||
                ntohs(to.sin_port) != port_)
                continue;
            const quint16 from = ntohs(reinterpret_cast<const sockaddr_in &>(socket.local).sin_port);
            const auto taken =
                std::ranges::find_if(heard_, [&](const auto &entry) { return entry.second.from == from; });
            if (taken == heard_.end() || taken->second.bytes < socket.written)
                return false;
        }
        return true;
    }

    // A fixed answer of that status and body, with its length stated.
    static QByteArray answer(int status, const QByteArray &body, const QByteArray &extraHeaders = {})
    {
        return "HTTP/1.1 " + QByteArray::number(status) +
            " Whatever\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" + extraHeaders +
            "\r\n" + body;
    }

private:
    void acceptLoop()
    {
        while (!stop_) {
            pollfd waiting{listener_, POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0)
                continue;
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const int connection = ::accept(listener_, reinterpret_cast<sockaddr *>(&from), &length);
            if (connection < 0)
                continue;
            ++accepted_;
            take(connection, ntohs(from.sin_port));
            const std::lock_guard lock(mutex_);
            connections_.emplace_back([this, connection] {
                serve(connection);
                forget(connection);
                ::close(connection);
            });
        }
    }

    // Waits until the socket can take more, or the peer is stopping.
    bool writable(int connection) const
    {
        while (!stop_) {
            pollfd waiting{connection, POLLOUT, 0};
            const int ready = ::poll(&waiting, 1, 20);
            if (ready > 0)
                return (waiting.revents & (POLLERR | POLLHUP)) == 0;
        }
        return false;
    }

    bool put(int connection, const QByteArray &bytes)
    {
        qsizetype at = 0;
        while (at < bytes.size()) {
            if (!writable(connection))
                return false;
            const ssize_t wrote = ::send(connection, bytes.constData() + at, size_t(bytes.size() - at),
                                         MSG_NOSIGNAL | MSG_DONTWAIT);
            if (wrote < 0 && errno != EAGAIN)
                return false;
            if (wrote > 0) {
                at += wrote;
                sent_ += wrote;
            }
        }
        return true;
    }

    // Reads one request's head and whatever body came with it; false when the client went.
    bool readRequest(int connection)
    {
        QByteArray head;
        while (!stop_ && !head.contains("\r\n\r\n")) {
            pollfd waiting{connection, POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0)
                continue;
            char buffer[4096];
            const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0)
                return false;
            head.append(buffer, got);
        }
        // Counted as answering before the request is, so that no one sees it asked and not
        // answering in between.
        if (kind_ != Kind::silent)
            ++answering_;
        ++requests_;
        const QByteArray first = head.left(head.indexOf("\r\n"));
        if (first.endsWith(" HTTP/1.1") || first.endsWith(" HTTP/1.0"))
            ++httpRequests_;
        // Heard only once counted, so that no one sees it read and not yet asked.
        hear(connection, head.size());
        return !stop_;
    }

    void idleUntilGone(int connection)
    {
        while (!stop_) {
            pollfd waiting{connection, POLLIN, 0};
            if (::poll(&waiting, 1, 20) > 0) {
                char buffer[4096];
                const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
                if (got <= 0)
                    return;
                hear(connection, got);
            }
        }
    }

    void take(int connection, quint16 from)
    {
        const std::lock_guard lock(heardMutex_);
        heard_[connection] = {from, 0};
    }

    void hear(int connection, qint64 bytes)
    {
        const std::lock_guard lock(heardMutex_);
        heard_[connection].bytes += quint64(bytes);
    }

    // Before the descriptor is closed, so that a connection taken later under the same number
    // starts from nothing.
    void forget(int connection)
    {
        const std::lock_guard lock(heardMutex_);
        heard_.erase(connection);
    }

    // Ends the answering that reading the request began, as it goes.
    struct Answering {
        explicit Answering(std::atomic<int> &count)
            : count_(count)
        { }
        ~Answering() { --count_; }
        Answering(const Answering &) = delete;
        Answering &operator=(const Answering &) = delete;
        std::atomic<int> &count_;
    };

    // An answer counts as answering until the client has had it: until it asks again or goes.
    bool answerFixed(int connection)
    {
        const Answering writing(answering_);
        return put(connection, answers_.at((requests_ - 1) % answers_.size())) && readRequest(connection);
    }

    void serve(int connection)
    {
        if (!readRequest(connection))
            return;
        switch (kind_) {
        case Kind::fixed:
            while (answerFixed(connection)) { }
            return;
        case Kind::silent:
            idleUntilGone(connection);
            return;
        case Kind::hangUp: {
            // Closed on our side; the client has had that once it closes too.
            const Answering closing(answering_);
            ::shutdown(connection, SHUT_WR);
            idleUntilGone(connection);
            return;
        }
        default:
            break;
        }
        const Answering writing(answering_);
        const QByteArray block(16 * 1024, 'a');
        switch (kind_) {
        case Kind::fixed:
        case Kind::silent:
        case Kind::hangUp:
            return;
        case Kind::pieces:
        case Kind::piecesThenHangUp:
            for (qsizetype at = 0; at < answers_.size(); ++at) {
                if (!put(connection, answers_[at]))
                    return;
                // Each piece its own segment, read apart from the next; none follows the last.
                if (at + 1 < answers_.size())
                    std::this_thread::sleep_for(std::chrono::milliseconds(30));
            }
            if (kind_ == Kind::piecesThenHangUp)
                ::shutdown(connection, SHUT_WR);
            idleUntilGone(connection);
            return;
        case Kind::bytewise: {
            const int yes = 1;
            ::setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            const QByteArray &whole = answers_.first();
            for (qsizetype at = 0; at < whole.size(); ++at) {
                if (!put(connection, whole.mid(at, 1)))
                    return;
                // Long enough for the client to have read the byte before the next comes.
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
            idleUntilGone(connection);
            return;
        }
        case Kind::endlessChunkedBody:
            if (put(connection, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"))
                while (put(connection, "4000\r\n" + block + "\r\n")) { }
            return;
        case Kind::endlessBody:
            if (put(connection, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n"))
                while (put(connection, block)) { }
            return;
        case Kind::endlessHeaders:
            if (put(connection, "HTTP/1.1 200 OK\r\n"))
                for (qint64 line = 0;
                     put(connection, "X-Flood-" + QByteArray::number(line) + ": " + block.left(200) + "\r\n");
                     ++line) { }
            return;
        case Kind::endlessHeaderLine:
            if (put(connection, "HTTP/1.1 200 OK\r\nX-Flood: "))
                while (put(connection, block)) { }
            return;
        case Kind::endlessEmptyMembers:
            endlessChunks(connection, "gzip", {}, emptyGzipMember());
            return;
        case Kind::endlessEmptyBlocks:
            // A zlib stream's header, then blocks that never end it.
            endlessChunks(connection, "deflate", QByteArray::fromHex("7801"), emptyStoredBlock());
            return;
        case Kind::trickle:
            if (put(connection, "HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n"))
                while (put(connection, "a"))
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return;
        }
    }

    // A chunked body packed as `coding`: `opening`, then `unit` over and over, many to a chunk.
    void endlessChunks(int connection, const QByteArray &coding, const QByteArray &opening,
                       const QByteArray &unit)
    {
        const QByteArray units = unit.repeated(16000 / unit.size());
        const QByteArray chunk = QByteArray::number(units.size(), 16) + "\r\n" + units + "\r\n";
        if (!put(connection,
                 "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Encoding: " + coding + "\r\n\r\n"))
            return;
        if (!opening.isEmpty() &&
            !put(connection, QByteArray::number(opening.size(), 16) + "\r\n" + opening + "\r\n"))
            return;
        while (put(connection, chunk)) { }
    }

    const Kind kind_;
    const QList<QByteArray> answers_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<qint64> sent_{0};
    std::atomic<int> requests_{0};
    std::atomic<int> httpRequests_{0};
    std::atomic<int> accepted_{0};
    std::atomic<int> answering_{0};
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<std::thread> connections_;
    // What was read on each connection taken, by its descriptor, with the client's port.
    struct Heard {
        quint16 from = 0;
        quint64 bytes = 0;
    };
    mutable std::mutex heardMutex_;
    std::map<int, Heard> heard_;
};
