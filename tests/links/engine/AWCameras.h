#pragma once

#include "core/HttpIntake.h"
#include "links/PanasonicCameraTally.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

// Panasonic AW cameras' HTTP interface on loopback: one listener per camera address (127.0.0.1,
// .2, ...) on one shared port. Every request is recorded as "address target"; `answer` gives
// each one's status and body (by default the confirmation the camera's documentation shows),
// and while `silent` is set requests are left unanswered.
class AWCameras {
public:
    struct Reply {
        int status = 200;
        QByteArray body;
    };

    QList<QByteArray> requests;
    bool silent = false;
    std::function<Reply(const QByteArray &address, const QByteArray &target)> answer = confirm;

    explicit AWCameras(int cameras)
        : cameras_(cameras)
    {
        // The port is free on the first address only: a program running beside this one may
        // hold it on another, so a port that is not free on every address is given up for a new
        // one.
        for (int attempt = 0; attempt < 16 && !listening(); ++attempt) {
            servers_.clear();
            port_ = 0;
            listenOnEveryAddress();
        }
    }

    // A lamp request whose answer came in as the test ended is finished on a later turn of the
    // event loop; let those turns run, so no request outlives the test that made it.
    ~AWCameras()
    {
        HttpIntake &network = PanasonicCameraTally::network();
        (void)QTest::qWaitFor([&] { return network.requestsInFlight() == 0; }, 5000);
    }
    AWCameras(const AWCameras &) = delete;
    AWCameras &operator=(const AWCameras &) = delete;

    quint16 port() const { return port_; }
    bool listening() const { return int(servers_.size()) == cameras_; }

    // "dA1" to "#DA1", "TLR:1" to "TLR:1": what a camera that takes the command answers.
    static Reply confirm(const QByteArray &, const QByteArray &target)
    {
        const QByteArray command =
            QByteArray::fromPercentEncoding(target.mid(target.indexOf("cmd=") + 4).split('&').first());
        if (command.startsWith("#DA"))
            return {200, "dA" + command.mid(3)};
        return {200, command};
    }

private:
    void listenOnEveryAddress()
    {
        for (int i = 1; i <= cameras_; ++i) {
            auto server = std::make_unique<QTcpServer>();
            if (!server->listen(QHostAddress(QStringLiteral("127.0.0.%1").arg(i)), port_))
                return;
            port_ = server->serverPort();
            QObject::connect(
                server.get(), &QTcpServer::newConnection, server.get(), [this, s = server.get()] {
                    while (QTcpSocket *peer = s->nextPendingConnection())
                        QObject::connect(peer, &QTcpSocket::readyRead, peer, [this, peer] { read(peer); });
                });
            servers_.push_back(std::move(server));
        }
    }

    void read(QTcpSocket *peer)
    {
        QByteArray &buffer = buffers_[peer];
        buffer += peer->readAll();
        if (buffer.indexOf("\r\n\r\n") < 0)
            return;
        const QByteArray target = buffer.left(buffer.indexOf("\r\n")).split(' ').value(1);
        buffers_.remove(peer);
        const QByteArray address = peer->localAddress().toString().toLatin1();
        requests.append(address + ' ' + target);
        if (silent)
            return;
        const Reply reply = answer(address, target);
        peer->write("HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\nContent-Length: " +
                    QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body);
        peer->disconnectFromHost();
    }

    int cameras_;
    quint16 port_ = 0;
    std::vector<std::unique_ptr<QTcpServer>> servers_;
    QHash<QTcpSocket *, QByteArray> buffers_;
};
