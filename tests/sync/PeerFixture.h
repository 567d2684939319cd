#pragma once

#include "core/Clock.h"
#include "registry/Bonjour.h"
#include "support/FakeBonjour.h"
#include "support/FakeClock.h"
#include "support/TestSupport.h"
#include "sync/ConfigArchive.h"
#include "sync/service/PeerSync.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

// A raw requester: connects to a served port, sends bytes as given and collects the reply
// until the serving side closes.
class RawClient {
public:
    // From `from`, a loopback address, so that tests can play several hosts.
    explicit RawClient(quint16 port, const QHostAddress &from = QHostAddress(QHostAddress::LocalHost))
    {
        socket.bind(from, 0);
        socket.connectToHost(QHostAddress::LocalHost, port);
        EXPECT_TRUE(socket.waitForConnected(5000));
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { received += socket.readAll(); });
    }
    void send(const QByteArray &bytes)
    {
        socket.write(bytes);
        socket.flush();
    }
    // The reply, once the other side has closed; none when it stays open for 5 s.
    std::optional<QByteArray> closed()
    {
        if (socket.state() != QAbstractSocket::UnconnectedState &&
            !TestSupport::waitUntil([this] { return socket.state() == QAbstractSocket::UnconnectedState; },
                                    5000))
            return std::nullopt;
        received += socket.readAll();
        return received;
    }
    bool open() const { return socket.state() == QAbstractSocket::ConnectedState; }

    QTcpSocket socket;
    QByteArray received;
};

// A copy that answers WHO questions as scripted, counting the questions and their items.
class WhoFixture {
public:
    explicit WhoFixture(std::function<QList<bool>(const QJsonArray &items)> answer)
        : answer_(std::move(answer))
    {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            QTcpSocket *socket = server.nextPendingConnection();
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, [this, socket, buffer] {
                *buffer += socket->readAll();
                const qsizetype line = buffer->indexOf('\n');
                if (!buffer->startsWith("WHO\n") || line < 0)
                    return;
                const QJsonDocument body = QJsonDocument::fromJson(buffer->mid(line + 1));
                if (!body.isObject())
                    return;
                const QJsonArray items = body.object().value("items").toArray();
                sizes.append(items.size());
                QJsonArray mine;
                for (bool one : answer_(items))
                    mine.append(one);
                socket->write(QJsonDocument(QJsonObject{{"wireVersion", version}, {"mine", mine}})
                                  .toJson(QJsonDocument::Compact));
                socket->disconnectFromHost();
            });
        });
    }

    QTcpServer server;
    QList<qsizetype> sizes;
    int version = 1;

private:
    std::function<QList<bool>(const QJsonArray &)> answer_;
};

// A peer-sync object on fake time and in-process service discovery.
class PeerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::install(&clock);
        Bonjour::install(&bonjour);
    }
    void TearDown() override
    {
        peer.reset();
        Bonjour::install(nullptr);
        Clock::install(nullptr);
    }

    static ConfigArchive archive(int routers)
    {
        ConfigArchive made;
        made.exportedAt = QDateTime(QDate(2026, 3, 1), QTime(14, 5, 9), Qt::UTC);
        made.exportedBy = QStringLiteral("1.2");
        for (int i = 0; i < routers; ++i) {
            RouterConnection router;
            router.name = QStringLiteral("Router %1").arg(i);
            made.routers.append(router);
        }
        return made;
    }

    void advertise(int routers = 2)
    {
        peer->startAdvertising([routers] { return archive(routers); });
    }

    // Lets the served side accept what has connected.
    void settle(qsizetype serving)
    {
        EXPECT_TRUE(TestSupport::waitUntil([&] { return peer->servingCount() == serving; }, 5000));
    }

    FakeClock clock;
    FakeBonjour bonjour;
    std::unique_ptr<PeerSync> peer = std::make_unique<PeerSync>();
};
