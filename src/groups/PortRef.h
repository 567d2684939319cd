#pragma once

#include "core/Port.h"

#include <QHashFunctions>
#include <QString>

// One port of a device, by side and index: the identity of the port whose name is being edited.
struct PortRef {
    PortKind kind = PortKind::source;
    qint64 index = 0;

    // "source-3", "destination-12".
    QString id() const;

    bool operator==(const PortRef &) const = default;
};

size_t qHash(const PortRef &port, size_t seed = 0) noexcept;
