#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

// The device side of the address check on loopback, at a fixed port (or one the system picks, for
// port 0) of a 127.0.x.y address of the test's own: it greets every connection (or stays silent), and answers
// a deck's "device info" request when it has an answer.
class ProbePeer : public QObject {
public:
    ProbePeer(const QString &address, quint16 port, QByteArray greeting = {}, QByteArray infoAnswer = {})
        : greeting_(std::move(greeting))
        , infoAnswer_(std::move(infoAnswer))
    {
        listening = server_.listen(QHostAddress(address), port);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *peer = server_.nextPendingConnection()) {
                peer->setParent(this);
                ++open;
                connect(peer, &QTcpSocket::disconnected, this, [this] { --open; });
                connect(peer, &QTcpSocket::readyRead, this, [this, peer] {
                    received += peer->readAll();
                    if (!infoAnswer_.isEmpty() && received.contains("device info\r\n"))
                        peer->write(infoAnswer_);
                });
                if (!greeting_.isEmpty())
                    peer->write(greeting_);
            }
        });
    }

    quint16 port() const { return server_.serverPort(); }

    bool listening = false;
    // Connections the check holds to this peer now.
    int open = 0;
    QByteArray received;

private:
    QTcpServer server_;
    QByteArray greeting_;
    QByteArray infoAnswer_;
};

namespace ProbeAnswers {
inline const QByteArray videohub =
    "PROTOCOL PREAMBLE:\nVersion: 2.8\n\n"
    "VIDEOHUB DEVICE:\nDevice present: true\nModel name: Blackmagic Smart Videohub 12x12\n"
    "Unique ID: 7C2E0D0A1B2C\nVideo inputs: 12\nVideo processing units: 0\n"
    "Video outputs: 12\nVideo monitoring outputs: 0\nSerial ports: 0\n\n";
// A unit sends its whole state at once; the labels that follow the device block are part of it.
inline const QByteArray multiView =
    "PROTOCOL PREAMBLE:\nVersion: 2.3\n\n"
    "VIDEOHUB DEVICE:\nDevice present: true\nModel name: Blackmagic MultiView 16\n"
    "Unique ID: 7C2E0D0A9F10\nVideo inputs: 16\nVideo processing units: 0\n"
    "Video outputs: 1\nVideo monitoring outputs: 0\nSerial ports: 0\n\n"
    "INPUT LABELS:\n0 Camera 1\n1 Camera 2\n\n";
inline const QByteArray deckGreeting =
    "500 connection info:\r\nprotocol version: 1.11\r\nmodel: HyperDeck Studio HD Mini\r\n\r\n";
inline const QByteArray deckInfo =
    "204 device info:\r\nprotocol version: 1.11\r\nmodel: HyperDeck Studio HD Plus\r\n"
    "unique id: 4A7F00C3D2E1\r\nslot count: 2\r\nsoftware version: 8.1\r\nname: Deck A\r\n\r\n";
} // namespace ProbeAnswers
