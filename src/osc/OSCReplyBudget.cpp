#include "osc/OSCReplyBudget.h"

#include <algorithm>

OSCReplyBudget::OSCReplyBudget(double burst, double perSecond, Split split)
    : burst_(burst)
    , perSecond_(perSecond)
    , split_(split)
    , together_{burst, 0}
{ }

bool OSCReplyBudget::admit(const QString &host, qint64 nowMs)
{
    const Share share = shareFor(host, nowMs);
    Bucket &bucket = bucketFor(host, share, nowMs);
    refill(bucket, share, nowMs);
    const bool shared = split_ == Split::shared;
    if (shared)
        refill(together_, {burst_, perSecond_}, nowMs);
    if (bucket.tokens < 1 || (shared && together_.tokens < 1))
        return false;
    bucket.tokens -= 1;
    if (shared)
        together_.tokens -= 1;
    return true;
}

void OSCReplyBudget::clear()
{
    buckets_.clear();
    forgottenMs_.reset();
    together_ = {burst_, 0};
}

// The hosts that asked lately share the bucket equally; the host asking is one of them.
OSCReplyBudget::Share OSCReplyBudget::shareFor(const QString &host, qint64 nowMs) const
{
    if (split_ == Split::eachHost)
        return {burst_, perSecond_};
    const auto refillMs = qint64(burst_ / perSecond_ * 1000.0);
    qsizetype asking = 1;
    for (auto it = buckets_.cbegin(); it != buckets_.cend(); ++it) {
        if (it.key() != host && nowMs - it->lastMs <= refillMs)
            ++asking;
    }
    return {std::max(1.0, burst_ / double(asking)), perSecond_ / double(asking)};
}

OSCReplyBudget::Bucket &OSCReplyBudget::bucketFor(const QString &host, const Share &share, qint64 nowMs)
{
    if (const auto found = buckets_.find(host); found != buckets_.end())
        return *found;
    if (buckets_.size() >= maxTracked)
        forgetOne(share, nowMs);
    double tokens = share.burst;
    if (forgottenMs_)
        tokens =
            std::min(tokens, double(std::max<qint64>(nowMs - *forgottenMs_, 0)) / 1000.0 * share.perSecond);
    return *buckets_.insert(host, Bucket{tokens, nowMs});
}

// Forgetting a host whose bucket has refilled loses nothing; forgetting one that is short of full
// would give it a fresh bucket on its return, so every newcomer starts from that moment instead.
void OSCReplyBudget::forgetOne(const Share &share, qint64 nowMs)
{
    const auto oldest =
        std::min_element(buckets_.begin(), buckets_.end(),
                         [](const Bucket &a, const Bucket &b) { return a.lastMs < b.lastMs; });
    Bucket left = *oldest;
    refill(left, share, nowMs);
    if (left.tokens < share.burst)
        forgottenMs_ = nowMs;
    buckets_.erase(oldest);
}

void OSCReplyBudget::refill(Bucket &bucket, const Share &share, qint64 nowMs)
{
    const double elapsed = double(std::max<qint64>(nowMs - bucket.lastMs, 0)) / 1000.0;
    bucket.tokens = std::min(share.burst, bucket.tokens + elapsed * share.perSecond);
    bucket.lastMs = nowMs;
}
