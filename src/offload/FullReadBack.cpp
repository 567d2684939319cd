#include "offload/FullReadBack.h"

#include "offload/ClipCopy.h"

#include "offload/transfer/DeckFolders.h"
#include "offload/transfer/TransferDestination.h"
#include "offload/transfer/XXHash64.h"
#include "routelog/ActivityLog.h"

#include <cerrno>

namespace {

using Kind = TransferEngine::ClipFile::Kind;
using LogKind = ActivityLogEntry::Kind;

constexpr qint64 chunkBytes = 4 * 1024 * 1024;

} // namespace

TransferEngine::FullReadBack::FullReadBack(TransferEngine *engine, DeckPtr deck, Snapshot snapshot)
    : engine_(engine)
    , deck_(std::move(deck))
    , snap_(std::move(snapshot))
    , hop_(engine->hop_)
    , generation_(engine->generation_)
{ }

void TransferEngine::FullReadBack::run()
{
    for (const Candidate &candidate : std::as_const(snap_.candidates)) {
        if (stale() || examine(candidate) == Next::stop)
            break;
    }
    hop_->post([engine = engine_, deck = deck_, snap = snap_, results = results_] {
        apply(*engine, *deck, snap, results);
    });
}

TransferEngine::FullReadBack::Next TransferEngine::FullReadBack::examine(const Candidate &candidate)
{
    QString serverPath = candidate.landedAs;
    if (serverPath.isEmpty()) {
        const auto folder = DeckFolders::folderPath(*snap_.destination, snap_.folder);
        if (!folder)
            return missing(candidate, QString());
        serverPath = *folder + u'/' + safeLandingName(candidate.landing);
    }
    const auto size = snap_.destination->size(serverPath);
    if (!size) {
        failed(candidate, size.error().text());
        return Next::goOn;
    }
    if (!*size)
        return missing(candidate, serverPath);
    if (**size != candidate.size) {
        results_ << Result{candidate.path, false,
                           QStringLiteral("the server holds %1 bytes here and this clip is %2 — they are not "
                                          "the same file.")
                               .arg(**size)
                               .arg(candidate.size)};
        return Next::goOn;
    }
    return compare(candidate, serverPath);
}

// A copy that is not there is a verdict only when its deck's folder is plainly there.
TransferEngine::FullReadBack::Next TransferEngine::FullReadBack::missing(const Candidate &candidate,
                                                                         const QString &serverPath)
{
    if (!serverPath.isEmpty() && !snap_.landingPath.isEmpty() && !snap_.folder.isEmpty()) {
        const auto folders = snap_.destination->subfolders(snap_.destination->root());
        if (folders && folders->contains(snap_.folder)) {
            results_ << Result{candidate.path, false,
                               QStringLiteral("there is no file at ") + serverPath +
                                   QStringLiteral(" on the server to check.")};
            return Next::goOn;
        }
    }
    results_ << Result{candidate.path, false, QString()};
    note(LogKind::serverProblem,
         QStringLiteral("the folder this deck's clips are in could not be read, so nothing here was checked. "
                        "Nothing was changed."),
         QStringLiteral("Landing ") + snap_.landingPath + u'/' + snap_.folder);
    return Next::stop;
}

TransferEngine::FullReadBack::Next TransferEngine::FullReadBack::compare(const Candidate &candidate,
                                                                         const QString &serverPath)
{
    const qint64 size = candidate.size;
    post([size](TransferEngine &engine, Deck &deck) {
        deck.checking = Progress{0, 2 * size};
        engine.report(true);
    });
    const auto read = readDeck(candidate);
    if (!read) {
        failed(candidate, read.error().text());
        return Next::goOn;
    }
    if (read->stopped || stale())
        return Next::stop;
    if (read->bytes < size) {
        results_ << Result{candidate.path, false, QString()};
        note(
            LogKind::deckProblem,
            QStringLiteral("the deck returned %1 bytes for a clip it lists as %2 — the check did not finish.")
                .arg(read->bytes)
                .arg(size),
            QStringLiteral("Deck path ") + candidate.path);
        return Next::goOn;
    }
    if (read->bytes > size) {
        results_ << Result{
            candidate.path, false,
            QStringLiteral("the clip on the deck is %1 bytes and the file on the server is %2 — "
                           "the server does not hold all of this recording. Use Copy This Clip "
                           "Again to land a fresh copy beside it.")
                .arg(read->bytes)
                .arg(size)};
        return Next::goOn;
    }
    const auto server =
        snap_.destination->digest(serverPath, [this, size](qint64 done) -> TransferResult<void> {
            post([size, done](TransferEngine &, Deck &deck) {
                deck.checking = Progress{size + done, 2 * size};
            });
            return {};
        });
    if (!server) {
        failed(candidate, server.error().text());
        return Next::goOn;
    }
    results_ << (*server == read->digest
                     ? Result{candidate.path, true, QString()}
                     : Result{candidate.path, false,
                              QStringLiteral("the copy on the server does not match the deck. Nothing was "
                                             "written to it — use Copy This Clip Again to land a fresh copy "
                                             "beside it.")});
    return Next::goOn;
}

FTPClient::Result<TransferEngine::FullReadBack::DeckRead> TransferEngine::FullReadBack::readDeck(
    const Candidate &candidate)
{
    auto client = FTPClient::connect(snap_.source.host, snap_.deckPort, ClipCopy::deckTimeout);
    if (!client)
        return std::unexpected(client.error());
    // However the reading ends, the deck hears QUIT once its data connection is closed.
    auto read = readFrom(**client, candidate);
    (*client)->quit();
    return read;
}

FTPClient::Result<TransferEngine::FullReadBack::DeckRead> TransferEngine::FullReadBack::readFrom(
    FTPClient &client, const Candidate &candidate)
{
    if (auto login = client.login(QString(), QString()); !login)
        return std::unexpected(login.error());
    auto data = client.openRetrieve(candidate.path, 0);
    if (!data)
        return std::unexpected(data.error());
    QByteArray buffer(chunkBytes, Qt::Uninitialized);
    XXHash64 hasher;
    DeckRead read;
    qint64 mark = 0;
    for (;;) {
        const qint64 got = ClipCopy::receive((*data)->socket(), buffer.data(), chunkBytes, true);
        if (got < 0)
            return std::unexpected(FTPClient::Failure::transport(
                FTPClient::reason(errno, QStringLiteral("data connection"), QStringLiteral("read"))));
        if (got == 0)
            break;
        hasher.update(QByteArrayView(buffer.constData(), got));
        read.bytes += got;
        if (read.bytes - mark <= chunkBytes - 1 && read.bytes != candidate.size)
            continue;
        post([total = 2 * candidate.size, at = read.bytes, moved = read.bytes - mark](TransferEngine &,
                                                                                      Deck &deck) {
            deck.checking = Progress{at, total};
            appendSample(deck.checkSamples, TransferEngine::now(), moved);
        });
        mark = read.bytes;
        if (stale()) {
            read.stopped = true;
            break;
        }
    }
    read.digest = hasher.digest();
    return read;
}

void TransferEngine::FullReadBack::failed(const Candidate &candidate, const QString &why)
{
    results_ << Result{candidate.path, false, QString()};
    note(LogKind::serverProblem,
         QStringLiteral("The content check of ") + candidate.name +
             QStringLiteral(" could not be completed — ") + why,
         QString());
}

void TransferEngine::FullReadBack::note(ActivityLogEntry::Kind kind, const QString &reason,
                                        const QString &detail) const
{
    post([kind, reason, detail](TransferEngine &engine, Deck &deck) {
        engine.activityLog().note(kind, deck.source.name, deck.source.host, QString(), std::nullopt, reason,
                                  detail);
    });
}

// Every change but the final one is dropped once another deck operation took the ticket.
void TransferEngine::FullReadBack::post(std::function<void(TransferEngine &, Deck &)> change) const
{
    hop_->post([engine = engine_, deck = deck_, seq = snap_.seq, change = std::move(change)] {
        if (deck->checkSeq == seq)
            change(*engine, *deck);
    });
}

bool TransferEngine::FullReadBack::stale() const
{
    return generation_->load() != snap_.generation;
}

void TransferEngine::FullReadBack::apply(TransferEngine &engine, Deck &deck, const Snapshot &snapshot,
                                         const QList<Result> &results)
{
    deck.working = false;
    deck.activeSince.reset();
    deck.checking.reset();
    deck.checkingInFull = false;
    deck.checkSamples.clear();
    QSet<QString> mismatched;
    for (const Result &result : results) {
        if (result.verified || result.sentence.isEmpty())
            continue;
        mismatched.insert(result.path);
        const int index = deck.indexOf(result.path);
        if (index < 0)
            continue;
        deck.files[index].contentMismatched = true;
        deck.files[index].fail(result.sentence);
        engine.activityLog().note(LogKind::clipFailed, deck.source.name, deck.source.host, QString(),
                                  std::nullopt, result.sentence, QStringLiteral("Deck path ") + result.path);
    }
    const auto stillVerifying = [&](const QString &path) -> ClipFile * {
        const int index = deck.indexOf(path);
        return index >= 0 && deck.files[index].state == Kind::verifying ? &deck.files[index] : nullptr;
    };
    const bool current = deck.checkSeq == snapshot.seq && engine.generation_->load() == snapshot.generation;
    for (const Result &result : results) {
        ClipFile *clip = current && !mismatched.contains(result.path) ? stillVerifying(result.path) : nullptr;
        if (clip && result.verified) {
            clip->state = Kind::verified;
            clip->proof = ClipProof::whole;
            clip->contentMismatched = false;
        }
    }
    for (auto it = snapshot.prior.constBegin(); it != snapshot.prior.constEnd(); ++it) {
        if (ClipFile *clip = mismatched.contains(it.key()) ? nullptr : stillVerifying(it.key())) {
            clip->state = it->state;
            clip->proof = it->proof;
        }
    }
    engine.report(true);
    engine.pump();
}
