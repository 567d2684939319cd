#pragma once

#include "support/PeerThread.h"

#include "HostilePeer.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

// Stands on loopback in front of an HTTP device fixture and hands it every request, until told to
// turn hostile: from then on it answers each request itself, in turn at the largest size the
// client takes (the kind's `Answer`, new in its ids every time), with a chunked body that never
// ends (the flood's chunks, or packed bodies that unpack to nothing) and with headers that never
// end, then trickles its answers a few bytes a write and leaves the last one hanging. It never closes a
// connection itself. Once it has sent all it was told to, the fixture answers again. It runs on threads of
// its own with blocking sockets, so that it floods whatever the client's event loop does.
class HostileHttpGate final : public HostilePeer {
public:
    struct Request {
        QByteArray method;
        QByteArray target;
        QByteArray body;
    };
    // The body of the device's `index`th answer to `request`, as large as the client takes.
    using Answer = std::function<QByteArray(const Request &request, qint64 index)>;

    static constexpr qint64 tricklePiece = 7;

    HostileHttpGate(quint16 devicePort, Answer answer)
        : devicePort_(devicePort)
        , answer_(std::move(answer))
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address = loopback(0);
        ::bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(listener_, 64);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length);
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] {
            runAsAPeer();
            acceptLoop();
        });
    }

    ~HostileHttpGate() override
    {
        stop_ = true;
        acceptor_.join();
        ::close(listener_);
        std::vector<std::thread> connections;
        {
            const std::lock_guard lock(mutex_);
            connections.swap(connections_);
        }
        for (std::thread &connection : connections)
            connection.join();
    }

    HostileHttpGate(const HostileHttpGate &) = delete;
    HostileHttpGate &operator=(const HostileHttpGate &) = delete;

    quint16 port() const override { return port_; }

    void flood(Flood chunks, qint64 burst, qint64 trickle) override
    {
        {
            const std::lock_guard lock(chunksMutex_);
            chunks_ = std::move(chunks);
        }
        burst_ = burst;
        trickle_ = trickle;
        told_ = true;
    }

    bool sentAll() const override { return told_ && burstSent_ >= burst_ && trickleSent_ >= trickle_; }

    // Once told, every answer past the bound is a packed body that unpacks to nothing, without end:
    // what such a body costs the client as it comes is all it costs.
    void answerPackedEmpty() { packedEmpty_ = true; }

    // Answers every request for `target` itself with `body`, from the start: for what the driver
    // reads only as it connects. The answer is made here once, before anything is measured, and
    // written from where it is held.
    void answerAlways(const QByteArray &target, const QByteArray &body)
    {
        always_.insert(target, withLength(body));
    }

    // While it bursts, a request `between` gives an answer for is answered with it, small, and
    // takes no turn: for a kind whose driver reads many numbers, so that the burst's bytes, spent
    // on the turns, answer every number of it. Set before the gate is told.
    using Between = std::function<std::optional<QByteArray>(const Request &request)>;
    void answerBetween(Between between) { between_ = std::move(between); }

    // A request is unread on a connection, read and not yet answered whole, or answered by the
    // trickle while it lasts. Answers that never end are left out, and so is the trickle's last
    // answer once spent: the client's own bounds and deadlines end those. A request moves from the
    // listener to its connection to being answered, and is looked for in that order, so that one
    // that moves on while it is looked for is found at its next place.
    bool answering() const override
    {
        // A connection the lowest-priority acceptor has not yet taken is a request on its way:
        // the program's time waits for it rather than running out while the peer is not scheduled.
        pollfd waiting{listener_, POLLIN, 0};
        if (::poll(&waiting, 1, 0) > 0)
            return true;
        {
            const std::lock_guard lock(mutex_);
            if (std::any_of(clients_.begin(), clients_.end(), [](int client) {
                    int unread = 0;
                    return ::ioctl(client, FIONREAD, &unread) == 0 && unread > 0;
                }))
                return true;
        }
        return answering_ > 0;
    }

private:
    enum class Turn { forward, atBound, endlessChunked, emptyMembers, emptyBlocks, endlessHeaders, trickle };

    static sockaddr_in loopback(quint16 port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        return address;
    }

    void acceptLoop()
    {
        while (!stop_) {
            pollfd waiting{listener_, POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0)
                continue;
            // Taken and listed at once, under the lock `answering()` reads them by: a connection
            // is always either waiting on the listener or listed.
            const std::lock_guard lock(mutex_);
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0)
                continue;
            clients_.push_back(client);
            connections_.emplace_back([this, client] {
                Connection connection{client};
                serve(connection);
                {
                    const std::lock_guard lock(mutex_);
                    std::erase(clients_, client);
                }
                ::close(client);
                if (connection.device >= 0)
                    ::close(connection.device);
            });
        }
    }

    struct Connection {
        int client = -1;
        int device = -1;
        QByteArray pending; // what the client sent past the last whole request
    };

    // What the next request gets: the fixture's answer until told and after all was sent; while
    // bursting, answers at the bound take turns with answers past it, so that the driver never
    // misses enough answers in a row to give the device up.
    Turn nextTurn()
    {
        if (!told_ || sentAll())
            return Turn::forward;
        // One answer trickles at a time, and the fixture answers the request after each, so that a
        // driver whose deadline ends a trickle before it is spent meets the next with an answer.
        if (burstSent_ >= burst_)
            return trickleTurns_++ % 2 == 1 || trickling_.exchange(true) ? Turn::forward : Turn::trickle;
        // Five turns, so that a driver asking a fixed round of requests meets each kind of
        // answer on each of its requests in turn.
        const qint64 turn = turns_++;
        switch (turn % 5) {
        case 1:
            if (packedEmpty_)
                return Turn::emptyMembers;
            // The endless bodies take turns: one of new chunks, and two that never grow.
            return std::array{Turn::endlessChunked, Turn::emptyMembers, Turn::emptyBlocks}[turn / 5 % 3];
        case 3:
            return packedEmpty_ ? Turn::emptyBlocks : Turn::endlessHeaders;
        default:
            return Turn::atBound;
        }
    }

    // A request from its first byte on the connection to the end of its answer: the program's
    // time waits for it, even while the lowest-priority thread that reads it and makes its answer
    // is not scheduled. Answers that never end let go of it as they begin.
    class Answering {
    public:
        explicit Answering(std::atomic<int> &count)
            : count_(&count)
        {
            ++*count_;
        }
        ~Answering() { end(); }
        Answering(const Answering &) = delete;
        Answering &operator=(const Answering &) = delete;
        void end()
        {
            if (count_)
                --*count_;
            count_ = nullptr;
        }

    private:
        std::atomic<int> *count_;
    };

    void serve(Connection &connection)
    {
        while (!stop_) {
            if (connection.pending.isEmpty() && !awaitBytes(connection.client))
                return;
            Answering request(answering_);
            const std::optional<QByteArray> raw = readRequest(connection.client, connection.pending);
            if (!raw)
                return;
            bool goOn = false;
            if (const auto always = always_.constFind(parse(*raw).target); always != always_.cend()) {
                std::atomic<qint64> unused{0};
                if (!put(connection.client, *always, unused))
                    return;
                continue;
            }
            if (told_ && burstSent_ < burst_ && between_) {
                if (const std::optional<QByteArray> small = between_(parse(*raw))) {
                    if (!put(connection.client, withLength(*small), burstSent_))
                        return;
                    continue;
                }
            }
            const Turn turn = nextTurn();
            switch (turn) {
            case Turn::forward:
                goOn = forward(connection, *raw);
                break;
            case Turn::atBound:
                goOn = put(connection.client, withLength(answer_(parse(*raw), answered_++)), burstSent_);
                break;
            case Turn::endlessChunked:
                request.end();
                endlessChunked(connection.client);
                return;
            case Turn::emptyMembers:
            case Turn::emptyBlocks:
                request.end();
                endlessEmpty(connection.client, turn == Turn::emptyMembers);
                return;
            case Turn::endlessHeaders:
                request.end();
                endlessHeaders(connection.client);
                return;
            case Turn::trickle:
                trickleThenHang(connection.client, withLength(answer_(parse(*raw), answered_++)), request);
                return;
            }
            if (!goOn)
                return;
        }
    }

    static QByteArray withLength(const QByteArray &body)
    {
        return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    }

    // Ends when the client goes: it is the client's bound that must end the answer.
    void endlessChunked(int client)
    {
        if (!put(client, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", burstSent_))
            return;
        Flood chunks;
        {
            const std::lock_guard lock(chunksMutex_);
            chunks = chunks_;
        }
        for (;;) {
            const QByteArray chunk = chunks(nextChunk_++);
            if (!put(client, QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n", burstSent_))
                return;
        }
    }

    // A packed body that unpacks to nothing, without end: empty gzip members, or a deflate stream
    // of empty stored blocks, many to a chunk. Ends when the client goes: what the body costs as it
    // comes must meet the client's bound, since what it unpacks to never will.
    void endlessEmpty(int client, bool members)
    {
        const QByteArray unit = members ? QByteArray::fromHex("1f8b0800000000000003"
                                                              "0300"
                                                              "0000000000000000")
                                        : QByteArray::fromHex("000000ffff");
        const QByteArray units = unit.repeated(16000 / unit.size());
        const QByteArray opening = members ? QByteArray() : QByteArray("2\r\n\x78\x01\r\n", 7);
        const QByteArray head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Encoding: " +
            QByteArray(members ? "gzip" : "deflate") + "\r\n\r\n";
        if (!put(client, head + opening, burstSent_))
            return;
        const QByteArray chunk = QByteArray::number(units.size(), 16) + "\r\n" + units + "\r\n";
        while (put(client, chunk, burstSent_)) { }
    }

    void endlessHeaders(int client)
    {
        if (!put(client, "HTTP/1.1 200 OK\r\n", burstSent_))
            return;
        for (;;)
            if (!put(client,
                     "X-Flood-" + QByteArray::number(nextChunk_++) + ": " + QByteArray(200, 'h') + "\r\n",
                     burstSent_))
                return;
    }

    // A piece a write, a millisecond apart, until the trickle is spent; then the answer hangs,
    // unfinished, until the client gives it up. A client that gives up first leaves the rest of the
    // trickle to a later answer.
    void trickleThenHang(int client, const QByteArray &answer, Answering &request)
    {
        const int yes = 1;
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        for (qsizetype at = 0; at < answer.size() && trickleSent_ < trickle_ && !stop_; at += tricklePiece) {
            if (!put(client, answer.mid(at, tricklePiece), trickleSent_)) {
                request.end();
                trickling_ = false;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        request.end();
        idleUntilGone(client);
    }

    bool forward(Connection &connection, const QByteArray &raw)
    {
        if (connection.device < 0) {
            connection.device = ::socket(AF_INET, SOCK_STREAM, 0);
            const sockaddr_in address = loopback(devicePort_);
            if (::connect(connection.device, reinterpret_cast<const sockaddr *>(&address), sizeof address) !=
                0)
                return false;
        }
        std::atomic<qint64> unused{0};
        if (!put(connection.device, raw, unused))
            return false;
        QByteArray leftover;
        const std::optional<QByteArray> answer = readMessage(connection.device, leftover, true);
        if (!answer || !put(connection.client, *answer, unused))
            return false;
        // A device that closes after its answer has the client's connection closed with it.
        if (answer->contains("\r\nConnection: close\r\n")) {
            ::shutdown(connection.client, SHUT_WR);
            idleUntilGone(connection.client);
            return false;
        }
        return true;
    }

    static Request parse(const QByteArray &raw)
    {
        const qsizetype headEnd = raw.indexOf("\r\n\r\n");
        const QList<QByteArray> requestLine = raw.left(raw.indexOf("\r\n")).split(' ');
        return Request{requestLine.value(0), requestLine.value(1), raw.mid(headEnd + 4)};
    }

    static qint64 contentLength(const QByteArray &head)
    {
        for (const QByteArray &line : head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
                return line.mid(colon + 1).trimmed().toLongLong();
        }
        return 0;
    }

    std::optional<QByteArray> readRequest(int socket, QByteArray &pending)
    {
        return readMessage(socket, pending, false);
    }

    // One whole message: its head, and the body its length states. An answer of no stated length
    // runs to the end of the connection.
    std::optional<QByteArray> readMessage(int socket, QByteArray &pending, bool isAnswer)
    {
        qsizetype headEnd = -1;
        while ((headEnd = pending.indexOf("\r\n\r\n")) < 0)
            if (!receive(socket, pending))
                return std::nullopt;
        const QByteArray head = pending.left(headEnd);
        const bool stated = head.toLower().contains("\r\ncontent-length:");
        const qint64 whole = headEnd + 4 + contentLength(head);
        if (isAnswer && !stated) {
            while (receive(socket, pending)) { }
            return std::exchange(pending, {});
        }
        while (pending.size() < whole)
            if (!receive(socket, pending))
                return std::nullopt;
        const QByteArray message = pending.left(whole);
        pending.remove(0, whole);
        return message;
    }

    // Waits, reading nothing, until the client sends or goes; false once told to stop.
    bool awaitBytes(int socket) const
    {
        while (!stop_) {
            pollfd waiting{socket, POLLIN, 0};
            if (::poll(&waiting, 1, 20) > 0)
                return true;
        }
        return false;
    }

    bool receive(int socket, QByteArray &into) const
    {
        while (!stop_) {
            pollfd waiting{socket, POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0)
                continue;
            char buffer[16384];
            const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
            if (got <= 0)
                return false;
            into.append(buffer, got);
            return true;
        }
        return false;
    }

    bool put(int socket, const QByteArray &bytes, std::atomic<qint64> &count) const
    {
        qsizetype at = 0;
        while (at < bytes.size()) {
            pollfd waiting{socket, POLLOUT, 0};
            if (stop_)
                return false;
            if (::poll(&waiting, 1, 20) <= 0)
                continue;
            if (waiting.revents & (POLLERR | POLLHUP))
                return false;
            const ssize_t wrote = ::send(socket, bytes.constData() + at, size_t(bytes.size() - at),
                                         MSG_NOSIGNAL | MSG_DONTWAIT);
            if (wrote < 0 && errno != EAGAIN)
                return false;
            if (wrote > 0) {
                at += wrote;
                count += wrote;
            }
        }
        return true;
    }

    void idleUntilGone(int socket) const
    {
        QByteArray ignored;
        while (receive(socket, ignored))
            ignored.clear();
    }

    const quint16 devicePort_;
    const Answer answer_;
    int listener_ = -1;
    quint16 port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> told_{false};
    std::atomic<bool> trickling_{false};
    std::atomic<bool> packedEmpty_{false};
    std::atomic<qint64> burst_{0};
    std::atomic<qint64> trickle_{0};
    std::atomic<qint64> burstSent_{0};
    std::atomic<qint64> trickleSent_{0};
    std::atomic<qint64> turns_{0};
    std::atomic<qint64> trickleTurns_{0};
    std::atomic<qint64> answered_{0};
    std::atomic<qint64> nextChunk_{0};
    std::atomic<int> answering_{0};
    // Written before the gate's threads read it, and never after.
    QHash<QByteArray, QByteArray> always_;
    Between between_;
    std::mutex chunksMutex_;
    Flood chunks_;
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::vector<std::thread> connections_;
    std::vector<int> clients_;
};
