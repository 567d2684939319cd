#include "links/PadAssignment.h"

#include "core/Json.h"

#include <algorithm>

namespace {

using Renumbering = QMap<qint64, qint64>;

// Text below the combining marks has no other canonical spelling.
QString composed(const QString &text)
{
    const bool plain = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x300; });
    return plain ? text : text.normalized(QString::NormalizationForm_C);
}

bool isCameraVendor(RouterVendor vendor)
{
    return vendor == RouterVendor::viscaCamera || vendor == RouterVendor::panasonicCamera;
}

bool isRig(const RouterConnection &record)
{
    if (record.vendor == RouterVendor::simulator)
        return record.simulates && isCameraVendor(*record.simulates);
    return isCameraVendor(record.vendor);
}

struct PlanEntry {
    PadAssignment::Seat seat;
    qint64 to = 0;
};

// The edited copy of the record the entry names, or none when the record or head is gone.
std::optional<RouterConnection> edited(const PlanEntry &entry, const QHash<QUuid, RouterConnection> &edits,
                                       const QList<RouterConnection> &connections)
{
    std::optional<RouterConnection> record;
    if (const auto it = edits.constFind(entry.seat.deviceID); it != edits.cend())
        record = *it;
    else if (const auto it =
                 std::find_if(connections.begin(), connections.end(),
                              [&](const RouterConnection &c) { return c.id == entry.seat.deviceID; });
             it != connections.end())
        record = *it;
    if (!record)
        return std::nullopt;
    if (!entry.seat.endpointID) {
        record->hostCameraNumber = int(entry.to);
        return record;
    }
    for (CameraEndpoint &head : record->cameras) {
        if (head.id == *entry.seat.endpointID) {
            head.number = int(entry.to);
            return record;
        }
    }
    return std::nullopt;
}

bool anyValueIn(const Renumbering &map, const QSet<qint64> &set)
{
    return std::any_of(map.cbegin(), map.cend(), [&](qint64 n) { return set.contains(n); });
}

bool anyKeyIn(const Renumbering &map, const QSet<qint64> &set)
{
    return std::any_of(map.keyBegin(), map.keyEnd(), [&](qint64 n) { return set.contains(n); });
}

// The link's mapping as it stands, with the numbers pass-through covered by the renumbering
// written out first, so that they keep meaning the same camera.
Renumbering withPassThrough(const DeviceLink &link, const Renumbering &renumbering)
{
    Renumbering mapping = link.mapping;
    if (link.passesThroughUnmapped) {
        for (auto it = renumbering.begin(); it != renumbering.end(); ++it) {
            if (!mapping.contains(it.key()))
                mapping.insert(it.key(), it.key());
        }
    }
    return mapping;
}

Renumbering rekeyed(const Renumbering &map, const Renumbering &renumbering)
{
    const bool touched = std::any_of(renumbering.keyBegin(), renumbering.keyEnd(),
                                     [&](qint64 from) { return map.contains(from); });
    if (!touched)
        return map;
    Renumbering result;
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (!renumbering.contains(it.key()))
            result.insert(it.key(), it.value());
    }
    // QMap walks its keys in ascending order.
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (const auto to = renumbering.constFind(it.key()); to != renumbering.cend())
            result.insert(*to, it.value());
    }
    return result;
}

Renumbering followingValues(const DeviceLink &link, const Renumbering &renumbering)
{
    if (renumbering.isEmpty())
        return link.mapping;
    Renumbering mapping = withPassThrough(link, renumbering);
    const bool touched = std::any_of(mapping.cbegin(), mapping.cend(),
                                     [&](qint64 value) { return renumbering.contains(value); });
    if (!touched)
        return mapping;
    for (auto it = mapping.begin(); it != mapping.end(); ++it)
        it.value() = renumbering.value(it.value(), it.value());
    return mapping;
}

Renumbering followingKeys(const DeviceLink &link, const Renumbering &renumbering)
{
    if (renumbering.isEmpty())
        return link.mapping;
    return rekeyed(withPassThrough(link, renumbering), renumbering);
}

struct Renumberings {
    QList<PadAssignment::Renumber> real;
    QHash<QUuid, Renumbering> rigs;
    Renumbering panel;
    QSet<qint64> stuck;
    QHash<QUuid, QSet<qint64>> stuckByRig;
};

Renumberings renumberings(const PadAssignment::Move &move)
{
    Renumberings r;
    for (const PadAssignment::Renumber &renumber : move.renumbers) {
        if (renumber.from != renumber.to)
            r.real.append(renumber);
    }
    for (const PadAssignment::Renumber &renumber : std::as_const(r.real)) {
        const QSet<qint64> freedHere = move.freedByDevice.value(renumber.deviceID);
        if (freedHere.contains(renumber.from))
            r.rigs[renumber.deviceID].insert(renumber.from, renumber.to);
        else
            r.stuckByRig[renumber.deviceID].insert(renumber.from);
        if (move.freed.contains(renumber.from))
            r.panel.insert(renumber.from, renumber.to);
        else
            r.stuck.insert(renumber.from);
    }
    return r;
}

// Rewrites the side of the link that names a rig's cameras or the panel's buttons as values.
bool followActionSide(const DeviceLink &link, DeviceLink &copy, const Renumberings &r,
                      const QUuid &controller)
{
    const auto sure = [&](const QSet<qint64> &stuck) {
        return stuck.isEmpty() || !(link.passesThroughUnmapped || anyValueIn(link.mapping, stuck));
    };
    if (const std::optional<DeviceLink::TallyLamp> lamp = link.tallyLamp()) {
        if (const auto map = r.rigs.constFind(lamp->rig); map != r.rigs.cend())
            copy.mapping = followingValues(link, *map);
        return !sure(r.stuckByRig.value(lamp->rig));
    }
    const auto *select = std::get_if<DeviceLink::SelectOnController>(&link.action);
    if (select && select->device == controller) {
        copy.mapping = followingValues(link, r.panel);
        return !sure(r.stuck);
    }
    return false;
}

// Rewrites the keys of a link triggered by the panel; true when that cannot be done safely.
bool followTriggerSide(const DeviceLink &link, DeviceLink &copy, const Renumberings &r)
{
    // The keys as the action side left them, with pass-through adding every renumbered one.
    const auto isKey = [&](qint64 n) {
        return copy.mapping.contains(n) || (link.passesThroughUnmapped && r.panel.contains(n));
    };
    for (auto it = r.panel.begin(); it != r.panel.end(); ++it) {
        if (isKey(it.key()) && isKey(it.value()) && !r.panel.contains(it.value()))
            return true;
    }
    if (!r.stuck.isEmpty() && (link.passesThroughUnmapped || anyKeyIn(link.mapping, r.stuck)))
        return true;
    copy.mapping = followingKeys(link, r.panel);
    if (link.outputs)
        copy.outputs = rekeyed(*link.outputs, r.panel);
    return false;
}

} // namespace

bool canLightTally(const RouterConnection &record)
{
    return record.vendor == RouterVendor::panasonicCamera || record.vendor == RouterVendor::simulator;
}

QString PadAssignment::Seat::id() const
{
    return Json::uuidText(deviceID) + u'/' +
        (endpointID ? Json::uuidText(*endpointID) : QStringLiteral("own"));
}

QList<PadAssignment::Seat> PadAssignment::seats(const QList<RouterConnection> &connections)
{
    struct Keyed {
        Seat seat;
        QString name; // composed once, so that equivalent spellings compare equal
    };
    QList<Keyed> keyed;
    for (const RouterConnection &record : connections) {
        if (!isRig(record))
            continue;
        const bool lightable = canLightTally(record);
        const auto add = [&](Seat seat) { keyed.append(Keyed{seat, composed(seat.name)}); };
        add(Seat{record.id, std::nullopt, record.hostCameraNumber.value_or(1), record.name, record.name,
                 record.host, lightable});
        for (const CameraEndpoint &head : record.cameras)
            add(Seat{record.id, head.id, head.number, head.displayName(), record.name, head.host, lightable});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        if (a.seat.button != b.seat.button)
            return a.seat.button < b.seat.button;
        if (a.name != b.name)
            return a.name < b.name;
        return a.seat.id() < b.seat.id();
    });
    QList<Seat> result;
    result.reserve(keyed.size());
    for (const Keyed &k : std::as_const(keyed))
        result.append(k.seat);
    return result;
}

PadAssignment::Move PadAssignment::moving(const Seat &seat, qint64 wanted,
                                          const QList<RouterConnection> &connections)
{
    const qint64 target = std::clamp<qint64>(wanted, 1, 200);
    if (target == seat.button)
        return {};
    const QString movedID = seat.id();
    QList<PlanEntry> plan{PlanEntry{seat, target}};
    for (const Seat &occupant : seats(connections)) {
        if (occupant.button == target && occupant.id() != movedID)
            plan.append(PlanEntry{occupant, seat.button});
    }
    Move move;
    QHash<QUuid, RouterConnection> edits;
    QSet<std::pair<QUuid, QUuid>> planned;
    for (const PlanEntry &entry : std::as_const(plan)) {
        planned.insert({entry.seat.deviceID, entry.seat.endpointID.value_or(QUuid())});
        if (std::optional<RouterConnection> record = edited(entry, edits, connections)) {
            edits.insert(record->id, *record);
            move.renumbers.append(Renumber{entry.seat.deviceID, entry.seat.button, entry.to});
        }
    }
    if (edits.isEmpty())
        return {};
    QList<RouterConnection> rewritten = connections;
    for (RouterConnection &record : rewritten)
        record = edits.value(record.id, record);
    QSet<qint64> vacated;
    for (const Renumber &renumber : std::as_const(move.renumbers))
        vacated.insert(renumber.from);
    move.freed = vacated;
    for (const Renumber &renumber : std::as_const(move.renumbers))
        move.freedByDevice.insert(renumber.deviceID, vacated);
    for (const Seat &unmoved : seats(rewritten)) {
        if (planned.contains({unmoved.deviceID, unmoved.endpointID.value_or(QUuid())}))
            continue;
        move.freed.remove(unmoved.button);
        if (const auto it = move.freedByDevice.find(unmoved.deviceID); it != move.freedByDevice.end())
            it->remove(unmoved.button);
    }
    move.connections = edits.values();
    std::sort(move.connections.begin(), move.connections.end(),
              [](const RouterConnection &a, const RouterConnection &b) {
                  return Json::uuidText(a.id) < Json::uuidText(b.id);
              });
    return move;
}

PadAssignment::Relink PadAssignment::relinked(const QList<DeviceLink> &links, const Move &move,
                                              const QUuid &controller)
{
    const Renumberings r = renumberings(move);
    if (r.real.isEmpty())
        return {};
    Relink result;
    for (const DeviceLink &link : links) {
        DeviceLink copy = link;
        bool unsure = followActionSide(link, copy, r, controller);
        const auto *selection = std::get_if<DeviceLink::ControllerSelection>(&link.trigger);
        if (selection && selection->device == controller) {
            const bool actionUnsure = unsure;
            unsure = followTriggerSide(link, copy, r) || actionUnsure;
        }
        if (unsure)
            result.unsure.append(link);
        else if (copy != link)
            result.changed.append(copy);
    }
    return result;
}
