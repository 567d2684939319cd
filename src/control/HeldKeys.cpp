#include "control/HeldKeys.h"

HeldKeys::HeldKeys(qsizetype keyLimit, qsizetype charLimit)
    : keyLimit_(keyLimit)
    , charLimit_(charLimit)
{ }

QStringList HeldKeys::note(const QString &key, qsizetype chars)
{
    auto it = held_.find(key);
    if (it != held_.end()) {
        byAge_.erase(it->seq);
        chars_ -= it->chars;
    } else {
        it = held_.insert(key, {});
    }
    it->seq = nextSeq_++;
    it->chars = chars;
    chars_ += chars;
    byAge_.emplace(it->seq, key);
    QStringList evicted;
    while (held_.size() > keyLimit_ || (chars_ > charLimit_ && byAge_.size() > 1)) {
        const auto oldest = byAge_.begin();
        const auto gone = held_.constFind(oldest->second);
        chars_ -= gone->chars;
        evicted << oldest->second;
        held_.erase(gone);
        byAge_.erase(oldest);
    }
    return evicted;
}

void HeldKeys::remove(const QString &key)
{
    const auto found = held_.constFind(key);
    if (found == held_.cend())
        return;
    chars_ -= found->chars;
    byAge_.erase(found->seq);
    held_.erase(found);
}

void HeldKeys::clear()
{
    held_.clear();
    byAge_.clear();
    chars_ = 0;
}
