#pragma once

#include "routelog/RouteLogEntry.h"
#include "routelog/RouteLogExpectations.h"
#include "routelog/RouteLogExport.h"
#include "routelog/RouteLogFilter.h"
#include "routelog/RouteLogGroups.h"
#include "routelog/RouteLogSlots.h"
#include "routelog/RouteLogTimeline.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QUuid>

#include <deque>
#include <optional>

// A crosspoint change the device reported, as the route log records it.
struct RouteLogChange {
    qint64 level = 0;
    QString levelName;
    qint64 destination = 0;
    QString destinationLabel;
    RouteLogPrior prior;
    // None when the destination is reported unrouted (the caller gives the label "not routed").
    std::optional<qint64> to;
    QString toLabel;
    // Set while the controller records the differences it found after a reconnection.
    bool whileAway = false;
};

// The in-memory history of one device session: every crosspoint change, lock change, loss and
// return of the link and refused command becomes an entry, newest first, at most 2000 kept.
// The router never says which client changed a crosspoint, so the log proves this computer's
// own takes by their echo: the controller registers one expectation per crosspoint before it
// sends a command, and a reported change that matches an open expectation younger than 2.5 s
// is our own. Lives on the main thread; nothing of it is written to disk.
class RouteLog : public QObject {
    Q_OBJECT

public:
    using Entry = RouteLogEntry;
    using Origin = RouteLogOrigin;
    using Owner = RouteLogOwner;
    using Prior = RouteLogPrior;
    using Action = RouteLogAction;
    using Kind = RouteLogKind;
    using Batch = RouteLogBatch;
    using Proof = RouteLogProof;
    using Expectation = RouteLogExpectation;
    using LockRequest = RouteLogLockRequest;
    using Slot = RouteLogSlot;
    using Group = RouteLogGroup;
    using Press = RouteLogPress;
    using Window = RouteLogWindow;
    using Filter = RouteLogFilter;
    using Timeline = RouteLogTimeline;
    using Row = RouteLogRow;
    using PressRow = RouteLogPressRow;
    using WindowRow = RouteLogWindowRow;
    using Scope = RouteLogScope;
    using Device = RouteLogDevice;

    static constexpr qint64 maxEntries = 2000;

    explicit RouteLog(QObject *parent = nullptr);
    ~RouteLog() override;

    // --- Store: the kept entries and their groups, newest first, and the counters.
    const RouteLogEntries &entries() const { return entries_; }
    const std::deque<Group> &groups() const { return groups_.groups(); }
    qint64 hereCount() const { return hereCount_; }
    qint64 elsewhereCount() const { return elsewhereCount_; }
    qint64 foreignRouteCount() const { return foreignRouteCount_; }
    qint64 awayCount() const { return awayCount_; }
    qint64 oscCount() const { return oscCount_; }
    qint64 total() const { return qint64(entries_.size()); }
    qint64 changes() const { return changes_; }
    // Refused commands kept: the one kind of event entry the operator must see even in a log that
    // holds no change.
    qint64 refusals() const { return refusals_; }
    qint64 dropped() const { return dropped_; }
    qint64 generation() const { return generation_; }
    qint64 inserted() const { return inserted_; }
    qint64 blindSpells() const { return blindSpells_; }
    QDateTime recordingSince() const { return recordingSince_; }
    std::optional<QDateTime> blindSince() const { return blindSince_; }
    qint64 nextSeq() const { return nextSeq_; }
    QHash<QUuid, qint64> pressGroups() const { return groups_.pressGroups(); }
    QHash<QUuid, qint64> echoedTotals() const { return groups_.echoedTotals(); }
    qint64 echoedTotal(const RouteLogPress &run) const { return groups_.echoedTotal(run); }
    // Per slot, the seq of its newest kept route entry.
    QHash<Slot, qint64> newestBySlot() const;
    // From the seq of a kept route entry to the seq of the next route entry on its slot.
    QHash<qint64, qint64> supersededBy() const;

    // The width to which port numbers are padded in the log's texts; the controller sets it
    // from the larger of the routing state's port counts whenever a whole state arrives.
    qint64 portDigits() const { return portDigits_; }
    void setPortDigits(qint64 digits);

    // The away window being filled while the controller records the differences it found
    // after the link came back.
    std::optional<QUuid> openWindowID() const { return openWindowID_; }
    void setOpenWindowID(const std::optional<QUuid> &id);

    // What the kept entries hold, as the logs' shared budget counts it (RouteLogBudget).
    qint64 heldBytes() const { return heldBytes_; }

    // The kept entry with that sequence number (arithmetic, no search), or none.
    std::optional<Entry> entry(qint64 seq) const;
    // The route entry that next changed the same slot after `entry`, or none.
    std::optional<Entry> superseder(const Entry &entry) const;
    // Empties the log for the operator; sequence numbers continue.
    void clear();

    // --- Expectations: crosspoints this computer has just sent, oldest first.
    QList<Expectation> expectations() const { return expectations_.list(); }
    qint64 expectationCount() const { return expectations_.size(); }
    // Echoes expected per press id; an absent id counts as 0.
    const QHash<QUuid, qint64> &expectedCounts() const { return expectations_.expectedCounts(); }
    // Registers one crosspoint of a take, salvo or undo before the command is sent: expires old
    // expectations, appends this one, and counts one more expected echo for the press when
    // `expectsEcho` (the destination did not already carry that source on that level).
    void expect(const RouteLogCrosspoint &crosspoint, const std::optional<Action> &action);
    // The crosspoints of one press at once, as `expect` does for each in turn, at one moment:
    // observers hear of the new expectations once.
    void expectAll(const QList<RouteLogCrosspoint> &crosspoints, const std::optional<Action> &action);
    // Drops every expectation older than 2.5 s at `now`, then the counts of presses that no
    // remaining expectation refers to.
    void expireExpectations(const QDateTime &now);

    // --- Recording.
    // A crosspoint change the device reported; gives who made it. The texts are taken by value
    // and kept as they are in the entry.
    Origin record(RouteLogChange change);
    // Credits entry `seq` to a hardware panel seen at the panel proxy. False (nothing changed)
    // unless it is a kept, recent route from elsewhere not yet attributed.
    bool attribute(qint64 seq, const PanelIdentity &panel);
    // Credits entry `seq` to another copy of the application that says it made the change.
    bool attribute(qint64 seq, const QString &peerName, const std::optional<QString> &address);

    // A lock change this computer sends because an OSC message from `via` asked for it.
    void expectLock(qint64 destination, bool locked, const QString &via);
    QList<LockRequest> lockRequests() const { return lockRequests_; }
    // A lock change the device reported, with the owner the protocol gives and the panel the
    // panel proxy credits, if any.
    void lock(qint64 destination, const QString &destinationLabel, bool locked, Owner owner,
              const std::optional<PanelIdentity> &panel);
    void linkLost(const std::optional<QString> &reason);
    void connected();
    // Closes away window `id` after `after` seconds away with `differed` routes found changed.
    void closeWindow(const QUuid &id, double after, qint64 differed);
    // `take` names the take the refusal answers, when the device said which.
    void refused(const QString &message, const std::optional<QString> &take = std::nullopt);

    // --- Reading for the sheet and the exports.
    Timeline timeline(const Filter &filter, const QSet<QUuid> &expandedPresses,
                      const QSet<QUuid> &collapsedWindows) const;
    QString text(const Scope &scope, const Device &device, const QDateTime &now) const;
    QString csv(const Scope &scope, const Device &device, const QDateTime &now) const;
    // "42 s", "1 min 0 s", "2 h 5 min".
    static QString duration(double seconds);

Q_SIGNALS:
    // The entries, the groups or the counters changed (the generation moved). This and the two
    // below fire at most once per event-loop turn, after the turn's changes: a salvo's echoes
    // change the log thousands of times in one turn, and a view redraws once for them all.
    void entriesChanged();
    void expectationsChanged();
    void expectedCountsChanged();
    // blindSince, blindSpells or recordingSince changed.
    void linkStateChanged();
    void portDigitsChanged();
    void openWindowIDChanged();

private:
    friend class RouteLogBudget;
    enum Change : quint8 { entriesChange = 1, expectationsChange = 2, countsChange = 4 };
    // What a kept entry costs the shared budget: the entry, and its group, slots and places in the
    // log's lists.
    static qint64 costOf(const Entry &entry);
    void hold(qint64 delta);
    // The shared budget takes the oldest entry back.
    void giveUpOldest();
    void announce(Change change);
    Entry eventEntry(const Kind &kind, const QString &body, const QDateTime &now) const;
    void stamp(Entry &entry, const QDateTime &now) const;
    void insert(Entry &&entry);
    void insert(std::shared_ptr<const Entry> entry);
    void trimOldest();
    void replace(const Entry &entry, qint64 index);
    void countOrigin(const Entry &entry, qint64 step);
    // Matches an echo with this computer's expectation for it and credits the entry; false when
    // none matches.
    bool matchEcho(Entry &entry, qint64 level, qint64 destination, qint64 source, qint64 nowMs);
    std::optional<qint64> recentIndex(qint64 seq) const;
    bool isKept(qint64 seq) const;
    void expireLockRequests(const QDateTime &now);
    void setBlindSince(const std::optional<QDateTime> &since);
    void expireExpectations(qint64 nowMs);

    RouteLogEntries entries_;
    RouteLogGroups groups_;
    qint64 hereCount_ = 0;
    qint64 elsewhereCount_ = 0;
    qint64 foreignRouteCount_ = 0;
    qint64 awayCount_ = 0;
    qint64 oscCount_ = 0;
    qint64 changes_ = 0;
    qint64 refusals_ = 0;
    qint64 dropped_ = 0;
    qint64 generation_ = 0;
    qint64 inserted_ = 0;
    qint64 blindSpells_ = 0;
    QDateTime recordingSince_;
    std::optional<QDateTime> blindSince_;
    qint64 portDigits_ = 2;
    qint64 nextSeq_ = 0;
    std::optional<QUuid> openWindowID_;
    RouteLogSlots newestBySlot_;
    // Per kept entry, newest first: the seq of the next route entry on its slot, or -1.
    std::deque<qint64> supersededBy_;
    RouteLogExpectations expectations_;
    QList<LockRequest> lockRequests_;
    quint8 announcing_ = 0; // the changes whose signals are due at the end of the turn
    qint64 heldBytes_ = 0;
};
