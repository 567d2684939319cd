#pragma once

#include "routelog/RouteLogEntry.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QVarLengthArray>

#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>

// One crosspoint of a press as the controller registers it: what it sent, and whether the
// device will report it (it does not when it already carried that source there).
struct RouteLogCrosspoint {
    qint64 destination = 0;
    qint64 level = 0;
    qint64 source = 0;
    bool expectsEcho = false;
};

// The open take expectations of a route log, oldest first, and the echoes expected per press.
//
// Devices report changes in the order they were sent, so an echo mostly matches the oldest
// open expectation and is found without a search. Only when one arrives out of that order are
// the open expectations indexed by crosspoint, until none is left open; a burst of echoes
// against a salvo of thousands of crosspoints costs a lookup each, never a walk of the list.
// Expectations are registered in time order as a rule, so expiry takes them off the old end;
// only after the wall clock was set back does it look through them all.
class RouteLogExpectations {
public:
    static constexpr qint64 lifetimeMs = 2500;

    QList<RouteLogExpectation> list() const;
    qint64 size() const { return open_; }
    const QHash<QUuid, qint64> &expectedCounts() const { return expectedCounts_; }

    // Registers crosspoints of one press (or of none), all made at `at`, and counts one more
    // expected echo for the press per crosspoint that expects one. The expectations of one
    // press carry the same action.
    void append(const QList<RouteLogCrosspoint> &crosspoints, const QDateTime &at,
                const std::optional<RouteLogAction> &action);
    // Drops what is older than the lifetime at `nowMs`, then the counts of presses no remaining
    // expectation refers to. True when the counts changed.
    bool expire(qint64 nowMs, bool *listChanged);
    // What an echo matched: when the expectation was made, and its press, whose `expected` is
    // the number of echoes now expected for it.
    struct Match {
        qint64 atMs = 0;
        // Shared by every echo of the press that matched while its count stood the same.
        std::shared_ptr<const RouteLogAction> action;
    };
    // Removes the oldest expectation for that crosspoint and gives what it matched.
    std::optional<Match> take(qint64 level, qint64 destination, qint64 source);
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
    // A press with open expectations. Its address stays put while it lives, so expectations
    // refer to it directly.
    struct Press {
        RouteLogAction action;
        qint64 open = 0; // open expectations that refer to it
        qint64 expected = 0; // its entry in the expected counts, 0 when absent
        std::shared_ptr<const RouteLogAction> matched; // what its echoes carry, at `expected`
    };
    struct Held {
        Key key;
        QDateTime at;
        qint64 atMs;
        Press *press; // none for an expectation without a press; read only while open
        bool open;
    };

    using Queues = QHash<Key, QVarLengthArray<quint64, 2>>;

    Held &held(quint64 serial) { return held_[size_t(serial - firstSerial_)]; }
    Press *pressFor(const RouteLogAction &action, qint64 echoes);
    void buildIndex();
    // Closes an open expectation: it leaves the index (its queue there, when known) and its
    // press's references.
    void close(quint64 serial, Queues::iterator queue);
    void dropClosedFront();
    bool expireInOrder(qint64 cutoff);
    bool expireAll(qint64 cutoff);

    // Every expectation since the oldest open one, in order of registration, closed ones
    // included until they reach the old end; the front one is always open.
    std::deque<Held> held_;
    quint64 firstSerial_ = 0; // serial of held_.front()
    qint64 open_ = 0;
    qint64 newestAtMs_ = 0;
    bool inTimeOrder_ = true; // no open expectation was registered earlier than one before it
    bool indexed_ = false; // byCrosspoint_ holds every open expectation
    Queues byCrosspoint_; // open serials per crosspoint, oldest first
    std::unordered_map<QUuid, Press, RouteLogPressIdHash> presses_;
    QSet<QUuid> unreferenced_; // press ids whose last open expectation closed
    QHash<QUuid, qint64> expectedCounts_;
};
