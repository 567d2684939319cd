#pragma once

#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

// A device on loopback that reads whatever it is sent and never answers, as most custom devices
// do: connections at `port()`, and datagrams at the same port.
struct SilentPeer : QObject {
    QTcpServer server;
    QUdpSocket udp;

    SilentPeer()
    {
        server.listen(QHostAddress::LocalHost, 0);
        udp.bind(QHostAddress::LocalHost, server.serverPort());
        QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *peer = server.nextPendingConnection()) {
                peer->setParent(this);
                QObject::connect(peer, &QTcpSocket::readyRead, peer, [peer] { peer->readAll(); });
            }
        });
        QObject::connect(&udp, &QUdpSocket::readyRead, this, [this] {
            while (udp.hasPendingDatagrams())
                udp.receiveDatagram();
        });
    }

    quint16 port() const { return server.serverPort(); }
};
