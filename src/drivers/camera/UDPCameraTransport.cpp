/*
 * Exchanges VISCA messages with a camera head as single UDP datagrams, with or without an envelope
 * around each. Messages sent before the socket is connected wait in a short list, already wrapped
 * and numbered, and flushEarly writes them out after the RESET. Incoming datagrams lose their
 * envelope in take before they are passed on. Closing clears the list and the numbering, so each
 * open starts afresh.
 */
#include "drivers/camera/UDPCameraTransport.h"

#include "core/TurnReader.h"

#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QtEndian>

#include <utility>

namespace {

constexpr quint16 commandType = 0x0100;
constexpr quint16 inquiryType = 0x0110;
constexpr quint16 controlType = 0x0200;
constexpr quint16 controlReplyType = 0x0201;
constexpr char resetPayload = 0x01;
constexpr qint64 largestDatagram = 65535;
// An inquiry's category byte follows the header byte: 8x 09 ….
constexpr char inquiryCategory = 0x09;

// The three fields fill all eight bytes, so the uninitialized array leaves no gap. A 6-byte
// command with sequence 1 gets the envelope 01 00 00 06 00 00 00 01.
QByteArray envelope(quint16 type, const QByteArray &payload, quint32 sequence)
{
    QByteArray datagram(UDPCameraTransport::envelopeSize, Qt::Uninitialized);
    qToBigEndian<quint16>(type, datagram.data());
    qToBigEndian<quint16>(static_cast<quint16>(payload.size()), datagram.data() + 2);
    qToBigEndian<quint32>(sequence, datagram.data() + 4);
    return datagram + payload;
}

} // namespace

UDPCameraTransport::UDPCameraTransport(QString host, int port, bool wrapped, QObject *parent)
    : CameraTransport(parent)
    , host_(std::move(host))
    , port_(port)
    , wrapped_(wrapped)
{ }

UDPCameraTransport::~UDPCameraTransport() = default;

QString UDPCameraTransport::describeEndpoint() const
{
    return QStringLiteral("UDP %1:%2").arg(host_).arg(port_);
}

QCoro::Task<CameraTransport::OpenResult> UDPCameraTransport::open()
{
    close();
    auto *socket = new QUdpSocket(this);
    socket_ = socket;
    // With an envelope at most 8 + 16 = 24 bytes of a datagram are read.
    TurnReader::datagrams(*socket, QStringLiteral("VISCA over UDP"), datagramsPerTurn,
                          wrapped_ ? envelopeSize + payloadLimit : largestDatagram,
                          [this](const QNetworkDatagram &datagram) { take(datagram.data()); });
    // A head that is off answers with ICMP "port unreachable", which a connected socket reports
    // as a refused connection on the next read. That passes once the head is back, so reading
    // simply goes on.
    QObject::connect(socket, &QUdpSocket::connected, this, &UDPCameraTransport::flushEarly);
    socket->connectToHost(host_, clampedPort(port_));
    // Success says only that the socket was set up; whether a head answers is for the caller to
    // find out.
    co_return OpenResult{};
}

void UDPCameraTransport::close()
{
    sequence_ = 0;
    early_.clear();
    if (!socket_)
        return;
    QUdpSocket *socket = socket_;
    socket_ = nullptr;
    // Cut before abort, so that closing the socket triggers no handler of this object.
    QObject::disconnect(socket, nullptr, this, nullptr);
    socket->abort();
    socket->deleteLater();
}

std::expected<void, DriverError> UDPCameraTransport::send(const QByteArray &message)
{
    if (!socket_)
        return std::unexpected(DriverError::notConnected());
    const QByteArray datagram = wrapped_ ? wrap(message) : message;
    // Until the socket is connected up to 16 datagrams are held, and further ones are dropped.
    // Success is returned either way, so it is no proof of delivery.
    if (socket_->state() == QAbstractSocket::ConnectedState)
        socket_->write(datagram);
    else if (early_.size() < earlyLimit)
        early_.append(datagram);
    return {};
}

QByteArray UDPCameraTransport::wrap(const QByteArray &payload)
{
    ++sequence_;
    // Byte 0 is the header, so the category is at index 1: 81 09 04 00 FF is an inquiry.
    const bool inquiry = payload.size() > 1 && payload.at(1) == inquiryCategory;
    return envelope(inquiry ? inquiryType : commandType, payload, sequence_);
}

void UDPCameraTransport::flushEarly()
{
    if (!socket_)
        return;
    // Built without wrap, so the RESET takes no number and the messages already waiting keep
    // theirs, beginning with 1.
    if (wrapped_)
        socket_->write(envelope(controlType, QByteArray(1, resetPayload), 0));
    for (const QByteArray &datagram : std::exchange(early_, {}))
        socket_->write(datagram);
}

void UDPCameraTransport::take(const QByteArray &datagram)
{
    if (datagram.isEmpty())
        return;
    // A datagram too short to hold an envelope and a payload is passed on unchanged.
    if (!wrapped_ || datagram.size() <= envelopeSize) {
        Q_EMIT received(datagram);
        return;
    }
    // The head's answer to RESET is no VISCA message.
    if (qFromBigEndian<quint16>(datagram.constData()) == controlReplyType)
        return;
    Q_EMIT received(datagram.mid(envelopeSize));
}

#include "moc_UDPCameraTransport.cpp"
