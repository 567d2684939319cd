// One full poll cycle of a class 2 projector (power, input, mute, errors, freeze, resolution,
// lamps and filter: one connection, eight commands and answers) against the loopback projector
// fixture. Budget: 2 ms of main-thread CPU, the fixture's own work on this thread included.
#include "PJLinkFixture.h"
#include "drivers/devices/PJLinkSession.h"
#include "support/BenchSmoke.h"
#include "support/BenchTarget.h"
#include "support/ConnectBench.h"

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
    std::vector<double> cpuMsEach;
    for (auto _ : state) {
        QList<PJLinkAnswer> answers;
        const double start = BenchTarget::threadCpuMs();
        const auto result =
            QCoro::waitFor(PJLinkSession::converse(QStringLiteral("127.0.0.1"), projector.port(),
                                                   QStringLiteral("pw"), fullClassTwoPoll(), &answers));
        const double cpuMs = BenchTarget::threadCpuMs() - start;
        state.SetIterationTime(cpuMs / 1e3);
        cpuMsEach.push_back(cpuMs);
        if (!result || answers.size() != fullClassTwoPoll().size()) {
            state.SkipWithError("the poll did not get its eight answers");
            return;
        }
    }
    state.counters["worst_cpu_ms"] = *std::max_element(cpuMsEach.begin(), cpuMsEach.end());
    BenchTarget::atMost(state, BenchTarget::median(cpuMsEach), budgetMs);
}
BENCHMARK(BM_PJLinkFullPollCycle)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(50));

} // namespace
