#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

// The router side of SW-P-08 on loopback, written from the protocol's rules: it cuts the
// client's stream at DLE STX … DLE ETX, undoes the doubled DLEs, checks byte count and
// checksum, answers every message with DLE ACK or DLE NAK, answers a crosspoint interrogate
// with a tally of level 0 (the level the client reads) and a crosspoint connect with a connected
// message on the connect's level, each level a table of its own.
class SWP08Fixture : public QObject {
    Q_OBJECT
public:
    QMap<int, int> routing{{0, 3}, {1, 1}, {5, 2}}; // level 0: destination -> source
    QMap<int, QMap<int, int>> upperLevels; // level 1 to 15 -> destination -> source
    bool answers = true; // false: the router goes silent (reads, never writes)
    bool tallies = true; // false: acknowledges everything but never reports a crosspoint
    bool refuses = false; // NAK for every crosspoint connect
    bool splitsWrites = false; // replies leave in small pieces that cut messages apart
    bool damagesNext = false; // the next message written carries a wrong checksum
    QList<QByteArray> messages; // DATA of every well-formed message the client sent
    int clientAcks = 0;
    int clientNaks = 0;

    SWP08Fixture()
    {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, this, &SWP08Fixture::accept);
    }

    quint16 port() const { return server_.serverPort(); }
    QTcpSocket *peer() const { return peer_; }

    // A complete message around `data`, as a router sends it.
    static QByteArray frame(const QByteArray &data)
    {
        QByteArray body = data;
        body.append(char(data.size()));
        quint8 sum = 0;
        for (const char byte : body)
            sum += quint8(byte);
        body.append(char(quint8(0x100 - sum)));
        QByteArray out("\x10\x02");
        for (const char byte : body)
            out += byte == 0x10 ? QByteArray("\x10\x10") : QByteArray(1, byte);
        return out + QByteArray("\x10\x03");
    }

    // DATA of a tally (03) or connected (04) message.
    static QByteArray crosspoint(char command, int level, int destination, int source)
    {
        QByteArray data;
        data += command;
        data += char(level);
        data += char(((destination / 128) << 4) | (source / 128));
        data += char(destination % 128);
        data += char(source % 128);
        return data;
    }

    void write(const QByteArray &bytes)
    {
        if (!peer_)
            return;
        if (!splitsWrites) {
            peer_->write(bytes);
            return;
        }
        outgoing_ += bytes;
        if (!draining_) {
            draining_ = true;
            QTimer::singleShot(0, this, &SWP08Fixture::drain);
        }
    }

    // A route another control point took: the table changes and the client is told at once.
    void announce(int level, int destination, int source)
    {
        table(level)[destination] = source;
        send(crosspoint(0x04, level, destination, source));
    }

    void send(const QByteArray &data)
    {
        QByteArray bytes = frame(data);
        if (damagesNext) {
            damagesNext = false;
            bytes[bytes.size() - 3] = char(bytes[bytes.size() - 3] ^ 0x01);
        }
        write(bytes);
    }

Q_SIGNALS:
    void messageReceived(const QByteArray &data);
    void clientAnswered();

private:
    void accept()
    {
        peer_ = server_.nextPendingConnection();
        QObject::connect(peer_, &QTcpSocket::readyRead, this, &SWP08Fixture::read);
    }

    // Seven bytes at a time: an 11-byte message always straddles two reads somewhere.
    void drain()
    {
        if (!peer_)
            return;
        peer_->write(outgoing_.left(7));
        peer_->flush();
        outgoing_.remove(0, 7);
        draining_ = !outgoing_.isEmpty();
        if (draining_)
            QTimer::singleShot(0, this, &SWP08Fixture::drain);
    }

    void read()
    {
        for (const char byte : peer_->readAll()) {
            if (!afterDLE_) {
                if (byte == 0x10)
                    afterDLE_ = true;
                else if (inMessage_)
                    body_ += byte;
                continue;
            }
            afterDLE_ = false;
            if (byte == 0x02) {
                inMessage_ = true;
                body_.clear();
            } else if (byte == 0x03 && inMessage_) {
                inMessage_ = false;
                received(body_);
            } else if (byte == 0x10 && inMessage_) {
                body_ += byte;
            } else if (byte == 0x06 || byte == 0x15) {
                ++(byte == 0x06 ? clientAcks : clientNaks);
                Q_EMIT clientAnswered();
            }
        }
    }

    void received(const QByteArray &body)
    {
        quint8 sum = 0;
        for (const char byte : body)
            sum += quint8(byte);
        const qsizetype n = body.size();
        if (n < 3 || sum != 0 || quint8(body[n - 2]) != n - 2) {
            if (answers)
                write("\x10\x15");
            return;
        }
        const QByteArray data = body.first(n - 2);
        messages << data;
        if (answers)
            answer(data);
        Q_EMIT messageReceived(data);
    }

    void answer(const QByteArray &data)
    {
        const auto byteAt = [&](int i) { return int(quint8(data.at(i))); };
        const char command = data.at(0);
        if (command == 0x02 && refuses) {
            write("\x10\x15");
            return;
        }
        write("\x10\x06");
        if (command == 0x01 && data.size() >= 4) {
            const int destination = ((byteAt(2) >> 4) & 7) * 128 + byteAt(3);
            if (tallies && routing.contains(destination))
                send(crosspoint(0x03, 0, destination, routing.value(destination)));
        } else if (command == 0x02 && data.size() >= 5) {
            const int destination = ((byteAt(2) >> 4) & 7) * 128 + byteAt(3);
            const int source = (byteAt(2) & 7) * 128 + byteAt(4);
            announce(byteAt(1) & 0x0F, destination, source);
        }
    }

    QMap<int, int> &table(int level) { return level == 0 ? routing : upperLevels[level]; }

    QTcpServer server_;
    QPointer<QTcpSocket> peer_;
    bool afterDLE_ = false;
    bool inMessage_ = false;
    QByteArray body_;
    QByteArray outgoing_;
    bool draining_ = false;
};
