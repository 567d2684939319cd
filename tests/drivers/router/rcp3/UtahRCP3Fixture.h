#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <optional>

// A frame as an RCP-3 controller writes it: interface, type, the sum of the data bytes, a zero
// byte, the data length high byte first, then the data.
inline QByteArray controllerFrame(quint8 interface, quint8 type, const QByteArray &data,
                                  int checksumError = 0)
{
    quint8 sum = 0;
    for (const char byte : data)
        sum += quint8(byte);
    QByteArray frame;
    frame += char(interface);
    frame += char(type);
    frame += char(quint8(sum + checksumError));
    frame += '\0';
    frame += char((data.size() >> 8) & 0xFF);
    frame += char(data.size() & 0xFF);
    return frame + data;
}

// A test's UTF-8 literal as text.
inline QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

inline QByteArray word16(int value)
{
    return QByteArray() + char((value >> 8) & 0xFF) + char(value & 0xFF);
}

inline QByteArray word32(quint32 value)
{
    return word16(int(value >> 16)) + word16(int(value & 0xFFFF));
}

// The controller side of RCP-3 on loopback. It says nothing until asked; answers the status
// request with its size, a matrix request with as many matrix replies as the rows need, a lock
// request with one lock block per locked output; performs a take on the levels it has and
// answers with a take reply and a crosspoint change, or refuses it with an error report.
class UtahRCP3Fixture : public QObject {
    Q_OBJECT
public:
    struct Packet {
        quint8 interface = 0;
        quint8 type = 0;
        QByteArray data;
        bool synced = false; // the UTAH-200 prefix came before it
    };

    int sources = 16;
    int destinations = 8;
    int levels = 2;
    QMap<int, QMap<int, int>> routing; // level -> destination -> source; absent: no source
    QMap<int, quint32> locks; // destination -> mask of locked levels; only locked ones
    int rowsPerReply = 1023; // the most 64-byte rows one frame can carry
    int chunk = 0; // above 0: every write leaves in pieces of this size
    bool answers = true; // false: reads everything, writes nothing
    bool confirmsTakes = true; // false: performs nothing, answers nothing
    std::optional<quint8> refusesTakes; // the U-Net error code to refuse every take with
    QList<Packet> received;
    QByteArray raw; // every byte the client sent

    UtahRCP3Fixture()
    {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, this, &UtahRCP3Fixture::accept);
    }

    quint16 port() const { return server_.serverPort(); }
    QTcpSocket *peer() const { return peer_; }
    bool idle() const { return out_.isEmpty(); }

    void send(const QByteArray &bytes)
    {
        out_ += bytes;
        pump();
    }

    // A crosspoint as the controller reports it (take reply or change notice).
    static QByteArray crosspoint(int source, int destination, quint32 mask)
    {
        return word16(source) + word16(destination) + word32(mask);
    }

    QByteArray matrixReply(int start, int count) const
    {
        QByteArray data = word16(start) + word16(count);
        for (int destination = start; destination < start + count; ++destination) {
            for (int level = 0; level < 32; ++level)
                data += word16(routing.value(level).value(destination, 0x0FFF));
        }
        return controllerFrame(0x12, 0x17, data);
    }

Q_SIGNALS:
    void packetReceived();
    void flushed();

private:
    void accept()
    {
        peer_ = server_.nextPendingConnection();
        // Every piece leaves at once rather than waiting for the client's acknowledgement.
        peer_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        QObject::connect(peer_, &QTcpSocket::readyRead, this, &UtahRCP3Fixture::read);
    }

    void read()
    {
        const QByteArray bytes = peer_->readAll();
        raw += bytes;
        pending_ += bytes;
        for (;;) {
            bool synced = false;
            while (pending_.startsWith(QByteArray("\xA5UT2", 4))) {
                pending_.remove(0, 4);
                synced = true;
            }
            if (pending_.size() < 6)
                return;
            const int length = (quint8(pending_[4]) << 8) | quint8(pending_[5]);
            if (pending_.size() < 6 + length)
                return;
            const Packet packet{quint8(pending_[0]), quint8(pending_[1]), pending_.mid(6, length), synced};
            pending_.remove(0, 6 + length);
            received << packet;
            if (answers)
                answer(packet);
            Q_EMIT packetReceived();
        }
    }

    void answer(const Packet &packet)
    {
        if (packet.interface == 0x03 && packet.type == 0xFE) {
            send(controllerFrame(0x03, 0xFF, {}));
            return;
        }
        if (packet.interface != 0x12)
            return;
        const auto at = [&](int offset) {
            return (quint8(packet.data[offset]) << 8) | quint8(packet.data[offset + 1]);
        };
        switch (packet.type) {
        case 0x0E:
            send(controllerFrame(0x12, 0x0F, word16(sources) + word16(destinations)));
            break;
        case 0x16:
            answerMatrix(at(0), at(2));
            break;
        case 0x30:
            answerLocks();
            break;
        case 0x00:
            answerTake(at(0), at(2), (quint32(at(4)) << 16) | quint32(at(6)));
            break;
        default:
            break;
        }
    }

    void answerMatrix(int start, int count)
    {
        const int end = std::min(start + count, destinations);
        for (int from = start; from < end; from += rowsPerReply)
            send(matrixReply(from, std::min(rowsPerReply, end - from)));
    }

    void answerLocks()
    {
        if (locks.isEmpty())
            send(controllerFrame(0x12, 0x31, word16(0) + word16(0)));
        for (auto it = locks.cbegin(); it != locks.cend(); ++it)
            send(controllerFrame(0x12, 0x31,
                                 word16(it.key()) + word16(1) + QByteArray(4, '\0') + word32(it.value()) +
                                     QByteArray(64, '\0')));
    }

    void answerTake(int source, int destination, quint32 mask)
    {
        if (refusesTakes) {
            send(controllerFrame(0x0A, *refusesTakes, {}));
            return;
        }
        if (!confirmsTakes)
            return;
        for (int level = 0; level < levels; ++level) {
            if (mask & (quint32{1} << level))
                routing[level][destination] = source;
        }
        send(controllerFrame(0x12, 0x01, crosspoint(source, destination, mask)));
        send(controllerFrame(0x12, 0x5F, crosspoint(source, destination, mask)));
    }

    // Writes what is queued, all at once or one piece per turn of the event loop, so that the
    // client reads frames cut at any byte.
    void pump()
    {
        if (!peer_ || out_.isEmpty() || pumping_)
            return;
        const qsizetype size = chunk > 0 ? std::min<qsizetype>(chunk, out_.size()) : out_.size();
        peer_->write(out_.first(size));
        peer_->flush();
        out_.remove(0, size);
        if (out_.isEmpty()) {
            Q_EMIT flushed();
            return;
        }
        pumping_ = true;
        QTimer::singleShot(0, this, [this] {
            pumping_ = false;
            pump();
        });
    }

    QTcpServer server_;
    QPointer<QTcpSocket> peer_;
    QByteArray pending_;
    QByteArray out_;
    bool pumping_ = false;
};
