#pragma once

#include "core/RouterConnection.h"
#include "core/RouterDriver.h"
#include "drivers/router/rcp3/UtahRCP3Parser.h"
#include "drivers/runtime/KeepAlive.h"
#include "drivers/runtime/SocketSession.h"

#include <memory>

// The driver of Utah Scientific routers through their RCP-3 controller (SC-4, SC-40, SC-400,
// UDS, and the UTAH-200, which wants a sync prefix before every packet). One TCP connection; the
// parser asks the controller for its size, routing and locks, and confirms every take. The
// driver routes; it cannot lock, rename or change device settings.
//
// It never re-dials; the controller makes a new driver for the next connection. Events are
// delivered from the event loop, in order, so a handler may drop the driver safely.
class UtahRCP3Driver : public RouterDriver
{
    Q_OBJECT
public:
    inline static const QString noAddressText = QStringLiteral("No address for this device. Edit it and set a host.");
    inline static const QString readyStatus = QStringLiteral("Asking the controller how big the router is…");
    inline static const QString closedText = QStringLiteral("The controller closed the connection.");
    inline static const QString stoppedRespondingText = QStringLiteral("The controller stopped responding.");
    inline static const QString sendFailedText = QStringLiteral("Couldn't send the take — ");

    explicit UtahRCP3Driver(const RouterConnection &connection, QObject *parent = nullptr);
    ~UtahRCP3Driver() override;

    QCoro::Task<> connect() override;
    QCoro::Task<> disconnect() override;
    // One route; takes go through `takeAll`.
    DriverResult take(int source, int destination, int level) override;
    // One take packet per (source, destination), its levels as a mask; returns once they are
    // handed to the connection. What the controller makes of them arrives as events.
    DriverResult takeAll(QList<Route> routes) override;
    DriverResult setLock(int destination, int level, bool locked) override;
    DriverResult setLabel(QString label, int index, PortKind kind) override;
    DriverResult setConfiguration(QMap<QString, QString> settings) override;

private:
    void report(const RouterDriverEvent &event);
    void openSession(const ConnectionEndpoint &endpoint);
    void sendFailed(const QString &sentence);

    RouterConnection connection_;
    UtahRCP3Parser parser_;
    std::unique_ptr<SocketSession> session_;
    std::unique_ptr<KeepAlive> keepAlive_;
    bool finished_ = false;  // disconnect() ended the event stream
};
