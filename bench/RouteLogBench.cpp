// The route log on a busy router: 10,000 reported changes (half of them echoes of our own
// takes) into a log that trims at 2000 entries are expected to cost at most 50 ms in all, and
// building the timeline or the CSV export over a full log at most 20 ms each. Each is judged
// against a floor measured in turn with it: the same count of plain records put in a ring of the
// same size, and a plain table of the log's rows and columns made as text.
#include "routelog/RouteLog.h"
#include "support/BenchFloor.h"
#include "support/BenchSmoke.h"
#include "support/Floors.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

RouteLog::Action salvoAction(int i)
{
    return RouteLog::Action{QUuid::createUuid(), QStringLiteral("Salvo %1").arg(i),
                            RouteLog::Action::Kind::preset, 0, std::nullopt};
}

// One reported change; every other one is the echo of a salvo crosspoint registered before it.
void reportChange(RouteLog &log, int i, const RouteLog::Action &salvo)
{
    const qint64 destination = i % 288;
    const qint64 source = (i / 7) % 288;
    if (i % 2 == 0)
        log.expect({.destination = destination, .level = 0, .source = source, .expectsEcho = true}, salvo);
    log.record({.destination = destination,
                .destinationLabel = QStringLiteral("Monitor %1").arg(destination),
                .prior = RouteLog::Prior::source(source + 1, QStringLiteral("Camera")),
                .to = source,
                .toLabel = QStringLiteral("Camera")});
}

void fill(RouteLog &log, int count)
{
    RouteLog::Action salvo = salvoAction(0);
    for (int i = 0; i < count; ++i) {
        if (i % 16 == 0)
            salvo = salvoAction(i);
        if (i % 97 == 0)
            log.lock(i % 288, QStringLiteral("Monitor"), true, RouteLog::Owner::another, std::nullopt);
        else
            reportChange(log, i, salvo);
    }
}

void BM_Record10000(benchmark::State &state)
{
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const double spent = turns.time(
            [] {
                RouteLog log;
                fill(log, 10000);
                benchmark::DoNotOptimize(log.total());
            },
            [] { Floors::ring(10000, 2000); });
        state.SetIterationTime(spent / 1e3);
    }
    // 50 ms where the plain ring takes 2.53 ms here.
    BenchFloor::atMost(state, turns, 50, 2.53);
}
BENCHMARK(BM_Record10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchSmoke::times(40));

void BM_Timeline2000(benchmark::State &state)
{
    RouteLog log;
    fill(log, 2000);
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const double spent = turns.time(
            [&] { benchmark::DoNotOptimize(log.timeline(RouteLog::Filter::everything(), {}, {})); },
            [] { Floors::table(2000, 4); });
        state.SetIterationTime(spent / 1e3);
    }
    // 20 ms where the plain table takes 2.58 ms here.
    BenchFloor::atMost(state, turns, 20, 2.58);
}
BENCHMARK(BM_Timeline2000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchSmoke::times(60));

void BM_Csv2000(benchmark::State &state)
{
    RouteLog log;
    fill(log, 2000);
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const double spent = turns.time(
            [&] {
                benchmark::DoNotOptimize(
                    log.csv(RouteLog::Scope{}, RouteLog::Device{}, QDateTime::currentDateTimeUtc()));
            },
            [] { Floors::table(2000, 8); });
        state.SetIterationTime(spent / 1e3);
    }
    // 20 ms where the plain table takes 5.1 ms here.
    BenchFloor::atMost(state, turns, 20, 5.1);
}
BENCHMARK(BM_Csv2000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchSmoke::times(60));

} // namespace
