#pragma once

#include "core/RouterConnection.h"

#include <QString>

// The address the next device of the same type starts from: the same IPv4 block.
namespace AddressSeed {
// "192.168.10.21" gives "192.168.10."; anything but four groups of number characters gives "".
QString reseeded(const QString &host);
} // namespace AddressSeed

// The record for the next device of the same type: a fresh id, the given name, the address
// seeded from the previous one, the type's settings kept and no tie to the previous unit.
RouterConnection reseeded(const RouterConnection &previous, const QString &name);
