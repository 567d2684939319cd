// Crosspoint matrix costs on the main thread (its processor time), offscreen raster: full
// repaints, scrolling a very large router, one route change and a burst of them, hover, header
// measurement and a search.
#include "control/RouterController.h"
#include "core/Clock.h"
#include "drivers/DriverRegistry.h"
#include "support/BenchTarget.h"
#include "support/FakeClock.h"
#include "ui/design/Font.h"
#include "ui/design/Prefs.h"
#include "ui/design/SymbolIcon.h"
#include "ui/panel/CrosspointMatrixView.h"
#include "ui/panel/MatrixMetrics.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// A connected simulated router of the given size, on fake time, and its matrix on screen.
struct Rig {
    Rig(int sources, int destinations, QSize viewport, double cell)
    {
        static const bool ready = [] {
            DesignFonts::load();
            SymbolIcon::installTheme();
            DriverRegistry::registerAll();
            return true;
        }();
        Q_UNUSED(ready);
        Clock::install(&clock);
        Prefs::shared().setNumber(QStringLiteral("matrixCellSize"), cell);
        RouterConnection record;
        record.vendor = RouterVendor::simulator;
        record.simSourceCount = sources;
        record.simDestinationCount = destinations;
        controller = std::make_unique<RouterController>(record, nullptr, nullptr, nullptr);
        controller->connect();
        settle(400);
        view = std::make_unique<CrosspointMatrixView>(*controller);
        view->resize(viewport);
        view->show();
        settle(0);
    }
    ~Rig()
    {
        view.reset();
        controller.reset();
        Prefs::shared().remove(QStringLiteral("matrixCellSize"));
        Clock::install(nullptr);
    }
    void settle(qint64 ms)
    {
        QApplication::processEvents();
        clock.advance(ms);
        QApplication::processEvents();
    }

    FakeClock clock;
    std::unique_ptr<RouterController> controller;
    std::unique_ptr<CrosspointMatrixView> view;
};

// Counts the paints the viewport receives, to check that a measured turn did repaint.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// The main thread's processor time. The targets are the main thread's cost; wall time on a
// shared machine would also count whatever else the machine ran meanwhile.
class CpuTimer {
public:
    void start() { start_ = now(); }
    void restart() { start_ = now(); }
    double ms() const { return now() - start_; }

private:
    static double now() { return BenchTarget::threadCpuMs(); }
    double start_ = 0;
};

double msSince(const CpuTimer &timer)
{
    return timer.ms();
}

void fullRepaint1024At30(benchmark::State &state)
{
    Rig rig(1024, 1024, QSize(2560, 1440), 30);
    for (auto _ : state)
        rig.view->viewport()->repaint();
}
BENCHMARK(fullRepaint1024At30)->Unit(benchmark::kMillisecond);

// One viewport step per frame, down and across; every frame's time is kept for the worst one.
void scrollByViewport(benchmark::State &state)
{
    const int side = int(state.range(0));
    Rig rig(side, side, QSize(2560, 1440), 30);
    QScrollBar *down = rig.view->verticalScrollBar();
    QScrollBar *across = rig.view->horizontalScrollBar();
    double worst = 0;
    for (auto _ : state) {
        CpuTimer timer;
        timer.start();
        down->setValue(
            down->value() + down->pageStep() >= down->maximum() ? 0 : down->value() + down->pageStep());
        across->setValue(across->value() + across->pageStep() / 2 >= across->maximum()
                             ? 0
                             : across->value() + across->pageStep() / 2);
        rig.view->viewport()->repaint();
        const double ms = msSince(timer);
        worst = std::max(worst, ms);
        state.SetIterationTime(ms / 1000);
    }
    state.counters["worst_ms"] = worst;
}
BENCHMARK(scrollByViewport)->Arg(256)->Arg(4096)->UseManualTime()->Unit(benchmark::kMillisecond);

// One take on a row in view: the comparison and the update it queues, then the repaint.
void oneRouteChange(benchmark::State &state)
{
    const bool repaint = state.range(0) == 1;
    Rig rig(4096, 4096, QSize(2560, 1440), 30);
    RouterController &controller = *rig.controller;
    PaintCounter counter(rig.view->viewport());
    int timed = 0;
    int next = 5;
    for (auto _ : state) {
        controller.take(next, 3);
        next = next == 5 ? 6 : 5;
        CpuTimer timer;
        timer.start();
        if (repaint) {
            Q_EMIT controller.changed();
            const int before = counter.paints;
            timer.restart();
            QApplication::processEvents();
            timed += counter.paints - before;
        } else {
            Q_EMIT controller.changed();
        }
        state.SetIterationTime(msSince(timer) / 1000);
        if (!repaint)
            QApplication::processEvents();
        rig.settle(200);
    }
    state.counters["paints_per_change"] = double(counter.paints) / double(state.iterations());
    state.counters["timed_paints_per_change"] = double(timed) / double(state.iterations());
}
BENCHMARK(oneRouteChange)->ArgName("repaint")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// 500 takes in one event-loop turn, then the one repaint they cause.
void burstOf500(benchmark::State &state)
{
    Rig rig(1024, 1024, QSize(2560, 1440), 30);
    RouterController &controller = *rig.controller;
    PaintCounter counter(rig.view->viewport());
    int timed = 0;
    int shift = 1;
    for (auto _ : state) {
        for (int destination = 0; destination < 500; ++destination)
            controller.take((destination + shift) % 1024, destination);
        shift = shift == 1 ? 2 : 1;
        const int before = counter.paints;
        CpuTimer timer;
        timer.start();
        // The diff runs in the first turn and queues the repaint for the next.
        for (int turn = 0; turn < 4 && counter.paints == before; ++turn)
            QApplication::processEvents();
        state.SetIterationTime(msSince(timer) / 1000);
        timed += counter.paints - before;
        rig.settle(200);
    }
    state.counters["timed_paints_per_burst"] = double(timed) / double(state.iterations());
    state.counters["paints_per_burst"] = double(counter.paints) / double(state.iterations());
}
BENCHMARK(burstOf500)->UseManualTime()->Unit(benchmark::kMillisecond);

// The pointer crossing from one cell into the next: hit test, model and band update.
void hoverAcrossACell(benchmark::State &state)
{
    Rig rig(1024, 1024, QSize(2560, 1440), 30);
    QWidget *viewport = rig.view->viewport();
    const QPointF points[] = {rig.view->cellRect(10, 10).center(), rig.view->cellRect(11, 10).center()};
    int i = 0;
    for (auto _ : state) {
        QMouseEvent move(QEvent::MouseMove, points[i], viewport->mapToGlobal(points[i]), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        i ^= 1;
    }
}
BENCHMARK(hoverAcrossACell)->Unit(benchmark::kMicrosecond);

void measure4096Labels(benchmark::State &state)
{
    Rig rig(1, 1, QSize(200, 200), 30);
    QList<Port> ports;
    for (int i = 0; i < 4096; ++i)
        ports.append(Port{i, PortKind::source, QStringLiteral("Studio %1 camera %2").arg(i % 17).arg(i), {}});
    for (auto _ : state)
        benchmark::DoNotOptimize(MatrixMetrics::headerHeight(ports));
}
BENCHMARK(measure4096Labels)->Unit(benchmark::kMillisecond);

// A keystroke in the source search over 1024 ports a side, to the repainted grid.
void searchKeystroke1024(benchmark::State &state)
{
    Rig rig(1024, 1024, QSize(2560, 1440), 30);
    const QString texts[] = {QStringLiteral("CAM"), QStringLiteral("CAM 1")};
    int i = 0;
    for (auto _ : state) {
        rig.controller->setSourceSearch(texts[i]);
        i ^= 1;
        QApplication::processEvents();
    }
}
BENCHMARK(searchKeystroke1024)->Unit(benchmark::kMillisecond);

} // namespace
