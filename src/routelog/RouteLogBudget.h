#pragma once

#include <QtGlobal>

#include <vector>

class RouteLog;

// What the route logs of every device hold together. Each log keeps its newest 2,000 entries; a
// room of many routers, or routers whose every label is as long as a label may be and changes
// with every route, would multiply that without end, so the logs share one budget: past it, the
// log that holds the most gives up its oldest entries until all fit. An entry costs its fields
// and the texts it holds (under 0.9 KB with everyday names, 2.4 KB with three labels of 256
// characters), so the budget keeps the newest 2,000 entries of some 36 routers, or of 14 whose
// every label is as long as a label may be. Lives on the main thread, as the logs do.
class RouteLogBudget {
public:
    static constexpr qint64 heldBytes = 64 * 1024 * 1024;

    static RouteLogBudget &shared();

    void join(RouteLog *log);
    void leave(RouteLog *log);
    // A log's entries now cost `delta` bytes more (or less).
    void add(qint64 delta) { held_ += delta; }
    // While the logs together hold more than the budget, the one holding the most gives up its
    // oldest entry.
    void settle();
    qint64 held() const { return held_; }

private:
    std::vector<RouteLog *> logs_;
    qint64 held_ = 0;
};
