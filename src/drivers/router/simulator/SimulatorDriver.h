#pragma once

#include "core/CancelToken.h"
#include "core/RouterConnection.h"
#include "core/RouterDriver.h"
#include "core/RouterState.h"

// A matrix router that exists only in memory, so that the whole application can be used and
// shown without hardware. It has three levels, recognisable port names, a rotated initial routing
// and a few inputs without signal, and it answers takes after a short delay as a real router would.
class SimulatorDriver final : public RouterDriver {
    Q_OBJECT

public:
    explicit SimulatorDriver(const RouterConnection &connection, QObject *parent = nullptr);
    ~SimulatorDriver() override;

    // The router a record describes: its size from the record, at least 1×1.
    static RouterState makeState(const RouterConnection &connection);

    QCoro::Task<> connect() override;
    QCoro::Task<> disconnect() override;
    DriverResult take(int source, int destination, int level) override;
    DriverResult takeAll(QList<Route> routes) override;
    DriverResult setLock(int destination, int level, bool locked) override;
    DriverResult setLabel(QString label, int index, PortKind kind) override;
    DriverResult setConfiguration(QMap<QString, QString> settings) override;

    const RouterState &state() const { return state_; }

private:
    void report(const RouterDriverEvent &news);

    RouterConnection connection_;
    RouterState state_;
    bool connected_ = false;
    // Set by disconnect(): the session's event stream has ended and reports nothing more.
    bool finished_ = false;
    // Cancelled when the driver goes: its simulated delays end at once instead of sleeping on.
    CancelToken life_;
};
