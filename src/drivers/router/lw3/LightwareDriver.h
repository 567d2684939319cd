#pragma once

#include "core/RouterConnection.h"
#include "core/RouterDriver.h"
#include "drivers/router/lw3/LW3Parser.h"
#include "drivers/runtime/KeepAlive.h"
#include "drivers/runtime/SocketSession.h"

#include <memory>

// The driver of Lightware matrix routers over LW3 (one video level). One TCP connection; the
// router answers reads and announces every change of what this driver subscribed to. Takes,
// locks and renames go out as signed commands and are confirmed only by the router's own
// change notifications; a refusal arrives later as a `commandRefused` event, after which the
// routing is read again (or the old name shown again), so the display matches the router.
//
// It never re-dials; the controller makes a new driver for the next connection. Events are
// delivered from the event loop, in order, so a handler may drop the driver safely.
class LightwareDriver : public RouterDriver
{
    Q_OBJECT
public:
    inline static const QString noAddressText = QStringLiteral("No address for this device. Edit it and set a host.");
    inline static const QString readingStatus = QStringLiteral("Reading device state…");
    inline static const QString stoppedRespondingText = QStringLiteral("The device stopped responding.");

    explicit LightwareDriver(const RouterConnection &connection, QObject *parent = nullptr);
    ~LightwareDriver() override;

    QCoro::Task<> connect() override;
    QCoro::Task<> disconnect() override;
    DriverResult take(int source, int destination, int level) override;
    // One multi-switch when one line can carry the routes, else one switch per route.
    DriverResult takeAll(QList<Route> routes) override;
    DriverResult setLock(int destination, int level, bool locked) override;
    DriverResult setLabel(QString label, int index, PortKind kind) override;
    DriverResult setConfiguration(QMap<QString, QString> settings) override;

private:
    void report(const RouterDriverEvent &event);
    std::expected<void, DriverError> command(const QString &text, const LW3::Intent &intent);
    void sendFailed(const QString &sentence);

    RouterConnection connection_;
    LW3Parser parser_;
    std::unique_ptr<SocketSession> session_;
    std::unique_ptr<KeepAlive> keepAlive_;
    bool finished_ = false;  // disconnect() ended the event stream
};
