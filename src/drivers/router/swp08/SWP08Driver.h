#pragma once

#include "core/RouterConnection.h"
#include "core/RouterDriver.h"
#include "drivers/router/swp08/SWP08Parser.h"
#include "drivers/runtime/KeepAlive.h"
#include "drivers/runtime/SendTracker.h"
#include "drivers/runtime/SocketSession.h"

#include <memory>

// The driver of routers that speak SW-P-08 over TCP (Ross Ultrix and others). The whole
// routing table is read at connect by interrogating every destination, tallies and connected
// messages are followed from then on, and a take is one crosspoint connect message. Whether
// the router obeyed shows in its connected message; a refusal (NAK) or a failed send is
// reported and the destination is interrogated again, so the display returns to the router's
// truth. Only ports 1 to 1024 fit the protocol's messages; a take beyond them is refused here.
//
// It never re-dials; the controller makes a new driver for the next connection. Events are
// delivered from the event loop, in order, so a handler may drop the driver safely.
class SWP08Driver : public RouterDriver
{
    Q_OBJECT
public:
    inline static const QString noAddressText = QStringLiteral("No address for this device. Edit it and set a host.");
    inline static const QString stoppedRespondingText = QStringLiteral("The device stopped responding.");

    explicit SWP08Driver(const RouterConnection &connection, QObject *parent = nullptr);
    ~SWP08Driver() override;

    QCoro::Task<> connect() override;
    QCoro::Task<> disconnect() override;
    DriverResult take(int source, int destination, int level) override;
    // Every route is checked against the protocol's port limit before any is sent.
    DriverResult takeAll(QList<Route> routes) override;
    DriverResult setLock(int destination, int level, bool locked) override;
    DriverResult setLabel(QString label, int index, PortKind kind) override;
    DriverResult setConfiguration(QMap<QString, QString> settings) override;

private:
    void report(const RouterDriverEvent &event);
    void openSession();
    std::expected<void, DriverError> send(const Route &route);
    void sendFailed(const QString &sentence);

    RouterConnection connection_;
    SWP08Parser parser_;
    SendTracker sentConnects_;
    std::unique_ptr<SocketSession> session_;
    std::unique_ptr<KeepAlive> keepAlive_;
    bool finished_ = false;  // disconnect() ended the event stream
};
