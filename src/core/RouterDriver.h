#pragma once

#include "core/DriverError.h"
#include "core/Port.h"
#include "core/Route.h"
#include "core/RouterDriverEvent.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <expected>

using DriverResult = QCoro::Task<std::expected<void, DriverError>>;

// One label of a port, for renaming several ports at once.
struct PortLabel {
    int index = 0;
    QString label;
    bool operator==(const PortLabel &) const = default;
};

// The one interface through which the application drives every kind of device. A driver is made
// by the driver factory, owned by exactly one device controller and talks to exactly one device.
// Its constructor opens no connection. The controller connects to `event` before it calls
// `connect()`, so nothing reported while connecting is missed; everything the device says
// arrives through that signal, in order. The driver never touches the routing state, the stores
// or the views itself.
//
// All operations run on the main thread. `connect()` and `disconnect()` report their outcome
// only as events. A write operation that fails gives a `DriverError` whose text the controller
// shows to the operator. A driver that cannot do an operation at all fails it with
// `DriverError::unsupported` and one of the nouns "Routing", "Locking", "Renaming" or
// "Device settings".
//
// Because `connect()` and `disconnect()` are members here, they hide QObject's static functions
// of the same names inside every driver class: write `QObject::connect(...)` and
// `QObject::disconnect(...)` there when wiring signals.
class RouterDriver : public QObject {
    Q_OBJECT

public:
    explicit RouterDriver(QObject *parent = nullptr);
    ~RouterDriver() override;

    // Opens the session; reports `status`, then `connected` or `error` (or `disconnected`).
    virtual QCoro::Task<> connect() = 0;
    // Ends the session (its connection, polling or simulation) at teardown.
    virtual QCoro::Task<> disconnect() = 0;

    // One crosspoint. The controller never calls it directly; it is the step of the default
    // `takeAll`.
    virtual DriverResult take(int source, int destination, int level) = 0;
    // Every route, in list order, one after the other. By default each goes through `take`,
    // awaited before the next; the first failure ends the list with that error, the routes
    // before it stay performed and no rollback happens here. An empty list succeeds.
    virtual DriverResult takeAll(QList<Route> routes);
    virtual DriverResult setLock(int destination, int level, bool locked) = 0;
    virtual DriverResult setLabel(QString label, int index, PortKind kind) = 0;
    // By default each pair goes through `setLabel`, in order, stopping at the first failure. An
    // empty list succeeds.
    virtual DriverResult setLabels(QList<PortLabel> labels, PortKind kind);
    virtual DriverResult setConfiguration(QMap<QString, QString> settings) = 0;

    // True when `lockChanged` events tell the application's own locks from other clients'.
    virtual bool attributesLocks() const { return false; }

    // Set by the controller before `connect()` when the device's last session at this address was
    // up and then lost: a dial that hears nothing then is that loss going on, not an address to
    // check, and a driver that words silence says so.
    void setDialsAfterLoss(bool afterLoss) { dialsAfterLoss_ = afterLoss; }
    bool dialsAfterLoss() const { return dialsAfterLoss_; }

Q_SIGNALS:
    // The driver's one event stream. Emit from the main thread, or across threads through a
    // queued connection, which keeps the order.
    void event(const RouterDriverEvent &event);

private:
    bool dialsAfterLoss_ = false;
};
