// Peer sync at full size: the peer form of an archive of 200 devices, each with labels on
// 288 sources and 288 destinations and 20 salvos, is expected to encode in at most 40 ms and
// decode in at most 40 ms of CPU; answering a 64-item WHO question against a full 1024-entry
// journal at most 0.5 ms.
#include "core/Json.h"
#include "support/BenchTarget.h"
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
    const double start = BenchTarget::threadCpuMs();
    for (auto _ : state)
        benchmark::DoNotOptimize(archive.peerBytes());
    BenchTarget::atMost(state, BenchTarget::meanCpuMs(state, start), 40);
}
BENCHMARK(BM_PeerArchiveEncode)->Unit(benchmark::kMillisecond);

void BM_PeerArchiveDecode(benchmark::State &state)
{
    const QByteArray bytes = fullArchive().peerBytes();
    const double start = BenchTarget::threadCpuMs();
    for (auto _ : state)
        benchmark::DoNotOptimize(ConfigArchive::fromPeerBytes(bytes));
    BenchTarget::atMost(state, BenchTarget::meanCpuMs(state, start), 40);
}
BENCHMARK(BM_PeerArchiveDecode)->Unit(benchmark::kMillisecond);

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
    const double start = BenchTarget::threadCpuMs();
    for (auto _ : state)
        benchmark::DoNotOptimize(PeerWire::answer(question, journal, now));
    BenchTarget::atMost(state, BenchTarget::meanCpuMs(state, start), 0.5);
}
BENCHMARK(BM_WhoAnswer)->Unit(benchmark::kMicrosecond);

} // namespace
