#pragma once

#include "drivers/router/quartz/QuartzParser.h"
#include "drivers/runtime/SendTracker.h"
#include "drivers/runtime/SocketRouterDriver.h"

// The driver of Evertz routers that speak the Quartz ASCII protocol over TCP, shown as one
// matrix with a single video level. The whole routing table is read at connect by
// interrogating every destination, the router's updates are followed from then on, and a take
// is one set command. Whether the router obeyed shows in its update; a refusal (".E") or a
// failed send is reported and the destination is interrogated again, so the display returns
// to the router's truth. It cannot lock, rename or change device settings.
class QuartzDriver : public SocketRouterDriver {
    Q_OBJECT
public:
    explicit QuartzDriver(const RouterConnection &connection, QObject *parent = nullptr);

    // The level is not part of the protocol's set command.
    DriverResult take(int source, int destination, int level) override;

private:
    void received(const QByteArray &bytes) override { parser_.ingest(bytes); }
    void sessionReady() override { parser_.beginInterrogation(); }
    void sendFailed(const QString &sentence) override;
    qint64 lastInboundMs() const override { return parser_.lastInboundMs(); }
    void probe() override { parser_.interrogate(0); }

    QuartzParser parser_;
    SendTracker sentConnects_;
};
