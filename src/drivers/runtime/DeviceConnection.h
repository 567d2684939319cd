#pragma once

#include "core/CancelToken.h"
#include "core/ConnectionEndpoint.h"
#include "core/NetworkError.h"
#include "core/TurnReader.h"
#include "drivers/runtime/ServiceResolver.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>

#include <optional>

// One TCP connection to a device, by host and port or by Bonjour service, with the life the
// device drivers are written against:
//
//   setup -> preparing -> ready -> cancelled
//                 |  ^
//                 v  |  (no definite answer yet: try again every `retryDelayMs`)
//              waiting -> ...       failed (nothing to try)
//
// `waiting` carries the error of the last attempt; the owner decides whether to keep waiting
// (the connection retries on its own) or to cancel. The connection never gives up by itself:
// the owner's watchdog does. Failures keep the system's own error (see NetworkError), so the
// operator reads what really happened. Every state is reported by `stateChanged`; `cancelled`
// is reported from the event loop after `cancel()` returns, as a cancelled connection reports
// it later, never from inside the call.
//
// Reading is bounded: the socket buffers at most `receiveChunk` bytes and hands them on a turn of
// the event loop at a time, so a peer that floods can neither make this side hold more nor hold
// the loop.
class DeviceConnection : public QObject {
    Q_OBJECT
public:
    enum class State { setup, preparing, waiting, ready, failed, cancelled };
    Q_ENUM(State)

    static constexpr qint64 retryDelayMs = 2000;
    static constexpr qint64 receiveChunk = 65536;

    explicit DeviceConnection(ConnectionEndpoint endpoint, QObject *parent = nullptr);
    ~DeviceConnection() override;

    const ConnectionEndpoint &endpoint() const { return endpoint_; }
    State state() const { return state_; }
    // The error that put the connection into `waiting` or `failed`.
    const std::optional<NetworkError> &error() const { return error_; }
    // The operator's sentence for an error of this connection, naming its endpoint.
    QString sentence(const NetworkError &error) const;

    // Begins connecting; only the first call does anything.
    void start();
    // Ends the connection in any state; later calls do nothing.
    void cancel();
    // Hands the bytes to the connection as one message; false when it is not ready. A send
    // that fails later is reported by `sendFailed`.
    bool send(const QByteArray &bytes);
    // Bytes handed over but not yet taken by the system.
    qint64 pendingOutput() const { return socket_ ? socket_->bytesToWrite() : 0; }
    // Writes what the socket holds as far as the system takes it without waiting.
    void flush()
    {
        if (socket_)
            socket_->flush();
    }

Q_SIGNALS:
    void stateChanged(DeviceConnection::State state);
    void received(const QByteArray &bytes);
    // The device closed its side of a ready connection.
    void peerClosed();
    void receiveFailed(const NetworkError &error);
    void sendFailed(const NetworkError &error);

private:
    QCoro::Task<> run();
    QCoro::Task<ServiceResolver::Result> target() const;
    void adopt(QTcpSocket *socket);
    void setState(State state, std::optional<NetworkError> error = std::nullopt);
    void socketFailed(QAbstractSocket::SocketError kind);
    void socketClosed();
    void dropSocket();

    ConnectionEndpoint endpoint_;
    State state_ = State::setup;
    std::optional<NetworkError> error_;
    CancelToken cancel_;
    QPointer<QTcpSocket> socket_;
    QPointer<TurnReader> reader_;
    bool ended_ = false; // the ready connection already reported its end
};
