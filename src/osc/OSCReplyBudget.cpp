#include "osc/OSCReplyBudget.h"

#include <algorithm>

OSCReplyBudget::OSCReplyBudget(double burst, double perSecond)
    : burst_(burst)
    , perSecond_(perSecond)
{ }

bool OSCReplyBudget::admit(const QString &host, qint64 nowMs)
{
    if (!buckets_.contains(host) && buckets_.size() >= maxTracked) {
        const auto oldest =
            std::min_element(buckets_.begin(), buckets_.end(),
                             [](const Bucket &a, const Bucket &b) { return a.lastMs < b.lastMs; });
        buckets_.erase(oldest);
    }
    const auto found = buckets_.find(host);
    Bucket &bucket = found != buckets_.end() ? *found : *buckets_.insert(host, Bucket{burst_, nowMs});
    const double elapsed = double(std::max<qint64>(nowMs - bucket.lastMs, 0)) / 1000.0;
    bucket.tokens = std::min(burst_, bucket.tokens + elapsed * perSecond_);
    bucket.lastMs = nowMs;
    if (bucket.tokens < 1)
        return false;
    bucket.tokens -= 1;
    return true;
}
