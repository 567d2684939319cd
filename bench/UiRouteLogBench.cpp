// The route log sheet over a full log and the device header of a large router: main-thread
// CPU, offscreen.
#include "control/RouterController.h"
#include "core/Clock.h"
#include "drivers/DriverRegistry.h"
#include "routelog/RouteLog.h"
#include "support/BenchTarget.h"
#include "support/FakeClock.h"
#include "support/PaintCounter.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/routelog/DeviceHeader.h"
#include "ui/routelog/RouteLogSheet.h"

#include <benchmark/benchmark.h>

#include <QApplication>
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
    qsizetype i = 0;
    const double start = BenchTarget::threadCpuMs();
    for (auto _ : state) {
        sheet->setSearch(texts.at(i++ % texts.size()));
        sheet->repaint();
    }
    BenchTarget::atMost(state, BenchTarget::meanCpuMs(state, start), 10);
}
BENCHMARK(searchKeystroke)->Unit(benchmark::kMillisecond);

// Opening the sheet to its first paint. Target ≤ 40 ms.
void openToFirstPaint(benchmark::State &state)
{
    FullLog log;
    const double start = BenchTarget::threadCpuMs();
    for (auto _ : state) {
        RouteLogSheet sheet(*log.controller);
        sheet.resize(900, 740);
        sheet.show();
        sheet.repaint();
    }
    BenchTarget::atMost(state, BenchTarget::meanCpuMs(state, start), 40);
}
BENCHMARK(openToFirstPaint)->Unit(benchmark::kMillisecond);

// Scrolling one page of the list and painting it. Target ≤ 4 ms per frame.
void scrollOnePage(benchmark::State &state)
{
    FullLog log;
    auto sheet = shownSheet(*log.controller);
    QScrollBar *bar = sheet->list()->verticalScrollBar();
    const double start = BenchTarget::threadCpuMs();
    for (auto _ : state) {
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        sheet->list()->viewport()->repaint();
    }
    BenchTarget::atMost(state, BenchTarget::meanCpuMs(state, start), 4);
}
BENCHMARK(scrollOnePage)->Unit(benchmark::kMillisecond);

// One recorded change while the list is live: rebuild, model update and repaint. Target ≤ 3 ms.
// What the change marks dirty is painted as the event loop paints it; the counters show that
// each change repaints the list.
void insertLive(benchmark::State &state)
{
    FullLog log;
    auto sheet = shownSheet(*log.controller);
    PaintCounter paints;
    const double start = BenchTarget::threadCpuMs();
    for (auto _ : state) {
        log.change();
        QApplication::processEvents();
        QApplication::processEvents();
    }
    BenchTarget::atMost(state, BenchTarget::meanCpuMs(state, start), 3);
    state.counters["painted widgets per change"] = double(paints.widgets) / double(state.iterations());
    state.counters["painted kpx per change"] = double(paints.pixels) / 1e3 / double(state.iterations());
}
BENCHMARK(insertLive)->Unit(benchmark::kMillisecond);

// A burst of 50 changes a router reports in one turn while the list is live, then the turn's
// rebuild, model update and repaint: "perRow" is each row's share. Target ≤ 3 ms a row.
void insertBurst(benchmark::State &state)
{
    constexpr int burst = 50;
    FullLog log;
    auto sheet = shownSheet(*log.controller);
    const double start = BenchTarget::threadCpuMs();
    for (auto _ : state) {
        // Reported together, as one read from the router brings them: no time passes between them.
        for (int i = 0; i < burst; ++i)
            log.change(0);
        log.clock.advance(50);
        QApplication::processEvents();
        sheet->repaint();
    }
    state.counters["perRow"] = benchmark::Counter(double(state.iterations()) * burst,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["rebuilds"] = double(sheet->rebuilds());
    BenchTarget::atMost(state, BenchTarget::meanCpuMs(state, start) / burst, 3);
}
BENCHMARK(insertBurst)->Unit(benchmark::kMillisecond);

// One recorded change while the list is frozen: the pill and the counters only. Target ≤ 0.2 ms.
void insertFrozen(benchmark::State &state)
{
    FullLog log;
    auto sheet = shownSheet(*log.controller);
    sheet->list()->verticalScrollBar()->setValue(200);
    QApplication::processEvents();
    if (!sheet->scrolledAway())
        state.SkipWithError("the list did not freeze");
    const double start = BenchTarget::threadCpuMs();
    for (auto _ : state) {
        log.change();
        QApplication::processEvents();
    }
    state.counters["rebuilds"] = double(sheet->rebuilds());
    BenchTarget::atMost(state, BenchTarget::meanCpuMs(state, start), 0.2);
}
BENCHMARK(insertFrozen)->Unit(benchmark::kMicrosecond);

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
    int level = 0;
    const double start = BenchTarget::threadCpuMs();
    for (auto _ : state) {
        level = (level + 1) % int(controller.state().levels.size());
        controller.setPrimaryLevel(controller.state().levels.at(level).index);
        QApplication::processEvents();
        big.header->repaint();
    }
    BenchTarget::atMost(state, BenchTarget::meanCpuMs(state, start), 0.5);
}
BENCHMARK(headerLevelSwitch)->Unit(benchmark::kMillisecond);

} // namespace
