#pragma once

#include "drivers/camera/CameraTransport.h"

#include <QList>
#include <QPointer>

class QUdpSocket;

// One VISCA message per UDP datagram, normally in the 8-byte VISCA-over-IP envelope (heads
// reached on UDP such as port 52381). Opening never waits and never fails.
//
// The envelope: payload type (0x0100 a command, 0x0110 an inquiry, 0x0200 a control message),
// the payload length and a sequence number, all big-endian. Each open sends the control message
// RESET first, so the head starts counting our sequence afresh, and the first message after it
// carries sequence number 1.
class UDPCameraTransport final : public CameraTransport {
    Q_OBJECT
public:
    static constexpr int envelopeSize = 8;
    // A VISCA-over-IP payload is one VISCA message of 1 to 16 bytes, so no more of a wrapped
    // datagram is read: a head's flood costs one short message per datagram, whatever its size.
    static constexpr qsizetype payloadLimit = 16;
    // Datagrams read a turn of the event loop; the rest wait for the next turns, so a head that
    // floods takes turns with everything else on the main thread.
    static constexpr int datagramsPerTurn = 64;

    UDPCameraTransport(QString host, int port, bool wrapped, QObject *parent = nullptr);
    ~UDPCameraTransport() override;

    QString describeEndpoint() const override;
    QCoro::Task<OpenResult> open() override;
    void close() override;
    std::expected<void, DriverError> send(const QByteArray &message) override;
    bool isStream() const override { return false; }

    bool isWrapped() const { return wrapped_; }
    quint32 sequence() const { return sequence_; }
    // The next message in its envelope; advances the sequence (4294967295 wraps to 0).
    QByteArray wrap(const QByteArray &payload);

private:
    void take(const QByteArray &datagram);
    // Sends RESET (in the envelope) and what was handed over while the host was being looked up.
    void flushEarly();

    QString host_;
    int port_ = 0;
    bool wrapped_ = false;
    QPointer<QUdpSocket> socket_;
    quint32 sequence_ = 0;
    QList<QByteArray> early_;
    static constexpr qsizetype earlyLimit = 16;
};
