#pragma once

#include "core/IndexSet.h"

#include <QList>

#include <deque>
#include <optional>
#include <vector>

// The destinations waiting for the device's echo of a take. Each mark carries a serial, so that
// an older mark running out never clears a destination that a newer take marked again. Marks run
// out from one queue in the order they were made, so a burst of takes holds one small record each
// rather than a timer and a task each.
class InFlightMarks {
public:
    // Marks the destinations under one new serial, running out at `dueMs` on the monotonic
    // clock, and gives the serial; 0 for an empty list.
    int mark(const QList<int> &destinations, qint64 dueMs);
    // Ends the marks due at `nowMs`, each only on the destinations it still marks. True when
    // anything was cleared.
    bool expire(qint64 nowMs);
    // When the oldest mark still to run out is due.
    std::optional<qint64> nextDueMs() const;
    // Without a serial every listed destination is cleared; with one, only those it still marks.
    // Gives true when anything was cleared.
    bool clear(const QList<int> &destinations, std::optional<int> serial);
    // The device's echo ends a destination's mark whatever its serial. True when it was marked.
    bool clear(int destination);
    bool clearAll();

    bool contains(int destination) const { return destinations_.contains(destination); }
    const IndexSet &destinations() const { return destinations_; }

private:
    struct Expiry {
        qint64 dueMs;
        int serial;
        QList<int> destinations;
    };

    int serialOf(int destination) const;

    IndexSet destinations_;
    // Per destination, the serial of the mark it carries, 0 when none. A salvo marks and its
    // echoes clear thousands of destinations, so this is indexed rather than hashed.
    std::vector<int> serial_;
    int nextSerial_ = 0;
    // Oldest first: marks are made in time order.
    std::deque<Expiry> expiries_;
};
