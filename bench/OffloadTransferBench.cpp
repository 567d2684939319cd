// The offload's destination side under its largest loads.
//
// A 10,000-line deck listing parsed: at most 10 ms. 10,000 clips sorted, their recorded times
// taken once beforehand: at most 20 ms. A 1,000-clip deck read on vsftpd (LIST,
// the destination folder's inventory and 1,000 MDTM, as the engine lists it): at most 60 ms of this thread's
// CPU. The inventory of 10,000 files in 100 folders: at most 80 ms on a folder (warm cache) and 150 ms of
// this thread's CPU over FTP. The digest of a 1 GiB file over FTP: at least 0.9 of the rate of
// curl piped into xxhsum on the same server.
#include "offload/DeckListingRun.h"
#include "offload/transfer/DeckListing.h"
#include "offload/transfer/FTPClient.h"
#include "offload/transfer/FTPDestination.h"
#include "offload/transfer/InventoryWanted.h"
#include "offload/transfer/VolumeDestination.h"

#include "../tests/offload/transfer/FtpPeers.h"
#include "support/BenchSmoke.h"
#include "support/BenchTarget.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>

#include <benchmark/benchmark.h>

namespace {

// 100 folders of 100 files under `root`.
void fillFolders(const QString &root)
{
    for (int folder = 0; folder < 100; ++folder) {
        const QString path = root + QStringLiteral("/F%1").arg(folder);
        QDir().mkpath(path);
        for (int file = 0; file < 100; ++file) {
            QFile out(path + QStringLiteral("/A%1.mov").arg(file, 4, 10, QLatin1Char('0')));
            out.open(QIODevice::WriteOnly);
            out.write("x", file % 3);
        }
    }
}

// Every file `fillFolders` makes below `root` looked for: the most an inventory there can keep.
InventoryWanted everyFile(const QString &root)
{
    QSet<QString> files;
    for (int folder = 0; folder < 100; ++folder)
        for (int file = 0; file < 100; ++file)
            files.insert(root +
                         QStringLiteral("/F%1/A%2.mov").arg(folder).arg(file, 4, 10, QLatin1Char('0')));
    return InventoryWanted(root, std::move(files));
}

// Each line decoded and read as a listing's reader takes it, a line at a time.
void ParseListing(benchmark::State &state)
{
    QList<QByteArray> lines;
    for (int line = 0; line < 10000; ++line)
        lines << "-rw-r--r--    1 0        0        1073741824 Dec 16 21:13 A" + QByteArray::number(line) +
                " take 2.mov";
    std::vector<double> times;
    for (auto _ : state) {
        const double start = BenchTarget::threadCpuMs();
        for (const QByteArray &line : std::as_const(lines))
            benchmark::DoNotOptimize(FTPClient::parseListLine(QString::fromUtf8(line)));
        times.push_back(BenchTarget::threadCpuMs() - start);
    }
    BenchTarget::atMost(state, BenchTarget::median(times), 10);
}
BENCHMARK(ParseListing)->Unit(benchmark::kMillisecond)->Iterations(BenchSmoke::times(20));

void SortClips(benchmark::State &state)
{
    QList<DeckListing::OrderKey> keys;
    for (int clip = 0; clip < 10000; ++clip) {
        const bool recorded = clip % 3 != 0;
        keys.append({recorded ? std::optional<qint64>((clip * 7919) % 5000) : std::nullopt,
                     QStringLiteral("/%1/A%2 take.mov").arg(clip % 7).arg((clip * 104729) % 10000)});
    }
    std::vector<double> times;
    for (auto _ : state) {
        QList<DeckListing::OrderKey> copy = keys;
        const double start = BenchTarget::threadCpuMs();
        std::sort(copy.begin(), copy.end(), DeckListing::clipOrder);
        times.push_back(BenchTarget::threadCpuMs() - start);
    }
    BenchTarget::atMost(state, BenchTarget::median(times), 20);
}
BENCHMARK(SortClips)->Unit(benchmark::kMillisecond)->Iterations(BenchSmoke::times(20));

// The listing's own sort: each clip's recorded time read from its text once, then the order.
void SortListedClips(benchmark::State &state)
{
    QList<TransferEngine::ClipFile> clips;
    for (int clip = 0; clip < 10000; ++clip) {
        TransferEngine::ClipFile file;
        file.path = QStringLiteral("/%1/A%2 take.mov").arg(clip % 7).arg((clip * 104729) % 10000);
        if (clip % 3 != 0)
            file.modified = QStringLiteral("2026%1%2120000")
                                .arg(1 + clip % 12, 2, 10, QLatin1Char('0'))
                                .arg(1 + (clip * 7919) % 28, 2, 10, QLatin1Char('0'));
        clips.append(file);
    }
    std::vector<double> times;
    for (auto _ : state) {
        QList<TransferEngine::ClipFile> copy = clips;
        copy.detach(); // a listing sorts clips it owns alone
        const double start = BenchTarget::threadCpuMs();
        DeckListingRun::sortClips(copy);
        times.push_back(BenchTarget::threadCpuMs() - start);
    }
    BenchTarget::atMost(state, BenchTarget::median(times), 20);
}
BENCHMARK(SortListedClips)->Unit(benchmark::kMillisecond)->Iterations(BenchSmoke::times(20));

void FolderInventory(benchmark::State &state)
{
    QTemporaryDir dir;
    fillFolders(dir.path());
    const VolumeDestination dest(dir.path());
    const InventoryWanted wanted = everyFile(dir.path());
    (void)dest.inventory(wanted); // warm the cache
    std::vector<double> times;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        benchmark::DoNotOptimize(dest.inventory(wanted));
        times.push_back(clock.nsecsElapsed() / 1e6);
    }
    BenchTarget::atMost(state, BenchTarget::median(times), 80);
}
BENCHMARK(FolderInventory)->Unit(benchmark::kMillisecond)->Iterations(BenchSmoke::times(10));

void FTPInventory(benchmark::State &state)
{
    FtpPeer peer;
    if (!peer.startVsftpd()) {
        state.SkipWithError(qPrintable(peer.failure()));
        return;
    }
    fillFolders(peer.root() + QStringLiteral("/dest"));
    const FTPDestination dest(QStringLiteral("127.0.0.1"), peer.port(), {}, {}, QStringLiteral("/dest"));
    const InventoryWanted wanted = everyFile(QStringLiteral("/dest"));
    std::vector<double> times;
    for (auto _ : state) {
        const double start = BenchTarget::threadCpuMs();
        const auto files = dest.inventory(wanted);
        times.push_back(BenchTarget::threadCpuMs() - start);
        if (!files || files->size() != 10000)
            state.SkipWithError("the inventory did not list 10,000 files");
    }
    BenchTarget::atMost(state, BenchTarget::median(times), 150);
}
BENCHMARK(FTPInventory)->Unit(benchmark::kMillisecond)->Iterations(BenchSmoke::times(5));

void DeckListing(benchmark::State &state)
{
    FtpPeer deck;
    if (!deck.startVsftpd()) {
        state.SkipWithError(qPrintable(deck.failure()));
        return;
    }
    for (int clip = 0; clip < 1000; ++clip) {
        QFile out(deck.root() + QStringLiteral("/A%1.mov").arg(clip, 4, 10, QLatin1Char('0')));
        out.open(QIODevice::WriteOnly);
        out.write("clip");
    }
    QTemporaryDir landing;
    QDir().mkpath(landing.path() + QStringLiteral("/Deck (127.0.0.1)"));
    // The engine's own listing: the control-port probe (refused here), the folder rule, the
    // destination folder's inventory, the walk, 1,000 MDTM and the clip order.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const int controlPort = closed.serverPort();
    closed.close();
    DeckListingRun::Request request{
        TransferSource{QUuid::createUuid(), QStringLiteral("Deck"), QStringLiteral("127.0.0.1"), {}},
        deck.port(), controlPort, std::make_shared<VolumeDestination>(landing.path()),
        TransferEngine::ServerMemory{{QStringLiteral("Deck (127.0.0.1)")}, {}}};
    std::vector<double> times;
    for (auto _ : state) {
        const double start = BenchTarget::threadCpuMs();
        const DeckListingRun::Outcome outcome = DeckListingRun::run(request);
        times.push_back(BenchTarget::threadCpuMs() - start);
        if (!outcome.success || outcome.clips.size() != 1000)
            state.SkipWithError(qPrintable(outcome.text));
    }
    BenchTarget::atMost(state, BenchTarget::median(times), 60);
}
BENCHMARK(DeckListing)->Unit(benchmark::kMillisecond)->Iterations(BenchSmoke::times(5));

void DigestOverFTP(benchmark::State &state)
{
    FtpPeer peer;
    if (!peer.startVsftpd()) {
        state.SkipWithError(qPrintable(peer.failure()));
        return;
    }
    {
        QFile out(peer.root() + QStringLiteral("/dest/big.mov"));
        out.open(QIODevice::WriteOnly);
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (qsizetype i = 0; i < block.size(); ++i)
            block[i] = char(i * 7);
        // 1 GiB; 16 MiB in a smoke run.
        for (int i = 0; i < BenchSmoke::size(1024, 16); ++i)
            out.write(block);
    }
    const FTPDestination dest(QStringLiteral("127.0.0.1"), peer.port(), {}, {}, QStringLiteral("/dest"));
    const QString url = QStringLiteral("ftp://127.0.0.1:%1/dest/big.mov").arg(peer.port());
    double ours = 0;
    double reference = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        benchmark::DoNotOptimize(dest.digest(QStringLiteral("/dest/big.mov"), {}));
        ours += clock.nsecsElapsed() / 1e9;
        clock.restart();
        QProcess pipe;
        pipe.start(QStringLiteral("/bin/sh"),
                   {QStringLiteral("-c"), QStringLiteral("curl -s \"$0\" | xxhsum -H1 -"), url});
        pipe.waitForFinished(120000);
        reference += clock.nsecsElapsed() / 1e9;
    }
    // Rates relative to each other: the reference's time over ours.
    BenchTarget::atLeast(state, reference / ours, 0.9);
}
BENCHMARK(DigestOverFTP)->Unit(benchmark::kMillisecond)->Iterations(BenchSmoke::times(3));

} // namespace
