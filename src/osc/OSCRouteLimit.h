#pragma once

#include "routelog/RouteLogExpectations.h"

#include <QtGlobal>

#include <deque>

// How many crosspoints OSC may have carried out lately, for every sender and device together.
// Each crosspoint sent is held for a while after it goes: its device's route log keeps the
// expectation of its echo and its press, and the controller its in-flight mark, for 2.5 s each,
// and the driver keeps the write until the device answers (together about 0.5 KB). Without a
// count, what they hold follows the rate of the routes, and a sender that floods routes makes it
// grow for as long as it floods. The undo stack and the route log keep a bounded number of their
// own whatever the count. On the program's clock.
class OSCRouteLimit {
public:
    static constexpr qint64 windowMs = RouteLogExpectations::lifetimeMs;
    // 1,600 crosspoints a second, far more than any controller driven by people sends, holding
    // about 2 MB while recent; a preset larger than this still goes whole when the count has room.
    static constexpr qint64 maxRecent = 4096;

    // True while fewer than maxRecent crosspoints were carried out within the window up to
    // `nowMs`.
    bool admit(qint64 nowMs);
    // Counts the crosspoints of a command just carried out.
    void count(qint64 crosspoints, qint64 nowMs);
    void clear();

private:
    struct Carried {
        qint64 atMs;
        qint64 crosspoints;
    };
    void forget(qint64 nowMs);

    // Oldest first; at most maxRecent of them, since each counts at least one crosspoint.
    std::deque<Carried> recent_;
    qint64 total_ = 0;
};
