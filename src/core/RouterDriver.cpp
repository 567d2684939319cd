#include "core/RouterDriver.h"

#include <QPointer>

RouterDriver::RouterDriver(QObject *parent)
    : QObject(parent)
{
    // Events may be queued across threads, so the type must be known by its name.
    qRegisterMetaType<RouterDriverEvent>("RouterDriverEvent");
}

RouterDriver::~RouterDriver() = default;

DriverResult RouterDriver::takeAll(QList<Route> routes)
{
    // The controller may drop the driver while a step is on its way; the remaining steps have
    // no device to go to.
    const QPointer<RouterDriver> self(this);
    for (const Route &route : routes) {
        if (!self)
            co_return std::unexpected(DriverError::notConnected());
        const auto result = co_await take(route.source, route.destination, route.level);
        if (!result)
            co_return result;
    }
    co_return {};
}

DriverResult RouterDriver::setLabels(QList<PortLabel> labels, PortKind kind)
{
    const QPointer<RouterDriver> self(this);
    for (const PortLabel &pair : labels) {
        if (!self)
            co_return std::unexpected(DriverError::notConnected());
        const auto result = co_await setLabel(pair.label, pair.index, kind);
        if (!result)
            co_return result;
    }
    co_return {};
}

#include "moc_RouterDriver.cpp"
