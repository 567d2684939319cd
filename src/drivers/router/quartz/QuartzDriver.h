#pragma once

#include "core/RouterConnection.h"
#include "core/RouterDriver.h"
#include "drivers/router/quartz/QuartzParser.h"
#include "drivers/runtime/KeepAlive.h"
#include "drivers/runtime/SendTracker.h"
#include "drivers/runtime/SocketSession.h"

#include <memory>

// The driver of Evertz routers that speak the Quartz ASCII protocol over TCP, shown as one
// matrix with a single video level. The whole routing table is read at connect by
// interrogating every destination, the router's updates are followed from then on, and a take
// is one set command. Whether the router obeyed shows in its update; a refusal ("?") or a
// failed send is reported and the destination is interrogated again, so the display returns
// to the router's truth.
//
// It never re-dials; the controller makes a new driver for the next connection. Events are
// delivered from the event loop, in order, so a handler may drop the driver safely.
class QuartzDriver : public RouterDriver
{
    Q_OBJECT
public:
    inline static const QString noAddressText = QStringLiteral("No address for this device. Edit it and set a host.");
    inline static const QString stoppedRespondingText = QStringLiteral("The device stopped responding.");

    explicit QuartzDriver(const RouterConnection &connection, QObject *parent = nullptr);
    ~QuartzDriver() override;

    QCoro::Task<> connect() override;
    QCoro::Task<> disconnect() override;
    // The level is not part of the protocol's set command.
    DriverResult take(int source, int destination, int level) override;
    DriverResult setLock(int destination, int level, bool locked) override;
    DriverResult setLabel(QString label, int index, PortKind kind) override;
    DriverResult setConfiguration(QMap<QString, QString> settings) override;

private:
    void report(const RouterDriverEvent &event);
    void openSession();
    void sendFailed(const QString &sentence);

    RouterConnection connection_;
    QuartzParser parser_;
    SendTracker sentConnects_;
    std::unique_ptr<SocketSession> session_;
    std::unique_ptr<KeepAlive> keepAlive_;
    bool finished_ = false;  // disconnect() ended the event stream
};
