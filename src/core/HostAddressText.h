#pragma once

#include <QString>

#include <optional>

class QHostAddress;

// A connection's host as the application names and counts it: dotted IPv4, also for an
// IPv4-mapped IPv6 address, so that one sender is one host over either family; other IPv6
// without its zone, which differs by interface only. None for a null address.
std::optional<QString> hostAddressText(const QHostAddress &address);
