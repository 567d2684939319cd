#include "groups/PortRef.h"

QString PortRef::id() const
{
    return PortKinds::rawValue(kind) + QLatin1Char('-') + QString::number(index);
}

size_t qHash(const PortRef &port, size_t seed) noexcept
{
    return qHashMulti(seed, PortKinds::rawValue(port.kind), port.index);
}
