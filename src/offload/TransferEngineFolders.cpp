#include "offload/TransferEngine.h"

#include "core/BackgroundWork.h"
#include "offload/transfer/DeckFolders.h"
#include "routelog/ActivityLog.h"

namespace {

// How a rename ended on the server: whether the folder moved, and what went wrong if anything.
struct Renamed {
    bool moved = false;
    std::optional<QString> failure;
};

Renamed renameOnServer(const TransferDestination &landing, const QString &from, const QString &to,
                       const QString &identity)
{
    const auto oldPath = DeckFolders::folderPath(landing, from);
    const auto newPath = DeckFolders::folderPath(landing, to);
    if (!oldPath || !newPath)
        return {false, QStringLiteral("that name cannot be used for a folder.")};
    const auto folders = landing.subfolders(landing.root());
    if (!folders)
        return {false, folders.error().text()};
    if (folders->contains(to))
        return {false, QStringLiteral("there is already a folder called ") + to + QStringLiteral(" there.")};
    Renamed renamed;
    if (folders->contains(from)) {
        if (auto moved = landing.move(*oldPath, *newPath); !moved)
            return {false, moved.error().text()};
        renamed.moved = true;
    }
    if (!DeckFolders::claimFolder(landing, to, identity))
        renamed.failure = QStringLiteral("the renamed folder could not be marked as this deck's.");
    return renamed;
}

} // namespace

QString TransferEngine::legacyFolderName(const QString &name, const QString &host)
{
    return DeckFolders::legacyFolderName(name, host);
}

QString TransferEngine::folderPath(const QString &folder) const
{
    if (!landing_)
        return {};
    return DeckFolders::folderPath(*landing_, folder).value_or(QString());
}

std::optional<QString> TransferEngine::renameRefusal(const Deck &deck) const
{
    if (runState_ == u"running" || deck.working || deck.formatting)
        return QStringLiteral("Wait for the run to finish before renaming this folder.");
    if (deck.held)
        return QStringLiteral("Resolve the hold on this deck before renaming its folder.");
    if (!landing_ || !memory_)
        return QStringLiteral("Not connected to the server, so its folder cannot be renamed.");
    if (deck.folderResolvedFor != landingPath_ || !deck.uniqueID)
        return QStringLiteral("This deck has not yet said which unit it is against this server. Press "
                              "Refresh and try again.");
    if (deck.source.hardwareID != deck.uniqueID)
        return QStringLiteral(
            "Confirm this entry against its deck first — an unconfirmed entry cannot mark a "
            "folder as its deck's.");
    return std::nullopt;
}

void TransferEngine::renameFolder(const QString &deckID, const QString &name)
{
    const DeckPtr deck = deckNamed(deckID);
    if (!deck)
        return;
    const QString wanted = DeckFolders::sanitizeFolderName(name);
    if (wanted.isEmpty() || wanted == deck->folder)
        return;
    if (const auto refusal = renameRefusal(*deck)) {
        deck->status = *refusal;
        report(true);
        return;
    }
    deck->listingSeq += 1;
    deck->status = QStringLiteral("Renaming folder…");
    report(true);
    const std::shared_ptr<TransferDestination> landing = landing_;
    const QString from = deck->folder;
    const QString identity = *deck->uniqueID;
    const auto work = [landing, from, wanted, identity] {
        return renameOnServer(*landing, from, wanted, identity);
    };
    runThenApply(
        userPool(), this, work, [this, deck, landing, from, wanted, identity](const Renamed &renamed) {
            if (renamed.failure) {
                activityLog().note(ActivityLogEntry::Kind::deckProblem, deck->source.name, deck->source.host,
                                   wanted, std::nullopt,
                                   QStringLiteral("Could not rename its folder — ") + *renamed.failure,
                                   QString());
                deck->status = QStringLiteral("Could not rename the folder — ") + *renamed.failure;
            }
            // A folder that moved is the deck's folder now, even when its marker could not be written:
            // staying on the old name would have the next copy make that folder again, empty.
            if (renamed.moved || !renamed.failure)
                adoptFolder(deck, from, wanted, identity, landing->displayPath(), !renamed.failure);
            report(true);
        });
}

void TransferEngine::adoptFolder(const DeckPtr &deck, const QString &from, const QString &to,
                                 const QString &identity, const QString &resolvedFor, bool claimed)
{
    if (memory_) {
        const qsizetype at = memory_->folders.indexOf(from);
        if (at >= 0)
            memory_->folders[at] = to;
        else
            memory_->folders.append(to);
        // The deck's own folder from now on, even when its marker could not be written, so the
        // listing that follows finds it again.
        memory_->index.insert(identity, to);
        for (auto it = memory_->index.begin(); it != memory_->index.end(); ++it) {
            if (it.value() == from)
                it.value() = to; // a marker moves with its folder
        }
    }
    deck->landingCheck.reset();
    deck->loggedLanding.reset();
    deck->checkSeq += 1;
    deck->folder = to;
    deck->folderResolvedFor = resolvedFor;
    deck->markerWritten = claimed;
    listDeck(deck);
}
