#include "offload/ClipCopy.h"

#include "offload/transfer/TransferDestination.h"
#include "offload/transfer/XXHash64.h"

#include <sys/socket.h>

#include <cerrno>

namespace {

using Kind = TransferEngine::ClipFile::Kind;

constexpr qint64 carryBackBytes = 8 * 1024 * 1024;
constexpr qint64 pieceBytes = 1024 * 1024;

QString hex(std::uint64_t digest)
{
    return XXHash64::text(digest);
}

std::uint64_t digestOf(QByteArrayView bytes)
{
    XXHash64 hasher;
    hasher.update(bytes);
    return hasher.digest();
}

FTPClient::Failure readFailure()
{
    return FTPClient::Failure::transport(
        FTPClient::reason(errno, QStringLiteral("data connection"), QStringLiteral("read")));
}

} // namespace

TransferEngine::ClipCopy::ClipCopy(TransferEngine *engine, DeckPtr deck, Snapshot snapshot)
    : engine_(engine)
    , deck_(std::move(deck))
    , snap_(std::move(snapshot))
    , hop_(engine->hop_)
    , generation_(engine->generation_)
{
    outcome_.deck = deck_;
    outcome_.clip = snap_.clip;
    outcome_.generation = snap_.generation;
    outcome_.source = snap_.source;
}

TransferEngine::ClipCopy::~ClipCopy() = default;

void TransferEngine::ClipCopy::run()
{
    using StepFn = Step (ClipCopy::*)();
    static constexpr StepFn steps[] = {
        &ClipCopy::passGate,      &ClipCopy::settleFolder, &ClipCopy::findServerPath, &ClipCopy::claimFolder,
        &ClipCopy::weighExisting, &ClipCopy::connectDeck,  &ClipCopy::proveCarryOn,   &ClipCopy::openFile,
        &ClipCopy::stream,        &ClipCopy::confirm,      &ClipCopy::readBack,
    };
    for (const StepFn step : steps) {
        const Step next = (this->*step)();
        if (next == Step::quiet)
            return;
        if (next == Step::finish)
            break;
    }
    post([outcome = outcome_](TransferEngine &engine, const DeckPtr &) { engine.settle(outcome); });
}

qint64 TransferEngine::ClipCopy::receive(int socket, char *into, qint64 count, bool fill)
{
    for (;;) {
        const ssize_t got = ::recv(socket, into, size_t(count), fill ? MSG_WAITALL : 0);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

FTPClient::Result<QByteArray> TransferEngine::ClipCopy::readExactly(qint64 count,
                                                                    const FTPClient::DataConnection &from)
{
    QByteArray bytes(count, Qt::Uninitialized);
    qint64 have = 0;
    while (have < count) {
        const qint64 got =
            receive(from.socket(), bytes.data() + have, std::min(pieceBytes, count - have), false);
        if (got < 0)
            return std::unexpected(readFailure());
        if (got == 0)
            break;
        have += got;
    }
    bytes.truncate(have);
    return bytes;
}

// Every copy asks first, whatever port the deck serves FTP on: a deck that is recording, or is
// not the unit expected, is never read. A held deck keeps its clip queued.
TransferEngine::ClipCopy::Step TransferEngine::ClipCopy::passGate()
{
    unit_ = snap_.uniqueID;
    const DeckReadiness answer = readiness(snap_.source.host, snap_.controlPort, snap_.source.hardwareID);
    if (const auto *held = std::get_if<DeckHeld>(&answer)) {
        update([](ClipFile &clip) { clip.state = Kind::queued; });
        post([held = *held](TransferEngine &engine, const DeckPtr &deck) {
            engine.holdDeck(deck, held.kind, held.sentence);
        });
        return Step::quiet;
    }
    if (const auto &identity = std::get<DeckReady>(answer).identity)
        unit_ = identity;
    post([](TransferEngine &engine, const DeckPtr &deck) { engine.markReady(*deck); });
    return Step::goOn;
}

TransferEngine::ClipCopy::Step TransferEngine::ClipCopy::settleFolder()
{
    if (!snap_.needsFolder)
        return Step::goOn;
    if (!snap_.memory) {
        fail(Phase::resolve,
             QStringLiteral(
                 "the server's folders could not be read, so this clip has nowhere safe to land yet"),
             true, true);
        return Step::finish;
    }
    const auto folder = DeckFolders::resolveFolder(snap_.source, unit_, *snap_.memory);
    if (!folder) {
        fail(
            Phase::resolve,
            QStringLiteral("The folder under this deck's name on the server belongs to a different unit, and "
                           "this deck did not say which unit it is — so nothing is placed. Check its control "
                           "port (9993), or confirm the entry against its deck, then press Refresh."),
            true, true);
        return Step::finish;
    }
    snap_.folder = *folder;
    const QString resolvedFor = unit_ ? snap_.destination->displayPath() : QString();
    post([folder = *folder, resolvedFor](TransferEngine &, const DeckPtr &deck) {
        deck->folder = folder;
        deck->folderResolvedFor = resolvedFor;
    });
    return Step::goOn;
}

TransferEngine::ClipCopy::Step TransferEngine::ClipCopy::findServerPath()
{
    const auto folder = DeckFolders::folderPath(*snap_.destination, snap_.folder);
    if (!folder) {
        fail(Phase::resolve,
             QStringLiteral("this deck's folder name cannot be used on the server, so this clip has nowhere "
                            "safe to land yet"),
             true, true);
        return Step::finish;
    }
    path_ = *folder + u'/' + safeLandingName(snap_.clip.landing);
    if (snap_.clip.recopy) {
        const auto beside = besidePath(path_, snap_.clip.modified);
        if (!beside) {
            fail(Phase::resolve,
                 QStringLiteral("this deck did not say when ") + snap_.clip.name +
                     QStringLiteral(" was recorded, so this app cannot give the second copy a name of its "
                                    "own. Nothing was changed on the server."),
                 true, true);
            return Step::finish;
        }
        path_ = *beside;
        outcome_.landedAt = path_;
    }
    if (auto prepared = snap_.destination->prepare(path_); !prepared) {
        fail(Phase::resolve, prepared.error(), true);
        return Step::finish;
    }
    return Step::goOn;
}

// A confirmed deck claims its folder with a marker once; a folder that cannot be claimed still
// takes the clip.
TransferEngine::ClipCopy::Step TransferEngine::ClipCopy::claimFolder()
{
    const auto &expected = snap_.source.hardwareID;
    if (snap_.markerWritten || !unit_ || !expected || *unit_ != *expected)
        return Step::goOn;
    if (!DeckFolders::claimFolder(*snap_.destination, snap_.folder, *unit_))
        return Step::goOn;
    post([folder = snap_.folder, unit = *unit_](TransferEngine &engine, const DeckPtr &deck) {
        deck->markerWritten = true;
        if (!engine.memory_)
            return;
        engine.memory_->index.insert(unit, folder);
        if (!engine.memory_->folders.contains(folder))
            engine.memory_->folders << folder;
    });
    return Step::goOn;
}

TransferEngine::ClipCopy::Step TransferEngine::ClipCopy::weighExisting()
{
    const auto size = snap_.destination->size(path_);
    if (!size) {
        fail(Phase::resolve, size.error(), true);
        return Step::finish;
    }
    existing_ = size->value_or(0);
    const qint64 clipSize = snap_.clip.size;
    if (existing_ == clipSize && !snap_.clip.contentMismatched) {
        outcome_.alreadyThere = true;
        return Step::finish;
    }
    if (existing_ == clipSize) {
        fail(Phase::resolve,
             QStringLiteral("the %1 bytes already on the server are the right length but are not this clip's "
                            "bytes. Nothing was written to them — use Copy This Clip Again to land a fresh "
                            "copy beside them")
                 .arg(existing_),
             false, true);
        return Step::finish;
    }
    if (existing_ > clipSize) {
        fail(Phase::resolve,
             QStringLiteral("the server already holds %1 bytes here, but this clip is %2 — move or remove it "
                            "and try again")
                 .arg(existing_)
                 .arg(clipSize),
             false, true);
        return Step::finish;
    }
    return Step::goOn;
}

TransferEngine::ClipCopy::Step TransferEngine::ClipCopy::connectDeck()
{
    auto client = FTPClient::connect(snap_.source.host, snap_.deckPort, deckTimeout);
    if (!client) {
        fail(Phase::connect, client.error(), true);
        return Step::finish;
    }
    client_ = std::move(*client);
    if (auto login = client_->login(QString(), QString()); !login) {
        fail(Phase::connect, login.error(), true);
        return Step::finish;
    }
    auto data = client_->openRetrieve(snap_.clip.path, existing_ - std::min(existing_, carryBackBytes));
    if (!data) {
        fail(Phase::connect, data.error(), true);
        return Step::finish;
    }
    data_ = std::move(*data);
    return Step::goOn;
}

// Bytes already on the server are carried on only when their last stretch is the deck's own.
TransferEngine::ClipCopy::Step TransferEngine::ClipCopy::proveCarryOn()
{
    if (existing_ < 1)
        return Step::goOn;
    const qint64 back = std::min(existing_, carryBackBytes);
    const auto fromDeck = readExactly(back, *data_);
    if (!fromDeck) {
        fail(Phase::verify, fromDeck.error(), true);
        return Step::finish;
    }
    const auto fromServer = snap_.destination->read(path_, existing_ - back, back);
    if (!fromServer) {
        fail(Phase::verify, fromServer.error(), true);
        return Step::finish;
    }
    if (fromDeck->size() == back && *fromDeck == *fromServer)
        return Step::goOn;
    data_->close();
    client_->quit();
    fail(Phase::verify,
         QStringLiteral("the %1 bytes where this clip would carry on do not match the deck, so the %2 bytes "
                        "already on the server are not the start of this clip. Nothing was written to it — "
                        "move or remove that file and try again")
             .arg(back)
             .arg(existing_),
         false, true);
    return Step::finish;
}

TransferEngine::ClipCopy::Step TransferEngine::ClipCopy::openFile()
{
    const bool fresh = existing_ == 0;
    auto write =
        snap_.destination->open(path_, fresh ? WriteIntent::fresh() : WriteIntent::carryOn(existing_));
    if (!write) {
        fail(fresh ? Phase::connect : Phase::verify, write.error(), true);
        return Step::finish;
    }
    write_ = std::move(*write);
    return Step::goOn;
}

TransferEngine::ClipCopy::Step TransferEngine::ClipCopy::stream()
{
    QByteArray buffer(bufferBytes, '\0');
    hash_.emplace(ReadBack::windows(snap_.clip.size));
    qint64 copied = existing_;
    Shown progress;
    for (;;) {
        const qint64 got = receive(data_->socket(), buffer.data(), bufferBytes, false);
        if (got <= 0)
            report(progress, copied, true);
        if (got < 0) {
            fail(Phase::streaming, readFailure(), true);
            return Step::finish;
        }
        if (got == 0)
            return Step::goOn;
        // Bytes past the listed size are not the clip's: a deck that sends them would fill the
        // destination every other deck lands on.
        if (got > snap_.clip.size - copied) {
            report(progress, copied, true);
            data_->close();
            write_->abandon();
            client_->quit();
            fail(Phase::streaming, pastListedSize(snap_.clip.size), false, false);
            return Step::finish;
        }
        const QByteArrayView chunk(buffer.constData(), got);
        hash_->feed(chunk);
        if (auto written = write_->write(chunk); !written) {
            report(progress, copied, true);
            fail(Phase::streaming, written.error(), true);
            return Step::finish;
        }
        copied += got;
        streamed_ += got;
        progress.unreported += got;
        const bool stopped = stale();
        report(progress, copied, stopped);
        if (stopped) {
            stopStreaming(copied);
            return Step::quiet;
        }
    }
}

QString TransferEngine::ClipCopy::pastListedSize(qint64 size)
{
    return QStringLiteral(
               "the deck sent more than the %1 bytes its clip list gives for this clip, so the copy "
               "stopped there. List the deck again before copying it once more")
        .arg(size);
}

// The row and the rate hear of the bytes at once for the first receive, then every tenth of a
// second or megabyte, whatever the deck's segments: one byte per segment costs what a fast deck's
// full buffers cost.
void TransferEngine::ClipCopy::report(Shown &progress, qint64 copied, bool last) const
{
    constexpr double interval = 0.1;
    constexpr qint64 volume = 1024 * 1024;
    const double at = now();
    const bool due =
        !progress.reportedAt || at - *progress.reportedAt >= interval || progress.unreported >= volume;
    if (progress.unreported == 0 || (!due && !last))
        return;
    update([copied](ClipFile &clip) { clip.done = copied; });
    post([bytes = progress.unreported](TransferEngine &engine, const DeckPtr &deck) {
        engine.recordSample(bytes);
        const double now = TransferEngine::now();
        deck->movedAt = now;
        appendSample(deck->samples, now, bytes);
    });
    progress.unreported = 0;
    progress.reportedAt = at;
}

TransferEngine::ClipCopy::Step TransferEngine::ClipCopy::confirm()
{
    if (auto finished = write_->finish(); !finished) {
        fail(Phase::confirm, finished.error(), false);
        return Step::finish;
    }
    if (auto finished = data_->finish(); !finished) {
        fail(Phase::confirm, finished.error(), false);
        return Step::finish;
    }
    const auto size = snap_.destination->size(path_);
    if (!size) {
        fail(Phase::confirm, size.error(), false);
        return Step::finish;
    }
    client_->quit();
    if (!*size || **size != snap_.clip.size) {
        const QString arrived = *size ? QString::number(**size) : QStringLiteral("unknown");
        fail(Phase::confirm, QStringLiteral("arrived %1 of %2 bytes").arg(arrived).arg(snap_.clip.size),
             false, false);
        outcome_.bytesDone = *size;
        return Step::finish;
    }
    // A copy that carried on is proved later, in full, by the verification.
    return existing_ == 0 ? Step::goOn : Step::finish;
}

TransferEngine::ClipCopy::Step TransferEngine::ClipCopy::readBack()
{
    update([](ClipFile &clip) {
        if (clip.state == Kind::active)
            clip.state = Kind::verifying;
    });
    const QList<ReadBack::Window> windows = ReadBack::windows(snap_.clip.size);
    qint64 total = 0;
    for (const ReadBack::Window &window : windows)
        total += window.length();
    post([total](TransferEngine &engine, const DeckPtr &deck) {
        deck->checking = Progress{0, total};
        deck->checkingInFull = false;
        engine.report(true);
    });
    const QList<std::uint64_t> digests = hash_->digests();
    const auto mismatch = [&](const QString &place, std::uint64_t deckDigest, std::uint64_t serverDigest) {
        fail(Phase::verify,
             QStringLiteral("the copy on the server does not match the deck at ") + place +
                 QStringLiteral(" — deck ") + hex(deckDigest) + QStringLiteral(", server ") +
                 hex(serverDigest),
             false, false);
        outcome_.contentMismatch = true;
        outcome_.bytesDone = 0;
        return Step::finish;
    };
    qint64 read = 0;
    for (qsizetype i = 0; i < windows.size(); ++i) {
        if (stale()) {
            stopReading();
            return Step::quiet;
        }
        const ReadBack::Window &window = windows[i];
        const auto bytes = snap_.destination->read(path_, window.lower, window.length());
        if (!bytes) {
            fail(Phase::verify, bytes.error(), false);
            return Step::finish;
        }
        const bool whole = bytes->size() >= window.length();
        const std::uint64_t server = whole ? digestOf(*bytes) : 0;
        if (!whole || server != digests[i])
            return mismatch(QStringLiteral("bytes %1–%2").arg(window.lower).arg(window.upper), digests[i],
                            server);
        read += window.length();
        post([read, total, length = window.length()](TransferEngine &, const DeckPtr &deck) {
            deck->checking = Progress{read, total};
            appendSample(deck->checkSamples, now(), length);
        });
    }
    if (streamed_ != snap_.clip.size)
        return mismatch(QStringLiteral("the clip"), digests.value(0, 0), 0);
    outcome_.proved = true;
    outcome_.proofKind = ReadBack::isWhole(snap_.clip.size) ? ClipProof::whole : ClipProof::sampled;
    return Step::goOn;
}

bool TransferEngine::ClipCopy::stale() const
{
    return generation_->load() != snap_.generation;
}

void TransferEngine::ClipCopy::fail(Phase phase, const QString &text, bool transport, bool retryable)
{
    outcome_.failure = text;
    outcome_.transportFailure = transport;
    outcome_.retryable = retryable;
    outcome_.failedIn = phase;
}

void TransferEngine::ClipCopy::fail(Phase phase, const FTPClient::Failure &failure, bool retryable)
{
    fail(phase, failure.text(), failure.kind == FTPClient::Failure::Kind::transport, retryable);
}

void TransferEngine::ClipCopy::post(std::function<void(TransferEngine &, const DeckPtr &)> change) const
{
    hop_->post([engine = engine_, deck = deck_, change = std::move(change)] { change(*engine, deck); });
}

// Changes the clip found again by its path; a clip that left the deck's list is left alone.
void TransferEngine::ClipCopy::update(std::function<void(ClipFile &)> change) const
{
    post([path = snap_.clip.path, change = std::move(change)](TransferEngine &, const DeckPtr &deck) {
        if (const int index = deck->indexOf(path); index >= 0)
            change(deck->files[index]);
    });
}

// The run was paused or cancelled mid-stream: the bytes written stay for the next copy to carry on.
void TransferEngine::ClipCopy::stopStreaming(qint64 copied)
{
    data_->close();
    write_->abandon();
    client_->quit();
    update([copied](ClipFile &clip) {
        if (clip.state == Kind::active) {
            clip.state = Kind::queued;
            clip.done = copied;
        }
        clip.recopy = false;
        clip.verifiedBefore = false;
    });
    post([](TransferEngine &engine, const DeckPtr &deck) {
        deck->working = false;
        deck->activeSince.reset();
        engine.pump();
        engine.report(true);
    });
}

void TransferEngine::ClipCopy::stopReading()
{
    update([](ClipFile &clip) {
        if (clip.state == Kind::active || clip.state == Kind::verifying)
            clip.state = Kind::done;
    });
    post([](TransferEngine &engine, const DeckPtr &deck) {
        deck->checking.reset();
        engine.finishOne(deck);
    });
}
