#include "registry/ConnectionStore.h"

#include "control/RouterController.h"
#include "core/TextRules.h"

#include <algorithm>
#include <limits>

namespace {

// Entries that stand for no single network device never count as duplicates.
bool hasNoAddressOfItsOwn(RouterVendor vendor)
{
    switch (vendor) {
    case RouterVendor::simulator:
    case RouterVendor::blackmagicCapture:
    case RouterVendor::deckGroup:
    case RouterVendor::hyperDeckTransport:
    case RouterVendor::blackmagicMediaPlayer:
        return true;
    default:
        return false;
    }
}

const QString mergeActionName = QStringLiteral("Merge Duplicates");

} // namespace

QList<RouterConnection> ConnectionStore::duplicates(const RouterConnection &record) const
{
    const QString host = trimSpacesAndTabs(record.host);
    if (host.isEmpty() || hasNoAddressOfItsOwn(record.vendor))
        return {};
    QList<RouterConnection> found;
    for (const RouterConnection &entry : connections_) {
        if (entry.id != record.id && entry.vendor != RouterVendor::simulator &&
            trimSpacesAndTabs(entry.host) == host && entry.port == record.port)
            found.append(entry);
    }
    return found;
}

std::optional<RouterConnection> ConnectionStore::survivor(const QList<RouterConnection> &records)
{
    if (records.isEmpty())
        return std::nullopt;
    const auto nameOfItsOwn = [this](const RouterConnection &entry) {
        const RouterVendor naming = entry.vendor == RouterVendor::simulator
            ? entry.simulates.value_or(RouterVendor::simulator)
            : entry.vendor;
        if (entry.name == RouterVendors::displayName(naming))
            return false;
        const QString &model = controller(entry)->state().model;
        return model.isEmpty() || entry.name != model;
    };
    struct Scored {
        RouterConnection entry;
        int score;
        int position;
    };
    QList<Scored> scored;
    for (const RouterConnection &entry : records) {
        const int score = (groups_->isGrouped(entry.id) ? 4 : 0) + (entry.hardwareID ? 2 : 0) +
            (nameOfItsOwn(entry) ? 1 : 0);
        const int position = indexOf(entry.id);
        scored.append({entry, score, position < 0 ? std::numeric_limits<int>::max() : position});
    }
    std::stable_sort(scored.begin(), scored.end(), [](const Scored &a, const Scored &b) {
        return a.score != b.score ? a.score > b.score : a.position < b.position;
    });
    return scored.first().entry;
}

void ConnectionStore::mergeDuplicates(const RouterConnection &record)
{
    const QList<RouterConnection> others = duplicates(record);
    if (others.isEmpty())
        return;
    const QList<RouterConnection> candidates = QList<RouterConnection>{record} + others;
    const RouterConnection kept = *survivor(candidates);
    QList<RouterConnection> removed;
    for (const RouterConnection &candidate : candidates) {
        if (candidate.id != kept.id)
            removed.append(candidate);
    }

    const QPointer<UndoManager> undo = undoManager_;
    if (undo)
        undo->beginUndoGrouping();
    if (!kept.hardwareID) {
        const auto carrier =
            std::find_if(removed.cbegin(), removed.cend(),
                         [](const RouterConnection &entry) { return entry.hardwareID.has_value(); });
        if (carrier != removed.cend())
            applyHardwareIDs({HardwareIDChange{kept.id, carrier->hardwareID}}, mergeActionName);
    }
    remove(removed);
    if (undo) {
        undo->setActionName(mergeActionName);
        undo->endUndoGrouping();
    }
    setSelection(SidebarSelection::device(kept.id));
}
