#include "registry/ConnectionStore.h"

#include "control/RouterController.h"
#include "core/Json.h"
#include "core/TextRules.h"
#include "core/TransferSecrets.h"
#include "drivers/router/proxy/PanelProxyHost.h"
#include "groups/DeckIDAssignment.h"
#include "registry/DeletionSnapshot.h"
#include "registry/RegistryServices.h"

#include <algorithm>

namespace {

template <typename Map>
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

} // namespace

void ConnectionStore::registerUndo(const QString &name, std::function<void(ConnectionStore &)> action)
{
    if (!undoManager_)
        return;
    undoManager_->registerUndo(this, [this, action = std::move(action)] { action(*this); });
    undoManager_->setActionName(name);
}

void ConnectionStore::add(const RouterConnection &record, const AddOptions &options)
{
    RouterConnection added = record;
    if (isDeck(added) && !added.deckID)
        added.deckID = DeckIDAssignment::next(connections_);
    if (options.at && *options.at >= 0 && *options.at <= connections_.size())
        connections_.insert(*options.at, added);
    else
        connections_.append(added);
    Q_EMIT connectionsChanged();
    if (options.select)
        setSelection(SidebarSelection::device(added.id));
    if (options.persist)
        save();
    else
        ephemeralIDs_.insert(added.id);
    if (added.vendor == RouterVendor::blackmagicMediaPlayer)
        refreshCaptureDevices();
    if (options.persist)
        registerUndo(QStringLiteral("Add ") + added.name,
                     [added](ConnectionStore &store) { store.remove(added); });
}

void ConnectionStore::add(const QList<RouterConnection> &records, SelectAdded select)
{
    if (records.isEmpty())
        return;
    const AddOptions options{.select = select == SelectAdded::yes};
    if (records.size() == 1) {
        add(records.first(), options);
        return;
    }
    const QHash<QUuid, int> numbers = DeckIDAssignment::numbering(records, connections_);
    const QPointer<UndoManager> undo = undoManager_;
    if (undo)
        undo->beginUndoGrouping();
    for (RouterConnection record : records) {
        if (const auto number = numbers.constFind(record.id); number != numbers.constEnd())
            record.deckID = number.value();
        add(record, options);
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
    launch_->cancelAutoSelection();
    const RouterConnection stored = connections_.at(index);
    RouterConnection updated = record;
    if (isDeck(updated) && !updated.deckID)
        updated.deckID = stored.deckID ? stored.deckID : DeckIDAssignment::next(connections_);

    RouterConnection sameDeckID = updated;
    sameDeckID.deckID = stored.deckID;
    if (sameDeckID == stored && updated.deckID != stored.deckID) {
        setDeckID(updated.deckID, updated.id);
        return;
    }

    connections_[index] = updated;
    if (updated.vendor == RouterVendor::blackmagicHyperDeck &&
        (updated.hardwareID != stored.hardwareID || updated.host != stored.host)) {
        propagateExpectation(stored.host);
        if (updated.host != stored.host)
            propagateExpectation(updated.host);
    }
    groups_->evict(updated.id, updated.kindForLinking());

    RouterController *old = existingController(updated.id);
    const bool wasConnected = old && old->isConnected();
    if (old) {
        old->disconnect();
        dropController(updated.id);
    }
    forgetObservation(updated.id);
    // Announced once the entry's controller is the renewed one, so that views following the list
    // follow the controller that now speaks for it.
    Q_EMIT connectionsChanged();
    if (wasConnected) {
        RouterController *fresh = controller(updated);
        if (fresh->status().is<ConnectionStatus::Disconnected>())
            fresh->connect();
    }
    // An engine that reads this deck through its group dials the deck's new address from now on.
    refreshGroupFollowers();
    PanelProxyHost::shared().sync(updated);
    save();
}

void ConnectionStore::rename(const QUuid &id, const QString &name)
{
    const QString trimmed = trimSpacesAndTabs(name);
    const int index = indexOf(id);
    if (trimmed.isEmpty() || index < 0 || connections_.at(index).name == trimmed)
        return;
    const bool taken =
        std::any_of(connections_.cbegin(), connections_.cend(),
                    [&](const RouterConnection &entry) { return entry.id != id && entry.name == trimmed; });
    if (taken)
        return;
    const QString previous = connections_.at(index).name;
    connections_[index].name = trimmed;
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
    groups_->suppressUndoRegistration = true;
    launch_->cancelAutoSelection();
    if (RouterController *live = existingController(id)) {
        live->disconnect();
        dropController(id);
    }
    closeEditorOf(id);
    forgetKeptData(id);
    ephemeralIDs_.remove(id);
    if (connections_.removeIf([&](const RouterConnection &entry) { return entry.id == id; }) > 0)
        Q_EMIT connectionsChanged();
    if (selectedConnectionID() == id) {
        setSelection(connections_.isEmpty()
                         ? std::nullopt
                         : std::optional(SidebarSelection::device(connections_.first().id)));
    }
    save();

    groups_->suppressUndoRegistration = false;
    if (wasListed)
        registerUndo(QStringLiteral("Delete ") + record.name,
                     [snapshot](ConnectionStore &store) { store.restore(snapshot); });
}

// An editor left open on a deleted entry would save into nothing and make it a controller again.
void ConnectionStore::closeEditorOf(const QUuid &id)
{
    if (!editorTarget_)
        return;
    const auto *existing = std::get_if<EditorTarget::Existing>(&editorTarget_->value);
    if (existing && existing->connection.id == id)
        setEditorTarget(std::nullopt);
}

// Everything kept for a device beside its entry: its panel proxy, passwords, per-device store
// data, the lamps and rules of links that name it, and its group memberships.
void ConnectionStore::forgetKeptData(const QUuid &id)
{
    PanelProxyHost::shared().stop(id);
    for (TransferSecrets::Vault vault : TransferSecrets::allVaults)
        (void)TransferSecrets::setPassword(QString(), id, vault);

    const QString key = Json::uuidText(id);
    labels_->byConnection().remove(key);
    labels_->save();
    salvoStore_->clear(id);
    panelStore_->panels().remove(key);
    panelStore_->active().remove(key);
    panelStore_->save();
    commandStore_->clear(id);
    cameraPresets_->clear(id);
    multiViewPresets_->clear(id);

    if (LinkLamps *lamps = RegistryServices::shared().lamps) {
        const QList<DeviceLink> links = links_->links();
        for (const DeviceLink &link : links) {
            if (DeviceLink::triggerDevice(link.trigger) == id || DeviceLink::actionTarget(link.action) == id)
                lamps->clearLamps(link, *this, QStringLiteral("Device deleted"));
        }
    }
    links_->removeReferences(id);
    groups_->removeReferences(id);
}

void ConnectionStore::remove(const QList<RouterConnection> &records)
{
    if (records.isEmpty())
        return;
    if (records.size() == 1) {
        remove(records.first());
        return;
    }
    const QPointer<UndoManager> undo = undoManager_;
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
    snapshot.connection = index >= 0 ? connections_.at(index) : record;
    snapshot.index = index >= 0 ? index : int(connections_.size());
    snapshot.wasEphemeral = ephemeralIDs_.contains(record.id);
    snapshot.wasSelected = selection_ == SidebarSelection::device(record.id);
    snapshot.panels = onlyKey(std::as_const(*panelStore_).panels(), key);
    snapshot.activePanels = onlyKey(std::as_const(*panelStore_).active(), key);
    snapshot.salvos = onlyKey(salvoStore_->byConnection(), key);
    snapshot.labels = onlyKey(std::as_const(*labels_).byConnection(), key);
    snapshot.commands = onlyKey(commandStore_->byConnection(), key);
    snapshot.multiViewPresets = multiViewPresets_->presets(record.id);
    for (const DeviceGroup &group : groups_->groups()) {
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
    connections_.insert(std::min(snapshot.index, int(connections_.size())), snapshot.connection);
    Q_EMIT connectionsChanged();
    if (snapshot.wasEphemeral)
        ephemeralIDs_.insert(id);
    panelStore_->importAll(snapshot.panels, snapshot.activePanels);
    salvoStore_->importAll(snapshot.salvos);
    labels_->importAll(snapshot.labels);
    commandStore_->importAll(snapshot.commands);
    multiViewPresets_->restore(snapshot.multiViewPresets, id);
    groups_->suppressUndoRegistration = true;
    for (const DeviceGroup &group : snapshot.memberships)
        groups_->save(group);
    groups_->suppressUndoRegistration = false;
    if (snapshot.wasSelected)
        setSelection(SidebarSelection::device(id));
    // The deletion stopped the entry's panel proxy and took the deck from its engines' lists.
    PanelProxyHost::shared().sync(snapshot.connection);
    refreshGroupFollowers();
    const RouterConnection record = snapshot.connection;
    registerUndo(QStringLiteral("Delete ") + record.name,
                 [record](ConnectionStore &store) { store.remove(record); });
    save();
}

RouterConnection ConnectionStore::savedRecord(const RouterConnection &record) const
{
    if (record.vendor == RouterVendor::hyperDeckTransport)
        return record;
    const int index = indexOf(record.id);
    return index >= 0 ? connections_.at(index) : record;
}

QString ConnectionStore::defaultName(RouterVendor vendor) const
{
    const QString shortName = RouterVendors::shortName(vendor);
    for (int number = 1;; ++number) {
        const QString name =
            shortName + QLatin1Char(' ') + QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
        const bool used = std::any_of(connections_.cbegin(), connections_.cend(),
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
    const std::optional<int> stored = connections_.at(index).controllerCameraCountRaw;
    if ((!stored && count == 12) || (stored && *stored == clamped))
        return;
    connections_[index].controllerCameraCountRaw = clamped;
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
