/*
 * Tracks the joined logs and, when their shared total passes the limit, shrinks the largest one
 * entry at a time.
 */
#include "routelog/RouteLogBudget.h"

#include "routelog/RouteLog.h"

#include <algorithm>

// Never destroyed: logs that go at the program's exit still leave it.
RouteLogBudget &RouteLogBudget::shared()
{
    static RouteLogBudget *const budget = new RouteLogBudget;
    return *budget;
}

void RouteLogBudget::join(RouteLog *log)
{
    logs_.push_back(log);
}

void RouteLogBudget::leave(RouteLog *log)
{
    std::erase(logs_, log);
}

void RouteLogBudget::settle()
{
    while (held_ > heldBytes && !logs_.empty()) {
        RouteLog *largest = *std::ranges::max_element(
            logs_, [](const RouteLog *a, const RouteLog *b) { return a->heldBytes() < b->heldBytes(); });
        // With no entry left to give up in the largest log, the loop could not make progress.
        if (largest->total() == 0)
            return;
        largest->giveUpOldest();
    }
}
