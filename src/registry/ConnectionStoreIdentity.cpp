#include "registry/ConnectionStore.h"

#include "control/RouterController.h"
#include "core/TextRules.h"

namespace {

bool hasHardwareIdentity(RouterVendor vendor)
{
    return vendor == RouterVendor::blackmagicVideohub || vendor == RouterVendor::blackmagicMultiView ||
        vendor == RouterVendor::blackmagicHyperDeck;
}

// A name of the form the registry gives new entries: the type's short name, a space and two
// numeric characters. Only such names give way to the name a device reports for itself.
bool isDefaultName(const QString &name, const RouterConnection &entry)
{
    const RouterVendor naming = entry.vendor == RouterVendor::simulator
        ? entry.simulates.value_or(RouterVendor::simulator)
        : entry.vendor;
    const QString head = RouterVendors::shortName(naming) + u' ';
    if (!name.startsWith(head))
        return false;
    const QList<uint> rest = name.sliced(head.size()).toUcs4();
    return rest.size() == 2 &&
        std::all_of(rest.begin(), rest.end(), [](uint c) { return QChar::isNumber(char32_t(c)); });
}

QString confirmActionName(qsizetype count)
{
    return count == 1 ? QStringLiteral("Confirm Device")
                      : QStringLiteral("Confirm ") + QString::number(count) + QStringLiteral(" Devices");
}

} // namespace

void ConnectionStore::setObservedHardware(const QHash<QUuid, ObservedHardware> &observed)
{
    if (observed == observedHardware_)
        return;
    observedHardware_ = observed;
    Q_EMIT observedHardwareChanged();
}

void ConnectionStore::noteHardwareID(const QString &hardwareID, const std::optional<QString> &name,
                                     const QUuid &id)
{
    QHash<QUuid, ObservedHardware> observed = observedHardware_;
    observed.insert(id, ObservedHardware{hardwareID, name});
    setObservedHardware(observed);
}

void ConnectionStore::forgetObservation(const QUuid &id)
{
    observedHardware_.remove(id);
    Q_EMIT observedHardwareChanged();
}

std::optional<ObservedHardware> ConnectionStore::observedIdentity(const QUuid &id) const
{
    const auto found = observedHardware_.constFind(id);
    return found == observedHardware_.cend() ? std::nullopt : std::optional(*found);
}

void ConnectionStore::adoptReportedName(const QString &reported, const QUuid &id)
{
    const QString name = trimSpacesAndTabs(reported);
    const int index = indexOf(id);
    if (name.isEmpty() || index < 0)
        return;
    const RouterConnection &entry = connections_.at(index);
    if (entry.name == name || !isDefaultName(entry.name, entry))
        return;
    const bool taken =
        std::any_of(connections_.begin(), connections_.end(),
                    [&](const RouterConnection &other) { return other.id != id && other.name == name; });
    if (!taken)
        rename(id, name);
}

IdentityState ConnectionStore::identityState(const RouterConnection &record) const
{
    if (!hasHardwareIdentity(record.vendor))
        return IdentityState::notApplicable();
    if (!record.hardwareID)
        return IdentityState::unconfirmed();
    const std::optional<ObservedHardware> observed = observedIdentity(record.id);
    if (observed && observed->hardwareID != *record.hardwareID)
        return IdentityState::mismatch(observed->name);
    return IdentityState::confirmed();
}

QList<RouterConnection> ConnectionStore::unconfirmedRack() const
{
    QList<RouterConnection> found;
    for (const RouterConnection &entry : connections_) {
        if (identityState(entry).kind == IdentityState::Case::unconfirmed)
            found.append(entry);
    }
    return found;
}

void ConnectionStore::confirmIdentities(const QList<QUuid> &ids, const std::optional<QString> &actionName)
{
    QList<HardwareIDChange> changes;
    for (const QUuid &id : ids) {
        if (const std::optional<ObservedHardware> observed = observedIdentity(id))
            changes.append({id, observed->hardwareID});
    }
    if (changes.isEmpty())
        return;
    applyHardwareIDs(changes, actionName.value_or(confirmActionName(changes.size())));
}

void ConnectionStore::applyHardwareIDs(const QList<HardwareIDChange> &changes, const QString &actionName)
{
    QList<HardwareIDChange> previous;
    QStringList hosts;
    for (const HardwareIDChange &change : changes) {
        const int index = indexOf(change.id);
        if (index < 0)
            continue;
        previous.append({change.id, connections_.at(index).hardwareID});
        connections_[index].hardwareID = change.hardwareID;
    }
    if (previous.isEmpty())
        return;
    Q_EMIT connectionsChanged();
    save();
    for (const HardwareIDChange &change : previous) {
        const int index = indexOf(change.id);
        if (index >= 0)
            propagateExpectation(connections_.at(index).host);
    }
    registerUndo(actionName, [previous, actionName](ConnectionStore &store) {
        store.applyHardwareIDs(previous, actionName);
    });
}

std::optional<QString> ConnectionStore::expectation(const QString &host) const
{
    std::optional<QString> agreed;
    for (const RouterConnection &deck : deckEntries(host)) {
        if (!deck.hardwareID)
            continue;
        if (agreed && *agreed != *deck.hardwareID)
            return std::nullopt;
        agreed = deck.hardwareID;
    }
    return agreed;
}

void ConnectionStore::propagateExpectation(const QString &host)
{
    const QString trimmed = trimSpacesAndTabs(host);
    if (trimmed.isEmpty())
        return;
    const std::optional<QString> expected = expectation(trimmed);
    for (RouterController *controller : std::as_const(controllerCache_)) {
        if (controller->connection().vendor != RouterVendor::hyperDeckTransport)
            continue;
        QList<TransferSource> sources = controller->connection().transferSources;
        bool changed = false;
        for (TransferSource &source : sources) {
            if (trimSpacesAndTabs(source.host) != trimmed)
                continue;
            source.hardwareID = expected;
            if (controller->isConnected())
                controller->setDeviceSetting(QStringLiteral("xfer.command"),
                                             QStringLiteral("expect ") +
                                                 source.id.toString(QUuid::WithoutBraces).toUpper() + u' ' +
                                                 expected.value_or(QString()));
            changed = true;
        }
        if (changed)
            controller->adoptTransferSources(sources);
    }
}
