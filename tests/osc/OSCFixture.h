#pragma once

#include "OSCPrinters.h"
#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/RouterConnection.h"
#include "drivers/DriverRegistry.h"
#include "osc/OSCCodec.h"
#include "osc/OSCServer.h"
#include "registry/ConnectionStore.h"
#include "support/FakeClock.h"
#include "support/OwnPort.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkDatagram>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <memory>

namespace OSCTest {

// What the last start of `server` came to: a port another program holds is tried again elsewhere.
inline TestSupport::PortTry tried(const OSCServer &server)
{
    if (server.phase().kind == OSCServer::Phase::Kind::listening)
        return TestSupport::PortTry::started;
    return server.phase().text.contains(u"already in use") ? TestSupport::PortTry::taken
                                                           : TestSupport::PortTry::failed;
}

// `server` listening on loopback at a port of its own; the port, or 0.
inline quint16 startOnOwnPort(OSCServer &server,
                              const std::optional<OSCServer::Target> &feedback = std::nullopt)
{
    return TestSupport::startOnOwnPort([&](quint16 port) {
        server.start(port, false, feedback);
        return tried(server);
    });
}

inline RouterConnection simulated(const QString &name, std::optional<RouterVendor> simulates = std::nullopt)
{
    RouterConnection entry;
    entry.name = name;
    entry.vendor = RouterVendor::simulator;
    entry.simulates = simulates;
    entry.host.clear();
    entry.port = 0;
    return entry;
}

// A controller that talks OSC to the server as a peer would: from this computer over loopback
// unless given other addresses.
class Client {
public:
    explicit Client(quint16 serverPort, const QHostAddress &local = QHostAddress(QHostAddress::LocalHost),
                    const QHostAddress &server = QHostAddress(QHostAddress::LocalHost))
        : server_(server)
        , serverPort_(serverPort)
    {
        socket_.bind(local, 0, QAbstractSocket::DontShareAddress);
    }

    quint16 port() const { return socket_.localPort(); }
    QString key() const { return socket_.localAddress().toString() + u':' + QString::number(port()); }

    void sendBytes(const QByteArray &bytes) { socket_.writeDatagram(bytes, server_, serverPort_); }
    void send(const OSCMessage &message) { sendBytes(OSCCodec::encode(message)); }
    void send(const OSCPacket &packet)
    {
        QByteArray bytes;
        OSCCodec::write(packet, bytes);
        sendBytes(bytes);
    }

    // Sends the packet, then a ping as a fence: every reply before the pong answers the packet.
    QList<OSCMessage> exchange(const OSCPacket &packet)
    {
        send(packet);
        return untilPong();
    }
    QList<OSCMessage> exchange(const OSCMessage &message) { return exchange(OSCPacket{message}); }

    QList<OSCMessage> untilPong()
    {
        send(OSCMessage{QStringLiteral("/vantrel/ping"), {}});
        QList<OSCMessage> replies;
        for (;;) {
            const auto next = receive();
            if (!next || next->address == u"/vantrel/pong")
                return replies;
            replies.append(*next);
        }
    }

    // The next datagram, decoded; none when nothing comes within a few seconds.
    std::optional<OSCMessage> receive()
    {
        QSignalSpy ready(&socket_, &QUdpSocket::readyRead);
        while (!socket_.hasPendingDatagrams()) {
            if (!ready.wait(5000))
                return std::nullopt;
        }
        const auto packet = OSCCodec::decode(socket_.receiveDatagram().data());
        if (!packet)
            return std::nullopt;
        return std::get<OSCMessage>(packet->value);
    }

    QList<OSCMessage> drain()
    {
        QCoreApplication::processEvents();
        QList<OSCMessage> messages;
        while (socket_.hasPendingDatagrams()) {
            const auto packet = OSCCodec::decode(socket_.receiveDatagram().data());
            if (packet)
                messages.append(std::get<OSCMessage>(packet->value));
        }
        return messages;
    }

private:
    QUdpSocket socket_;
    QHostAddress server_;
    quint16 serverPort_;
};

// The devices saved in `folder` as the application's connections file, for a store to read there.
inline void saveList(const QTemporaryDir &folder, const QList<RouterConnection> &list)
{
    QJsonArray array;
    for (const RouterConnection &entry : list)
        array.append(entry.toJson());
    QSaveFile file(folder.filePath(QStringLiteral("connections.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(array).toJson());
    ASSERT_TRUE(file.commit());
}

inline OSCMessage msg(const QString &address, std::vector<OSCArgument> arguments = {})
{
    return OSCMessage{address, std::move(arguments)};
}

inline OSCMessage error(const QString &address, const QString &reason)
{
    return msg(QStringLiteral("/vantrel/error"), {OSCArgument::string(address), OSCArgument::string(reason)});
}

// A registry in a private folder on fake time with a simulated router, a demo deck, a demo Ki Pro
// and a router that stays disconnected, and an OSC server listening on loopback.
class ServerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::install(&clock);
        DriverRegistry::registerAll();
        router = simulated(QStringLiteral("Main Router"));
        deck = simulated(QStringLiteral("Deck A"), RouterVendor::blackmagicHyperDeck);
        kiPro = simulated(QStringLiteral("Ki Pro"), RouterVendor::ajaKiPro);
        far = simulated(QStringLiteral("Far Router"));
        writeList({router, deck, kiPro, far});
        store = std::make_unique<ConnectionStore>(folder.path());
        server.setStore(store.get());
        RegistryServices::shared().osc = &server;
        for (const RouterConnection &each : {router, deck, kiPro})
            store->controller(each)->connect();
        settle();
        port = startOnOwnPort(server);
        ASSERT_EQ(server.phase().kind, OSCServer::Phase::Kind::listening) << qPrintable(server.phase().text);
    }

    void TearDown() override
    {
        server.stop();
        RegistryServices::shared().osc = nullptr;
        server.setStore(nullptr);
        store.reset();
        Clock::install(nullptr);
    }

    void writeList(const QList<RouterConnection> &list) { saveList(folder, list); }

    // Lets the simulators answer what was sent to them.
    void settle()
    {
        for (int i = 0; i < 4; ++i) {
            clock.advance(200);
            QCoreApplication::processEvents();
        }
    }

    RouterController &controller(const RouterConnection &entry)
    {
        return *store->existingController(entry.id);
    }

    FakeClock clock;
    QTemporaryDir folder;
    RouterConnection router, deck, kiPro, far;
    std::unique_ptr<ConnectionStore> store;
    OSCServer server;
    quint16 port = 0;
};

} // namespace OSCTest
