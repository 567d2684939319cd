#include "registry/ConnectionStore.h"

#include "control/RouterController.h"
#include "core/Json.h"
#include "core/TransferSecrets.h"
#include "drivers/router/proxy/PanelProxyHost.h"
#include "groups/DeckIDAssignment.h"
#include "registry/AutoSelection.h"
#include "registry/DeletionSnapshot.h"
#include "registry/RegistryServices.h"
#include "registry/SpacesAndTabs.h"

#include <algorithm>

namespace {

template<typename Map>
Map onlyKey(const Map &map, const QString &key)
{
    Map kept;
    if (const auto found = map.constFind(key); found != map.constEnd())
        kept.insert(key, found.value());
    return kept;
}

bool isDeck(const RouterConnection &record)
{
    return record.kindForLinking() == DeviceKind::deck;
}

}

void ConnectionStore::registerUndo(const QString &name, std::function<void(ConnectionStore &)> action)
{
    if (!m_undoManager)
        return;
    m_undoManager->registerUndo(this, [this, action = std::move(action)] { action(*this); });
    m_undoManager->setActionName(name);
}

void ConnectionStore::add(const RouterConnection &record, bool persist, bool select, std::optional<int> at)
{
    RouterConnection added = record;
    if (isDeck(added) && !added.deckID)
        added.deckID = DeckIDAssignment::next(m_connections);
    if (at && *at >= 0 && *at <= m_connections.size())
        m_connections.insert(*at, added);
    else
        m_connections.append(added);
    Q_EMIT connectionsChanged();
    if (select)
        setSelection(SidebarSelection::device(added.id));
    if (persist)
        save();
    else
        m_ephemeralIDs.insert(added.id);
    if (added.vendor == RouterVendor::blackmagicMediaPlayer)
        refreshCaptureDevices();
    if (persist)
        registerUndo(QStringLiteral("Add ") + added.name, [added](ConnectionStore &store) { store.remove(added); });
}

void ConnectionStore::add(const QList<RouterConnection> &records, bool select)
{
    if (records.isEmpty())
        return;
    if (records.size() == 1) {
        add(records.first(), true, select, std::nullopt);
        return;
    }
    const QHash<QUuid, int> numbers = DeckIDAssignment::numbering(records, m_connections);
    const QPointer<UndoManager> undo = m_undoManager;
    if (undo)
        undo->beginUndoGrouping();
    for (RouterConnection record : records) {
        if (const auto number = numbers.constFind(record.id); number != numbers.constEnd())
            record.deckID = number.value();
        add(record, true, select, std::nullopt);
    }
    if (undo) {
        undo->setActionName(QStringLiteral("Add %1 Devices").arg(records.size()));
        undo->endUndoGrouping();
    }
}

void ConnectionStore::update(const RouterConnection &record)
{
    const int index = indexOf(record.id);
    if (index < 0)
        return;
    cancelAutoSelection();
    const RouterConnection stored = m_connections.at(index);
    RouterConnection updated = record;
    if (isDeck(updated) && !updated.deckID)
        updated.deckID = stored.deckID ? stored.deckID : DeckIDAssignment::next(m_connections);

    RouterConnection sameDeckID = updated;
    sameDeckID.deckID = stored.deckID;
    if (sameDeckID == stored && updated.deckID != stored.deckID) {
        setDeckID(updated.deckID, updated.id);
        return;
    }

    m_connections[index] = updated;
    Q_EMIT connectionsChanged();
    if (updated.vendor == RouterVendor::blackmagicHyperDeck
        && (updated.hardwareID != stored.hardwareID || updated.host != stored.host)) {
        propagateExpectation(stored.host);
        if (updated.host != stored.host)
            propagateExpectation(updated.host);
    }
    m_groups->evict(updated.id, updated.kindForLinking());

    RouterController *old = existingController(updated.id);
    const bool wasConnected = old && old->isConnected();
    if (old) {
        old->disconnect();
        dropController(updated.id);
    }
    forgetObservation(updated.id);
    if (wasConnected) {
        RouterController *fresh = controller(updated);
        if (fresh->status().is<ConnectionStatus::Disconnected>())
            fresh->connect();
    }
    PanelProxyHost::shared().sync(updated);
    save();
}

void ConnectionStore::rename(const QUuid &id, const QString &name)
{
    const QString trimmed = trimSpacesAndTabs(name);
    const int index = indexOf(id);
    if (trimmed.isEmpty() || index < 0 || m_connections.at(index).name == trimmed)
        return;
    const bool taken = std::any_of(m_connections.cbegin(), m_connections.cend(), [&](const RouterConnection &entry) {
        return entry.id != id && entry.name == trimmed;
    });
    if (taken)
        return;
    const QString previous = m_connections.at(index).name;
    m_connections[index].name = trimmed;
    Q_EMIT connectionsChanged();
    if (RouterController *live = existingController(id))
        live->adoptName(trimmed);
    save();
    registerUndo(QStringLiteral("Rename ") + previous,
                 [id, previous](ConnectionStore &store) { store.rename(id, previous); });
}

void ConnectionStore::remove(const RouterConnection &record)
{
    const QUuid id = record.id;
    const bool wasListed = indexOf(id) >= 0;
    const DeletionSnapshot snapshot = deletionSnapshot(record);
    m_groups->suppressUndoRegistration = true;
    cancelAutoSelection();
    if (RouterController *live = existingController(id)) {
        live->disconnect();
        dropController(id);
    }
    forgetKeptData(id);
    m_ephemeralIDs.remove(id);
    if (m_connections.removeIf([&](const RouterConnection &entry) { return entry.id == id; }) > 0)
        Q_EMIT connectionsChanged();
    if (selectedConnectionID() == id) {
        setSelection(m_connections.isEmpty() ? std::nullopt
                                             : std::optional(SidebarSelection::device(m_connections.first().id)));
    }
    save();

    m_groups->suppressUndoRegistration = false;
    if (wasListed)
        registerUndo(QStringLiteral("Delete ") + record.name,
                     [snapshot](ConnectionStore &store) { store.restore(snapshot); });
}

// Everything kept for a device beside its entry: its panel proxy, passwords, per-device store
// data, the lamps and rules of links that name it, and its group memberships.
void ConnectionStore::forgetKeptData(const QUuid &id)
{
    PanelProxyHost::shared().stop(id);
    for (TransferSecrets::Vault vault : TransferSecrets::allVaults)
        (void)TransferSecrets::setPassword(QString(), id, vault);

    const QString key = Json::uuidText(id);
    m_labels->byConnection().remove(key);
    m_labels->save();
    m_salvoStore->clear(id);
    m_panelStore->panels().remove(key);
    m_panelStore->active().remove(key);
    m_panelStore->save();
    m_commandStore->clear(id);
    m_cameraPresets->clear(id);
    m_multiViewPresets->clear(id);

    if (LinkLamps *lamps = RegistryServices::shared().lamps) {
        const QList<DeviceLink> links = m_links->links();
        for (const DeviceLink &link : links) {
            if (DeviceLink::triggerDevice(link.trigger) == id || DeviceLink::actionTarget(link.action) == id)
                lamps->clearLamps(link, *this, QStringLiteral("Device deleted"));
        }
    }
    m_links->removeReferences(id);
    m_groups->removeReferences(id);
}

void ConnectionStore::remove(const QList<RouterConnection> &records)
{
    if (records.isEmpty())
        return;
    if (records.size() == 1) {
        remove(records.first());
        return;
    }
    const QPointer<UndoManager> undo = m_undoManager;
    if (undo)
        undo->beginUndoGrouping();
    // From the last to the first, so each snapshot keeps the place its entry had before the group.
    for (qsizetype index = records.size() - 1; index >= 0; --index)
        remove(records.at(index));
    if (undo) {
        undo->setActionName(QStringLiteral("Delete %1 Devices").arg(records.size()));
        undo->endUndoGrouping();
    }
}

DeletionSnapshot ConnectionStore::deletionSnapshot(const RouterConnection &record) const
{
    const int index = indexOf(record.id);
    const QString key = Json::uuidText(record.id);
    DeletionSnapshot snapshot;
    snapshot.connection = index >= 0 ? m_connections.at(index) : record;
    snapshot.index = index >= 0 ? index : int(m_connections.size());
    snapshot.wasEphemeral = m_ephemeralIDs.contains(record.id);
    snapshot.wasSelected = m_selection == SidebarSelection::device(record.id);
    snapshot.panels = onlyKey(std::as_const(*m_panelStore).panels(), key);
    snapshot.activePanels = onlyKey(std::as_const(*m_panelStore).active(), key);
    snapshot.salvos = onlyKey(m_salvoStore->byConnection(), key);
    snapshot.labels = onlyKey(std::as_const(*m_labels).byConnection(), key);
    snapshot.commands = onlyKey(m_commandStore->byConnection(), key);
    snapshot.multiViewPresets = m_multiViewPresets->presets(record.id);
    for (const DeviceGroup &group : m_groups->groups()) {
        if (group.memberIDs.contains(record.id))
            snapshot.memberships.append(group);
    }
    return snapshot;
}

void ConnectionStore::restore(const DeletionSnapshot &snapshot)
{
    const QUuid id = snapshot.connection.id;
    if (indexOf(id) >= 0)
        return;
    m_connections.insert(std::min(snapshot.index, int(m_connections.size())), snapshot.connection);
    Q_EMIT connectionsChanged();
    if (snapshot.wasEphemeral)
        m_ephemeralIDs.insert(id);
    m_panelStore->importAll(snapshot.panels, snapshot.activePanels);
    m_salvoStore->importAll(snapshot.salvos);
    m_labels->importAll(snapshot.labels);
    m_commandStore->importAll(snapshot.commands);
    m_multiViewPresets->restore(snapshot.multiViewPresets, id);
    m_groups->suppressUndoRegistration = true;
    for (const DeviceGroup &group : snapshot.memberships)
        m_groups->save(group);
    m_groups->suppressUndoRegistration = false;
    if (snapshot.wasSelected)
        setSelection(SidebarSelection::device(id));
    const RouterConnection record = snapshot.connection;
    registerUndo(QStringLiteral("Delete ") + record.name, [record](ConnectionStore &store) { store.remove(record); });
    save();
}

RouterConnection ConnectionStore::savedRecord(const RouterConnection &record) const
{
    if (record.vendor == RouterVendor::hyperDeckTransport)
        return record;
    const int index = indexOf(record.id);
    return index >= 0 ? m_connections.at(index) : record;
}

QString ConnectionStore::defaultName(RouterVendor vendor) const
{
    const QString shortName = RouterVendors::shortName(vendor);
    for (int number = 1;; ++number) {
        const QString name = shortName + QLatin1Char(' ') + QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
        const bool used = std::any_of(m_connections.cbegin(), m_connections.cend(),
                                      [&](const RouterConnection &entry) { return entry.name == name; });
        if (!used)
            return name;
    }
}

void ConnectionStore::setControllerCameraCount(int count, const QUuid &id)
{
    const int index = indexOf(id);
    if (index < 0)
        return;
    const int clamped = std::clamp(count, 1, 200);
    const std::optional<int> stored = m_connections.at(index).controllerCameraCountRaw;
    if ((!stored && count == 12) || (stored && *stored == clamped))
        return;
    m_connections[index].controllerCameraCountRaw = clamped;
    Q_EMIT connectionsChanged();
    save();
}

QList<RouterConnection> ConnectionStore::everythingDeletable(const QList<RouterConnection> &connections)
{
    QList<RouterConnection> deletable;
    for (const RouterConnection &entry : connections) {
        if (entry.vendor != RouterVendor::blackmagicCapture)
            deletable.append(entry);
    }
    return deletable;
}
