#include "offload/DeckListingRun.h"

#include "core/Clock.h"
#include "offload/HyperDeckTransferConfig.h"
#include "offload/transfer/DeckFolders.h"
#include "offload/transfer/DeckListing.h"
#include "offload/transfer/FTPControlProbe.h"

#include <numeric>

namespace {

using Outcome = DeckListingRun::Outcome;
using HoldKind = TransferEngine::HoldKind;

const QString unconfirmedSilence = QStringLiteral(
    "This deck did not say which unit it is, and this entry is confirmed against a particular one — so it "
    "is held until it does. Check that the deck answers on its control port (9993); the app will try again "
    "every 15 seconds.");
const QString otherUnitAnswers = QStringLiteral(
    "This address answers as a different HyperDeck than the one this entry was confirmed against, so it is "
    "held — its clips would be filed under another deck's name. Fix the address in the device's settings, "
    "or accept the unit that is there from the device list, then press Refresh.");
const QString foreignFolderSentence = QStringLiteral(
    "The folder under this deck's name on the server belongs to a different unit, and this deck did not "
    "say which unit it is — so nothing is placed. Check its control port (9993), or confirm the entry "
    "against its deck, then press Refresh.");

Outcome held(const std::optional<QString> &identity, HoldKind kind, const QString &sentence)
{
    Outcome outcome;
    outcome.kind = Outcome::Kind::held;
    outcome.identity = identity;
    outcome.holdKind = kind;
    outcome.sentence = sentence;
    return outcome;
}

TransferEngine::ClipFile listedClip(const DeckListing::Clip &found, const QString &landing)
{
    TransferEngine::ClipFile clip;
    clip.path = found.path;
    clip.name = found.name;
    clip.landing = landing;
    clip.size = found.size;
    return clip;
}

// The deck's clips with their landing names and recorded times, and the bound the walk stopped
// at, if any; fails as a whole. Clips it had no time left to ask the recorded time of keep none,
// and the listing counts as stopped by time.
FTPClient::Result<QList<TransferEngine::ClipFile>> readDeck(const DeckListingRun::Request &request,
                                                            qint64 deadline,
                                                            std::optional<DeckListing::Cut> &cut)
{
    auto client =
        FTPClient::connect(request.source.host, request.deckPort, request.timeout, {deadline, request.abort});
    if (!client)
        return std::unexpected(client.error());
    if (auto login = (*client)->login({}, {}); !login)
        return std::unexpected(login.error());
    const auto walk = DeckListing::walkClips(**client);
    if (!walk)
        return std::unexpected(walk.error());
    cut = walk->cut;
    QStringList paths;
    for (const DeckListing::Clip &found : walk->clips)
        paths.append(found.path);
    const QHash<QString, QString> names = TransferEngine::landingNames(paths);
    QList<TransferEngine::ClipFile> clips;
    clips.reserve(walk->clips.size());
    for (const DeckListing::Clip &found : walk->clips) {
        TransferEngine::ClipFile clip = listedClip(found, names.value(found.path, found.name));
        if (cut != DeckListing::Cut::time) {
            const auto reply = (*client)->command(QStringLiteral("MDTM ") + clip.path);
            if (!reply && !(*client)->expired())
                return std::unexpected(reply.error());
            if (reply)
                clip.modified = DeckListing::modifiedFromReply(*reply);
            else
                cut = DeckListing::Cut::time;
        }
        clips.append(std::move(clip));
    }
    (*client)->quit();
    return clips;
}

QString landedAt(const QString &folderPath, const TransferEngine::ClipFile &clip)
{
    return folderPath + u'/' + TransferEngine::safeLandingName(clip.landing);
}

// Marks the clips whose landing file is on the destination at exactly their size. Only their
// landing paths are looked for, so the inventory holds at most one entry a clip.
TransferResult<void> markLanded(const TransferDestination &landing, const QString &folderPath,
                                QList<TransferEngine::ClipFile> &clips)
{
    QSet<QString> paths;
    paths.reserve(clips.size());
    for (const TransferEngine::ClipFile &clip : std::as_const(clips))
        paths.insert(landedAt(folderPath, clip));
    const auto inventory = landing.inventory(InventoryWanted(folderPath, std::move(paths)));
    if (!inventory)
        return std::unexpected(inventory.error());
    for (TransferEngine::ClipFile &clip : clips) {
        const auto landed = inventory->constFind(landedAt(folderPath, clip));
        if (landed != inventory->cend() && *landed == clip.size)
            clip.state = TransferEngine::ClipFile::Kind::already;
    }
    return {};
}

} // namespace

void DeckListingRun::sortClips(QList<TransferEngine::ClipFile> &clips)
{
    QList<DeckListing::OrderKey> keys;
    keys.reserve(clips.size());
    for (const TransferEngine::ClipFile &clip : std::as_const(clips)) {
        keys.append({HyperDeckTransferConfig::recordedSeconds(clip.modified), clip.path});
    }
    QList<qsizetype> order(clips.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](qsizetype a, qsizetype b) { return DeckListing::clipOrder(keys[a], keys[b]); });
    // The order is applied in place, one cycle of the permutation at a time: no second list.
    std::vector<bool> placed(size_t(clips.size()), false);
    for (qsizetype start = 0; start < clips.size(); ++start) {
        if (placed[size_t(start)])
            continue;
        TransferEngine::ClipFile held = std::move(clips[start]);
        qsizetype at = start;
        for (qsizetype from = order[at]; from != start; at = from, from = order[at]) {
            clips[at] = std::move(clips[from]);
            placed[size_t(at)] = true;
        }
        clips[at] = std::move(held);
        placed[size_t(at)] = true;
    }
}

DeckListingRun::Outcome DeckListingRun::run(const Request &request)
{
    const qint64 deadline = Clock::monotonicMs() + DeckListing::Limits{}.milliseconds;
    const TransferSource &source = request.source;
    const std::optional<QString> identity = FTPControlProbe::identity(
        source.host, request.controlPort, request.probeTimeout, request.abort.get());
    if (source.hardwareID && !identity)
        return held(identity, HoldKind::unidentified, unconfirmedSilence);
    if (source.hardwareID && *identity != *source.hardwareID)
        return held(identity, HoldKind::mismatch, otherUnitAnswers);

    Outcome outcome;
    outcome.identity = identity;
    std::optional<QString> folderPath;
    std::unique_ptr<TransferDestination> bounded;
    if (request.landing) {
        if (!request.memory) {
            outcome.kind = Outcome::Kind::refused;
            return outcome;
        }
        const TransferEngine::ServerMemory &known = *request.memory;
        const DeckFolders::Memory memory{known.folders, known.index};
        outcome.folder = DeckFolders::resolveFolder(source, identity, memory);
        if (!outcome.folder)
            return held(identity, HoldKind::unidentified, foreignFolderSentence);
        // The destination's conversations end with the deck's: at the deadline, or at an abort.
        bounded = request.landing->within({deadline, request.abort});
        const TransferDestination &landing = bounded ? *bounded : *request.landing;
        const bool entitled = identity && source.hardwareID && *identity == *source.hardwareID &&
            memory.folders.contains(*outcome.folder);
        outcome.claimed = entitled && DeckFolders::claimFolder(landing, *outcome.folder, *identity);
        folderPath = DeckFolders::folderPath(landing, *outcome.folder);
        if (!folderPath) {
            outcome.text = QStringLiteral("The folder name “") + *outcome.folder +
                QStringLiteral("” cannot be used on the server.");
            return outcome;
        }
    }
    std::optional<DeckListing::Cut> cut;
    auto clips = readDeck(request, deadline, cut);
    if (!clips) {
        outcome.text = clips.error().text();
        return outcome;
    }
    if (folderPath) {
        const TransferDestination &landing = bounded ? *bounded : *request.landing;
        if (auto marked = markLanded(landing, *folderPath, *clips); !marked) {
            outcome.text = marked.error().text();
            return outcome;
        }
    }
    sortClips(*clips);
    outcome.success = true;
    outcome.text = DeckListing::listingText(clips->size());
    if (cut)
        outcome.text += QStringLiteral(" — ") + DeckListing::cutText(*cut);
    outcome.clips = std::move(*clips);
    return outcome;
}
