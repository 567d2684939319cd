#pragma once

#include "routelog/RouteLogEntry.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <map>
#include <optional>
#include <set>

// The open take expectations of a route log, oldest first, and the echoes expected per press.
// Indexed by crosspoint and by time, so that a burst of echoes against a salvo of thousands of
// crosspoints costs a lookup each, not a walk of the whole list.
class RouteLogExpectations
{
public:
    static constexpr qint64 lifetimeMs = 2500;

    QList<RouteLogExpectation> list() const;
    qint64 size() const { return qint64(m_bySerial.size()); }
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

    void remove(quint64 serial);

    quint64 m_nextSerial = 0;
    struct Held {
        RouteLogExpectation expectation;
        std::multimap<qint64, quint64>::iterator byTime;
    };

    std::map<quint64, Held> m_bySerial;                  // oldest first
    std::multimap<qint64, quint64> m_byTime;             // ms since epoch -> serial
    QHash<Key, std::set<quint64>> m_byCrosspoint;
    QHash<QUuid, qint64> m_references;                   // press id -> open expectations
    QSet<QUuid> m_unreferenced;                          // press ids whose references reached 0
    QHash<QUuid, qint64> m_expectedCounts;
};
