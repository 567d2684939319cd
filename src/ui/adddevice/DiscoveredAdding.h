#pragma once

#include "core/ConnectionEndpoint.h"
#include "core/RouterConnection.h"
#include "registry/RouterDiscovery.h"

#include <QSet>
#include <QString>

#include <optional>

class ConnectionStore;
struct AddDeviceSeed;

// The records the add sheet builds from announced devices, and the names and seeds around them.
namespace DiscoveredAdding {

using Device = RouterDiscovery::Device;
using Resolved = std::optional<ConnectionEndpoint::HostPort>;

// A name no saved device uses: the base, else the base with " 2", " 3"…
QString uniqueName(const QString &base, const QSet<QString> &taken);
QSet<QString> names(const QList<RouterConnection> &connections);

// The record of an announced device: its type, the address it answered on (or none and the
// type's standard port) and its service, with the announced unique id as its unit identity.
RouterConnection saved(const Device &device, const Resolved &resolved, const QString &name);

// The editor's notice for an announced device that did not answer.
QString unreachableNotice(const Device &device);
// The details screen for an announced device, to be given its address by hand.
AddDeviceSeed byAddress(const Device &device);
// The next device of the same type after one committed through the editor.
AddDeviceSeed reseed(const RouterConnection &committed, const ConnectionStore &store);
// Whether Add Another on the receipt returns to the editor for the last committed record.
bool reopensEditor(bool fromForm, const std::optional<RouterConnection> &lastCommitted);

// "Adding 1 of 3 — Studio Hub".
QString progressLine(int done, int total, const QString &current);

} // namespace DiscoveredAdding

// How far a batch add has come.
struct BatchProgress {
    int done = 0; // devices taken up before the current one
    int total = 0;
    QString current; // service name being worked on
    bool operator==(const BatchProgress &) const = default;
};
