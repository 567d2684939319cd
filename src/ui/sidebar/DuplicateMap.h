#pragma once

#include "core/RouterConnection.h"
#include "registry/HardwareIdentity.h"

#include <QHash>
#include <QList>

// Which saved entries share an address, built once per change of the device list: the same
// answers as the registry's duplicates query without scanning the list for every row. A row
// names one twin or counts them, so what it asks costs the same however many entries an
// imported list puts at one address.
class DuplicateMap {
public:
    struct Twins {
        // The other entries at the record's trimmed host and port.
        qsizetype count = 0;
        // The first of them in registry order.
        QString firstName;
    };

    void build(const QList<RouterConnection> &records);
    Twins twins(const RouterConnection &record) const;

private:
    const QList<RouterConnection> *records_ = nullptr;
    QHash<Endpoint, QList<int>> byAddress_;
    QHash<QUuid, int> indexOf_;
};
