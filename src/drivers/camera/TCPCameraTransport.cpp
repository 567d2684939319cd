/*
 * Carries a byte stream to and from a camera head over one DeviceConnection at a time. Opening
 * starts the connection and a watchdog, then waits until settle records an outcome, which can come
 * from a state change, the watchdog or close. Each open takes a new attempt number, and connection
 * callbacks bearing an older one are ignored. Arriving bytes go out through received, and the end
 * of the stream is reported once per attempt.
 */
#include "drivers/camera/TCPCameraTransport.h"

#include "core/ConnectionFailure.h"
#include "drivers/runtime/DeviceConnection.h"

TCPCameraTransport::TCPCameraTransport(QString host, int port, QObject *parent)
    : CameraTransport(parent)
    , host_(std::move(host))
    , port_(port)
    , watchdog_(openTimeoutMs, ClockTimer::Kind::singleShot)
{
    // The connection is dropped before the outcome is settled, so the open that wakes finds
    // nothing half open. The sentence spells out 12 seconds, so it has to change together with
    // openTimeoutMs.
    QObject::connect(&watchdog_, &ClockTimer::timeout, this, [this] {
        const QString sentence = QStringLiteral("No answer from %1:%2 in 12 seconds.").arg(host_).arg(port_);
        const quint64 attempt = attempt_;
        dropConnection();
        settle(attempt, std::unexpected(sentence));
    });
}

TCPCameraTransport::~TCPCameraTransport()
{
    dropConnection();
}

QString TCPCameraTransport::describeEndpoint() const
{
    return QStringLiteral("TCP %1:%2").arg(host_).arg(port_);
}

QCoro::Task<CameraTransport::OpenResult> TCPCameraTransport::open()
{
    // close settles an unfinished open under its old number, before the number moves on. The reset
    // of outcome_ has to follow, because close fills an empty outcome_ with a failure.
    close();
    const quint64 attempt = ++attempt_;
    outcome_.reset();
    ended_ = false;
    auto *connection = new DeviceConnection(
        ConnectionEndpoint{ConnectionEndpoint::HostPort{host_, clampedPort(port_)}}, this);
    connection_ = connection;
    QObject::connect(connection, &DeviceConnection::stateChanged, this,
                     [this, attempt] { stateChanged(attempt); });
    QObject::connect(connection, &DeviceConnection::received, this, &TCPCameraTransport::deliver);
    QObject::connect(connection, &DeviceConnection::peerClosed, this,
                     [this, attempt] { streamEnded(attempt); });
    QObject::connect(connection, &DeviceConnection::receiveFailed, this,
                     [this, attempt] { streamEnded(attempt); });
    watchdog_.start();
    connection->start();

    // A wake-up may concern another attempt, hence the repeated check. When wait returns false the
    // coroutine leaves at once without reading a member.
    while (attempt_ == attempt && !outcome_) {
        const bool woken = co_await settled_.wait();
        if (!woken)
            co_return std::unexpected(QString());
    }
    if (attempt_ != attempt || !outcome_)
        co_return std::unexpected(QString());
    co_return *outcome_;
}

void TCPCameraTransport::close()
{
    const quint64 attempt = attempt_;
    dropConnection();
    if (!outcome_)
        settle(attempt, std::unexpected(QString()));
}

std::expected<void, DriverError> TCPCameraTransport::send(const QByteArray &message)
{
    // A stream that has ended refuses messages even if the connection still reads ready.
    if (!connection_ || connection_->state() != DeviceConnection::State::ready || ended_)
        return std::unexpected(DriverError::notConnected());
    connection_->send(message);
    return {};
}

void TCPCameraTransport::stateChanged(quint64 attempt)
{
    if (attempt != attempt_ || outcome_ || !connection_)
        return;
    const DeviceConnection::State state = connection_->state();
    const std::optional<NetworkError> &error = connection_->error();
    switch (state) {
    case DeviceConnection::State::waiting:
        // Anything but a definite "nothing is there" may still come good: the watchdog decides.
        if (error && ConnectionFailure::isAnswer(*error)) {
            // Built before dropConnection, which clears connection_ and schedules the owner of
            // error for deletion.
            const QString sentence = connection_->sentence(*error);
            dropConnection();
            settle(attempt, std::unexpected(sentence));
        }
        return;
    case DeviceConnection::State::failed: {
        const QString sentence = error ? connection_->sentence(*error) : QString();
        dropConnection();
        settle(attempt, std::unexpected(sentence));
        return;
    }
    case DeviceConnection::State::ready:
        settle(attempt, {});
        return;
    case DeviceConnection::State::cancelled:
        settle(attempt, std::unexpected(QString()));
        return;
    case DeviceConnection::State::setup:
    case DeviceConnection::State::preparing:
        return;
    }
}

void TCPCameraTransport::settle(quint64 attempt, OpenResult result)
{
    // The first outcome of an attempt stands; later ones are discarded.
    if (attempt != attempt_ || outcome_)
        return;
    watchdog_.stop();
    outcome_ = std::move(result);
    settled_.wake();
}

void TCPCameraTransport::deliver(const QByteArray &bytes)
{
    // 10000 bytes go out as pieces of 4096, 4096 and 1808; an empty array emits nothing.
    for (qsizetype at = 0; at < bytes.size(); at += readChunk)
        Q_EMIT received(bytes.mid(at, readChunk));
}

void TCPCameraTransport::streamEnded(quint64 attempt)
{
    if (attempt != attempt_ || ended_)
        return;
    // Set before the signal, so that peerClosed followed by receiveFailed emits ended once.
    ended_ = true;
    Q_EMIT ended();
}

void TCPCameraTransport::dropConnection()
{
    watchdog_.stop();
    if (!connection_)
        return;
    // The member is cleared and the signals are cut before cancel, so a state change it causes
    // cannot come back here. Deletion is deferred because this can run inside a slot called by the
    // connection itself.
    DeviceConnection *connection = connection_;
    connection_ = nullptr;
    QObject::disconnect(connection, nullptr, this, nullptr);
    connection->cancel();
    connection->deleteLater();
}

#include "moc_TCPCameraTransport.cpp"
