#pragma once

#include "routelog/RouteLogEntry.h"
#include "routelog/RouteLogSharedEntries.h"

#include <QHash>
#include <QList>
#include <QUuid>

#include <deque>
#include <optional>
#include <unordered_map>
#include <variant>

// An unbroken run of route entries echoed for one press, newest first.
struct RouteLogPress {
    QUuid id; // fresh for each run; two runs of one press differ
    std::shared_ptr<const RouteLogAction> action; // its first echo's, never none
    RouteLogMembers members; // newest first
    // The same press already had a run in the log when this one began.
    bool continued = false;
};

// An unbroken run of changes found while away, and the entry that closed the window (none while
// it is open).
struct RouteLogWindow {
    QUuid id;
    RouteLogMembers::Shared seam;
    RouteLogMembers members; // newest first
};

// The log's entries folded for the timeline: a press, an away window, a lone route or an event.
// Each holds the log's own copy of its entries, never one of its own.
struct RouteLogGroup {
    struct Single {
        RouteLogMembers::Shared entry;
    };
    struct Event {
        RouteLogMembers::Shared entry;
    };
    std::variant<Single, RouteLogPress, RouteLogWindow, Event> value;

    QUuid id() const;
    // The entry that dates the group.
    std::optional<RouteLogEntry> anchor() const;
};

// The groups of a route log, newest first, with the per-press counts they imply. Every kept
// entry lies in exactly one group and the entries of a group form an unbroken run, so the
// oldest entry always lies in the last group.
class RouteLogGroups {
public:
    static constexpr qsizetype replaceReach = 256;

    const std::deque<RouteLogGroup> &groups() const { return groups_; }
    // Per press id, how many of the groups are its runs; per press id, how many route entries
    // its runs hold altogether. A press without groups has no key.
    QHash<QUuid, qint64> pressGroups() const;
    QHash<QUuid, qint64> echoedTotals() const;
    // The route entries the runs of a run's press hold altogether; the run's own members when the
    // press is not counted here.
    qint64 echoedTotal(const RouteLogPress &run) const;

    // Files an entry that was just inserted at the newest end; runs of a press or a window
    // share the log's own copy of it.
    void place(const RouteLogMembers::Shared &entry);
    // Takes the just-trimmed oldest entry out of the last group.
    void trimOldest();
    // Puts a rewritten route entry into its single group, when that is among the newest groups.
    void replace(const RouteLogMembers::Shared &entry);
    void clear();

private:
    void placeRoute(const RouteLogMembers::Shared &entry);
    void placeInWindow(const RouteLogMembers::Shared &entry, const QUuid &id, bool asSeam);
    void placeInPress(const RouteLogMembers::Shared &entry,
                      const std::shared_ptr<const RouteLogAction> &action);
    void pushFront(RouteLogGroup &&group);

    // How many runs and route entries a press has among the groups. Its runs refer to it
    // directly, so that each of a salvo's thousands of echoes is counted without a lookup.
    struct PressCounts {
        qint64 groups = 0;
        qint64 echoed = 0;
    };

    std::deque<RouteLogGroup> groups_;
    // Beside each group, its press's counts; none for a group that is not a press run.
    std::deque<PressCounts *> countsOf_;
    std::unordered_map<QUuid, PressCounts, RouteLogPressIdHash> pressCounts_;
};
