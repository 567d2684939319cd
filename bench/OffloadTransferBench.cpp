// The offload's destination side under its largest loads.
//
// A 10,000-line deck listing parsed: at most 10 ms. 10,000 clips sorted, their recorded times
// taken once beforehand: at most 20 ms. A 1,000-clip deck read on vsftpd (LIST,
// the destination folder's inventory and 1,000 MDTM, as the engine lists it): at most 60 ms of this thread's
// CPU. The inventory of 10,000 files in 100 folders: at most 80 ms on a folder (warm cache) and 150 ms of
// this thread's CPU over FTP. The digest of a 1 GiB file over FTP: at least 0.9 of the rate of
// curl piped into xxhsum on the same server. Each time is this thread's CPU, judged against a
// floor measured in turn with it: a bare parse of the same listing, Qt's sort of the same paths, a
// plain walk of the same folders, and plain connections on this thread carrying the same listings
// (one a folder) and as many one-line exchanges as the reading makes.
#include "offload/DeckListingRun.h"
#include "offload/transfer/DeckListing.h"
#include "offload/transfer/FTPClient.h"
#include "offload/transfer/FTPDestination.h"
#include "offload/transfer/InventoryWanted.h"
#include "offload/transfer/VolumeDestination.h"

#include "../tests/offload/transfer/FtpPeers.h"
#include "support/BenchFloor.h"
#include "support/BenchSmoke.h"
#include "support/BenchTarget.h"
#include "support/SocketFloor.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>

#include <functional>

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

// A listing as vsftpd sends it: `count` files named by `name`.
QByteArray listingOf(int count, const std::function<QByteArray(int)> &name)
{
    QByteArray listing;
    for (int line = 0; line < count; ++line)
        listing += "-rw-r--r--    1 0        0        1073741824 Dec 16 21:13 " + name(line) + "\r\n";
    return listing;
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

void ParseListing(benchmark::State &state)
{
    const QByteArray listing = listingOf(
        10000, [](int line) -> QByteArray { return "A" + QByteArray::number(line) + " take 2.mov"; });
    // Each line decoded and read as a listing's reader takes it, a line at a time.
    const QList<QByteArray> lines = listing.split('\n');
    const auto parse = [&lines] {
        for (const QByteArray &line : lines)
            benchmark::DoNotOptimize(FTPClient::parseListLine(QString::fromUtf8(line).trimmed()));
    };
    BenchFloor::Turns turns;
    for (auto _ : state)
        state.SetIterationTime(turns.time(parse, [&] { Floors::readLines(listing); }) / 1e3);
    // 10 ms where the bare parse takes 1.65 ms here.
    BenchFloor::atMost(state, turns, 10, 1.65);
}
BENCHMARK(ParseListing)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchSmoke::times(20));

void SortClips(benchmark::State &state)
{
    QList<DeckListing::OrderKey> keys;
    for (int clip = 0; clip < 10000; ++clip) {
        const bool recorded = clip % 3 != 0;
        keys.append({recorded ? std::optional<qint64>((clip * 7919) % 5000) : std::nullopt,
                     QStringLiteral("/%1/A%2 take.mov").arg(clip % 7).arg((clip * 104729) % 10000)});
    }
    QStringList paths;
    for (const DeckListing::OrderKey &key : std::as_const(keys))
        paths.append(key.path);
    BenchFloor::Turns turns;
    for (auto _ : state) {
        QList<DeckListing::OrderKey> copy = keys;
        copy.detach();
        state.SetIterationTime(
            turns.time([&] { std::sort(copy.begin(), copy.end(), DeckListing::clipOrder); },
                       [&] { Floors::sortTexts(paths); }) /
            1e3);
    }
    // 20 ms where Qt's sort of the paths takes 4.84 ms here.
    BenchFloor::atMost(state, turns, 20, 4.84);
}
BENCHMARK(SortClips)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchSmoke::times(20));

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
    QStringList paths;
    for (const TransferEngine::ClipFile &clip : std::as_const(clips))
        paths.append(clip.path);
    BenchFloor::Turns turns;
    for (auto _ : state) {
        QList<TransferEngine::ClipFile> copy = clips;
        copy.detach(); // a listing sorts clips it owns alone
        state.SetIterationTime(
            turns.time([&] { DeckListingRun::sortClips(copy); }, [&] { Floors::sortTexts(paths); }) / 1e3);
    }
    // 20 ms where Qt's sort of the paths takes 4.93 ms here.
    BenchFloor::atMost(state, turns, 20, 4.93);
}
BENCHMARK(SortListedClips)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchSmoke::times(20));

void FolderInventory(benchmark::State &state)
{
    QTemporaryDir dir;
    fillFolders(dir.path());
    const VolumeDestination dest(dir.path());
    const InventoryWanted wanted = everyFile(dir.path());
    (void)dest.inventory(wanted); // warm the cache
    // The plainest walk: every file under the folder found with its size.
    const auto plainWalk = [&dir] {
        qint64 bytes = 0;
        for (QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            bytes += it.nextFileInfo().size();
        benchmark::DoNotOptimize(bytes);
    };
    // This thread's processor time, which counts the system's work on its behalf: with the folder
    // in the cache there is no waiting for the disk.
    BenchFloor::Turns turns;
    for (auto _ : state)
        state.SetIterationTime(
            turns.time([&] { benchmark::DoNotOptimize(dest.inventory(wanted)); }, plainWalk) / 1e3);
    // 80 ms where the plain walk takes 30.2 ms here.
    BenchFloor::atMost(state, turns, 80, 30.2);
}
BENCHMARK(FolderInventory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchSmoke::times(10));

void FTPInventory(benchmark::State &state)
{
    FtpPeer peer;
    if (!peer.startVsftpd()) {
        state.SkipWithError(qPrintable(peer.failure()));
        return;
    }
    fillFolders(peer.root() + QStringLiteral("/dest"));
    const FTPDestination dest(QStringLiteral("127.0.0.1"), peer.port(), {}, {}, QStringLiteral("/dest"));
    // The floor: the 100 folders' listings, each on a plain connection of its own, after the top
    // folder's.
    const InventoryWanted wanted = everyFile(QStringLiteral("/dest"));
    SocketFloor::Peer plain;
    const QByteArray folders =
        listingOf(100, [](int folder) -> QByteArray { return "F" + QByteArray::number(folder); });
    const QByteArray files =
        listingOf(100, [](int file) -> QByteArray { return "A" + QByteArray::number(file) + ".mov"; });
    BenchFloor::Turns turns;
    for (auto _ : state) {
        qsizetype found = 0;
        state.SetIterationTime(
            turns.time([&] { found = dest.inventory(wanted).value_or(QHash<QString, qint64>{}).size(); },
                       [&] {
                           plain.exchange("LIST\r\n", folders);
                           for (int folder = 0; folder < 100; ++folder)
                               plain.exchange("LIST\r\n", files);
                       }) /
            1e3);
        if (found != 10000)
            state.SkipWithError("the inventory did not list 10,000 files");
    }
    // 150 ms where the plain connections takes 8.32 ms here.
    BenchFloor::atMost(state, turns, 150, 8.32);
}
BENCHMARK(FTPInventory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchSmoke::times(5));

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
    // The floor: the deck's listing on a plain connection, then 1,000 one-line exchanges on one.
    SocketFloor::Peer plain;
    const QByteArray listing =
        listingOf(1000, [](int clip) -> QByteArray { return "A" + QByteArray::number(clip) + ".mov"; });
    BenchFloor::Turns turns;
    for (auto _ : state) {
        std::optional<DeckListingRun::Outcome> outcome;
        state.SetIterationTime(turns.time([&] { outcome = DeckListingRun::run(request); },
                                          [&] {
                                              plain.exchange("LIST\r\n", listing);
                                              plain.lines(1000, "MDTM /A0001.mov\r\n",
                                                          "213 20261216211300\r\n");
                                          }) /
                               1e3);
        if (!outcome->success || outcome->clips.size() != 1000)
            state.SkipWithError(qPrintable(outcome->text));
    }
    // 60 ms where the plain connections takes 14.7 ms here.
    BenchFloor::atMost(state, turns, 60, 14.7);
}
BENCHMARK(DeckListing)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchSmoke::times(5));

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
