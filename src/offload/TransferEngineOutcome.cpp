/*
 * Takes in how a copy ended and decides what its deck does next. settle() writes the result into
 * the clip, queues it again or logs the failure, then finishOne() frees the deck and pumps the
 * queue. holdDeck() stops a deck and, for most kinds of hold, sets a timer to let it go;
 * markReady() clears the traces of a hold. The sample methods collect the bytes from which
 * report() works out speeds.
 */
#include "offload/ClipCopy.h"

#include "core/ClockTimer.h"
#include "routelog/ActivityLog.h"

namespace {

using Kind = TransferEngine::ClipFile::Kind;

constexpr int silentRetries = 2;

// Streak 1 waits 15 seconds, then 30, 60, 120 and 240; from streak 6 on, 15 << 5 gives 480, which
// is cut to 300.
qint64 releaseDelayMs(int streak)
{
    const int doublings = std::min(std::max(0, streak - 1), 5);
    return std::min<qint64>(300, qint64(15) << doublings) * 1000;
}

// The first try is not part of attempts, so a clip given up after both silent retries (attempts 2)
// reads "Tried 3 times."
QString triedText(int attempts)
{
    return QStringLiteral("Tried %1 times.").arg(attempts + 1);
}

} // namespace

void TransferEngine::settle(const CopyOutcome &outcome)
{
    const DeckPtr &deck = outcome.deck;
    deck->checking.reset();
    // The deck may have been listed again since the copy began, so the clip is found by path; a
    // negative index means it has left the list.
    const int index = deck->indexOf(outcome.clip.path);
    int attempts = outcome.clip.attempts;
    if (index >= 0) {
        ClipFile &clip = deck->files[index];
        attempts = clip.attempts;
        if (outcome.contentMismatch)
            clip.contentMismatched = true;
        if (!outcome.failure) {
            if (!outcome.landedAt.isEmpty())
                clip.landedAs = outcome.landedAt;
            // Read before the flag is cleared below: a clip verified before its recopy stays
            // verified when the file turns out to be there already.
            const bool wasVerified = clip.verifiedBefore;
            clip.recopy = false;
            clip.verifiedBefore = false;
            if (outcome.alreadyThere) {
                clip.state = wasVerified ? Kind::verified : Kind::already;
            } else {
                clip.state = outcome.proved ? Kind::verified : Kind::done;
                clip.proof = outcome.proved ? outcome.proofKind : ClipProof::unstated;
            }
            clip.done = clip.size;
            return finishOne(deck);
        }
        if (outcome.bytesDone)
            clip.done = *outcome.bytesDone;
        // The generation and run state must still match, so a late result from a stopped run
        // cannot queue its clip again.
        if (outcome.transportFailure && outcome.retryable && clip.state == Kind::active &&
            generation_->load() == outcome.generation && runState_ == u"running" &&
            clip.attempts < silentRetries) {
            clip.attempts += 1;
            clip.state = Kind::queued;
            return finishOne(deck);
        }
        // A file that was written but not confirmed or proved is never taken as already there.
        if (!outcome.retryable)
            clip.contentMismatched = true;
        clip.recopy = false;
        clip.verifiedBefore = false;
        clip.fail(*outcome.failure + (attempts >= 1 ? u' ' + triedText(attempts) : QString()));
    } else if (!outcome.failure) {
        return finishOne(deck);
    }
    // Both branches without a failure have returned by now, so the failure can be read here, even
    // for a clip no longer listed.
    activityLog().note(
        outcome.contentMismatch ? ActivityLogEntry::Kind::clipMismatch : ActivityLogEntry::Kind::clipFailed,
        outcome.source.name, outcome.source.host, outcome.clip.name, outcome.failedIn, *outcome.failure,
        QStringLiteral("Deck path ") + outcome.clip.path +
            (attempts >= 1 ? u'\n' + triedText(attempts) : QString()));
    finishOne(deck);
}

void TransferEngine::holdDeck(const DeckPtr &deck, HoldKind kind, const QString &sentence)
{
    noteHold(*deck, kind, sentence);
    deck->held = true;
    deck->holdKind = kind;
    deck->status = sentence;
    deck->working = false;
    deck->activeSince.reset();
    report(true);
    deck->holdStreak += 1;
    pump();
    // Waiting does not change which unit answers, so this kind gets no release timer.
    if (kind == HoldKind::mismatch)
        return;
    const int generation = generation_->load();
    // Each hold raises the streak, so an older timer finds another number when it fires and leaves
    // the newer hold alone.
    const int streak = deck->holdStreak;
    auto *release = new ClockTimer(releaseDelayMs(streak), ClockTimer::Kind::singleShot, this);
    QObject::connect(release, &ClockTimer::timeout, this, [this, release, deck, generation, kind, streak] {
        release->deleteLater();
        if (generation_->load() != generation || runState_ != u"running" || !deck->held ||
            deck->holdKind != kind || deck->holdStreak != streak)
            return;
        deck->held = false;
        pump();
        report(true);
    });
    release->start();
}

void TransferEngine::markReady(Deck &deck)
{
    // A status that has moved on from the hold's sentence is kept.
    if (deck.loggedHold && deck.status == deck.loggedHold->sentence)
        deck.status = deck.summary;
    deck.loggedHold.reset();
    deck.holdStreak = 0;
}

void TransferEngine::recordSample(qint64 bytes)
{
    appendSample(samples_, now(), bytes);
}

// Samples come in time order, so the old ones are all at the front and only they are looked at.
// Bytes within a tenth of a second of the last sample join it, so a minute holds at most 600
// samples however often they come. A sample left out of order by a clock set back is dropped when
// the list is next published.
void TransferEngine::appendSample(QList<Sample> &samples, double at, qint64 bytes)
{
    // With a last sample at 10.00, bytes at 10.05 join it; its time stays 10.00, so bytes at 10.12
    // start a new one.
    if (!samples.isEmpty() && at >= samples.last().at && at - samples.last().at < 0.1)
        samples.last().bytes += bytes;
    else
        samples << Sample{at, bytes};
    const auto kept = std::find_if(samples.begin(), samples.end(),
                                   [at](const Sample &sample) { return at - sample.at <= 60; });
    samples.erase(samples.begin(), kept);
}

void TransferEngine::finishOne(const DeckPtr &deck)
{
    deck->working = false;
    deck->activeSince.reset();
    // A departed deck stays in the list until its copy has ended, and is dropped here before the
    // pump looks for work.
    if (deck->departed)
        decks_.removeAll(deck);
    pump();
    report(true);
}
