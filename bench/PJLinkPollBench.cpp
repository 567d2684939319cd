// One full poll cycle of a class 2 projector (power, input, mute, errors, freeze, resolution,
// lamps and filter: one connection, eight commands and answers) against the loopback projector
// fixture. Budget: 2 ms of main-thread CPU, the fixture's own work on this thread included, judged
// against a floor measured in turn with it: one plain connection on this thread carrying eight
// command lines and their answers, one at a time.
#include "PJLinkFixture.h"
#include "drivers/devices/PJLinkSession.h"
#include "support/BenchFloor.h"
#include "support/BenchSmoke.h"
#include "support/ConnectBench.h"
#include "support/SocketFloor.h"

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr double budgetMs = 2;

const QList<PJLinkCommand> &fullClassTwoPoll()
{
    static const QList<PJLinkCommand> commands{
        {QLatin1Char('1'), "POWR", "?"}, {QLatin1Char('2'), "INPT", "?"}, {QLatin1Char('1'), "AVMT", "?"},
        {QLatin1Char('1'), "ERST", "?"}, {QLatin1Char('2'), "FREZ", "?"}, {QLatin1Char('2'), "IRES", "?"},
        {QLatin1Char('1'), "LAMP", "?"}, {QLatin1Char('2'), "FILT", "?"},
    };
    return commands;
}

void BM_PJLinkFullPollCycle(benchmark::State &state)
{
    PJLinkFixture projector;
    projector.projectorClass = 2;
    projector.password = QStringLiteral("pw");
    SocketFloor::Peer plain;
    std::vector<double> cpuMsEach;
    BenchFloor::Turns turns;
    for (auto _ : state) {
        QList<PJLinkAnswer> answers;
        std::optional<bool> result;
        const double cpuMs = turns.time(
            [&] {
                result = bool(QCoro::waitFor(PJLinkSession::converse(QStringLiteral("127.0.0.1"),
                                                                     projector.port(), QStringLiteral("pw"),
                                                                     fullClassTwoPoll(), &answers)));
            },
            [&] { plain.lines(8, "%1POWR ?\r", "%1POWR=1\r"); });
        state.SetIterationTime(cpuMs / 1e3);
        cpuMsEach.push_back(cpuMs);
        if (!*result || answers.size() != fullClassTwoPoll().size()) {
            state.SkipWithError("the poll did not get its eight answers");
            return;
        }
    }
    state.counters["worst_cpu_ms"] = *std::max_element(cpuMsEach.begin(), cpuMsEach.end());
    // 2 ms where the plain connection takes 0.19 ms here.
    BenchFloor::atMost(state, turns, budgetMs, 0.19);
}
BENCHMARK(BM_PJLinkFullPollCycle)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(50));

} // namespace
