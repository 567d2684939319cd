#pragma once

#include "routelog/RouteLogEntry.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QVarLengthArray>

#include <deque>
#include <optional>

// The open take expectations of a route log, oldest first, and the echoes expected per press.
// Indexed by crosspoint, so that a burst of echoes against a salvo of thousands of crosspoints
// costs a lookup each, not a walk of the whole list. Expectations are registered in time order
// as a rule, so expiry takes them off the old end; only after the wall clock was set back does
// it look through them all.
class RouteLogExpectations
{
public:
    static constexpr qint64 lifetimeMs = 2500;

    QList<RouteLogExpectation> list() const;
    qint64 size() const { return m_open; }
    const QHash<QUuid, qint64> &expectedCounts() const { return m_expectedCounts; }

    void append(const RouteLogExpectation &expectation);
    void addExpectedEcho(const QUuid &actionId);
    // Drops what is older than the lifetime at `now`, then the counts of presses no remaining
    // expectation refers to. True when the counts changed.
    bool expire(const QDateTime &now, bool *listChanged);
    // Removes and gives the oldest expectation for that crosspoint.
    std::optional<RouteLogExpectation> take(qint64 level, qint64 destination, qint64 source);
    void clear();

private:
    struct Key {
        qint64 level;
        qint64 destination;
        qint64 source;
        bool operator==(const Key &) const = default;
    };
    friend size_t qHash(const Key &key, size_t seed) noexcept
    {
        return qHashMulti(seed, key.level, key.destination, key.source);
    }
    struct Held {
        RouteLogExpectation expectation;
        qint64 atMs;
        bool open;
    };

    using Queues = QHash<Key, QVarLengthArray<quint64, 2>>;

    static Key keyOf(const RouteLogExpectation &expectation);
    Held &held(quint64 serial) { return m_held[size_t(serial - m_firstSerial)]; }
    // Closes an open expectation: it leaves its crosspoint's queue (given) and its press's
    // references.
    void close(quint64 serial, Queues::iterator queue);
    void dropClosedFront();
    bool expireInOrder(qint64 cutoff);
    bool expireAll(qint64 cutoff);

    // Every expectation since the oldest open one, in order of registration, closed ones
    // included until they reach the old end.
    std::deque<Held> m_held;
    quint64 m_firstSerial = 0;   // serial of m_held.front()
    qint64 m_open = 0;
    qint64 m_newestAtMs = 0;
    bool m_inTimeOrder = true;   // no open expectation was registered earlier than one before it
    Queues m_byCrosspoint;   // open serials per crosspoint, oldest first
    QHash<QUuid, qint64> m_references;                         // press id -> open expectations
    QSet<QUuid> m_unreferenced;                                // press ids whose references reached 0
    QHash<QUuid, qint64> m_expectedCounts;
};
