// The controller on the simulated router under the largest bursts it meets.
//
// A salvo over a whole large router: 4096 destinations on two levels, so 8192 crosspoints are
// written at once, sent, and come back as 8192 echoes that the route log matches against the
// salvo's expectations. Target: at most 20 ms of main-thread work for fire and echoes together,
// judged against a floor measured in turn with it: a plain table written with the same 8192
// crosspoints and read back against them.
//
// A burst of 10,000 route changes arriving in one event-loop turn: the views are told once for
// the whole burst, not once per change.
//
// What is measured is the main thread's CPU time, not the wall clock: the machine that runs
// this is shared, and time spent waiting for a core is no work of ours. The simulator's 0.12 s
// answer delay passes on a fake clock.
#include "control/RouterController.h"
#include "core/Clock.h"
#include "drivers/DriverRegistry.h"
#include "support/BenchFloor.h"
#include "support/FakeClock.h"
#include "support/Floors.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

Salvo wholeRouterSalvo(int destinations, int shift)
{
    Salvo salvo{QUuid::createUuid(), QStringLiteral("Everything"), {}, std::nullopt, std::nullopt};
    for (int level = 0; level < 2; ++level) {
        for (int destination = 0; destination < destinations; ++destination)
            salvo.routes.append(Route{level, destination, (destination + shift) % destinations});
    }
    return salvo;
}

// A controller connected to a simulated square router on a fake clock.
class SimulatedRouter {
public:
    explicit SimulatedRouter(int ports)
    {
        Clock::install(&clock);
        DriverRegistry::registerAll();
        RouterConnection record;
        record.vendor = RouterVendor::simulator;
        record.simSourceCount = ports;
        record.simDestinationCount = ports;
        controller = std::make_unique<RouterController>(record, nullptr, nullptr, nullptr);
        controller->connect();
        clock.advance(300);
        QCoreApplication::processEvents();
    }
    ~SimulatedRouter()
    {
        controller.reset();
        Clock::install(nullptr);
    }

    // Lets the in-flight marks run out, so that every round starts alike.
    void settle()
    {
        clock.advance(RouterController::inFlightWindowMs);
        QCoreApplication::processEvents();
    }

    bool confirmed() const
    {
        return controller->inFlightDestinations().isEmpty() && !controller->lastError();
    }

    FakeClock clock;
    std::unique_ptr<RouterController> controller;
};

void BM_SalvoFiredAndEchoed(benchmark::State &state)
{
    constexpr int ports = 4096;
    SimulatedRouter router(ports);
    const Salvo salvos[] = {wholeRouterSalvo(ports, 7), wholeRouterSalvo(ports, 11)};
    int round = 0;
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const Salvo &salvo = salvos[round % 2];
        const double spent = turns.time(
            [&] {
                router.controller->fireSalvo(salvo);
                router.clock.advance(120);
                QCoreApplication::processEvents();
            },
            [&] { Floors::crosspoints(2 * ports, round % 2 ? 11 : 7); });
        ++round;
        state.SetIterationTime(spent / 1e3);
        router.settle();
    }
    if (!router.confirmed())
        state.SkipWithError("the salvo was not confirmed by its echoes");
    state.counters["echoes"] = double(2 * ports);
    // 20 ms where the plain table takes 0.256 ms here.
    BenchFloor::atMost(state, turns, 20, 0.256);
}
BENCHMARK(BM_SalvoFiredAndEchoed)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RouteChangeBurst(benchmark::State &state)
{
    constexpr int ports = 5000;
    SimulatedRouter router(ports);
    const Salvo salvos[] = {wholeRouterSalvo(ports, 7), wholeRouterSalvo(ports, 11)};
    int notifications = 0;
    QObject::connect(router.controller.get(), &RouterController::changed, [&] { ++notifications; });
    int round = 0;
    int worst = 0;
    for (auto _ : state) {
        router.controller->fireSalvo(salvos[round++ % 2]);
        QCoreApplication::processEvents();
        notifications = 0;
        // The simulator answers with all 10,000 route changes in one turn.
        const double start = BenchTarget::threadCpuSeconds();
        router.clock.advance(120);
        QCoreApplication::processEvents();
        state.SetIterationTime(BenchTarget::threadCpuSeconds() - start);
        worst = std::max(worst, notifications);
        router.settle();
    }
    if (worst != 1)
        state.SkipWithError("a burst of route changes did not notify exactly once");
    state.counters["changes"] = double(2 * ports);
    state.counters["notifications"] = double(worst);
}
BENCHMARK(BM_RouteChangeBurst)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
