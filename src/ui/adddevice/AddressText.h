#pragma once

#include "core/RouterVendor.h"

#include <QString>

#include <optional>

// What the operator typed or pasted into an address field, read as a host and an optional port.
namespace AddressText {

struct Parsed {
    QString host;
    std::optional<int> port;
    bool operator==(const Parsed &) const = default;
};

// A bare address, an address with a port, or a link copied from a browser. A port that does not
// read cleanly stays in the host, and IPv6 text comes back whole.
Parsed parse(const QString &text);
// Any host name, or a complete IPv4 address.
bool isUsableHost(const QString &text);
// Four groups of at most three number characters, each a decimal integer below 256.
bool isCompleteIPv4(const QString &text);

// An optional sign and ASCII digits only, within the 64-bit range.
std::optional<qint64> readDecimal(const QString &text);

} // namespace AddressText

// Whether a device type answers the add sheet's search text.
namespace AddDeviceSearch {
bool matches(RouterVendor vendor, const QString &query);
// The literal search every add-sheet filter uses: letter case ignored, diacritics kept.
bool contains(const QString &text, const QString &query);
} // namespace AddDeviceSearch
