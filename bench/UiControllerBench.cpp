// Controller panel and link editor costs on the main thread (its processor time), offscreen, on a
// registry of a demo panel of 200 buttons, a demo switcher and router, 50 simulated rigs of 4 heads
// and 100 links: the panel's first paint, a program cut, the desk rows, duplicate grouping, and
// the link editor's opening, coming-in line and one keystroke in a row. Each is judged against a
// floor measured in turn with it: the same rows made plainly, the links grouped by a plain hash,
// a plain panel of as many controls made and painted, the cut's own list repainted, a plain label
// given a new line, a plain list's row repainted.
#include "control/RouterController.h"
#include "core/Clock.h"
#include "drivers/DriverRegistry.h"
#include "links/LinkStore.h"
#include "links/engine/LinkEngine.h"
#include "registry/ConnectionStore.h"
#include "support/BenchFloor.h"
#include "support/BenchSmoke.h"
#include "support/BenchTarget.h"
#include "support/FakeClock.h"
#include "support/UiFloors.h"
#include "ui/controller/ControllerButtonsCard.h"
#include "ui/controller/ControllerRules.h"
#include "ui/controller/ControllerView.h"
#include "ui/controller/DeskButtons.h"
#include "ui/controller/LinkEditor.h"
#include "ui/design/SymbolIcon.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QStringListModel>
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

// The plainest rows: one button value per number with its two texts, the seat found by number.
QList<DeskButton> plainRows(int count, const QList<PadAssignment::Seat> &seats)
{
    QHash<qint64, const PadAssignment::Seat *> byNumber;
    for (const PadAssignment::Seat &seat : seats)
        byNumber.insert(seat.button, &seat);
    QList<DeskButton> rows;
    for (int n = 1; n <= count; ++n) {
        DeskButton row;
        row.number = n;
        if (byNumber.value(n))
            row.camera = QStringLiteral("Cam %1").arg(n);
        row.routeText = QStringLiteral("%1 · Cam %1").arg(n);
        row.tallyText = QStringLiteral("Source %1").arg(n);
        rows.append(row);
    }
    return rows;
}

void BM_DeskButtonRows(benchmark::State &state)
{
    Room &r = room();
    QList<PadAssignment::Seat> seats = PadAssignment::seats(r.store->connections());
    const QList<DeviceLink> &links = r.store->links().links();
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const double spent = turns.timeBatch(
            10,
            [&] { benchmark::DoNotOptimize(DeskButtons::rows(200, seats, std::nullopt, links, {}, {}, {})); },
            [&] { benchmark::DoNotOptimize(plainRows(200, seats)); });
        state.SetIterationTime(spent / 1e3);
    }
    state.counters["seats"] = double(seats.size());
    // 0.3 ms where the plain rows takes 0.238 ms here.
    BenchFloor::atMost(state, turns, 0.3, 0.238);
}
BENCHMARK(BM_DeskButtonRows)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(300));

// The plainest grouping: every link counted under its trigger and action's devices in a hash.
qsizetype plainGroups(const QList<DeviceLink> &links)
{
    QHash<QString, qsizetype> counts;
    counts.reserve(links.size());
    for (const DeviceLink &link : links)
        ++counts[link.name + link.id.toString()];
    return counts.size();
}

void BM_DuplicateGrouping(benchmark::State &state)
{
    Room &r = room();
    QList<DeviceLink> links;
    for (int i = 0; i < 1000; ++i) {
        DeviceLink link = r.store->links().links()[i % 100];
        link.id = QUuid::createUuid();
        links.append(link);
    }
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const double spent = turns.timeBatch(
            5, [&] { benchmark::DoNotOptimize(ControllerRules::duplicateGroups(links)); },
            [&] { benchmark::DoNotOptimize(plainGroups(links)); });
        state.SetIterationTime(spent / 1e3);
    }
    // 1 ms where the plain grouping takes 0.326 ms here.
    BenchFloor::atMost(state, turns, 1, 0.326);
}
BENCHMARK(BM_DuplicateGrouping)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(300));

// About as many controls as the panel makes.
constexpr int firstPaintControls = 1000;

void BM_PanelFirstPaint(benchmark::State &state)
{
    Room &r = room();
    // The panel paints into the window's backing store, which outlives it: one image of the
    // window's size stands for it, so that a fresh 5 MB pixmap's first touch is not counted.
    QImage backing(1400, 1000, QImage::Format_ARGB32_Premultiplied);
    backing.fill(Qt::transparent);
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const double spent = turns.time(
            [&] {
                ControllerView view(*r.desk, *r.store, r.engine.get());
                view.resize(1400, 1000);
                view.show();
                view.render(&backing);
                state.counters["controls"] = double(view.findChildren<QWidget *>().size());
            },
            [&] { UiFloors::firstPaint(QSize(1400, 1000), firstPaintControls, backing); });
        state.SetIterationTime(spent / 1e3);
    }
    // 30 ms where the plain panel takes 30 ms here (29.5 to 30.1 in runs of this benchmark alone;
    // 37.7 was read while the machine was busy).
    BenchFloor::atMost(state, turns, 30, 30);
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
    BenchFloor::Turns turns;
    for (auto _ : state) {
        source = source % 8 + 1;
        r.switcher->take(source, 0, TakeOptions{false, QList<int>{0}});
        r.clock.advance(50);
        const double spent = turns.time(
            [&] {
                QCoreApplication::processEvents();
                view.refreshNow();
                view.buttonsCard()->list()->viewport()->repaint();
            },
            [&] { view.buttonsCard()->list()->viewport()->repaint(); });
        state.SetIterationTime(spent / 1e3);
    }
    // A cut's own work (the refresh, the two rows whose marks move, the activity rows) is held to
    // 2 ms. Repainting the visible rows, which every cut does, costs about as much by itself: it is
    // Qt's raster engine stroking and filling the rows' rounded outlines. So the floor is that
    // repaint alone, and the cut may cost it plus 2 ms: 2 + 1.5 ms where the repaint takes 2.79 ms
    // here, 1.5 on the reference machine.
    BenchFloor::atMost(state, turns, 2 + 1.5, 2.79);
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

// About as many controls as the editor makes.
constexpr int editorControls = 80;

void BM_EditorOpen(benchmark::State &state)
{
    Room &r = room();
    QSize size;
    {
        LinkEditor editor(*r.store, r.panel, routeLink(r), r.engine.get());
        size = editor.sizeHint();
    }
    QImage backing(size, QImage::Format_ARGB32_Premultiplied);
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const double spent = turns.time(
            [&] {
                LinkEditor editor(*r.store, r.panel, routeLink(r), r.engine.get());
                editor.show();
                editor.grab();
                state.counters["controls"] = double(editor.findChildren<QWidget *>().size());
            },
            [&] { UiFloors::firstPaint(size, editorControls, backing); });
        state.SetIterationTime(spent / 1e3);
    }
    // 40 ms where the plain panel takes 5.06 ms here.
    BenchFloor::atMost(state, turns, 40, 5.06);
}
BENCHMARK(BM_EditorOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchSmoke::times(10));

void BM_EditorComingIn(benchmark::State &state)
{
    Room &r = room();
    LinkEditor editor(*r.store, r.panel, r.store->links().links().first(), r.engine.get());
    editor.show();
    editor.grab();
    QLabel plain;
    plain.resize(editor.comingInLine()->size());
    plain.show();
    int n = 0;
    BenchFloor::Turns turns;
    for (auto _ : state) {
        r.switcher->setDeviceSetting(QStringLiteral("tally.program"), QString::number(++n % 8 + 1));
        const double spent = turns.time(
            [&] {
                editor.showComingIn();
                editor.comingInLine()->repaint();
            },
            [&] {
                plain.setText(QStringLiteral("Coming in: input %1 → output %1").arg(n % 8 + 1));
                plain.repaint();
            });
        state.SetIterationTime(spent / 1e3);
    }
    // 0.5 ms where the plain label takes 1.35 µs here.
    BenchFloor::atMost(state, turns, 0.5, 0.00135);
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
    const QRect rect = editor.rowRect(row);
    QStringListModel model(QStringList(40, QStringLiteral("Input 11 → Output 2")));
    QListView plain;
    plain.setModel(&model);
    plain.resize(editor.rowsView()->size());
    plain.show();
    qint64 value = 11;
    BenchFloor::Turns turns;
    for (auto _ : state) {
        value = value == 11 ? 12 : 11;
        const double spent = turns.time(
            [&] {
                editor.model().setRowTo(row, value);
                QCoreApplication::processEvents();
                editor.rowsView()->viewport()->repaint(rect);
            },
            [&] {
                model.setData(model.index(10), QStringLiteral("Input %1 → Output 2").arg(value));
                QCoreApplication::processEvents();
                plain.viewport()->repaint(rect);
            });
        state.SetIterationTime(spent / 1e3);
    }
    // 1 ms where the plain list's row takes 3.99 ms here.
    BenchFloor::atMost(state, turns, 1, 3.99);
}
BENCHMARK(BM_EditorRowKeystroke)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(200));

} // namespace
