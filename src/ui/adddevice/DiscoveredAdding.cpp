/*
 * Builds the records and editor seeds used when announced devices are added, and the texts shown
 * meanwhile. saved() combines an announcement with an address if one was resolved, byAddress()
 * uses it without one for the editor, and reseed() derives the next entry from a committed one.
 * Nothing here writes to the store or keeps state.
 */
#include "ui/adddevice/DiscoveredAdding.h"

#include "registry/ConnectionStore.h"
#include "ui/adddevice/AddDeviceSeed.h"
#include "ui/adddevice/AddressSeed.h"
#include "ui/adddevice/DiscoveredList.h"

QString DiscoveredAdding::uniqueName(const QString &base, const QSet<QString> &taken)
{
    if (!taken.contains(base))
        return base;
    // Numbering starts at 2 and fills the first gap: with "Deck" and "Deck 2" taken, the result is
    // "Deck 3". The set is not changed, so a caller naming several devices must insert each result
    // before asking again.
    for (int number = 2;; ++number) {
        const QString name = base + QLatin1Char(' ') + QString::number(number);
        if (!taken.contains(name))
            return name;
    }
}

QSet<QString> DiscoveredAdding::names(const QList<RouterConnection> &connections)
{
    QSet<QString> taken;
    taken.reserve(connections.size());
    for (const RouterConnection &entry : connections)
        taken.insert(entry.name);
    return taken;
}

RouterConnection DiscoveredAdding::saved(const Device &device, const Resolved &resolved, const QString &name)
{
    // One type decides the vendor, the fallback port and the hardware id's namespace, so the three
    // agree.
    const RouterVendor type = DiscoveredList::effectiveType(device);
    RouterConnection record;
    record.name = name;
    record.vendor = type;
    // Without a resolved address the host stays empty and the port is the type's standard one. The
    // announced service fields are saved either way.
    record.host = resolved ? resolved->host : QString();
    record.port = resolved ? resolved->port : RouterVendors::standardPort(type);
    record.simSourceCount = 16;
    record.simDestinationCount = 16;
    record.bonjourName = device.serviceName;
    record.bonjourType = device.type;
    record.bonjourDomain = device.domain;
    if (device.uniqueID)
        record.hardwareID = RouterVendors::namespacedID(type, *device.uniqueID);
    return record;
}

QString DiscoveredAdding::unreachableNotice(const Device &device)
{
    if (DiscoveredList::effectiveType(device) == RouterVendor::blackmagicVideohub)
        return QStringLiteral(
                   "Announced as %1 but it did not answer a connection in 5 seconds. A Videohub can still "
                   "be added without an address — the app dials the advertised service by name.")
            .arg(device.serviceName);
    return QStringLiteral(
               "Announced as %1 but it did not answer a connection in 5 seconds. Type its address, or add "
               "it later.")
        .arg(device.serviceName);
}

AddDeviceSeed DiscoveredAdding::byAddress(const Device &device)
{
    return {saved(device, std::nullopt, device.serviceName), true, unreachableNotice(device), std::nullopt,
            true};
}

AddDeviceSeed DiscoveredAdding::reseed(const RouterConnection &committed, const ConnectionStore &store)
{
    // A simulator takes its default name from the type it simulates, or from the simulator type if
    // none is set. The new record's vendor remains simulator.
    const RouterVendor type = committed.vendor == RouterVendor::simulator
        ? committed.simulates.value_or(RouterVendor::simulator)
        : committed.vendor;
    const QString name = store.defaultName(type);
    return {reseeded(committed, name), false, std::nullopt, name, true};
}

bool DiscoveredAdding::reopensEditor(bool fromForm, const std::optional<RouterConnection> &lastCommitted)
{
    // Reopening needs both a form and a committed record. A vendor not listed below reopens the
    // editor, including one added later.
    if (!fromForm || !lastCommitted)
        return false;
    switch (lastCommitted->vendor) {
    case RouterVendor::blackmagicCapture:
    case RouterVendor::deckGroup:
    case RouterVendor::hyperDeckTransport:
    case RouterVendor::blackmagicMediaPlayer:
        return false;
    default:
        return true;
    }
}

QString DiscoveredAdding::progressLine(int done, int total, const QString &current)
{
    // done counts finished devices, so 2 of 5 reads "Adding 3 of 5". Passing all three values in
    // one arg() call keeps a "%1" inside a device name from being replaced.
    return QStringLiteral("Adding %1 of %2 — %3")
        .arg(QString::number(done + 1), QString::number(total), current);
}
