#include "registry/ConnectionStore.h"

#include "control/RouterController.h"
#include "core/TransferSecrets.h"
#include "drivers/router/proxy/PanelProxyHost.h"

namespace {

bool changesPasswords(const RouterConnection &before, const RouterConnection &after)
{
    return before.host != after.host || before.port != after.port ||
        before.transferServerURL != after.transferServerURL ||
        before.transferUsername != after.transferUsername ||
        before.controllerUsername != after.controllerUsername;
}

// The address a relay route listens on belongs to this computer: an incoming route keeps the
// listen side of the local route with the same identifier, and a route new here listens nowhere
// until the operator says where.
QList<SonyProxyRoute> withLocalListenSide(QList<SonyProxyRoute> incoming, const QList<SonyProxyRoute> &local)
{
    for (SonyProxyRoute &route : incoming) {
        const auto own = std::find_if(local.cbegin(), local.cend(), [&](const SonyProxyRoute &candidate) {
            return candidate.id == route.id;
        });
        route.listenHost = own != local.cend() ? own->listenHost : QString();
        route.listenPort = own != local.cend() ? own->listenPort : 0;
    }
    return incoming;
}

} // namespace

ConfigArchive::Summary ConnectionStore::importConfiguration(const ConfigArchive &archive,
                                                            const ConfigSelection &sections)
{
    ConfigArchive::Summary summary;
    if (sections.devices)
        mergeImportedDevices(archive.routers, summary);

    groups_->suppressUndoRegistration = true;
    if (sections.groups && archive.groups) {
        for (const DeviceGroup &group : *archive.groups) {
            if (group.memberIDs.size() < 2)
                continue;
            if (!groups_->group(group.id))
                ++summary.groups;
            groups_->save(group);
        }
    }

    const QList<QUuid> converted = groups_->migrateLegacyIfNeeded(connections_);
    if (!converted.isEmpty()) {
        connections_.removeIf([&](const RouterConnection &entry) { return converted.contains(entry.id); });
        Q_EMIT connectionsChanged();
        if (const std::optional<QUuid> selected = selectedConnectionID();
            selected && converted.contains(*selected))
            setSelection(groups_->group(*selected) ? std::optional(SidebarSelection::group(*selected))
                                                   : std::nullopt);
    }
    const QList<RouterConnection> entries = connections_;
    for (const RouterConnection &entry : entries)
        groups_->evict(entry.id, entry.kindForLinking());
    if (assignMissingDeckIDs())
        Q_EMIT connectionsChanged();
    // An import that could not be written is not announced as done.
    if (const auto saved = save(); !saved)
        summary.saveFailure = saved.error();

    if (sections.panels)
        summary.panels = panelStore_->importAll(archive.panels, archive.activePanels);
    if (sections.salvos)
        summary.presets = salvoStore_->importAll(archive.salvos);
    if (sections.labels)
        summary.labelRouters = labels_->importAll(archive.labels);
    if (!selection_ && !connections_.isEmpty())
        setSelection(SidebarSelection::device(connections_.first().id));
    groups_->suppressUndoRegistration = false;
    // Merged decks and groups change what the offload engines that follow a group read.
    refreshGroupFollowers();
    return summary;
}

// Identifiers travel unchanged: a known device is updated in place, an unknown one appended.
// The list is announced once for the whole import, after every renewed controller is gone, so a
// view that follows the list rebuilds once rather than once a device: a file of the largest size
// names tens of thousands of devices.
void ConnectionStore::mergeImportedDevices(const QList<RouterConnection> &incoming,
                                           ConfigArchive::Summary &summary)
{
    QHash<QUuid, int> at;
    at.reserve(connections_.size() + incoming.size());
    for (int i = 0; i < connections_.size(); ++i)
        at.insert(connections_.at(i).id, i);
    QList<QUuid> updated;
    QSet<QUuid> reconnect;
    for (const RouterConnection &device : incoming) {
        const auto found = at.constFind(device.id);
        if (found == at.cend()) {
            RouterConnection added = device;
            added.panelProxy.reset();
            added.sonyProxyRoutes = withLocalListenSide(added.sonyProxyRoutes, {});
            at.insert(added.id, int(connections_.size()));
            connections_.append(added);
            ++summary.newRouters;
            continue;
        }
        if (mergeKnownDevice(*found, device))
            reconnect.insert(device.id);
        updated.append(device.id);
        ++summary.updatedRouters;
    }
    if (incoming.isEmpty())
        return;
    // After the controllers are renewed, so that views following the list follow the new ones.
    Q_EMIT connectionsChanged();
    for (const QUuid &id : std::as_const(updated)) {
        const RouterConnection merged = connections_.at(at.value(id));
        if (reconnect.remove(id)) {
            RouterController *fresh = controller(merged);
            if (fresh->status().is<ConnectionStatus::Disconnected>())
                fresh->connect();
        }
        // A running panel proxy relays to the address the merge brought.
        PanelProxyHost::shared().sync(merged);
    }
}

// Settings that belong to this computer stay as they are here.
bool ConnectionStore::mergeKnownDevice(int index, const RouterConnection &incoming)
{
    const RouterConnection entry = connections_.at(index);
    RouterConnection merged = incoming;
    if (!merged.hardwareID)
        merged.hardwareID = entry.hardwareID;
    if (!merged.deckID)
        merged.deckID = entry.deckID;
    merged.panelProxy = entry.panelProxy;
    merged.sonyProxyRoutes = withLocalListenSide(merged.sonyProxyRoutes, entry.sonyProxyRoutes);
    if (changesPasswords(entry, merged)) {
        for (TransferSecrets::Vault vault : TransferSecrets::allVaults)
            (void)TransferSecrets::setPassword(QString(), entry.id, vault);
    }
    connections_[index] = merged;
    forgetObservation(merged.id);

    RouterController *old = existingController(merged.id);
    const bool wasConnected = old && old->isConnected();
    if (old) {
        old->disconnect();
        dropController(merged.id);
    }
    return wasConnected;
}
