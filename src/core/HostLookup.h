#pragma once

#include <QString>

#include <optional>

// One IPv4 address for a host: a dotted quad is read as it is, any other text is looked up by
// name for IPv4 only and the first address found is taken. Blocks while the lookup runs, so it
// is called off the main thread. First octet most significant.
std::optional<quint32> resolveIPv4(const QString &host);
