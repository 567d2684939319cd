#include "offload/TransferEngine.h"

#include "core/BackgroundWork.h"
#include "offload/DeckListingRun.h"
#include "offload/transfer/FTPAbort.h"
#include "offload/transfer/TransferDestination.h"
#include "routelog/ActivityLog.h"

#include <QSet>

namespace {

using Kind = TransferEngine::ClipFile::Kind;
using Outcome = DeckListingRun::Outcome;

// An erase counts as not taken when the deck still lists clips this soon after it.
constexpr double settleSeconds = 3;
constexpr double eraseWindowSeconds = 120;

// Each clip's path and size; the paths are the clips' own texts, shared rather than copied, so a
// deck of tens of thousands of clips is compared without making a text for each.
QSet<std::pair<QString, qint64>> clipKeys(const QList<TransferEngine::ClipFile> &clips)
{
    QSet<std::pair<QString, qint64>> keys;
    keys.reserve(clips.size());
    for (const TransferEngine::ClipFile &clip : clips)
        keys.insert({clip.path, clip.size});
    return keys;
}

QString clipCount(qsizetype count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" clip") : QStringLiteral(" clips"));
}

} // namespace

void TransferEngine::listDeck(const DeckPtr &deck)
{
    deck->status = QStringLiteral("listing…");
    ++deck->listingSeq;
    report(true);
    // A newer listing makes the one under way pointless: it is ended rather than left to hold
    // its deck's connections until its deadline. Its thread is the deck's until it returns, so a
    // deck that will not let go never takes a second one.
    if (deck->listing)
        deck->listing->abort();
    if (deck->listingBusy) {
        deck->listingWaits = deck->listingSeq;
        return;
    }
    startListing(deck);
}

void TransferEngine::startListing(const DeckPtr &deck)
{
    const int ticket = deck->listingSeq;
    deck->listing = std::make_shared<FTPAbort>();
    deck->listingBusy = true;
    DeckListingRun::Request request{deck->source, deckPort_, controlPort_, landing_, memory_};
    request.abort = deck->listing;
    const auto work = [request] { return DeckListingRun::run(request); };
    const auto apply = [this, deck, ticket, landing = landing_](const Outcome &outcome) {
        deck->listingBusy = false;
        if (deck->listingSeq != ticket) {
            // The waiting listing starts unless something newer (a rename) overtook it as well.
            if (std::exchange(deck->listingWaits, std::nullopt) == deck->listingSeq)
                startListing(deck);
            return;
        }
        deck->listing.reset();
        switch (outcome.kind) {
        case Outcome::Kind::held:
            noteHold(*deck, outcome.holdKind, outcome.sentence);
            if (outcome.identity)
                deck->uniqueID = outcome.identity;
            deck->files.clear();
            deck->summary = outcome.sentence;
            deck->status = outcome.sentence;
            deck->held = true;
            deck->holdKind = outcome.holdKind;
            break;
        case Outcome::Kind::refused:
            if (outcome.identity)
                deck->uniqueID = outcome.identity;
            deck->status = QStringLiteral(
                "The server's folders could not be read, so this deck was not listed. Press Refresh.");
            break;
        case Outcome::Kind::listed:
            applyListing(*deck, outcome, landing ? landing->displayPath() : QString());
            break;
        }
        report(true);
    };
    runThenApply(listingPool(), this, work, apply);
}

void TransferEngine::applyListing(Deck &deck, const Outcome &outcome, const QString &landingPath)
{
    if (outcome.identity)
        deck.uniqueID = outcome.identity;
    if (outcome.folder) {
        deck.folder = *outcome.folder;
        deck.folderResolvedFor = outcome.identity ? landingPath : QString();
        deck.markerWritten = outcome.claimed;
        if (outcome.claimed && outcome.identity && memory_)
            memory_->index.insert(*outcome.identity, *outcome.folder);
    }
    if (outcome.identity && deck.held &&
        (deck.holdKind == HoldKind::mismatch || deck.holdKind == HoldKind::unidentified)) {
        deck.held = false;
        deck.loggedHold.reset();
    }
    if (!outcome.success) {
        activityLog().note(ActivityLogEntry::Kind::deckProblem, deck.source.name, deck.source.host, QString(),
                           ActivityLogEntry::Phase::connect,
                           QStringLiteral("Its clips could not be listed — ") + outcome.text, QString());
        deck.status = outcome.text;
        return;
    }
    QHash<QString, ClipFile> marks;
    for (const ClipFile &clip : std::as_const(deck.files)) {
        if (clip.state != Kind::listed && !marks.contains(clip.path))
            marks.insert(clip.path, clip);
    }
    reconcileErase(deck, outcome.clips.size());
    const auto before = clipKeys(deck.files);
    const auto after = clipKeys(outcome.clips);
    if (before != after || (before.isEmpty() && after.isEmpty())) {
        deck.landingCheck.reset();
        deck.landingSkip.reset();
        deck.loggedLanding.reset();
    }
    deck.checkSeq += 1;
    QList<ClipFile> merged;
    merged.reserve(outcome.clips.size());
    for (const ClipFile &clip : outcome.clips) {
        const auto mark = marks.constFind(clip.path);
        merged.append(mark != marks.cend() ? *mark : clip);
    }
    deck.files = std::move(merged);
    deck.summary = outcome.text;
    if (!deck.held)
        deck.status = outcome.text;
    pump();
}

// A deck this app reported erased a moment ago that still lists clips was not erased.
void TransferEngine::reconcileErase(Deck &deck, qsizetype count)
{
    if (!deck.erasedAt)
        return;
    const double age = now() - *deck.erasedAt;
    if (age < settleSeconds)
        return;
    if (age < eraseWindowSeconds && count > 0) {
        activityLog().note(
            ActivityLogEntry::Kind::eraseDidNotTake, deck.source.name, deck.source.host, QString(),
            std::nullopt,
            QStringLiteral("This app reported the erase as ") + deck.formatState +
                QStringLiteral(". Reading the deck again straight afterwards, it still lists ") +
                clipCount(count) + u'.',
            deck.formatLog);
        deck.formatState = QStringLiteral("this app reported the erase as done, but the deck still lists ") +
            clipCount(count) +
            QStringLiteral(". The media was not erased. See the Log for what the deck said.");
    } else if (count == 0 && deck.formatState.startsWith(u"done")) {
        deck.formatState += QStringLiteral(" · the deck now lists no clips");
    }
    deck.erasedAt.reset();
}
