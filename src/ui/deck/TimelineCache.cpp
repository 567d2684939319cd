/*
 * Hands out a reference to its own list, which the next different text overwrites.
 */
#include "ui/deck/TimelineCache.h"

const QList<HyperDeckConfig::Clip> &TimelineCache::clips(const QString &text)
{
    if (text.isSharedWith(raw_) || text == raw_)
        return decoded_;
    raw_ = text;
    decoded_ = HyperDeckConfig::decodeClips(text);
    ++decodes_;
    return decoded_;
}
