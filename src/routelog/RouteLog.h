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

// The in-memory history of one device session: every crosspoint change, lock change, loss and
// return of the link and refused command becomes an entry, newest first, at most 2000 kept.
// The router never says which client changed a crosspoint, so the log proves this computer's
// own takes by their echo: the controller registers one expectation per crosspoint before it
// sends a command, and a reported change that matches an open expectation younger than 2.5 s
// is our own. Lives on the main thread; nothing of it is written to disk.
class RouteLog : public QObject
{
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

    // --- Store: the kept entries and their groups, newest first, and the counters.
    const RouteLogEntries &entries() const { return m_entries; }
    const std::deque<Group> &groups() const { return m_groups.groups(); }
    qint64 hereCount() const { return m_hereCount; }
    qint64 elsewhereCount() const { return m_elsewhereCount; }
    qint64 foreignRouteCount() const { return m_foreignRouteCount; }
    qint64 awayCount() const { return m_awayCount; }
    qint64 oscCount() const { return m_oscCount; }
    qint64 total() const { return qint64(m_entries.size()); }
    qint64 changes() const { return m_changes; }
    qint64 dropped() const { return m_dropped; }
    qint64 generation() const { return m_generation; }
    qint64 inserted() const { return m_inserted; }
    qint64 blindSpells() const { return m_blindSpells; }
    QDateTime recordingSince() const { return m_recordingSince; }
    std::optional<QDateTime> blindSince() const { return m_blindSince; }
    qint64 nextSeq() const { return m_nextSeq; }
    QHash<QUuid, qint64> pressGroups() const { return m_groups.pressGroups(); }
    QHash<QUuid, qint64> echoedTotals() const { return m_groups.echoedTotals(); }
    qint64 echoedTotal(const QUuid &press) const { return m_groups.echoedTotal(press); }
    // Per slot, the seq of its newest kept route entry.
    QHash<Slot, qint64> newestBySlot() const;
    // From the seq of a kept route entry to the seq of the next route entry on its slot.
    QHash<qint64, qint64> supersededBy() const;

    // The width to which port numbers are padded in the log's texts; the controller sets it
    // from the larger of the routing state's port counts whenever a whole state arrives.
    qint64 portDigits() const { return m_portDigits; }
    void setPortDigits(qint64 digits);

    // The away window being filled while the controller records the differences it found
    // after the link came back.
    std::optional<QUuid> openWindowID() const { return m_openWindowID; }
    void setOpenWindowID(const std::optional<QUuid> &id);

    // The kept entry with that sequence number (arithmetic, no search), or none.
    std::optional<Entry> entry(qint64 seq) const;
    // The route entry that next changed the same slot after `entry`, or none.
    std::optional<Entry> superseder(const Entry &entry) const;
    // Empties the log for the operator; sequence numbers continue.
    void clear();

    // --- Expectations: crosspoints this computer has just sent, oldest first.
    QList<Expectation> expectations() const { return m_expectations.list(); }
    qint64 expectationCount() const { return m_expectations.size(); }
    // Echoes expected per press id; an absent id counts as 0.
    const QHash<QUuid, qint64> &expectedCounts() const { return m_expectations.expectedCounts(); }
    // Registers one crosspoint of a take, salvo or undo before the command is sent: expires old
    // expectations, appends this one, and counts one more expected echo for the press when
    // `expectsEcho` (the destination did not already carry that source on that level).
    void expect(qint64 destination, qint64 level, qint64 source,
                const std::optional<Action> &action, bool expectsEcho);
    // The crosspoints of one press at once, as `expect` does for each in turn, at one moment:
    // observers hear of the new expectations once.
    void expectAll(const QList<RouteLogCrosspoint> &crosspoints, const std::optional<Action> &action);
    // Drops every expectation older than 2.5 s at `now`, then the counts of presses that no
    // remaining expectation refers to.
    void expireExpectations(const QDateTime &now);

    // --- Recording.
    // A crosspoint change the device reported. `to` is none when the destination is reported
    // unrouted (the caller passes the label "not routed"); `whileAway` while the controller
    // records differences found after a reconnection. Gives who made the change. The texts are
    // taken by value and kept as they are in the entry.
    Origin record(qint64 level, QString levelName, qint64 destination, QString destinationLabel, Prior prior,
                  std::optional<qint64> to, QString toLabel, bool whileAway);
    // Credits entry `seq` to a hardware panel seen at the panel proxy. False (nothing changed)
    // unless it is a kept, recent route from elsewhere not yet attributed.
    bool attribute(qint64 seq, const PanelIdentity &panel);
    // Credits entry `seq` to another copy of the application that says it made the change.
    bool attribute(qint64 seq, const QString &peerName, const std::optional<QString> &address);

    // A lock change this computer sends because an OSC message from `via` asked for it.
    void expectLock(qint64 destination, bool locked, const QString &via);
    QList<LockRequest> lockRequests() const { return m_lockRequests; }
    // A lock change the device reported, with the owner the protocol gives and the panel the
    // panel proxy credits, if any.
    void lock(qint64 destination, const QString &destinationLabel, bool locked, Owner owner,
              const std::optional<PanelIdentity> &panel);
    void linkLost(const std::optional<QString> &reason);
    void connected();
    // Closes away window `id` after `after` seconds away with `differed` routes found changed.
    void closeWindow(const QUuid &id, double after, qint64 differed);
    void refused(const QString &message);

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
    enum Change : quint8 { entriesChange = 1, expectationsChange = 2, countsChange = 4 };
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

    RouteLogEntries m_entries;
    RouteLogGroups m_groups;
    qint64 m_hereCount = 0;
    qint64 m_elsewhereCount = 0;
    qint64 m_foreignRouteCount = 0;
    qint64 m_awayCount = 0;
    qint64 m_oscCount = 0;
    qint64 m_changes = 0;
    qint64 m_dropped = 0;
    qint64 m_generation = 0;
    qint64 m_inserted = 0;
    qint64 m_blindSpells = 0;
    QDateTime m_recordingSince;
    std::optional<QDateTime> m_blindSince;
    qint64 m_portDigits = 2;
    qint64 m_nextSeq = 0;
    std::optional<QUuid> m_openWindowID;
    RouteLogSlots m_newestBySlot;
    // Per kept entry, newest first: the seq of the next route entry on its slot, or -1.
    std::deque<qint64> m_supersededBy;
    RouteLogExpectations m_expectations;
    QList<LockRequest> m_lockRequests;
    quint8 m_announcing = 0;   // the changes whose signals are due at the end of the turn
};
