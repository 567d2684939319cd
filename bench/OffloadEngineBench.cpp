// The offload engine's publishing and naming on a full room: one complete map of 10 decks with
// 2,000 clips each is expected to cost at most 8 ms of CPU, and the landing names of 10,000 deck
// paths, half of them sharing their file name with another, at most 50 ms. The controller's merge
// of such a map into the row's settings, at most 4 ms of CPU. Each is judged against a floor
// measured in turn with it: a plain table of the clips' rows and fields made as text, a plain merge
// of the same map into the one before, and the same names made unique through a plain hash.
#include "control/DeviceSettings.h"
#include "control/RouterController.h"
#include "core/Clock.h"
#include "offload/TransferEngine.h"
#include "support/BenchFloor.h"
#include "support/BenchSmoke.h"
#include "support/FakeClock.h"
#include "support/Floors.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

TransferEngine::ClipFile clipNumber(int deck, int i)
{
    using Kind = TransferEngine::ClipFile::Kind;
    static const Kind states[] = {Kind::listed, Kind::queued, Kind::done, Kind::verified, Kind::already};
    TransferEngine::ClipFile clip;
    clip.name = QStringLiteral("A%1_C%2_240315.mov")
                    .arg(deck, 3, 10, QLatin1Char('0'))
                    .arg(i, 4, 10, QLatin1Char('0'));
    clip.path = QStringLiteral("/%1/").arg(1 + i % 2) + clip.name;
    clip.landing = clip.name;
    clip.size = 400'000'000 + i;
    clip.modified = QStringLiteral("20240315143005");
    clip.state = states[i % 5];
    clip.run = 1;
    clip.done = clip.state == Kind::listed ? 0 : clip.size;
    clip.proof = clip.state == Kind::verified ? ClipProof::sampled : ClipProof::unstated;
    return clip;
}

void report10Decks2000Clips(benchmark::State &state)
{
    QList<TransferSource> sources;
    for (int d = 0; d < 10; ++d)
        sources << TransferSource{
            QUuid::createUuid(), QStringLiteral("Deck %1").arg(d), QStringLiteral("10.0.0.%1").arg(d), {}};
    TransferEngine engine(TransferEngine::Destination{}, sources, 21, 9993);
    for (int d = 0; d < 10; ++d) {
        for (int i = 0; i < 2000; ++i)
            engine.decks()[d]->files << clipNumber(d, i);
    }
    qsizetype bytes = 0;
    engine.onReport = [&](const TransferEngine::Report &map) {
        bytes = 0;
        for (const QString &value : map)
            bytes += value.size();
    };
    qint64 moved = 0;
    BenchFloor::Turns turns;
    for (auto _ : state) {
        // As during a copy: one clip of one deck moved on since the last map. "pause" publishes.
        ++moved;
        engine.decks()[int(moved % 10)]->files[1].done = moved;
        const double spent = turns.time(
            [&] {
                engine.perform(QStringLiteral("pause"));
                QCoreApplication::sendPostedEvents(&engine);
            },
            [] { Floors::table(20000, 8); });
        state.SetIterationTime(spent / 1e3);
    }
    state.counters["chars"] = double(bytes);
    // 8 ms where the plain table takes 54.1 ms here.
    BenchFloor::atMost(state, turns, 8, 54.1);
}
BENCHMARK(report10Decks2000Clips)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(60));

std::unique_ptr<TransferEngine> roomEngine()
{
    QList<TransferSource> sources;
    for (int d = 0; d < 10; ++d)
        sources << TransferSource{
            QUuid::createUuid(), QStringLiteral("Deck %1").arg(d), QStringLiteral("10.0.0.%1").arg(d), {}};
    auto engine = std::make_unique<TransferEngine>(TransferEngine::Destination{}, sources, 21, 9993);
    for (int d = 0; d < 10; ++d) {
        for (int i = 0; i < 2000; ++i)
            engine->decks()[d]->files << clipNumber(d, i);
    }
    return engine;
}

// The controller takes each map key by key and lays the changed ones into the row's settings
// after its short delay, as it does for every map an offload row publishes during a copy.
void controllerMerge10Decks2000Clips(benchmark::State &state)
{
    FakeClock clock;
    Clock::install(&clock);
    RouterConnection record;
    record.vendor = RouterVendor::hyperDeckTransport;
    RouterController controller(record, nullptr, nullptr, nullptr);
    DeviceSettings settings(controller, DeviceSettings::Session{{}, [] {}, [](const QString &) {}, {}});
    auto engine = roomEngine();
    TransferEngine::Report map;
    engine->onReport = [&](const TransferEngine::Report &published) { map = published; };
    qint64 moved = 0;
    QMap<QString, QString> plain;
    BenchFloor::Turns turns;
    for (auto _ : state) {
        ++moved;
        engine->decks()[int(moved % 10)]->files[1].done = moved;
        engine->perform(QStringLiteral("pause"));
        QCoreApplication::sendPostedEvents(engine.get());
        const double spent = turns.time(
            [&] {
                settings.apply(map);
                clock.advance(DeviceSettings::configFlushMs);
            },
            [&] { Floors::merge(plain, map); });
        state.SetIterationTime(spent / 1e3);
    }
    // 4 ms where the plain merge takes 31.3 µs here.
    BenchFloor::atMost(state, turns, 4, 0.0313);
    Clock::install(nullptr);
}
BENCHMARK(controllerMerge10Decks2000Clips)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(200));

// The plainest unique names: each path's file name counted in a hash, and a repeated one given its
// count.
QStringList plainUniqueNames(const QStringList &paths)
{
    QHash<QString, int> seen;
    QStringList names;
    for (const QString &path : paths) {
        const QString name = path.mid(path.lastIndexOf(u'/') + 1);
        const int times = ++seen[name];
        names.append(times == 1 ? name : name + QStringLiteral(" %1").arg(times));
    }
    return names;
}

void landingNames10000(benchmark::State &state)
{
    QStringList paths;
    for (int i = 0; i < 10000; ++i) {
        // Every name of card 1 is also on card 2.
        const int card = 1 + i % 2;
        const int clip = i < 5000 ? i / 2 : i;
        paths << QStringLiteral("/%1/A001_C%2.mov").arg(card).arg(clip, 5, 10, QLatin1Char('0'));
    }
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const double spent =
            turns.time([&] { benchmark::DoNotOptimize(TransferEngine::landingNames(paths)); },
                       [&] { benchmark::DoNotOptimize(plainUniqueNames(paths)); });
        state.SetIterationTime(spent / 1e3);
    }
    // 50 ms where the plain names takes 2.2 ms here.
    BenchFloor::atMost(state, turns, 50, 2.2);
}
BENCHMARK(landingNames10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(60));

} // namespace
