#include "osc/OSCRefusalLimit.h"

#include <algorithm>

namespace {

// Hosts past the table's bound share one entry, so the table and the log both stay bounded.
const QString otherSenders = QStringLiteral("other senders");

} // namespace

bool OSCRefusalLimit::admitReply(const QString &host, qint64 nowMs)
{
    if (!replies_.contains(host) && replies_.size() >= maxTracked) {
        const auto oldest =
            std::min_element(replies_.begin(), replies_.end(),
                             [](const Bucket &a, const Bucket &b) { return a.lastMs < b.lastMs; });
        replies_.erase(oldest);
    }
    const auto found = replies_.find(host);
    Bucket &bucket = found != replies_.end() ? *found : *replies_.insert(host, Bucket{replyBurst, nowMs});
    const double elapsed = double(std::max<qint64>(nowMs - bucket.lastMs, 0)) / 1000.0;
    bucket.tokens = std::min(replyBurst, bucket.tokens + elapsed * repliesPerSecond);
    bucket.lastMs = nowMs;
    if (bucket.tokens < 1)
        return false;
    bucket.tokens -= 1;
    return true;
}

bool OSCRefusalLimit::admitLog(const QString &host)
{
    if (!logged_.contains(host) && logged_.size() < maxTracked) {
        logged_.insert(host, 0);
        return true;
    }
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
