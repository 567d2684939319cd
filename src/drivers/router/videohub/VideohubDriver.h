#pragma once

#include "core/RouterConnection.h"
#include "core/RouterDriver.h"
#include "drivers/router/videohub/VideohubParser.h"
#include "drivers/runtime/KeepAlive.h"
#include "drivers/runtime/SocketSession.h"

#include <memory>

// The driver of Blackmagic Videohub routers, Videohub Servers and MultiView units (whose views
// are the protocol's outputs and whose layout travels as configuration). One TCP connection,
// by host and port or by Bonjour service; the device sends its state unasked and reports every
// change, so a write only hands its block over: whether the device obeyed shows in its next
// report, or in its refusal, after which the routing (and locks) are read again.
//
// It never re-dials; the controller makes a new driver for the next connection. Events are
// delivered from the event loop, in order, so a handler may drop the driver safely.
class VideohubDriver : public RouterDriver
{
    Q_OBJECT
public:
    inline static const QString noAddressText = QStringLiteral("No address for this device. Edit it and set a host.");
    inline static const QString readingStatus = QStringLiteral("Reading device state…");
    inline static const QString stoppedRespondingText = QStringLiteral("The device stopped responding.");

    explicit VideohubDriver(const RouterConnection &connection, QObject *parent = nullptr);
    ~VideohubDriver() override;

    QCoro::Task<> connect() override;
    QCoro::Task<> disconnect() override;
    DriverResult take(int source, int destination, int level) override;
    // One routing block for the whole list; the level is not part of the protocol.
    DriverResult takeAll(QList<Route> routes) override;
    DriverResult setLock(int destination, int level, bool locked) override;
    DriverResult setLabel(QString label, int index, PortKind kind) override;
    DriverResult setLabels(QList<PortLabel> labels, PortKind kind) override;
    DriverResult setConfiguration(QMap<QString, QString> settings) override;
    bool attributesLocks() const override { return true; }

private:
    void report(const RouterDriverEvent &event);
    void openSession(const ConnectionEndpoint &endpoint);
    std::expected<void, DriverError> send(const QByteArray &block);
    void sendFailed(const QString &sentence);
    void resync();

    RouterConnection connection_;
    VideohubParser parser_;
    std::unique_ptr<SocketSession> session_;
    std::unique_ptr<KeepAlive> keepAlive_;
    bool finished_ = false;  // disconnect() ended the event stream
};
