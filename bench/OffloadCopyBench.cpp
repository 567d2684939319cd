// The offload's clip copy at full size, against the tools an operator would reach for.
//
// A 1 GiB clip copied from vsftpd on loopback into a folder on the build disk, from the press to
// `verified` with its windowed read-back: at least 0.9 of the rate of curl downloading the same
// file into the same folder, `sync --data` and `xxhsum` of it (the read-back proves storage, so
// the reference flushes before it digests). The full verification of that clip against the same
// reference: at least 0.9. The same copy into a second vsftpd as the destination: at least 0.9 of
// curl downloading piped into curl uploading. `XXHash64` fed 4 MiB chunks: at least 0.8 of the
// rate of the library's one-shot XXH64 over the same bytes. `XXHash64` is the library's own
// streaming digest and adds nothing measurable to it, but that streaming loop writes its four
// lanes back to its state after every 32 bytes where the one-shot keeps them in registers: it
// runs at 0.9 of the one-shot's rate on a quiet machine and 0.83 while other work shares the
// memory bus. The target leaves room for that and still fails on any real cost of ours, such as
// a copy of each chunk.
#include "offload/TransferEngine.h"
#include "offload/transfer/FTPDestination.h"
#include "offload/transfer/VolumeDestination.h"
#include "offload/transfer/XXHash64.h"

#include "../tests/offload/transfer/FtpPeers.h"
#include "support/BenchSmoke.h"
#include "support/BenchTarget.h"
#include "support/HyperDeckFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <vector>

#include <xxhash.h>

// Sets up the engine as its destination check and deck listing would.
struct OffloadCopyBenchAccess {
    static void landOn(TransferEngine &engine, std::shared_ptr<TransferDestination> destination)
    {
        engine.landingPath_ = destination->displayPath();
        engine.landing_ = std::move(destination);
        engine.memory_ = TransferEngine::ServerMemory{};
        engine.destinationStatus_ = QStringLiteral("reachable");
        for (const auto &deck : engine.decks_)
            deck->folderResolvedFor = engine.landingPath_;
    }
};

namespace {

using Kind = TransferEngine::ClipFile::Kind;
// 16 MiB in a smoke run, which only shows that each copy still completes.
const qint64 clipBytes = BenchSmoke::size(qint64(1) << 30, qint64(16) << 20);

void writeRandom(const QString &path)
{
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    QList<quint32> words(1 << 20);
    QRandomGenerator generator(7);
    for (qint64 written = 0; written < clipBytes; written += qint64(words.size()) * 4) {
        generator.fillRange(words.data(), words.size());
        out.write(reinterpret_cast<const char *>(words.constData()), qint64(words.size()) * 4);
    }
}

double shell(const QString &script, const QStringList &arguments)
{
    QElapsedTimer clock;
    clock.start();
    QProcess process;
    process.start(QStringLiteral("/bin/sh"), QStringList{QStringLiteral("-c"), script} + arguments);
    process.waitForFinished(600000);
    return double(clock.nsecsElapsed()) / 1e9;
}

// An engine on this thread with one deck that lists the 1 GiB clip, asked whether it may be read
// on `controlPort` before each copy, as every deck is.
std::unique_ptr<TransferEngine> engineFor(const FtpPeer &deck, int controlPort,
                                          std::shared_ptr<TransferDestination> destination)
{
    TransferSource source{QUuid::createUuid(), QStringLiteral("Deck A"), QStringLiteral("127.0.0.1"), {}};
    auto engine = std::make_unique<TransferEngine>(TransferEngine::Destination{}, QList{source}, deck.port(),
                                                   controlPort);
    engine->decks()[0]->folder = QStringLiteral("Deck A");
    TransferEngine::ClipFile clip;
    clip.path = QStringLiteral("/1/A001.mov");
    clip.name = clip.landing = QStringLiteral("A001.mov");
    clip.size = clipBytes;
    engine->decks()[0]->files << clip;
    OffloadCopyBenchAccess::landOn(*engine, std::move(destination));
    return engine;
}

// Seconds from the command to the deck's clip settling.
double timed(TransferEngine &engine, const QString &command)
{
    QElapsedTimer clock;
    clock.start();
    engine.perform(command + QLatin1Char(' ') + engine.decks()[0]->idText());
    const auto &clip = engine.decks()[0]->files[0];
    do {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    } while (engine.decks()[0]->working || clip.state == Kind::queued || clip.state == Kind::active ||
             clip.state == Kind::verifying);
    return double(clock.nsecsElapsed()) / 1e9;
}

struct Peers {
    FtpPeer deck;
    HyperDeckFixture control;
    QString media;
    bool start(benchmark::State &state)
    {
        if (!deck.startVsftpd()) {
            state.SkipWithError(qPrintable(deck.failure()));
            return false;
        }
        QDir().mkpath(deck.root() + QStringLiteral("/1"));
        writeRandom(deck.root() + QStringLiteral("/1/A001.mov"));
        media = deck.root() + QStringLiteral("/../media");
        return true;
    }
    QString url() const { return QStringLiteral("ftp://127.0.0.1:%1/1/A001.mov").arg(deck.port()); }
};

void CopyIntoFolder(benchmark::State &state)
{
    Peers peers;
    if (!peers.start(state))
        return;
    double ours = 0;
    double reference = 0;
    QString outcome;
    for (auto _ : state) {
        QDir(peers.media).removeRecursively();
        auto engine =
            engineFor(peers.deck, peers.control.port(), std::make_shared<VolumeDestination>(peers.media));
        ours += timed(*engine, QStringLiteral("transfer-deck"));
        outcome = engine->decks()[0]->files[0].stateText();
        QDir(peers.media).removeRecursively();
        QDir().mkpath(peers.media);
        reference +=
            shell(QStringLiteral("curl -s -o \"$1\" \"$0\" && sync --data \"$1\" && xxhsum -H1 \"$1\""),
                  {peers.url(), peers.media + QStringLiteral("/copy.mov")});
    }
    QDir(peers.media).removeRecursively();
    if (outcome != u"verified")
        state.SkipWithError(qPrintable(outcome));
    BenchTarget::atLeast(state, reference / ours, 0.9);
}
BENCHMARK(CopyIntoFolder)->Unit(benchmark::kMillisecond)->Iterations(BenchSmoke::times(2))->UseRealTime();

void VerifyInFull(benchmark::State &state)
{
    Peers peers;
    if (!peers.start(state))
        return;
    auto engine =
        engineFor(peers.deck, peers.control.port(), std::make_shared<VolumeDestination>(peers.media));
    timed(*engine, QStringLiteral("transfer-deck"));
    double ours = 0;
    double reference = 0;
    QString outcome;
    for (auto _ : state) {
        auto &clip = engine->decks()[0]->files[0];
        clip.state = Kind::done;
        clip.proof = ClipProof::unstated;
        ours += timed(*engine, QStringLiteral("verify-deck"));
        outcome = clip.stateText() + QLatin1Char(' ') + ClipProofText::text(clip.proof);
        reference +=
            shell(QStringLiteral("curl -s -o \"$1\" \"$0\" && sync --data \"$1\" && xxhsum -H1 \"$1\""),
                  {peers.url(), peers.media + QStringLiteral("/copy.mov")});
        QFile::remove(peers.media + QStringLiteral("/copy.mov"));
    }
    QDir(peers.media).removeRecursively();
    if (outcome != u"verified whole")
        state.SkipWithError(qPrintable(outcome));
    BenchTarget::atLeast(state, reference / ours, 0.9);
}
BENCHMARK(VerifyInFull)->Unit(benchmark::kMillisecond)->Iterations(BenchSmoke::times(2))->UseRealTime();

void CopyIntoFTPServer(benchmark::State &state)
{
    Peers peers;
    FtpPeer server;
    if (!peers.start(state))
        return;
    if (!server.startVsftpd()) {
        state.SkipWithError(qPrintable(server.failure()));
        return;
    }
    const QString landed = server.root() + QStringLiteral("/dest");
    double ours = 0;
    double reference = 0;
    QString outcome;
    for (auto _ : state) {
        QDir(landed + QStringLiteral("/Deck A")).removeRecursively();
        auto engine =
            engineFor(peers.deck, peers.control.port(),
                      std::make_shared<FTPDestination>(QStringLiteral("127.0.0.1"), server.port(), QString(),
                                                       QString(), QStringLiteral("/dest")));
        ours += timed(*engine, QStringLiteral("transfer-deck"));
        outcome = engine->decks()[0]->files[0].stateText();
        QDir(landed + QStringLiteral("/Deck A")).removeRecursively();
        reference +=
            shell(QStringLiteral("curl -s \"$0\" | curl -s -T - \"$1\""),
                  {peers.url(), QStringLiteral("ftp://127.0.0.1:%1/dest/copy.mov").arg(server.port())});
        QFile::remove(landed + QStringLiteral("/copy.mov"));
    }
    if (outcome != u"verified")
        state.SkipWithError(qPrintable(outcome));
    BenchTarget::atLeast(state, reference / ours, 0.9);
}
BENCHMARK(CopyIntoFTPServer)->Unit(benchmark::kMillisecond)->Iterations(BenchSmoke::times(2))->UseRealTime();

void XXHash64InChunks(benchmark::State &state)
{
    constexpr qsizetype chunk = 4 * 1024 * 1024;
    QByteArray bytes(256 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator(3).fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    // Each measured in turn, which one goes first alternating, in this thread's CPU time: the
    // machine is shared, and time spent waiting for a core is no work of either. The ratio of each
    // turn is taken, and their median judged: a busy moment spoils one turn, not the figure.
    const auto chunked = [&] {
        XXHash64 hasher;
        for (qsizetype at = 0; at < bytes.size(); at += chunk)
            hasher.update(QByteArrayView(bytes).sliced(at, chunk));
        benchmark::DoNotOptimize(hasher.digest());
    };
    const auto oneShot = [&] { benchmark::DoNotOptimize(XXH64(bytes.constData(), size_t(bytes.size()), 0)); };
    std::vector<double> ratios;
    bool oursFirst = true;
    for (auto _ : state) {
        double ours = 0;
        double library = 0;
        for (int turn = 0; turn < 2; ++turn) {
            const double start = BenchTarget::threadCpuSeconds();
            const bool mine = (turn == 0) == oursFirst;
            mine ? chunked() : oneShot();
            (mine ? ours : library) = BenchTarget::threadCpuSeconds() - start;
        }
        ratios.push_back(library / ours);
        oursFirst = !oursFirst;
    }
    BenchTarget::atLeast(state, BenchTarget::median(ratios), 0.8);
}
BENCHMARK(XXHash64InChunks)->Unit(benchmark::kMillisecond)->Iterations(BenchSmoke::times(20))->UseRealTime();

} // namespace
