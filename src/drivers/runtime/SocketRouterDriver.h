#pragma once

#include "core/RouterConnection.h"
#include "core/RouterDriver.h"
#include "drivers/runtime/KeepAlive.h"
#include "drivers/runtime/SocketSession.h"

#include <memory>

// What every router driver over one TCP connection shares: the SocketSession and its
// keep-alive, the event stream, disconnecting, and the refusals of what a protocol cannot do
// (locking, renaming, device settings; a driver that can overrides them). The protocol's side
// is the private hooks below: the bytes received, the session becoming ready, a failed send,
// and the keep-alive's questions.
//
// It never re-dials; the controller makes a new driver for the next connection. Events are
// delivered from the event loop, in order, so a handler may drop the driver safely.
class SocketRouterDriver : public RouterDriver {
    Q_OBJECT
public:
    inline static const QString noAddressText =
        QStringLiteral("No address for this device. Edit it and set a host.");
    // What a silent device is given up with, unless a protocol words it otherwise.
    inline static const QString stoppedRespondingText = QStringLiteral("The device stopped responding.");

    ~SocketRouterDriver() override;

    // By host and port; a connection without a host reports `noAddressText`.
    QCoro::Task<> connect() override;
    QCoro::Task<> disconnect() override;
    DriverResult setLock(int destination, int level, bool locked) override;
    DriverResult setLabel(QString label, int index, PortKind kind) override;
    DriverResult setConfiguration(QMap<QString, QString> settings) override;

protected:
    struct SessionRules {
        SocketSession::Wording wording;
        QString stoppedResponding = stoppedRespondingText;
        QString noAddress = noAddressText;
        KeepAlive::Rules keepAlive = {};
    };

    SocketRouterDriver(const RouterConnection &connection, SessionRules rules, QObject *parent);

    // Reports "Connecting to host:port…" and opens the session there.
    void connectToHost();
    void openSession(const ConnectionEndpoint &endpoint);
    bool isReady() const { return session_ && session_->isReady(); }
    // False when there is no ready session.
    bool write(const QByteArray &bytes);
    // Sends `bytes` and hands them to the system at once, as a farewell line before disconnect().
    void writeNow(const QByteArray &bytes);
    // Queued, so that a handler that drops this driver never returns into it; nothing once
    // disconnect() ended the stream.
    void report(const RouterDriverEvent &event);
    // The operator's sentence for a command whose write failed.
    void reportSendFailure(const QString &sentence);

    RouterConnection connection_;

private:
    virtual void received(const QByteArray &bytes) = 0;
    virtual void sessionReady() { }
    virtual void sendFailed(const QString &sentence) = 0;
    // The monotonic time of the device's last byte, and what to send once it has been quiet.
    virtual qint64 lastInboundMs() const = 0;
    virtual void probe() = 0;
    // True while the device is not expected to speak: it is neither probed nor given up.
    virtual bool keepAlivePaused() const { return false; }

    SessionRules rules_;
    std::unique_ptr<SocketSession> session_;
    std::unique_ptr<KeepAlive> keepAlive_;
    bool finished_ = false; // disconnect() ended the event stream
};
