#pragma once

#include "core/RouterConnection.h"
#include "core/RouterDriver.h"
#include "drivers/router/extron/ExtronSISParser.h"
#include "drivers/runtime/KeepAlive.h"
#include "drivers/runtime/SocketSession.h"

#include <memory>

// The driver of Extron matrix switchers over SIS, a line-oriented text protocol, with two levels
// (video and audio). One TCP connection; every 8 s all ties are read again, which also keeps the
// connection alive, and more than 40 s without a byte from the matrix ends it. Takes go out as
// tie commands and are confirmed only by the matrix's answer. No port names, locks or settings.
//
// It never re-dials; the controller makes a new driver for the next connection. Events are
// delivered from the event loop, in order, so a handler may drop the driver safely.
class ExtronSISDriver : public RouterDriver
{
    Q_OBJECT
public:
    static constexpr qint64 pollIntervalMs = 8000;
    static constexpr qint64 silenceLimitMs = 40000;
    inline static const QString noAddressText = QStringLiteral("No address for this device. Edit it and set a host.");
    inline static const QString askingStatus = QStringLiteral("Asking the matrix what it is…");
    inline static const QString stoppedRespondingText = QStringLiteral("The device stopped responding.");

    explicit ExtronSISDriver(const RouterConnection &connection, QObject *parent = nullptr);
    ~ExtronSISDriver() override;

    QCoro::Task<> connect() override;
    QCoro::Task<> disconnect() override;
    DriverResult take(int source, int destination, int level) override;
    // One tie per destination: a destination taken from one source on both levels goes out as
    // one combined tie, everything else as one tie per route, in list order.
    DriverResult takeAll(QList<Route> routes) override;
    DriverResult setLock(int destination, int level, bool locked) override;
    DriverResult setLabel(QString label, int index, PortKind kind) override;
    DriverResult setLabels(QList<PortLabel> labels, PortKind kind) override;
    DriverResult setConfiguration(QMap<QString, QString> settings) override;

private:
    void report(const RouterDriverEvent &event);
    void sendFailed(const QString &sentence);

    RouterConnection connection_;
    ExtronSISParser parser_;
    std::unique_ptr<SocketSession> session_;
    std::unique_ptr<KeepAlive> poller_;
    bool finished_ = false;  // disconnect() ended the event stream
};
