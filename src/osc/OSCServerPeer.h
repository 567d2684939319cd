#pragma once

#include "osc/OSCServer.h"

#include <QHostAddress>
#include <QPointer>
#include <QUdpSocket>

#include <deque>

// One remote host and port that sent to the listener: the socket it reached, which also carries
// the replies and notifications back, so they leave from the listening port.
struct OSCServer::Peer {
    QPointer<QUdpSocket> socket;
    QHostAddress address;
    QString host;
    quint16 port = 0;
    qint64 lastHeardMs = 0;
    QString key() const { return host + u':' + QString::number(port); }
};

// A channel opened towards a receiver that is not a current sender; it sends from a port the
// system chooses. A host name is looked up once, when the channel opens, and its address serves the
// channel from then on; what is sent meanwhile waits for the answer and goes out once it has come.
// A failed lookup is tried again by the first send after the retry interval, so a receiver whose
// name comes back on the network gets its feedback again; until then what it is sent is lost.
struct OSCServer::Outbound {
    std::unique_ptr<QUdpSocket> socket;
    QHostAddress address;
    quint16 port = 0;
    bool lookingUp = false;
    std::optional<qint64> failedAtMs;
    std::deque<QByteArray> waiting; // encoded datagrams
};
