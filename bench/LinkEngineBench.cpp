// The link engine's 50 ms pass, which runs on the main thread.
//
// Idle: 500 enabled links over 500 connected devices whose values stay put. Target: at most
// 0.5 ms of CPU per pass (the device records are indexed by id once per pass).
// Firing: 50 route links whose switchers all cut to a new source, each routed on the simulated
// router. Target: at most 3 ms of CPU per pass. Each is judged against a floor measured in turn
// with it: a plain pass indexing the same records by id and finding each link's devices, and, for
// the firing pass, as many calls as routes queued and carried out by the event loop besides.
#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/DriverFactory.h"
#include "drivers/DriverRegistry.h"
#include "links/engine/LinkEngine.h"
#include "registry/ConnectionStore.h"
#include "support/BenchFloor.h"
#include "support/BenchSmoke.h"
#include "support/FakeClock.h"
#include "support/Floors.h"
#include "support/QuietDriver.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// A switcher whose program bus the benchmark sets through its events.
class BenchSwitcher final : public QuietDriver {
public:
    void say(const RouterDriverEvent &news) { Q_EMIT event(news); }
};

class Room {
public:
    Room(int switchers, int routeLinks)
    {
        Clock::install(&clock);
        DriverRegistry::registerAll();
        DriverFactory::registerDriver(DriverFactory::DriverType::atem,
                                      [this](const RouterConnection &record) {
                                          auto made = std::make_unique<BenchSwitcher>();
                                          switchers_[record.id] = made.get();
                                          return made;
                                      });
        registry = std::make_unique<ConnectionStore>(folder.path());
        QList<RouterConnection> records;
        RouterConnection router;
        router.vendor = RouterVendor::simulator;
        router.name = QStringLiteral("Router");
        router.simSourceCount = 64;
        router.simDestinationCount = 64;
        records.append(router);
        for (int i = 0; i < switchers; ++i) {
            RouterConnection switcher;
            switcher.vendor = RouterVendor::blackmagicATEM;
            switcher.name = QStringLiteral("Vision %1").arg(i + 1);
            records.append(switcher);
        }
        registry->setConnections(records);
        QList<DeviceLink> links;
        for (int i = 0; i < switchers; ++i) {
            DeviceLink link;
            link.name = QStringLiteral("Link %1").arg(i + 1);
            link.trigger = DeviceLink::SwitcherProgram{records[i + 1].id};
            link.action = DeviceLink::Route{router.id, i % 64 + 1, 0};
            link.passesThroughUnmapped = true;
            if (i >= routeLinks)
                link.action = DeviceLink::SelectOnController{router.id};
            links.append(link);
        }
        registry->links().setLinks(links);
        registry->controller(router)->connect();
        for (int i = 1; i < records.size(); ++i) {
            registry->controller(records[i])->connect();
            switchers_[records[i].id]->say(DriverEvent::Connected{program(1)});
        }
        clock.advance(300);
        QCoreApplication::processEvents();
        engine.setRegistry(registry.get());
        engine.tick(); // first sight
    }
    ~Room()
    {
        DriverFactory::registerDriver(DriverFactory::DriverType::atem, {});
        Clock::install(nullptr);
    }

    static RouterState program(int source)
    {
        RouterState state;
        for (int i = 0; i < 8; ++i)
            state.sources.append(Port{i, PortKind::source, QStringLiteral("In %1").arg(i + 1), std::nullopt});
        state.routing.set(0, 0, source);
        return state;
    }

    void cutAll(int source)
    {
        for (BenchSwitcher *switcher : std::as_const(switchers_))
            switcher->say(DriverEvent::RouteChanged{0, 0, source});
    }

    QTemporaryDir folder;
    FakeClock clock;
    std::unique_ptr<ConnectionStore> registry;
    LinkEngine engine;

private:
    QHash<QUuid, BenchSwitcher *> switchers_;
};

// The plainest pass: the records indexed by id, each link's two devices found and their
// controllers asked for what they show.
qsizetype plainPass(ConnectionStore &registry)
{
    QHash<QUuid, const RouterConnection *> byId;
    const QList<RouterConnection> &records = registry.connections();
    for (const RouterConnection &record : records)
        byId.insert(record.id, &record);
    qsizetype found = 0;
    for (const DeviceLink &link : registry.links().links()) {
        const auto *trigger = std::get_if<DeviceLink::SwitcherProgram>(&link.trigger);
        const RouterConnection *device = trigger ? byId.value(trigger->device) : nullptr;
        if (const RouterController *controller = device ? registry.existingController(device->id) : nullptr)
            found += controller->state().source(0, 0).value_or(0);
    }
    return found;
}

void BM_TickIdle500(benchmark::State &state)
{
    Room room(500, 500);
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const double spent = turns.timeBatch(
            5, [&] { room.engine.tick(); }, [&] { benchmark::DoNotOptimize(plainPass(*room.registry)); });
        state.SetIterationTime(spent / 1e3);
    }
    // 0.5 ms where the plain pass takes 24 µs here.
    BenchFloor::atMost(state, turns, 0.5, 0.024);
}
BENCHMARK(BM_TickIdle500)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(BenchSmoke::times(300));

void BM_Tick50RoutesFiring(benchmark::State &state)
{
    Room room(50, 50);
    int source = 1;
    QObject receiver;
    BenchFloor::Turns turns;
    for (auto _ : state) {
        // The routes of the pass before have been answered and their marks have expired.
        room.clock.advance(3000);
        source = source % 7 + 1;
        room.cutAll(source);
        const double spent = turns.time([&] { room.engine.tick(); },
                                        [&] {
                                            benchmark::DoNotOptimize(plainPass(*room.registry));
                                            Floors::queuedCalls(&receiver, 50);
                                        });
        state.SetIterationTime(spent / 1e3);
    }
    // 3 ms where the plain pass and 50 queued calls takes 19.3 µs here.
    BenchFloor::atMost(state, turns, 3, 0.0193);
}
BENCHMARK(BM_Tick50RoutesFiring)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(BenchSmoke::times(300));

} // namespace
