#include "registry/DeckRack.h"

#include "control/RouterController.h"
#include "core/Preferences.h"
#include "core/TextRules.h"
#include "groups/DeckIDAssignment.h"
#include "registry/ConnectionStore.h"
#include "registry/RecordPrefixFill.h"
#include "registry/RecordPrefixKeeper.h"

#include <QSet>

namespace {

const QString deckGroupKind = QStringLiteral("deck");
const QString transportKey = QStringLiteral("transport.status");

bool isRack(const DeviceGroup &group)
{
    return group.kindRaw == deckGroupKind;
}

// A deck's own number: the one its name starts with, else its stored deck ID when it is a deck.
std::optional<qint64> claimedNumber(const RouterConnection &entry)
{
    if (const std::optional<qint64> leading = RecordPrefixFill::leadingNumber(entry.name))
        return leading;
    if (entry.kindForLinking() == DeviceKind::deck && entry.deckID)
        return *entry.deckID;
    return std::nullopt;
}

bool namesItsOwnClips(const RouterConnection &entry)
{
    return entry.vendor == RouterVendor::ajaKiPro ||
        (entry.vendor == RouterVendor::simulator && entry.simulates == RouterVendor::ajaKiPro);
}

const RouterConnection *findListed(const QList<RouterConnection> &connections, const QUuid &id)
{
    for (const RouterConnection &entry : connections) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

// The moves no other move aims at the same address as, and whose address no staying entry holds.
// Repeated until nothing drops, so chains that end at a staying entry are pruned link by link.
QList<RackMove> pruned(QList<RackMove> moves, const QHash<Endpoint, QSet<QUuid>> &occupants)
{
    for (;;) {
        QSet<QUuid> moving;
        QHash<Endpoint, int> arriving;
        for (const RackMove &move : moves) {
            moving.insert(move.id);
            ++arriving[move.to];
        }
        const auto blocked = [&](const RackMove &move) {
            if (arriving.value(move.to) > 1)
                return true;
            const QSet<QUuid> there = occupants.value(move.to);
            return std::any_of(there.begin(), there.end(),
                               [&](const QUuid &id) { return !moving.contains(id); });
        };
        if (moves.removeIf(blocked) == 0)
            return moves;
    }
}

} // namespace

DeckRack::DeckRack(const ConnectionStore &store)
    : store_(store)
{ }

std::optional<DeviceGroup> DeckRack::rackOf(const QUuid &id) const
{
    for (const DeviceGroup &group : store_.groups().groups()) {
        if (isRack(group) && group.memberIDs.contains(id))
            return group;
    }
    return std::nullopt;
}

QHash<QUuid, int> DeckRack::missingDeckIDs() const
{
    QList<QList<QUuid>> racks;
    for (const DeviceGroup &group : store_.groups().groups()) {
        if (isRack(group))
            racks.append(group.memberIDs);
    }
    return DeckIDAssignment::missing(store_.connections(), racks);
}

QList<RouterConnection> DeckRack::deckEntries(const QString &host) const
{
    const QString wanted = trimSpacesAndTabs(host);
    if (wanted.isEmpty())
        return {};
    QList<RouterConnection> decks;
    for (const RouterConnection &entry : store_.connections()) {
        if (entry.vendor == RouterVendor::blackmagicHyperDeck && trimSpacesAndTabs(entry.host) == wanted)
            decks.append(entry);
    }
    return decks;
}

QHash<QString, int> DeckRack::rackOrder() const
{
    const QList<RouterConnection> &connections = store_.connections();
    QHash<QString, int> order;
    for (const DeviceGroup &group : store_.groups().groups()) {
        if (!isRack(group))
            continue;
        for (const QUuid &id : group.memberIDs) {
            const auto entry =
                std::find_if(connections.begin(), connections.end(), [&](const RouterConnection &c) {
                    return c.id == id && c.vendor == RouterVendor::blackmagicHyperDeck;
                });
            if (entry == connections.end())
                continue;
            const QString host = trimSpacesAndTabs(entry->host);
            if (!host.isEmpty() && !order.contains(host))
                order.insert(host, int(order.size()));
        }
    }
    return order;
}

std::optional<qint64> DeckRack::deckNumber(const RouterConnection &record) const
{
    const QList<RouterConnection> &connections = store_.connections();
    const RouterConnection *listed = findListed(connections, record.id);
    const RouterConnection &entry = listed ? *listed : record;
    if (const std::optional<qint64> leading = RecordPrefixFill::leadingNumber(entry.name))
        return leading;
    const std::optional<DeviceGroup> rack = rackOf(entry.id);
    if (!rack)
        return std::nullopt;
    const qint64 candidate = entry.kindForLinking() == DeviceKind::deck && entry.deckID
        ? *entry.deckID
        : rack->memberIDs.indexOf(entry.id) + 1;
    for (const QUuid &member : rack->memberIDs) {
        const RouterConnection *other = findListed(connections, member);
        if (member == entry.id || !other)
            continue;
        if (claimedNumber(*other) == candidate)
            return std::nullopt; // an ambiguous number is never used
    }
    return candidate;
}

std::optional<QString> DeckRack::automaticName(const RouterConnection &record, const QString &current,
                                               const QDateTime &now) const
{
    if (!Preferences::autoNameDecks() || !rackOf(record.id))
        return std::nullopt;
    return RecordPrefixFill::automaticName(current, deckNumber(record), now, record.position,
                                           QTimeZone::systemTimeZone());
}

RackNaming DeckRack::nameRack(const RouterConnection &record, const QDateTime &now,
                              RecordPrefixKeeper &prefixes)
{
    const std::optional<DeviceGroup> rack = rackOf(record.id);
    if (!rack)
        return {};
    const QString letters = RecordPrefixFill::rackTag(prefixes.rackPrefixes(record, false));
    RackNaming outcome;
    outcome.at = now;
    for (const QUuid &id : rack->memberIDs) {
        const RouterConnection *listed = findListed(store_.connections(), id);
        if (!listed) {
            ++outcome.missing;
            continue;
        }
        const RouterConnection entry = *listed;
        RouterController *deck = store_.existingController(id);
        const QMap<QString, QString> settings = deck ? deck->deviceConfig().raw : QMap<QString, QString>();
        const std::optional<qint64> number = deckNumber(entry);
        if (namesItsOwnClips(entry))
            outcome.unnameable.append(entry.name);
        else if (!deck || !deck->isConnected())
            outcome.offline.append(entry.name);
        else if (store_.identityState(entry).isMismatch())
            outcome.wrongUnit.append(entry.name);
        else if (settings.value(transportKey) == QStringLiteral("record"))
            outcome.recording.append(entry.name);
        else if (!number)
            outcome.unnumbered.append(entry.name);
        else {
            prefixes.nameRackMember(entry, *deck, letters, *number, now);
            ++outcome.named;
        }
    }
    QHash<QUuid, RackNaming> namings = rackNaming_;
    namings.insert(rack->id, outcome);
    rackNaming_ = namings;
    Q_EMIT rackNamingChanged();
    return outcome;
}

std::optional<RackNaming> DeckRack::rackNaming(const RouterConnection &record) const
{
    const std::optional<DeviceGroup> rack = rackOf(record.id);
    if (!rack || !rackNaming_.contains(rack->id))
        return std::nullopt;
    return rackNaming_.value(rack->id);
}

Endpoint DeckRack::endpointOf(const RouterConnection &entry)
{
    return {trimSpacesAndTabs(entry.host), entry.port};
}

QList<RackMove> DeckRack::rackMoves(const QList<RackSighting> &sightings)
{
    QHash<QString, QList<Endpoint>> seenAt;
    QHash<QString, QString> unitNames;
    QHash<QString, int> claims;
    QHash<Endpoint, QSet<QUuid>> occupants;
    for (const RackSighting &sighting : sightings) {
        if (sighting.observed) {
            QList<Endpoint> &places = seenAt[*sighting.observed];
            if (!places.contains(sighting.at))
                places.append(sighting.at);
            if (sighting.observedName)
                unitNames.insert(*sighting.observed, *sighting.observedName);
        }
        if (sighting.saved)
            ++claims[*sighting.saved];
        occupants[sighting.at].insert(sighting.id);
    }
    QList<RackMove> moves;
    for (const RackSighting &sighting : sightings) {
        if (!sighting.saved || !sighting.observed || *sighting.saved == *sighting.observed)
            continue;
        const QList<Endpoint> places = seenAt.value(*sighting.saved);
        if (claims.value(*sighting.saved) != 1 || places.size() != 1 || places.front() == sighting.at)
            continue;
        const auto name = unitNames.constFind(*sighting.saved);
        moves.append({sighting.id, sighting.name, sighting.at, places.front(),
                      name == unitNames.cend() ? std::nullopt : std::optional(*name)});
    }
    return pruned(moves, occupants);
}

QList<RackMove> DeckRack::cycle(const QUuid &containing, const QList<RackMove> &moves)
{
    const auto first =
        std::find_if(moves.begin(), moves.end(), [&](const RackMove &move) { return move.id == containing; });
    if (first == moves.end())
        return {};
    QList<RackMove> chain{*first};
    QSet<QUuid> visited{first->id};
    while (chain.back().to != chain.front().from) {
        const auto next = std::find_if(moves.begin(), moves.end(),
                                       [&](const RackMove &move) { return move.from == chain.back().to; });
        if (next == moves.end() || visited.contains(next->id))
            return {};
        visited.insert(next->id);
        chain.append(*next);
    }
    return chain;
}

QList<RackMove> DeckRack::closed(const QList<RackMove> &chosen, const QList<RackMove> &moves)
{
    QList<RackMove> result;
    QSet<QUuid> present;
    for (const RackMove &move : chosen) {
        if (present.contains(move.id))
            continue;
        for (const RackMove &member : cycle(move.id, moves)) {
            if (!present.contains(member.id)) {
                present.insert(member.id);
                result.append(member);
            }
        }
    }
    return result;
}

QList<RackMove> DeckRack::rackMoves() const
{
    QList<RackSighting> sightings;
    for (const RouterConnection &entry : store_.connections()) {
        if (entry.vendor != RouterVendor::blackmagicHyperDeck)
            continue;
        const std::optional<ObservedHardware> observed = store_.observedIdentity(entry.id);
        sightings.append({entry.id, entry.name, endpointOf(entry), entry.hardwareID,
                          observed ? std::optional(observed->hardwareID) : std::nullopt,
                          observed ? observed->name : std::nullopt});
    }
    return rackMoves(sightings);
}

bool DeckRack::canFollow(const QList<RackMove> &moves) const
{
    QSet<Endpoint> froms;
    QSet<Endpoint> tos;
    QSet<QUuid> movingIDs;
    for (const RackMove &move : moves) {
        froms.insert(move.from);
        tos.insert(move.to);
        movingIDs.insert(move.id);
    }
    if (froms.size() != moves.size() || tos.size() != moves.size())
        return false;
    return std::none_of(store_.connections().cbegin(), store_.connections().cend(),
                        [&](const RouterConnection &entry) {
                            return entry.vendor == RouterVendor::blackmagicHyperDeck &&
                                !movingIDs.contains(entry.id) && tos.contains(endpointOf(entry));
                        });
}

#include "moc_DeckRack.cpp"
