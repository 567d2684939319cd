/*
 * Puts clips in the queue when the user asks for copies, either by deck with enqueue() or by path
 * with enqueueMany(). Both first turn the request away if there is no landing place, then settle
 * the run number, mark the clips as queued, set the run state to running, release holds and pump.
 * The run number stamped on each clip is what the report's totals go by.
 */
#include "offload/TransferEngine.h"

namespace {

using Kind = TransferEngine::ClipFile::Kind;

bool inFlight(Kind state)
{
    return state == Kind::queued || state == Kind::active || state == Kind::verifying;
}

// Tells whether a new copy has an earlier result to replace. A failed clip counts only if its
// content mismatched or a file landed; a clip in the remaining states counts only if it has a
// landed name.
bool recopyMark(const TransferEngine::ClipFile &clip)
{
    switch (clip.state) {
    case Kind::done:
    case Kind::already:
    case Kind::verified:
        return true;
    case Kind::failed:
        return clip.contentMismatched || !clip.landedAs.isEmpty();
    default:
        return !clip.landedAs.isEmpty();
    }
}

} // namespace

// Returns true when the caller must stop; nothing has been queued at that point.
bool TransferEngine::refuseWithoutDestination()
{
    if (landing_)
        return false;
    runState_ = QStringLiteral("idle");
    // Only these two statuses are replaced, so a status that already names some other problem
    // stays on show.
    if (destination_.given && (destinationStatus_ == u"reachable" || destinationStatus_ == u"unchecked"))
        destinationStatus_ =
            QStringLiteral("not connected to the server yet — press Refresh, or check the address "
                           "and login in this device's settings");
    report(true);
    checkDestination({});
    return true;
}

// The number goes up only when no clip on any deck is in flight. Clips added while run 4 is still
// copying also get 4 and join its totals; once all have ended, the next press starts run 5.
void TransferEngine::startRunNumber()
{
    for (const DeckPtr &deck : decks_) {
        for (const ClipFile &clip : deck->files) {
            if (inFlight(clip.state))
                return;
        }
    }
    runSeq_ += 1;
}

void TransferEngine::enqueue(bool recopy, Choice choice, const QString &deckID)
{
    if (refuseWithoutDestination())
        return;
    startRunNumber();
    for (const DeckPtr &deck : decks_) {
        if (choice == Choice::byID && deck->idText() != deckID)
            continue;
        for (ClipFile &clip : deck->files) {
            if (recopy) {
                if (clip.state == Kind::active || clip.state == Kind::verifying)
                    continue;
                // Must be worked out before the state becomes queued and the mismatch flag is
                // cleared, since it depends on both.
                const bool mark = recopyMark(clip);
                clip.verifiedBefore = mark && clip.state == Kind::verified;
                clip.recopy = mark;
                if (mark)
                    clip.contentMismatched = false;
                clip.done = 0;
            } else if (clip.state == Kind::partial) {
                // carries on from the bytes already on the destination
            } else if (clip.state == Kind::listed || clip.state == Kind::failed) {
                clip.done = 0;
            } else {
                // Without recopy, clips that are finished or already in flight keep their state
                // and run number.
                continue;
            }
            clip.state = Kind::queued;
            clip.run = runSeq_;
            // A fresh press gives the clip its silent retries again.
            clip.attempts = 0;
        }
    }
    // Set even if no clip was queued above, and before the pump.
    runState_ = QStringLiteral("running");
    releaseHoldsForFreshPress();
    pump();
    report(true);
}

void TransferEngine::enqueueMany(const QString &deckID, const QStringList &paths)
{
    if (refuseWithoutDestination())
        return;
    startRunNumber();
    QStringList missing;
    bool queuedAny = false;
    for (const QString &path : paths) {
        bool found = false;
        for (const DeckPtr &deck : decks_) {
            if (deck->idText() != deckID)
                continue;
            for (ClipFile &clip : deck->files) {
                if (clip.path != path || clip.state == Kind::active || clip.state == Kind::verifying)
                    continue;
                clip.state = Kind::queued;
                clip.run = runSeq_;
                clip.attempts = 0;
                found = true;
            }
        }
        if (!found)
            missing << path;
        queuedAny = queuedAny || found;
    }
    if (!missing.isEmpty()) {
        const QString status = missing.size() == 1
            ? QStringLiteral("could not find %1 on this deck — press Refresh").arg(missing[0])
            : QStringLiteral("could not find %1 of the chosen clips on this deck — press Refresh")
                  .arg(missing.size());
        for (const DeckPtr &deck : decks_) {
            if (deck->idText() == deckID)
                deck->status = status;
        }
    }
    // If none of the paths could be queued, the run state and the holds stay as they were.
    if (queuedAny) {
        runState_ = QStringLiteral("running");
        releaseHoldsForFreshPress();
        pump();
    }
    report(true);
}
