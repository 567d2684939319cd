#include "ui/offload/ClipCache.h"

#include "ui/offload/OffloadSnapshot.h"

#include <QSet>

#include <algorithm>

#include <malloc.h>

ClipCache::ClipRows ClipCache::rows(const QString &deckID, const QString &raw)
{
    return counted(deckID, raw).first;
}

std::pair<ClipCache::ClipRows, ClipCounts> ClipCache::counted(const QString &deckID, const QString &raw)
{
    const auto found = memo_.constFind(deckID);
    if (found != memo_.cend() && found->raw == raw)
        return {found->rows, found->counts};
    ClipRows decoded = HyperDeckTransferConfig::decodeRows(raw);
    ++decodes_;
    // A deck listed again brings rows of a new length: the rows of its old listing, freed here
    // and scattered through the heap, are handed back to the system rather than kept resident
    // beside the new ones. A deck's first listing frees no rows, and a copy's progress changes
    // the text but not its length: neither walks the heap, which at start-up would cost one walk
    // on the window's thread per deck.
    const bool relisted = found != memo_.cend() && found->rows.size() != decoded.size();
    const bool emptied = memo_.size() > std::max(cap, listedCount_);
    if (emptied)
        memo_.clear();
    const ClipCounts counts = OffloadReadings::countRows(decoded);
    memo_.insert(deckID, Entry{raw, decoded, counts});
    if (relisted || emptied) {
        ::malloc_trim(0);
        ++trims_;
    }
    return {decoded, counts};
}

ClipCache::DeckRows ClipCache::decks(const QString &raw)
{
    if (deckMemo_ && deckMemo_->first == raw)
        return deckMemo_->second;
    DeckRows decoded = HyperDeckTransferConfig::decodeDecks(raw);
    ++decodes_;
    deckMemo_ = std::pair{raw, decoded};
    return decoded;
}

void ClipCache::keepOnly(const QList<QString> &listed)
{
    listedCount_ = int(listed.size());
    if (memo_.size() <= listed.size())
        return;
    const QSet<QString> keep(listed.cbegin(), listed.cend());
    for (auto it = memo_.begin(); it != memo_.end();) {
        if (keep.contains(it.key()))
            ++it;
        else
            it = memo_.erase(it);
    }
}
