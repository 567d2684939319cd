// A salvo over a whole large router, fired on the simulated router: 4096 destinations on two
// levels, so 8192 crosspoints are written at once, sent, and come back as 8192 echoes that the
// route log matches against the salvo's expectations. Everything measured is main-thread work;
// the simulator's 0.12 s answer delay passes on a fake clock.
#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/FakeClock.h"
#include "drivers/DriverRegistry.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int portCount = 4096;

Salvo wholeRouterSalvo(int shift)
{
    Salvo salvo{QUuid::createUuid(), QStringLiteral("Everything"), {}, std::nullopt, std::nullopt};
    for (int level = 0; level < 2; ++level) {
        for (int destination = 0; destination < portCount; ++destination)
            salvo.routes.append(Route{level, destination, (destination + shift) % portCount});
    }
    return salvo;
}

void BM_SalvoFiredAndEchoed(benchmark::State &state)
{
    FakeClock clock;
    Clock::install(&clock);
    DriverRegistry::registerAll();
    RouterConnection record;
    record.vendor = RouterVendor::simulator;
    record.simSourceCount = portCount;
    record.simDestinationCount = portCount;
    RouterController controller(record, nullptr, nullptr, nullptr);
    controller.connect();
    clock.advance(300);
    const Salvo salvos[] = {wholeRouterSalvo(7), wholeRouterSalvo(11)};
    int round = 0;
    for (auto _ : state) {
        const Salvo &salvo = salvos[round++ % 2];
        const auto start = std::chrono::steady_clock::now();
        controller.fireSalvo(salvo);
        clock.advance(120);
        QCoreApplication::processEvents();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        // Let the in-flight marks run out between rounds, outside the measured time.
        clock.advance(RouterController::inFlightWindowMs);
    }
    if (!controller.inFlightDestinations().isEmpty() || controller.lastError())
        state.SkipWithError("the salvo was not confirmed by its echoes");
    state.counters["echoes"] = double(2 * portCount);
    Clock::install(nullptr);
}
BENCHMARK(BM_SalvoFiredAndEchoed)->UseManualTime()->Unit(benchmark::kMillisecond);

}
