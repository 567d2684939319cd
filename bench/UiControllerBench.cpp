// Controller panel and link editor costs on the main thread (its processor time), offscreen, on a
// registry of a demo panel of 200 buttons, a demo switcher and router, 50 simulated rigs of 4 heads
// and 100 links: the panel's first paint, a program cut, the desk rows, duplicate grouping, and
// the link editor's opening, coming-in line and one keystroke in a row.
#include "control/RouterController.h"
#include "core/Clock.h"
#include "drivers/DriverRegistry.h"
#include "links/LinkStore.h"
#include "links/engine/LinkEngine.h"
#include "registry/ConnectionStore.h"
#include "support/BenchSmoke.h"
#include "support/BenchTarget.h"
#include "support/FakeClock.h"
#include "ui/controller/ControllerButtonsCard.h"
#include "ui/controller/ControllerRules.h"
#include "ui/controller/ControllerView.h"
#include "ui/controller/DeskButtons.h"
#include "ui/controller/LinkEditor.h"
#include "ui/design/SymbolIcon.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

struct Room {
    FakeClock clock;
    QTemporaryDir folder;
    std::unique_ptr<ConnectionStore> store;
    std::unique_ptr<LinkEngine> engine;
    RouterConnection panel, atem, hub;
    QList<RouterConnection> rigs;
    RouterController *desk = nullptr;
    RouterController *switcher = nullptr;

    Room()
    {
        Clock::install(&clock);
        DriverRegistry::registerAll();
        SymbolIcon::installTheme();
        store = std::make_unique<ConnectionStore>(folder.path());
        panel.vendor = RouterVendor::simulator;
        panel.simulates = RouterVendor::panasonicController;
        panel.name = QStringLiteral("Desk");
        panel.controllerCameraCountRaw = 200;
        atem.vendor = RouterVendor::simulator;
        atem.simulates = RouterVendor::blackmagicATEM;
        atem.name = QStringLiteral("ATEM");
        hub.vendor = RouterVendor::simulator;
        hub.name = QStringLiteral("Hub");
        QList<RouterConnection> all{panel, atem, hub};
        for (int r = 0; r < 50; ++r) {
            RouterConnection rig;
            rig.vendor = RouterVendor::simulator;
            rig.simulates = RouterVendor::panasonicCamera;
            rig.name = QStringLiteral("Rig %1").arg(r + 1);
            rig.host = QStringLiteral("10.0.%1.1").arg(r);
            rig.hostCameraNumber = r * 4 + 1;
            for (int h = 2; h <= 4; ++h) {
                CameraEndpoint head;
                head.number = r * 4 + h;
                head.name = QStringLiteral("Cam %1").arg(head.number);
                head.host = QStringLiteral("10.0.%1.%2").arg(r).arg(h);
                rig.cameras.append(head);
            }
            rigs.append(rig);
            all.append(rig);
        }
        store->setConnections(all);
        QList<DeviceLink> links;
        for (int i = 0; i < 100; ++i) {
            DeviceLink link;
            link.name = QStringLiteral("Tally %1").arg(i + 1);
            link.trigger = DeviceLink::SwitcherProgram{atem.id};
            link.action = DeviceLink::CameraTallyProgram{rigs[i % 50].id};
            for (int s = 1; s <= 4; ++s)
                link.mapping.insert((i % 50) * 4 + s, (i % 50) * 4 + s);
            links.append(link);
        }
        store->links().setLinks(links);
        engine = std::make_unique<LinkEngine>();
        engine->setRegistry(store.get());
        desk = store->controller(panel);
        switcher = store->controller(atem);
        desk->connect();
        switcher->connect();
        store->controller(hub)->connect();
        settle();
    }
    ~Room()
    {
        engine.reset();
        store.reset();
        Clock::install(nullptr);
    }
    void settle()
    {
        for (int i = 0; i < 12; ++i) {
            clock.advance(50);
            QCoreApplication::processEvents();
        }
    }
};

Room &room()
{
    static Room shared;
    return shared;
}

void BM_DeskButtonRows(benchmark::State &state)
{
    Room &r = room();
    QList<PadAssignment::Seat> seats = PadAssignment::seats(r.store->connections());
    const QList<DeviceLink> &links = r.store->links().links();
    const double start = BenchTarget::threadCpuMs();
    for (auto _ : state)
        benchmark::DoNotOptimize(DeskButtons::rows(200, seats, std::nullopt, links, {}, {}, {}));
    state.counters["seats"] = double(seats.size());
    BenchTarget::atMost(state, BenchTarget::meanCpuMs(state, start), 0.3);
}
BENCHMARK(BM_DeskButtonRows)->Unit(benchmark::kMillisecond);

void BM_DuplicateGrouping(benchmark::State &state)
{
    Room &r = room();
    QList<DeviceLink> links;
    for (int i = 0; i < 1000; ++i) {
        DeviceLink link = r.store->links().links()[i % 100];
        link.id = QUuid::createUuid();
        links.append(link);
    }
    const double start = BenchTarget::threadCpuMs();
    for (auto _ : state)
        benchmark::DoNotOptimize(ControllerRules::duplicateGroups(links));
    BenchTarget::atMost(state, BenchTarget::meanCpuMs(state, start), 1);
}
BENCHMARK(BM_DuplicateGrouping)->Unit(benchmark::kMillisecond);

void BM_PanelFirstPaint(benchmark::State &state)
{
    Room &r = room();
    // The panel paints into the window's backing store, which outlives it: one image of the
    // window's size stands for it, so that a fresh 5 MB pixmap's first touch is not counted.
    QImage backing(1400, 1000, QImage::Format_ARGB32_Premultiplied);
    backing.fill(Qt::transparent);
    std::vector<double> times;
    for (auto _ : state) {
        const double start = BenchTarget::threadCpuMs();
        ControllerView view(*r.desk, *r.store, r.engine.get());
        view.resize(1400, 1000);
        view.show();
        view.render(&backing);
        const double spent = BenchTarget::threadCpuMs() - start;
        state.SetIterationTime(spent / 1e3);
        times.push_back(spent);
    }
    BenchTarget::atMost(state, BenchTarget::median(times), 30);
}
BENCHMARK(BM_PanelFirstPaint)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(20));

void BM_ProgramCut(benchmark::State &state)
{
    Room &r = room();
    ControllerView view(*r.desk, *r.store, r.engine.get());
    view.resize(1400, 1000);
    view.show();
    view.grab();
    int source = 1;
    std::vector<double> times, repaints;
    for (auto _ : state) {
        source = source % 8 + 1;
        r.switcher->take(source, 0, TakeOptions{false, QList<int>{0}});
        r.clock.advance(50);
        const double start = BenchTarget::threadCpuMs();
        QCoreApplication::processEvents();
        view.refreshNow();
        view.buttonsCard()->list()->viewport()->repaint();
        const double spent = BenchTarget::threadCpuMs() - start;
        state.SetIterationTime(spent / 1e3);
        times.push_back(spent);
        const double again = BenchTarget::threadCpuMs();
        view.buttonsCard()->list()->viewport()->repaint();
        repaints.push_back(BenchTarget::threadCpuMs() - again);
    }
    // A cut's own work (the refresh, the two rows whose marks move, the activity rows) is held to
    // 2 ms. Repainting the visible rows, which every cut does, costs about as much by itself here:
    // it is Qt's raster engine stroking and filling the rows' rounded outlines, handed to its thread
    // pool, so it is measured alone in the same run and allowed on top.
    const double repaint = BenchTarget::median(repaints);
    state.counters["repaint"] = repaint;
    BenchTarget::atMost(state, BenchTarget::median(times), 2 + repaint);
}
BENCHMARK(BM_ProgramCut)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchSmoke::times(200));

DeviceLink routeLink(Room &r)
{
    DeviceLink link;
    link.trigger = DeviceLink::ControllerSelection{r.panel.id};
    link.action = DeviceLink::Route{r.hub.id, 1, 0};
    link.mapping = {{3, 7}, {40, 2}};
    link.passesThroughUnmapped = true;
    return link;
}

void BM_EditorOpen(benchmark::State &state)
{
    Room &r = room();
    std::vector<double> times;
    for (auto _ : state) {
        const double start = BenchTarget::threadCpuMs();
        LinkEditor editor(*r.store, r.panel, routeLink(r), r.engine.get());
        editor.show();
        editor.grab();
        const double spent = BenchTarget::threadCpuMs() - start;
        state.SetIterationTime(spent / 1e3);
        times.push_back(spent);
    }
    BenchTarget::atMost(state, BenchTarget::median(times), 40);
}
BENCHMARK(BM_EditorOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchSmoke::times(10));

void BM_EditorComingIn(benchmark::State &state)
{
    Room &r = room();
    LinkEditor editor(*r.store, r.panel, r.store->links().links().first(), r.engine.get());
    editor.show();
    editor.grab();
    int n = 0;
    std::vector<double> times;
    for (auto _ : state) {
        r.switcher->setDeviceSetting(QStringLiteral("tally.program"), QString::number(++n % 8 + 1));
        const double start = BenchTarget::threadCpuMs();
        editor.showComingIn();
        editor.comingInLine()->repaint();
        const double spent = BenchTarget::threadCpuMs() - start;
        state.SetIterationTime(spent / 1e3);
        times.push_back(spent);
    }
    BenchTarget::atMost(state, BenchTarget::median(times), 0.5);
}
BENCHMARK(BM_EditorComingIn)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(200));

void BM_EditorRowKeystroke(benchmark::State &state)
{
    Room &r = room();
    LinkEditor editor(*r.store, r.panel, routeLink(r), r.engine.get());
    editor.show();
    editor.grab();
    const QUuid row = editor.model().rows()[10].id;
    qint64 value = 11;
    std::vector<double> times;
    for (auto _ : state) {
        value = value == 11 ? 12 : 11;
        const double start = BenchTarget::threadCpuMs();
        editor.model().setRowTo(row, value);
        QCoreApplication::processEvents();
        editor.rowsView()->viewport()->repaint(editor.rowRect(row));
        const double spent = BenchTarget::threadCpuMs() - start;
        state.SetIterationTime(spent / 1e3);
        times.push_back(spent);
    }
    BenchTarget::atMost(state, BenchTarget::median(times), 1);
}
BENCHMARK(BM_EditorRowKeystroke)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(200));

} // namespace
