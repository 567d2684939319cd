// The route log sheet over a full log and the device header of a large router: main-thread
// CPU, offscreen. Each target is judged against a floor measured in turn with it: a plain list of
// the log's 2,000 rows doing the same (filtered, made and painted, scrolled a page, given new rows
// on top), a plain label given the pill's text, a plain header label given the level's name.
#include "control/RouterController.h"
#include "core/Clock.h"
#include "drivers/DriverRegistry.h"
#include "routelog/RouteLog.h"
#include "support/BenchFloor.h"
#include "support/BenchSmoke.h"
#include "support/BenchTarget.h"
#include "support/FakeClock.h"
#include "support/Floors.h"
#include "support/PaintCounter.h"
#include "support/UiFloors.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/routelog/DeviceHeader.h"
#include "ui/routelog/RouteLogSheet.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QScrollBar>

#include <memory>

namespace {

// A connected simulated router whose route log holds 2,000 changes from another controller.
struct FullLog {
    explicit FullLog(int ports = 40)
    {
        DesignFonts::load();
        SymbolIcon::installTheme();
        DriverRegistry::registerAll();
        Clock::install(&clock);
        RouterConnection record;
        record.vendor = RouterVendor::simulator;
        record.name = QStringLiteral("Studio Router");
        record.simSourceCount = ports;
        record.simDestinationCount = ports;
        controller = std::make_unique<RouterController>(record, nullptr, nullptr, nullptr);
        controller->connect();
        QApplication::processEvents();
        clock.advance(500);
        QApplication::processEvents();
        for (int i = 0; i < RouteLog::maxEntries; ++i)
            change();
        QApplication::processEvents();
    }
    ~FullLog()
    {
        controller.reset();
        Clock::install(nullptr);
    }
    // One change from another controller, `stepMs` of fake time after it.
    void change(qint64 stepMs = 50)
    {
        const int destination = next_ % 40;
        RouteLogChange c;
        c.destination = destination;
        c.destinationLabel = QStringLiteral("Monitor %1").arg(destination + 1);
        c.prior = RouteLogPrior::source(next_ % 37, QStringLiteral("Cam %1").arg(next_ % 37 + 1));
        c.to = (next_ + 1) % 37;
        c.toLabel = QStringLiteral("Cam %1").arg(*c.to + 1);
        c.levelName = QStringLiteral("Video");
        controller->routeLog().record(c);
        // Advancing fake time delivers what is queued, which would end the turn.
        if (stepMs > 0)
            clock.advance(stepMs);
        ++next_;
    }

    FakeClock clock;
    std::unique_ptr<RouterController> controller;
    int next_ = 0;
};

std::unique_ptr<RouteLogSheet> shownSheet(RouterController &controller)
{
    auto sheet = std::make_unique<RouteLogSheet>(controller);
    sheet->resize(900, 740);
    sheet->show();
    QApplication::processEvents();
    return sheet;
}

// One keystroke in the search field: rebuild, model update and repaint. Target ≤ 10 ms.
void searchKeystroke(benchmark::State &state)
{
    FullLog log;
    auto sheet = shownSheet(*log.controller);
    const QStringList texts{QStringLiteral("c"),     QStringLiteral("ca"),     QStringLiteral("cam"),
                            QStringLiteral("cam 1"), QStringLiteral("cam 12"), QString()};
    UiFloors::List plain(sheet->size(), RouteLog::maxEntries);
    qsizetype i = 0;
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const QString text = texts.at(i++ % texts.size());
        const double spent = turns.time(
            [&] {
                sheet->setSearch(text);
                sheet->repaint();
            },
            [&] { plain.filter(text); });
        state.SetIterationTime(spent / 1e3);
    }
    // 10 ms where the plain list takes 0.243 ms here.
    BenchFloor::atMost(state, turns, 10, 0.243);
}
BENCHMARK(searchKeystroke)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(120));

// Opening the sheet to its first paint. Target ≤ 40 ms.
void openToFirstPaint(benchmark::State &state)
{
    FullLog log;
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const double spent = turns.time(
            [&] {
                RouteLogSheet sheet(*log.controller);
                sheet.resize(900, 740);
                sheet.show();
                sheet.repaint();
            },
            [] { UiFloors::List plain(QSize(900, 740), RouteLog::maxEntries); });
        state.SetIterationTime(spent / 1e3);
    }
    // 40 ms where the plain list takes 22 ms here.
    BenchFloor::atMost(state, turns, 40, 22);
}
BENCHMARK(openToFirstPaint)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(60));

// Scrolling one page of the list and painting it. Target ≤ 4 ms per frame.
void scrollOnePage(benchmark::State &state)
{
    FullLog log;
    auto sheet = shownSheet(*log.controller);
    QScrollBar *bar = sheet->list()->verticalScrollBar();
    UiFloors::List plain(sheet->list()->size(), RouteLog::maxEntries);
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const double spent = turns.time(
            [&] {
                const int next = bar->value() + bar->pageStep();
                bar->setValue(next > bar->maximum() ? 0 : next);
                sheet->list()->viewport()->repaint();
            },
            [&] { plain.scrollPage(); });
        state.SetIterationTime(spent / 1e3);
    }
    // 4 ms where the plain list takes 70.4 µs here.
    BenchFloor::atMost(state, turns, 4, 0.0704);
}
BENCHMARK(scrollOnePage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchSmoke::times(300));

// One recorded change while the list is live: rebuild, model update and repaint. Target ≤ 3 ms.
// What the change marks dirty is painted as the event loop paints it; the counters show that
// each change repaints the list.
void insertLive(benchmark::State &state)
{
    FullLog log;
    auto sheet = shownSheet(*log.controller);
    UiFloors::List plain(sheet->list()->size(), RouteLog::maxEntries);
    PaintCounter paints;
    qint64 widgets = 0;
    qint64 pixels = 0;
    qint64 changes = 0;
    int round = 0;
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const double spent = turns.time(
            [&] {
                const qint64 widgetsBefore = paints.widgets;
                const qint64 pixelsBefore = paints.pixels;
                log.change();
                QApplication::processEvents();
                QApplication::processEvents();
                widgets += paints.widgets - widgetsBefore;
                pixels += paints.pixels - pixelsBefore;
            },
            [&] { plain.insertTop(1, ++round); });
        state.SetIterationTime(spent / 1e3);
        ++changes;
    }
    // 3 ms where the plain list takes 18.9 ms here.
    BenchFloor::atMost(state, turns, 3, 18.9);
    state.counters["painted widgets per change"] = double(widgets) / double(changes);
    state.counters["painted kpx per change"] = double(pixels) / 1e3 / double(changes);
}
BENCHMARK(insertLive)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchSmoke::times(300));

// A burst of 50 changes a router reports in one turn while the list is live, then the turn's
// rebuild, model update and repaint: "perRow" is each row's share. Target ≤ 3 ms a row.
void insertBurst(benchmark::State &state)
{
    constexpr int burst = 50;
    FullLog log;
    auto sheet = shownSheet(*log.controller);
    UiFloors::List plain(sheet->list()->size(), RouteLog::maxEntries);
    int round = 0;
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const double spent = turns.time(
            [&] {
                // Reported together, as one read from the router brings them: no time passes between
                // them.
                for (int i = 0; i < burst; ++i)
                    log.change(0);
                log.clock.advance(50);
                QApplication::processEvents();
                sheet->repaint();
            },
            [&] { plain.insertTop(burst, ++round); });
        state.SetIterationTime(spent / 1e3);
    }
    state.counters["perRow"] = benchmark::Counter(double(state.iterations()) * burst,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["rebuilds"] = double(sheet->rebuilds());
    // 3 ms a row, 150 ms a burst, where the plain list takes 19.1 ms here.
    BenchFloor::atMost(state, turns, 3 * burst, 19.1);
}
BENCHMARK(insertBurst)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchSmoke::times(100));

// One recorded change while the list is frozen: the pill and the counters only. Target ≤ 0.2 ms.
void insertFrozen(benchmark::State &state)
{
    FullLog log;
    auto sheet = shownSheet(*log.controller);
    sheet->list()->verticalScrollBar()->setValue(200);
    QApplication::processEvents();
    if (!sheet->scrolledAway())
        state.SkipWithError("the list did not freeze");
    QLabel pill;
    pill.show();
    QObject receiver;
    int round = 0;
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const double spent = turns.time(
            [&] {
                log.change();
                QApplication::processEvents();
            },
            [&] {
                pill.setText(QStringLiteral("%1 new").arg(++round));
                Floors::queuedCalls(&receiver, 1);
                QApplication::processEvents();
            });
        state.SetIterationTime(spent / 1e3);
    }
    state.counters["rebuilds"] = double(sheet->rebuilds());
    // 0.2 ms where the plain label takes 23.7 µs here.
    BenchFloor::atMost(state, turns, 0.2, 0.0237);
}
BENCHMARK(insertFrozen)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(BenchSmoke::times(1000));

// The same recorded change with no sheet open: what the log itself costs, for comparison.
void insertWithoutSheet(benchmark::State &state)
{
    FullLog log;
    for (auto _ : state) {
        log.change();
        QApplication::processEvents();
    }
}
BENCHMARK(insertWithoutSheet)->Unit(benchmark::kMicrosecond);

// The header of a 4096 × 4096 router: a route change repaints nothing of it; a level switch
// ≤ 0.5 ms.
struct BigHeader {
    BigHeader()
        : log(4096)
    {
        header = std::make_unique<DeviceHeader>(*log.controller);
        header->resize(600, header->sizeHint().height());
        header->show();
        QApplication::processEvents();
    }
    FullLog log;
    std::unique_ptr<DeviceHeader> header;
};

void headerRouteChange(benchmark::State &state)
{
    BigHeader big;
    RouterController &controller = *big.log.controller;
    const qint64 before = big.header->refreshes();
    int i = 0;
    for (auto _ : state) {
        controller.take(i % 4096, (i * 7) % 4096);
        ++i;
        big.log.clock.advance(200);
        QApplication::processEvents();
    }
    state.counters["headerRefreshes"] = double(big.header->refreshes() - before);
}
BENCHMARK(headerRouteChange)->Unit(benchmark::kMillisecond);

void headerLevelSwitch(benchmark::State &state)
{
    BigHeader big;
    RouterController &controller = *big.log.controller;
    QLabel plain;
    plain.resize(big.header->size());
    plain.show();
    int level = 0;
    BenchFloor::Turns turns;
    for (auto _ : state) {
        level = (level + 1) % int(controller.state().levels.size());
        const double spent = turns.time(
            [&] {
                controller.setPrimaryLevel(controller.state().levels.at(level).index);
                QApplication::processEvents();
                big.header->repaint();
            },
            [&] {
                plain.setText(controller.state().levels.at(level).name + QStringLiteral(" · 4096 × 4096"));
                QApplication::processEvents();
                plain.repaint();
            });
        state.SetIterationTime(spent / 1e3);
    }
    // 0.5 ms where the plain label takes 87.8 µs here.
    BenchFloor::atMost(state, turns, 0.5, 0.0878);
}
BENCHMARK(headerLevelSwitch)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(300));

} // namespace
