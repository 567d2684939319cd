/*
 * Limits error replies through a budget per host, and log lines through a table of counts that
 * lasts until it is taken or cleared.
 */
#include "osc/OSCRefusalLimit.h"

#include <algorithm>

namespace {

// Hosts past the table's bound share one entry, so the table and the log both stay bounded.
const QString otherSenders = QStringLiteral("other senders");

} // namespace

bool OSCRefusalLimit::admitReply(const QString &host, qint64 nowMs)
{
    return replies_.admit(host, nowMs);
}

bool OSCRefusalLimit::admitLog(const QString &host)
{
    if (!logged_.contains(host) && logged_.size() < maxTracked) {
        logged_.insert(host, 0);
        return true;
    }
    // With the table full, a new host is counted under the shared entry, created at zero on first
    // use, so the table can exceed maxTracked by one.
    ++logged_[logged_.contains(host) ? host : otherSenders];
    return false;
}

QList<QPair<QString, qint64>> OSCRefusalLimit::takeCounted()
{
    QList<QPair<QString, qint64>> counted;
    for (auto it = logged_.cbegin(); it != logged_.cend(); ++it) {
        if (it.value() > 0)
            counted.append({it.key(), it.value()});
    }
    std::ranges::sort(counted);
    logged_.clear();
    return counted;
}

void OSCRefusalLimit::clear()
{
    replies_.clear();
    logged_.clear();
}
