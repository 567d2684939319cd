#include "drivers/runtime/DeviceConnection.h"

#include "core/ConnectionFailure.h"
#include "core/Sleep.h"
#include "core/TcpConnect.h"

#include <algorithm>

DeviceConnection::DeviceConnection(ConnectionEndpoint endpoint, QObject *parent)
    : QObject(parent)
    , endpoint_(std::move(endpoint))
{
    qRegisterMetaType<NetworkError>("NetworkError");
}

DeviceConnection::~DeviceConnection()
{
    cancel_.cancel();
    dropSocket();
}

QString DeviceConnection::sentence(const NetworkError &error) const
{
    const ConnectionFailure::HostAndPort named = ConnectionFailure::describe(endpoint_);
    return ConnectionFailure::sentence(error, named.host, named.port);
}

void DeviceConnection::start()
{
    if (state_ != State::setup)
        return;
    setState(State::preparing);
    run();
}

void DeviceConnection::cancel()
{
    if (state_ == State::cancelled)
        return;
    state_ = State::cancelled;
    cancel_.cancel();
    dropSocket();
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT stateChanged(State::cancelled); }, Qt::QueuedConnection);
}

bool DeviceConnection::send(const QByteArray &bytes)
{
    if (state_ != State::ready || !socket_)
        return false;
    if (socket_->write(bytes) < 0) {
        const NetworkError failure = NetworkError::ofSocket(*socket_);
        QMetaObject::invokeMethod(
            this, [this, failure] { Q_EMIT sendFailed(failure); }, Qt::QueuedConnection);
    }
    return true;
}

QCoro::Task<ServiceResolver::Result> DeviceConnection::target() const
{
    if (const auto *hostPort = std::get_if<ConnectionEndpoint::HostPort>(&endpoint_.value))
        co_return *hostPort;
    if (const auto *service = std::get_if<ConnectionEndpoint::Service>(&endpoint_.value))
        co_return co_await ServiceResolver::resolve(*service);
    co_return std::unexpected(
        NetworkError::other(std::get<ConnectionEndpoint::Other>(endpoint_.value).description));
}

QCoro::Task<> DeviceConnection::run()
{
    const QPointer<DeviceConnection> self(this);
    const CancelToken token = cancel_;
    const bool resolvable = !std::holds_alternative<ConnectionEndpoint::Service>(endpoint_.value) ||
        ServiceResolver::isInstalled();
    if (!resolvable) {
        setState(State::failed, NetworkError::other(ServiceResolver::unavailableText));
        co_return;
    }
    for (;;) {
        const ServiceResolver::Result where = co_await target();
        if (!self || token.isCancelled())
            co_return;
        std::optional<NetworkError> failure;
        if (where) {
            const quint16 port = static_cast<quint16>(std::clamp(where->port, 0, 65535));
            TcpConnect::Result opened = co_await TcpConnect::open(where->host, port, token);
            if (!self || token.isCancelled())
                co_return;
            if (opened) {
                adopt(opened->socket.release());
                co_return;
            }
            failure = opened.error();
        } else {
            failure = where.error();
        }
        // The owner hears the error now and may cancel; otherwise the attempt is made again.
        setState(State::waiting, failure);
        if (!self || token.isCancelled())
            co_return;
        const bool slept = co_await sleepFor(retryDelayMs, token);
        if (!slept || !self)
            co_return;
        setState(State::preparing);
        if (!self || token.isCancelled())
            co_return;
    }
}

void DeviceConnection::adopt(QTcpSocket *socket)
{
    socket->setParent(this);
    socket_ = socket;
    reader_ = TurnReader::bytes(*socket, receiveChunk, [this](const QByteArray &bytes) {
        if (state_ == State::ready)
            Q_EMIT received(bytes);
    });
    QObject::connect(socket, &QTcpSocket::errorOccurred, this, &DeviceConnection::socketFailed);
    QObject::connect(socket, &QTcpSocket::disconnected, this, &DeviceConnection::socketClosed);
    setState(State::ready);
}

void DeviceConnection::setState(State state, std::optional<NetworkError> error)
{
    state_ = state;
    error_ = std::move(error);
    Q_EMIT stateChanged(state);
}

void DeviceConnection::socketFailed(QAbstractSocket::SocketError kind)
{
    // An orderly close by the peer is not a failure; `disconnected` follows and reports it.
    if (kind == QAbstractSocket::RemoteHostClosedError || !socket_ || ended_ || state_ != State::ready)
        return;
    ended_ = true;
    const NetworkError failure = NetworkError::ofSocket(*socket_);
    const bool unsent = socket_->bytesToWrite() > 0;
    const QPointer<DeviceConnection> self(this);
    if (unsent)
        Q_EMIT sendFailed(failure);
    if (self && state_ == State::ready)
        Q_EMIT receiveFailed(failure);
}

void DeviceConnection::socketClosed()
{
    if (ended_ || state_ != State::ready)
        return;
    // What the device sent just before closing still belongs to the session.
    if (reader_)
        reader_->takeNow();
    if (ended_ || state_ != State::ready)
        return;
    ended_ = true;
    Q_EMIT peerClosed();
}

void DeviceConnection::dropSocket()
{
    if (!socket_)
        return;
    QTcpSocket *socket = socket_;
    socket_ = nullptr;
    QObject::disconnect(socket, nullptr, this, nullptr);
    socket->abort();
    // The socket may be the sender of the signal being handled right now.
    socket->deleteLater();
}

#include "moc_DeviceConnection.cpp"
