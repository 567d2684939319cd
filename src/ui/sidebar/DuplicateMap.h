#pragma once

#include "core/RouterConnection.h"
#include "registry/HardwareIdentity.h"

#include <QHash>
#include <QList>

// Which saved entries share an address, built once per change of the device list: the same
// answers as the registry's duplicates query without scanning the list for every row.
class DuplicateMap {
public:
    void build(const QList<RouterConnection> &records);
    // The other entries at the record's trimmed host and port, in registry order.
    QList<RouterConnection> twins(const RouterConnection &record) const;

private:
    const QList<RouterConnection> *records_ = nullptr;
    QHash<Endpoint, QList<int>> byAddress_;
};
