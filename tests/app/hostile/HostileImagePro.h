#pragma once

#include "core/TextRules.h"
#include "drivers/devices/ImageProConfig.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// An image processor's JSON-RPC service on 127.0.0.1 that answers as a small processor until told
// to turn hostile, and from then on lists as many inputs, sources, outputs, aux destinations and
// presets as the driver keeps, every one with a new id and a long name on every answer, so each
// poll replaces everything the panel shows. It runs on threads of its own with blocking sockets,
// so that it answers whatever the application's main thread is doing.
class HostileImagePro {
public:
    // As many entries as the driver keeps of one list, each with a name as long as it keeps.
    static constexpr int entries = int(ImageProConfig::listLimit);
    static constexpr int nameLength = int(deviceTextLimit);

    HostileImagePro()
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
        acceptor_ = std::thread([this] { acceptLoop(); });
    }

    ~HostileImagePro()
    {
        stop_ = true;
        acceptor_.join();
        ::close(listener_);
        const std::lock_guard lock(mutex_);
        for (std::thread &connection : connections_)
            connection.join();
    }

    HostileImagePro(const HostileImagePro &) = delete;
    HostileImagePro &operator=(const HostileImagePro &) = delete;

    quint16 port() const { return quint16(port_); }
    void turnHostile() { hostile_ = true; }
    // The list answers sent since it turned hostile.
    int hostileAnswers() const { return hostileAnswers_; }
    // Requests read and not yet answered in full: a test on fake time lets them finish before
    // moving the clock, as the processor answers well within the driver's deadline.
    bool answering() const { return answering_ > 0; }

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
            const std::lock_guard lock(mutex_);
            connections_.emplace_back([this, connection] {
                serve(connection);
                ::close(connection);
            });
        }
    }

    // Reads until `have` holds `size` bytes, or the head's end when `size` is negative.
    bool fill(int connection, QByteArray &have, qsizetype size) const
    {
        while (!stop_ && (size < 0 ? !have.contains("\r\n\r\n") : have.size() < size)) {
            pollfd waiting{connection, POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0)
                continue;
            char buffer[16384];
            const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0)
                return false;
            have.append(buffer, got);
        }
        return !stop_;
    }

    bool put(int connection, const QByteArray &bytes) const
    {
        qsizetype at = 0;
        while (at < bytes.size() && !stop_) {
            pollfd waiting{connection, POLLOUT, 0};
            if (::poll(&waiting, 1, 20) <= 0)
                continue;
            const ssize_t wrote = ::send(connection, bytes.constData() + at, size_t(bytes.size() - at),
                                         MSG_NOSIGNAL | MSG_DONTWAIT);
            if (wrote < 0 && errno != EAGAIN)
                return false;
            at += std::max<ssize_t>(wrote, 0);
        }
        return !stop_;
    }

    // One request after another on the connection, each answered with its length stated.
    void serve(int connection)
    {
        QByteArray have;
        while (fill(connection, have, -1)) {
            const qsizetype headEnd = have.indexOf("\r\n\r\n") + 4;
            qsizetype length = 0;
            for (const QByteArray &line : have.left(headEnd).split('\n'))
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            if (!fill(connection, have, headEnd + length))
                return;
            ++answering_;
            const QJsonObject request = QJsonDocument::fromJson(have.mid(headEnd, length)).object();
            have.remove(0, headEnd + length);
            const QByteArray body = QJsonDocument(answer(request)).toJson(QJsonDocument::Compact);
            const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                QByteArray::number(body.size()) + "\r\n\r\n";
            const bool sent = put(connection, head + body);
            --answering_;
            if (!sent)
                return;
        }
    }

    QJsonObject answer(const QJsonObject &request)
    {
        const QString method = request.value(QLatin1String("method")).toString();
        QJsonObject result{{QStringLiteral("success"), 0}};
        if (const QJsonValue response = responseTo(method); !response.isNull())
            result.insert(QStringLiteral("response"), response);
        return {{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                {QStringLiteral("id"), request.value(QLatin1String("id"))},
                {QStringLiteral("result"), result}};
    }

    QJsonValue responseTo(const QString &method)
    {
        if (method == QLatin1String("getFrameSettings"))
            return QJsonObject{
                {QStringLiteral("System"),
                 QJsonObject{
                     {QStringLiteral("FrameCollection"),
                      QJsonObject{
                          {QStringLiteral("Frame"),
                           QJsonObject{{QStringLiteral("FrameTypeName"), QStringLiteral("ImagePRO-4K")},
                                       {QStringLiteral("Name"), QStringLiteral("Stage")}}}}}}}};
        if (method == QLatin1String("listDestinations"))
            return QJsonObject{{QStringLiteral("ScreenDestination"), QJsonArray()},
                               {QStringLiteral("AuxDestination"), list(method)}};
        if (method.startsWith(QLatin1String("list")))
            return list(method);
        return QJsonValue::Null;
    }

    // Two entries while the processor is well behaved; all it may list, every id new, once hostile.
    QJsonArray list(const QString &method)
    {
        const bool flood = hostile_;
        const qint64 first = flood ? qint64(++hostileAnswers_) * entries : 0;
        QJsonArray items;
        for (int i = 0; i < (flood ? entries : 2); ++i) {
            const qint64 id = first + i;
            QString name = method + QLatin1Char(' ') + QString::number(id) + QLatin1Char(' ');
            name +=
                QString(std::max<qsizetype>(0, (flood ? nameLength : 12) - name.size()), QLatin1Char('n'));
            QJsonObject item{{QStringLiteral("id"), id}, {QStringLiteral("Name"), name}};
            if (method == QLatin1String("listInputs")) {
                item.insert(QStringLiteral("SyncStatus"), QStringLiteral("Good"));
                item.insert(QStringLiteral("VideoStatus"), QStringLiteral("Valid"));
                item.insert(QStringLiteral("Format"), QStringLiteral("1080p50"));
            }
            if (method == QLatin1String("listOutputs"))
                item.insert(QStringLiteral("Format"), QStringLiteral("2160p50"));
            if (method == QLatin1String("listDestinations"))
                item.insert(QStringLiteral("FrzMode"), 0);
            if (method == QLatin1String("listPresets")) {
                item.insert(QStringLiteral("presetSno"), double(id) + 0.5);
                item.insert(QStringLiteral("LockMode"), 0);
            }
            items.append(item);
        }
        return items;
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> hostile_{false};
    std::atomic<int> hostileAnswers_{0};
    std::atomic<int> answering_{0};
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<std::thread> connections_;
};
