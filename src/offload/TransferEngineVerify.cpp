#include "offload/FullReadBack.h"

#include <QThreadPool>

namespace {

using Kind = TransferEngine::ClipFile::Kind;

bool isCandidate(const TransferEngine::ClipFile &clip)
{
    return clip.state == Kind::done || clip.state == Kind::already ||
        (clip.state == Kind::verified && clip.proof != ClipProof::whole);
}

} // namespace

void TransferEngine::verifyLanded(const DeckPtr &deck)
{
    if (deck->working || deck->formatting || !landing_)
        return;
    const auto skip = [&](const QString &sentence) {
        deck->landingSkip = sentence;
        report(true);
    };
    if (deck->folderResolvedFor != landingPath_)
        return skip(QStringLiteral("not checked — this deck has not said which unit it is, so the app cannot "
                                   "be sure which folder is its own"));
    FullReadBack::Snapshot snapshot;
    for (const ClipFile &clip : deck->files) {
        if (!isCandidate(clip))
            continue;
        snapshot.candidates << FullReadBack::Candidate{clip.path, clip.name, clip.landing, clip.size,
                                                       clip.landedAs};
        if (!snapshot.prior.contains(clip.path))
            snapshot.prior.insert(clip.path, FullReadBack::Prior{clip.state, clip.proof});
    }
    if (snapshot.candidates.isEmpty()) {
        const bool anyVerified =
            std::any_of(deck->files.begin(), deck->files.end(),
                        [](const ClipFile &clip) { return clip.state == Kind::verified; });
        return skip(anyVerified ? QStringLiteral("every clip on this deck has already been read back in full")
                                : QStringLiteral("no clips on this deck have landed on the server yet"));
    }
    deck->working = true;
    deck->activeSince = now();
    deck->checkingInFull = true;
    snapshot.seq = ++deck->checkSeq;
    snapshot.generation = generation_->load();
    snapshot.destination = std::make_shared<WatchedDestination>(landing_, calls_);
    snapshot.landingPath = landingPath_;
    snapshot.deckPort = deckPort_;
    snapshot.folder = deck->folder;
    snapshot.source = deck->source;
    for (ClipFile &clip : deck->files) {
        if (isCandidate(clip))
            clip.state = Kind::verifying;
    }
    report(true);
    auto check = std::make_shared<FullReadBack>(this, deck, std::move(snapshot));
    verificationPool().start([check] { check->run(); });
}
