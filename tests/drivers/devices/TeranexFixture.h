#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// The converter side of the Teranex Ethernet protocol on loopback: on connect it reports its
// blocks unasked, the "PRESET" block last; it answers every block it receives with a reply
// line ("ACK", or a refusal) and, when it takes a setting, reports the changed block again.
class TeranexFixture : public QObject {
    Q_OBJECT
public:
    QByteArrayList report{
        "PROTOCOL PREAMBLE:\nVersion: 1.2\n\n",
        "TERANEX DEVICE:\nModel name: Teranex AV\nUnique ID: 7c2e0d021a0b\n\n",
        "VIDEO OUTPUT:\nVideo mode: 1080p5994\n\n",
        "AUDIO:\nAudioOut0: AudioIn1\nAudioOut1: AudioIn4\nAudioOut40: AudioIn2\n\n",
        "VIDEO PROC AMP:\nGain: 0\nBlack: 0\n\n",
        "PRESET:\nPresetName0: Studio\n\n",
    };
    QByteArray reply = "ACK\n\n"; // sent for each received block; empty: silent
    bool echoChanges = true; // after an ACK, the received block again as its new state
    QByteArray received;
    int blocksReceived = 0;

    TeranexFixture()
    {
        server_.listen(QHostAddress(QHostAddress::LocalHost), 0);
        QObject::connect(&server_, &QTcpServer::newConnection, this, &TeranexFixture::accept);
    }
    quint16 port() const { return server_.serverPort(); }
    void push(const QByteArray &bytes)
    {
        if (peer_)
            peer_->write(bytes);
    }
    void hangUp()
    {
        if (peer_)
            peer_->disconnectFromHost();
    }

private:
    void accept()
    {
        peer_ = server_.nextPendingConnection();
        QObject::connect(peer_, &QTcpSocket::readyRead, this, &TeranexFixture::read);
        for (const QByteArray &block : report)
            peer_->write(block);
    }
    void read()
    {
        pending_ += peer_->readAll();
        qsizetype end;
        while ((end = pending_.indexOf("\n\n")) >= 0) {
            const QByteArray block = pending_.left(end + 2);
            received += block;
            pending_.remove(0, end + 2);
            ++blocksReceived;
            if (reply.isEmpty())
                continue;
            // A bare reply line is at once followed by the block's new state, as units do.
            peer_->write(reply);
            if (echoChanges && reply.startsWith("ACK"))
                peer_->write(block);
        }
    }

    QTcpServer server_;
    QPointer<QTcpSocket> peer_;
    QByteArray pending_;
};
