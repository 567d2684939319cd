/*
 * Keeps a running total of recent crosspoints, dropping expired entries before it is read or
 * raised.
 */
#include "osc/OSCRouteLimit.h"

bool OSCRouteLimit::admit(qint64 nowMs)
{
    forget(nowMs);
    // Only the past counts: at 4095, a command of 500 is still admitted.
    return total_ < maxRecent;
}

void OSCRouteLimit::count(qint64 crosspoints, qint64 nowMs)
{
    if (crosspoints <= 0)
        return;
    forget(nowMs);
    recent_.push_back({nowMs, crosspoints});
    total_ += crosspoints;
}

void OSCRouteLimit::clear()
{
    recent_.clear();
    total_ = 0;
}

void OSCRouteLimit::forget(qint64 nowMs)
{
    while (!recent_.empty() && recent_.front().atMs <= nowMs - windowMs) {
        total_ -= recent_.front().crosspoints;
        recent_.pop_front();
    }
}
