#include "registry/ConnectionStore.h"

#include "control/RouterController.h"
#include "core/DeckRoster.h"
#include "core/TextRules.h"
#include "drivers/devices/MediaPlayerBinding.h"

#include <QSet>

namespace {

const QString deckKind = QStringLiteral("deck");

QList<QUuid> idsOf(const QList<TransferSource> &sources)
{
    QList<QUuid> ids;
    for (const TransferSource &source : sources)
        ids.append(source.id);
    return ids;
}

QStringList hostsOf(const QList<TransferSource> &sources)
{
    QStringList hosts;
    for (const TransferSource &source : sources)
        hosts.append(source.host);
    return hosts;
}

// Names and addresses can come from devices; the field and source separators are taken out so
// that no text can split itself into extra fields or sources of the engine's list.
QString field(QString text)
{
    return text.remove(QChar(0x0001)).remove(QChar(0x0002));
}

QSet<QString> distinctTrimmedHosts(const QList<TransferSource> &sources)
{
    QSet<QString> hosts;
    for (const TransferSource &source : sources) {
        const QString host = trimSpacesAndTabs(source.host);
        if (!host.isEmpty())
            hosts.insert(host);
    }
    return hosts;
}

} // namespace

QList<TransferSource> ConnectionStore::derivedSources(const QList<RouterConnection> &decks,
                                                      const QList<TransferSource> &reusing)
{
    QList<TransferSource> pool = reusing;
    QSet<QString> seen;
    QList<TransferSource> made;
    for (const RouterConnection &deck : decks) {
        const QString host = trimSpacesAndTabs(deck.host);
        if (host.isEmpty() || seen.contains(host))
            continue;
        seen.insert(host);
        const auto reused = std::find_if(pool.begin(), pool.end(), [&](const TransferSource &source) {
            return trimSpacesAndTabs(source.host) == host;
        });
        TransferSource source;
        if (reused != pool.end()) {
            source = *reused;
            pool.erase(reused);
        } else {
            source.id = QUuid::createUuid();
            source.hardwareID.reset();
        }
        source.name = deck.name;
        source.host = host;
        made.append(source);
    }
    return made;
}

QList<TransferSource> ConnectionStore::oneSourcePerHost(const QList<TransferSource> &sources)
{
    QList<TransferSource> kept;
    QSet<QString> seen;
    for (const TransferSource &source : sources) {
        const QString host = trimSpacesAndTabs(source.host);
        if (!host.isEmpty() && seen.contains(host))
            continue;
        seen.insert(host);
        kept.append(source);
    }
    return kept;
}

QStringList ConnectionStore::doubledHosts(const QList<TransferSource> &sources)
{
    QSet<QString> seen;
    QStringList doubled;
    for (const TransferSource &source : sources) {
        const QString host = trimSpacesAndTabs(source.host);
        if (host.isEmpty())
            continue;
        if (seen.contains(host) && !doubled.contains(host))
            doubled.append(host);
        seen.insert(host);
    }
    return doubled;
}

QString ConnectionStore::sourceListCommand(const QList<TransferSource> &sources)
{
    QStringList encoded;
    for (const TransferSource &source : sources) {
        encoded.append(QStringList{source.id.toString(QUuid::WithoutBraces).toUpper(), field(source.host),
                                   field(source.name), field(source.hardwareID.value_or(QString()))}
                           .join(QChar(0x0001)));
    }
    return QStringLiteral("set-sources ") + encoded.join(QChar(0x0002));
}

QList<RouterConnection> ConnectionStore::followedMembers(const RouterConnection &record) const
{
    if (!record.transferGroupID)
        return {};
    const std::optional<DeviceGroup> group = groups().group(*record.transferGroupID);
    if (!group)
        return {};
    QList<RouterConnection> members;
    for (const QUuid &id : group->memberIDs) {
        const int index = indexOf(id);
        if (index >= 0 && connections_.at(index).vendor == RouterVendor::blackmagicHyperDeck)
            members.append(connections_.at(index));
    }
    return members;
}

QList<TransferSource> ConnectionStore::sourcesToRead(const RouterConnection &record) const
{
    const QList<RouterConnection> members = followedMembers(record);
    return members.isEmpty() ? record.transferSources : derivedSources(members, record.transferSources);
}

void ConnectionStore::refreshGroupFollowers()
{
    for (auto it = controllerCache_.cbegin(); it != controllerCache_.cend(); ++it) {
        RouterController *controller = it.value();
        const RouterConnection &copy = controller->connection();
        if (copy.vendor != RouterVendor::hyperDeckTransport || !copy.transferGroupID)
            continue;
        const int index = indexOf(it.key());
        if (index < 0)
            continue;
        const QList<RouterConnection> members = followedMembers(connections_.at(index));
        if (members.isEmpty())
            continue;
        QList<TransferSource> fresh = derivedSources(members, copy.transferSources);
        for (TransferSource &source : fresh)
            source.hardwareID = expectation(source.host);
        if (idsOf(fresh) == idsOf(copy.transferSources) && hostsOf(fresh) == hostsOf(copy.transferSources))
            continue;
        controller->adoptTransferSources(fresh);
        if (controller->isConnected())
            controller->setDeviceSetting(QStringLiteral("xfer.command"), sourceListCommand(fresh));
    }
}

QList<RouterConnection> ConnectionStore::transportsReading(const QString &host) const
{
    const QString wanted = trimSpacesAndTabs(host);
    if (wanted.isEmpty())
        return {};
    QList<RouterConnection> readers;
    for (const RouterConnection &entry : connections_) {
        if (entry.vendor == RouterVendor::hyperDeckTransport &&
            distinctTrimmedHosts(sourcesToRead(entry)).contains(wanted))
            readers.append(entry);
    }
    return readers;
}

QList<RouterConnection> ConnectionStore::unreadRackDecks(const RouterConnection &record) const
{
    const QSet<QString> hosts = distinctTrimmedHosts(sourcesToRead(record));
    if (hosts.isEmpty())
        return {};
    QSet<QUuid> matched;
    for (const RouterConnection &entry : connections_) {
        if (entry.vendor == RouterVendor::blackmagicHyperDeck &&
            hosts.contains(trimSpacesAndTabs(entry.host)))
            matched.insert(entry.id);
    }
    std::optional<DeviceGroup> rack;
    qsizetype best = 0;
    for (const DeviceGroup &group : groups().groups()) {
        if (group.kindRaw != deckKind)
            continue;
        const qsizetype count = std::count_if(group.memberIDs.begin(), group.memberIDs.end(),
                                              [&](const QUuid &id) { return matched.contains(id); });
        if (count >= 2 && matched.size() < 2 * count && count > best) {
            rack = group;
            best = count;
        }
    }
    if (!rack)
        return {};
    QList<RouterConnection> members;
    QList<DeckRoster::Member> roster;
    for (const QUuid &id : rack->memberIDs) {
        const int index = indexOf(id);
        if (index < 0 || connections_.at(index).vendor != RouterVendor::blackmagicHyperDeck)
            continue;
        members.append(connections_.at(index));
        roster.append({id, connections_.at(index).host});
    }
    QSet<QUuid> unread;
    for (const DeckRoster::Gap &gap : DeckRoster::unread(roster, QStringList(hosts.begin(), hosts.end())))
        unread.insert(gap.memberID);
    members.removeIf([&](const RouterConnection &member) { return !unread.contains(member.id); });
    return members;
}

QSet<QString> ConnectionStore::bindMediaPlayers(const QList<VTCaptureDevice> &attached)
{
    QList<MediaPlayerBinding::Row> rows;
    for (const RouterConnection &entry : std::as_const(connections_)) {
        if (entry.vendor == RouterVendor::blackmagicMediaPlayer)
            rows.append({entry.id, entry.host});
    }
    if (rows.isEmpty())
        return {};
    QList<MediaPlayerBinding::Candidate> candidates;
    QHash<QString, QString> busNames;
    for (const VTCaptureDevice &device : attached) {
        candidates.append({device.persistentID, device.modelName});
        busNames.insert(device.persistentID, device.busName);
    }
    const QHash<QUuid, QString> planned = MediaPlayerBinding::plan(rows, candidates);
    bool changed = false;
    for (RouterConnection &entry : connections_) {
        if (entry.vendor != RouterVendor::blackmagicMediaPlayer || planned.value(entry.id) == entry.host)
            continue;
        entry.host = planned.value(entry.id);
        const auto bus = busNames.constFind(entry.host);
        entry.busName = bus == busNames.cend() ? std::nullopt : std::optional(*bus);
        if (RouterController *controller = existingController(entry.id)) {
            controller->disconnect();
            dropController(entry.id);
        }
        changed = true;
    }
    if (changed) {
        Q_EMIT connectionsChanged();
        save();
    }
    QSet<QString> held;
    for (const QString &id : planned) {
        if (!id.isEmpty() && busNames.contains(id))
            held.insert(id);
    }
    return held;
}
