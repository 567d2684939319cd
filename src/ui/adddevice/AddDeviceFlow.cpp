#include "ui/adddevice/AddDeviceFlow.h"

#include "registry/ConnectionStore.h"

#include <QHash>

AddDeviceFlow::AddDeviceFlow(QObject *parent)
    : QObject(parent)
{ }

void AddDeviceFlow::record(const RouterConnection &connection, Origin origin)
{
    added_.append(connection.id);
    Q_EMIT addedChanged();
    setLastOrigin(origin);
    setLastCommitted(connection);
}

void AddDeviceFlow::record(const QList<RouterConnection> &connections, Origin origin)
{
    for (const RouterConnection &connection : connections)
        added_.append(connection.id);
    Q_EMIT addedChanged();
    setLastOrigin(origin);
    setLastCommitted(connections.isEmpty() ? std::nullopt : std::optional(connections.last()));
}

QList<RouterConnection> AddDeviceFlow::landed(const ConnectionStore &store) const
{
    if (added_.isEmpty())
        return {};
    // First record per id, as the list is searched front to back.
    QHash<QUuid, const RouterConnection *> byID;
    const QList<RouterConnection> &connections = store.connections();
    byID.reserve(connections.size());
    for (const RouterConnection &connection : connections) {
        if (!byID.contains(connection.id))
            byID.insert(connection.id, &connection);
    }
    QList<RouterConnection> found;
    found.reserve(added_.size());
    for (const QUuid &id : added_) {
        if (const auto record = byID.constFind(id); record != byID.constEnd())
            found.append(**record);
    }
    return found;
}

void AddDeviceFlow::setLastOrigin(Origin origin)
{
    if (origin == lastOrigin_)
        return;
    lastOrigin_ = origin;
    Q_EMIT lastOriginChanged();
}

void AddDeviceFlow::setLastCommitted(const std::optional<RouterConnection> &record)
{
    if (record == lastCommitted_)
        return;
    lastCommitted_ = record;
    Q_EMIT lastCommittedChanged();
}

#include "moc_AddDeviceFlow.cpp"
