// The link engine's 50 ms pass, which runs on the main thread.
//
// Idle: 500 enabled links over 500 connected devices whose values stay put. Target: at most
// 0.5 ms of CPU per pass (the device records are indexed by id once per pass).
// Firing: 50 route links whose switchers all cut to a new source, each routed on the simulated
// router. Target: at most 3 ms of CPU per pass.
#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/DriverFactory.h"
#include "drivers/DriverRegistry.h"
#include "links/engine/LinkEngine.h"
#include "registry/ConnectionStore.h"
#include "support/BenchTarget.h"
#include "support/FakeClock.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// A switcher whose program bus the benchmark sets through its events.
class BenchSwitcher final : public RouterDriver {
public:
    void say(const RouterDriverEvent &news) { Q_EMIT event(news); }
    QCoro::Task<> connect() override { co_return; }
    QCoro::Task<> disconnect() override { co_return; }
    DriverResult take(int, int, int) override { co_return {}; }
    DriverResult setLock(int, int, bool) override { co_return {}; }
    DriverResult setLabel(QString, int, PortKind) override { co_return {}; }
    DriverResult setConfiguration(QMap<QString, QString>) override { co_return {}; }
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

void BM_TickIdle500(benchmark::State &state)
{
    Room room(500, 500);
    const double start = BenchTarget::threadCpuMs();
    for (auto _ : state)
        room.engine.tick();
    BenchTarget::atMost(state, BenchTarget::meanCpuMs(state, start), 0.5);
}
BENCHMARK(BM_TickIdle500)->Unit(benchmark::kMicrosecond);

void BM_Tick50RoutesFiring(benchmark::State &state)
{
    Room room(50, 50);
    int source = 1;
    std::vector<double> times;
    for (auto _ : state) {
        state.PauseTiming();
        // The routes of the pass before have been answered and their marks have expired.
        room.clock.advance(3000);
        source = source % 7 + 1;
        room.cutAll(source);
        state.ResumeTiming();
        const double start = BenchTarget::threadCpuMs();
        room.engine.tick();
        times.push_back(BenchTarget::threadCpuMs() - start);
    }
    BenchTarget::atMost(state, BenchTarget::median(times), 3);
}
BENCHMARK(BM_Tick50RoutesFiring)->Unit(benchmark::kMicrosecond);

} // namespace
