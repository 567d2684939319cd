// Peer sync at full size: the peer form of an archive of 200 devices, each with labels on
// 288 sources and 288 destinations and 20 salvos, is expected to encode in at most 40 ms and
// decode in at most 40 ms of CPU; answering a 64-item WHO question against a full 1024-entry
// journal at most 0.5 ms. Each is judged against a floor measured in turn with it: Qt's own JSON
// writer encoding the same document, its reader parsing the same bytes, and a bare loop making
// the same 64 × 1024 entry tests.
#include "core/Json.h"
#include "support/BenchFloor.h"
#include "support/BenchSmoke.h"
#include "support/Floors.h"
#include "sync/ConfigArchive.h"
#include "sync/service/PeerWire.h"

#include <benchmark/benchmark.h>

namespace {

ConfigArchive fullArchive()
{
    ConfigArchive archive;
    archive.exportedAt = QDateTime::currentDateTimeUtc();
    for (int d = 0; d < 200; ++d) {
        RouterConnection router;
        router.name = QStringLiteral("Router %1").arg(d);
        router.host = QStringLiteral("10.0.%1.%2").arg(d / 250).arg(d % 250);
        archive.routers.append(router);
        const QString key = Json::uuidText(router.id);
        PortLabels labels;
        for (int p = 0; p < 288; ++p) {
            labels.sources.insert(QString::number(p), QStringLiteral("Camera %1").arg(p));
            labels.destinations.insert(QString::number(p), QStringLiteral("Monitor %1").arg(p));
        }
        archive.labels.insert(key, labels);
        QList<Salvo> salvos;
        for (int s = 0; s < 20; ++s) {
            Salvo salvo;
            salvo.id = QUuid::createUuid();
            salvo.name = QStringLiteral("Preset %1").arg(s);
            salvo.savedAt = archive.exportedAt;
            for (int r = 0; r < 8; ++r)
                salvo.routes.append(Route{0, r, s + r});
            salvos.append(salvo);
        }
        archive.salvos.insert(key, salvos);
    }
    return archive;
}

void BM_PeerArchiveEncode(benchmark::State &state)
{
    const ConfigArchive archive = fullArchive();
    const QJsonDocument document = QJsonDocument::fromJson(archive.peerBytes());
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const double spent = turns.time([&] { benchmark::DoNotOptimize(archive.peerBytes()); },
                                        [&] { Floors::writeJson(document); });
        state.SetIterationTime(spent / 1e3);
    }
    // 40 ms where Qt's writer takes 60 ms here over the same document.
    BenchFloor::atMost(state, turns, 40, 60);
}
BENCHMARK(BM_PeerArchiveEncode)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(30));

void BM_PeerArchiveDecode(benchmark::State &state)
{
    const QByteArray bytes = fullArchive().peerBytes();
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const double spent =
            turns.time([&] { benchmark::DoNotOptimize(ConfigArchive::fromPeerBytes(bytes)); },
                       [&] { Floors::readJson(bytes); });
        state.SetIterationTime(spent / 1e3);
    }
    // 40 ms where Qt's reader takes 41.1 ms here over the same bytes.
    BenchFloor::atMost(state, turns, 40, 41.1);
}
BENCHMARK(BM_PeerArchiveDecode)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(30));

// The least an answer can do: every item tested against every entry of the journal, by router
// address, level, destination and source.
qsizetype plainScan(const PeerWire::WhoQuestion &question, const QList<PeerWire::JournalEntry> &journal)
{
    qsizetype matches = 0;
    for (const PeerWire::WhoItem &item : question.items) {
        for (const PeerWire::JournalEntry &entry : journal)
            matches += entry.item.router.address == item.router.address && entry.item.level == item.level &&
                entry.item.destination == item.destination && entry.item.source == item.source;
    }
    return matches;
}

void BM_WhoAnswer(benchmark::State &state)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<PeerWire::JournalEntry> journal;
    for (int i = 0; i < 1024; ++i)
        journal.append(
            {{{std::nullopt, QStringLiteral("10.0.0.%1:9990").arg(i % 8)}, 0, i % 288, i % 40}, now});
    PeerWire::WhoQuestion question;
    // Items that match nothing: every one scans the whole journal.
    for (int i = 0; i < 64; ++i)
        question.items.append({{std::nullopt, QStringLiteral("10.0.0.9:9990")}, 0, i, 1});
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const double spent = turns.timeBatch(
            10, [&] { benchmark::DoNotOptimize(PeerWire::answer(question, journal, now)); },
            [&] { benchmark::DoNotOptimize(plainScan(question, journal)); });
        state.SetIterationTime(spent / 1e3);
    }
    // 0.5 ms where the bare scan takes 0.322 ms here.
    BenchFloor::atMost(state, turns, 0.5, 0.322);
}
BENCHMARK(BM_WhoAnswer)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(BenchSmoke::times(300));

} // namespace
