#pragma once

#include "core/Clock.h"

#include <QByteArray>
#include <QList>
#include <QNetworkDatagram>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QtEndian>

// A VISCA head on loopback, written from the VISCA rules. Every command is acknowledged
// (y0 41 FF) and completed (y0 51 FF); an inquiry is answered in nibbles (y0 50 … FF); a
// command or inquiry the head lacks gets the syntax error y0 60 02 FF. Over TCP the bytes are
// a stream; over UDP each message travels in the VISCA-over-IP envelope, whose type, length and
// sequence (from 1 after RESET) the head checks. Every message is recorded with its time.
class VISCAHeadFixture : public QObject {
    Q_OBJECT
public:
    struct Received {
        QByteArray message;
        qint64 atMs = 0;
    };

    // The head's state as its inquiries report it.
    int pan = -1;
    int tilt = 16;
    int panNibbles = 4;
    int tiltNibbles = 4;
    int zoom = 0x1234;
    int focusMode = 0x02;
    int iris = 0x0A;
    int gain = 0x05;
    int shutter = 0x11;
    int colorGain = 0x04;
    // Second bytes of the command codes the head refuses (after 8x 01 04), and of inquiries.
    QSet<int> lacking;
    bool answers = true;

    QList<Received> received;
    // Connections the head has taken.
    int accepted = 0;
    // Envelope rules the client broke, in words.
    QStringList envelopeFaults;

    // Listens on the given TCP port, or on a free one.
    explicit VISCAHeadFixture(quint16 port = 0)
    {
        server_.listen(QHostAddress::LocalHost, port);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            peer_ = server_.nextPendingConnection();
            ++accepted;
            QObject::connect(peer_, &QTcpSocket::readyRead, this, [this] { readStream(); });
        });
        udp_.bind(QHostAddress::LocalHost, 0);
        QObject::connect(&udp_, &QUdpSocket::readyRead, this, [this] { readDatagrams(); });
    }

    quint16 tcpPort() const { return server_.serverPort(); }
    quint16 udpPort() const { return udp_.localPort(); }
    QTcpSocket *peer() const { return peer_; }
    int resets() const { return resets_; }
    QList<QByteArray> messages() const
    {
        QList<QByteArray> all;
        for (const Received &one : received)
            all.append(one.message);
        return all;
    }

    // Raw bytes to the TCP client, as they are.
    void write(const QByteArray &bytes)
    {
        if (peer_) {
            peer_->write(bytes);
            peer_->flush();
        }
    }

    // A datagram to the UDP client that last wrote, as it is.
    void writeDatagram(const QByteArray &datagram)
    {
        if (udpClientPort_)
            udp_.writeDatagram(datagram, QHostAddress::LocalHost, udpClientPort_);
    }

    // The head drops its client, as a head that reboots or loses its cable; it listens on.
    void drop()
    {
        if (peer_)
            peer_->abort();
        peer_ = nullptr;
        stream_.clear();
    }

    // Sends the bytes, then closes the connection.
    void closeWith(const QByteArray &bytes)
    {
        write(bytes);
        if (peer_)
            peer_->disconnectFromHost();
    }

    // The answer payload for an inquiry body (after 8x), or none when the head lacks it.
    std::optional<QByteArray> answerFor(const QByteArray &body) const
    {
        if (body == QByteArray::fromHex("090612"))
            return nibbles(pan, panNibbles) + nibbles(tilt, tiltNibbles);
        if (body.size() != 3 || body.at(0) != 0x09 || body.at(1) != 0x04 ||
            lacking.contains(quint8(body.at(2))))
            return std::nullopt;
        switch (quint8(body.at(2))) {
        case 0x00:
            return QByteArray(1, char(0x02));
        case 0x47:
            return nibbles(zoom, 4);
        case 0x38:
            return QByteArray(1, char(focusMode));
        case 0x4B:
            return nibbles(iris, 4);
        case 0x4C:
            return nibbles(gain, 4);
        case 0x4A:
            return nibbles(shutter, 4);
        case 0x49:
        case 0x4F:
            return nibbles(colorGain, 4);
        case 0x43:
        case 0x44:
        case 0x42:
        case 0xA1:
        case 0xA2:
            return nibbles(0x80, 4);
        default:
            return std::nullopt;
        }
    }

private:
    static QByteArray nibbles(int value, int count)
    {
        QByteArray out;
        for (int shift = (count - 1) * 4; shift >= 0; shift -= 4)
            out.append(char((value >> shift) & 0x0F));
        return out;
    }

    // The head's replies to one message.
    QList<QByteArray> replies(const QByteArray &message)
    {
        received.append({message, Clock::monotonicMs()});
        if (!answers || message.size() < 3)
            return {};
        const QByteArray body = message.mid(1, message.size() - 2);
        if (body.at(0) == 0x09) {
            const std::optional<QByteArray> answer = answerFor(body);
            return {answer ? QByteArray::fromHex("9050") + *answer + char(0xFF)
                           : QByteArray::fromHex("906002FF")};
        }
        if (body.size() >= 3 && body.at(0) == 0x01 && body.at(1) == 0x04 &&
            lacking.contains(quint8(body.at(2))))
            return {QByteArray::fromHex("906002FF")};
        if (body.size() >= 4 && body.at(2) == 0x35 && lacking.contains(0x35 << 8 | quint8(body.at(3))))
            return {QByteArray::fromHex("906002FF")};
        return {QByteArray::fromHex("9041FF"), QByteArray::fromHex("9051FF")};
    }

    void readStream()
    {
        stream_ += peer_->readAll();
        for (qsizetype end = stream_.indexOf(char(0xFF)); end >= 0; end = stream_.indexOf(char(0xFF))) {
            const QByteArray message = stream_.left(end + 1);
            stream_.remove(0, end + 1);
            for (const QByteArray &reply : replies(message))
                write(reply);
        }
    }

    void readDatagrams()
    {
        while (udp_.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = udp_.receiveDatagram();
            udpClientPort_ = quint16(datagram.senderPort());
            const QByteArray data = datagram.data();
            if (data.size() < 8) {
                envelopeFaults.append(QStringLiteral("a datagram shorter than its envelope"));
                continue;
            }
            const quint16 type = qFromBigEndian<quint16>(data.constData());
            const quint16 length = qFromBigEndian<quint16>(data.constData() + 2);
            const quint32 sequence = qFromBigEndian<quint32>(data.constData() + 4);
            const QByteArray payload = data.mid(8);
            if (length != payload.size())
                envelopeFaults.append(
                    QStringLiteral("length %1 for %2 bytes").arg(length).arg(payload.size()));
            if (type == 0x0200) {
                ++resets_;
                expected_ = 1;
                udp_.writeDatagram(envelope(0x0201, QByteArray(1, 0x01), sequence), datagram.senderAddress(),
                                   datagram.senderPort());
                continue;
            }
            const bool inquiry = payload.size() > 1 && payload.at(1) == 0x09;
            if (type != (inquiry ? 0x0110 : 0x0100))
                envelopeFaults.append(QStringLiteral("type %1").arg(type, 4, 16, QLatin1Char('0')));
            if (sequence != expected_)
                envelopeFaults.append(QStringLiteral("sequence %1, not %2").arg(sequence).arg(expected_));
            expected_ = sequence + 1;
            for (const QByteArray &reply : replies(payload))
                udp_.writeDatagram(envelope(0x0111, reply, sequence), datagram.senderAddress(),
                                   datagram.senderPort());
        }
    }

public:
    static QByteArray envelope(quint16 type, const QByteArray &payload, quint32 sequence)
    {
        QByteArray head(8, Qt::Uninitialized);
        qToBigEndian<quint16>(type, head.data());
        qToBigEndian<quint16>(quint16(payload.size()), head.data() + 2);
        qToBigEndian<quint32>(sequence, head.data() + 4);
        return head + payload;
    }

    QTcpServer server_;
    QPointer<QTcpSocket> peer_;
    QByteArray stream_;

private:
    QUdpSocket udp_;
    quint16 udpClientPort_ = 0;
    quint32 expected_ = 1;
    int resets_ = 0;
};
