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
    if (split_ == Split::shared)
        return admitShared(host, nowMs);
    const Share whole{burst_, perSecond_};
    Bucket &bucket = bucketFor(host, whole, nowMs);
    refill(bucket, whole, nowMs);
    bucket.askedMs = nowMs;
    if (bucket.tokens < 1)
        return false;
    bucket.tokens -= 1;
    return true;
}

void OSCReplyBudget::clear()
{
    buckets_.clear();
    forgottenMs_.reset();
    together_ = {burst_, 0};
}

bool OSCReplyBudget::admitShared(const QString &host, qint64 nowMs)
{
    const auto found = buckets_.constFind(host);
    const Bucket *known = found == buckets_.cend() ? nullptr : &*found;
    const Census census = takeCensus(known, nowMs);
    const bool kept = known && known->placed && nowMs - known->askedMs <= placeKeptMs;
    // Only what a holder that asked lately has left is set aside for it.
    const bool wasReserved = kept && nowMs - known->askedMs <= refillMs();
    const bool placed = kept || census.held < places;
    const qsizetype parts = census.askingHolders + 1 + (placed && census.askingNewcomers > 0 ? 1 : 0);
    const Share part{burst_ / double(parts), perSecond_ / double(parts)};
    const auto sharing = double(census.askingNewcomers + 1);
    const Share share = placed ? part : Share{std::max(1.0, part.burst / sharing), part.perSecond / sharing};
    Bucket &bucket = bucketFor(host, share, nowMs);
    bucket.placed = placed;
    bucket.askedMs = nowMs;
    refill(together_, {burst_, perSecond_}, nowMs);
    // What the other hosts holding a place that asked lately have left is theirs: every other host,
    // a new holder as much as one without a place, is answered only from what the budget holds
    // beyond it, and a holder that was not set aside for starts with no more than that.
    const double reserved = reserve(part, &bucket, nowMs);
    refill(bucket, share, nowMs);
    if (placed && !wasReserved)
        bucket.tokens = std::min(bucket.tokens, std::max(0.0, together_.tokens - reserved));
    if (bucket.tokens < 1 || together_.tokens - reserved < 1)
        return false;
    bucket.tokens -= 1;
    together_.tokens -= 1;
    return true;
}

// Lets go of the places kept quiet too long, and counts the places held and the hosts with and
// without one that asked lately.
OSCReplyBudget::Census OSCReplyBudget::takeCensus(const Bucket *asking, qint64 nowMs)
{
    Census census;
    for (Bucket &each : buckets_) {
        if (&each == asking)
            continue;
        const qint64 quietMs = nowMs - each.askedMs;
        if (each.placed && quietMs > placeKeptMs)
            each.placed = false;
        if (each.placed)
            ++census.held;
        if (quietMs <= refillMs())
            ++(each.placed ? census.askingHolders : census.askingNewcomers);
    }
    return census;
}

double OSCReplyBudget::reserve(const Share &part, const Bucket *asking, qint64 nowMs)
{
    double reserved = 0;
    for (Bucket &each : buckets_) {
        if (&each != asking && each.placed && nowMs - each.askedMs <= refillMs()) {
            refill(each, part, nowMs);
            reserved += each.tokens;
        }
    }
    return reserved;
}

qint64 OSCReplyBudget::refillMs() const
{
    return qint64(burst_ / perSecond_ * 1000.0);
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
    return *buckets_.insert(host, Bucket{tokens, nowMs, nowMs});
}

// A host holding a place is never the one forgotten: there are far fewer places than hosts kept.
// Forgetting a host whose bucket has refilled loses nothing; forgetting one that is short of full
// would give it a fresh bucket on its return, so every newcomer starts from that moment instead.
void OSCReplyBudget::forgetOne(const Share &share, qint64 nowMs)
{
    const auto oldest =
        std::min_element(buckets_.begin(), buckets_.end(), [](const Bucket &a, const Bucket &b) {
            return a.placed != b.placed ? !a.placed : a.askedMs < b.askedMs;
        });
    Bucket left = *oldest;
    refill(left, share, nowMs);
    if (left.tokens < share.burst)
        forgottenMs_ = nowMs;
    buckets_.erase(oldest);
}

void OSCReplyBudget::refill(Bucket &bucket, const Share &share, qint64 nowMs)
{
    const double elapsed = double(std::max<qint64>(nowMs - bucket.refilledMs, 0)) / 1000.0;
    bucket.tokens = std::min(share.burst, bucket.tokens + elapsed * share.perSecond);
    bucket.refilledMs = nowMs;
}
