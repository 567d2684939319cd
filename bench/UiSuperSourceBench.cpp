// SuperSource workspace costs on the main thread (its processor time), offscreen, with 16 boxes
// and 1,000 stored layouts: one canvas pointer move at 240 a second for 10 s (snap, write, JSON,
// send, repaint), one box echo during a drag (derived values, active layout, stage and chips),
// one stage animation frame and one value slider change.
#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/DriverFactory.h"
#include "core/RouterDriver.h"
#include "drivers/DriverRegistry.h"
#include "drivers/switcher/supersource/SuperSourceLayoutStore.h"
#include "support/BenchSmoke.h"
#include "support/BenchTarget.h"
#include "support/FakeClock.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/supersource/SuperSourceCanvas.h"
#include "ui/supersource/SuperSourceStages.h"
#include "ui/supersource/SuperSourceView.h"
#include "ui/supersource/SuperSourceWorkspace.h"
#include "ui/supersource/VTValueSlider.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QTemporaryDir>

#include <memory>

namespace {

QString boxKey(int index)
{
    return QStringLiteral("ssrc.0.box.%1").arg(index);
}

SuperSourceBox gridBox(int index)
{
    SuperSourceBox box;
    box.enabled = true;
    box.source = index + 1;
    box.x = -1200 + (index % 4) * 800;
    box.y = 675 - (index / 4) * 450;
    box.size = 240;
    return box;
}

// A switcher SuperSource of 16 boxes that publishes what the benchmark tells it and counts what
// it is sent.
class BenchSuperSource final : public RouterDriver {
public:
    static inline BenchSuperSource *current = nullptr;
    int received = 0;

    explicit BenchSuperSource(const RouterConnection &) { current = this; }
    ~BenchSuperSource() override { current = nullptr; }

    QCoro::Task<> connect() override
    {
        RouterState state;
        for (int i = 1; i <= 40; ++i)
            state.sources.append(Port{i, PortKind::source, QStringLiteral("Camera %1").arg(i), i});
        Q_EMIT event(DriverEvent::Connected{state});
        QMap<QString, QString> config{{QStringLiteral("ssrc.count"), QStringLiteral("1")},
                                      {QStringLiteral("ssrc.box.count"), QStringLiteral("16")},
                                      {QStringLiteral("device.protocol"), QStringLiteral("2.30")}};
        for (int i = 0; i < 16; ++i)
            config.insert(boxKey(i), gridBox(i).wireDescription());
        Q_EMIT event(DriverEvent::ConfigurationChanged{config});
        co_return;
    }
    QCoro::Task<> disconnect() override { co_return; }
    DriverResult take(int, int, int) override { co_return {}; }
    DriverResult setLock(int, int, bool) override { co_return {}; }
    DriverResult setLabel(QString, int, PortKind) override { co_return {}; }
    DriverResult setConfiguration(QMap<QString, QString>) override
    {
        ++received;
        co_return {};
    }
    void report(const QMap<QString, QString> &changes)
    {
        Q_EMIT event(DriverEvent::ConfigurationChanged{changes});
    }
};

struct Rig {
    Rig()
    {
        static const bool ready = [] {
            DesignFonts::load();
            SymbolIcon::installTheme();
            DriverRegistry::registerAll();
            return true;
        }();
        Q_UNUSED(ready);
        DriverFactory::registerDriver(
            DriverFactory::DriverType::superSourceDemo,
            [](const RouterConnection &c) { return std::make_unique<BenchSuperSource>(c); });
        Clock::install(&clock);
        layouts = std::make_unique<SuperSourceLayoutStore>(folder.filePath(QStringLiteral("layouts.json")));
        QList<SuperSourceLayout> many;
        for (int i = 0; i < 1000; ++i) {
            SuperSourceLayout layout;
            layout.name = QStringLiteral("Layout %1").arg(i);
            for (int b = 0; b < 16; ++b) {
                SuperSourceBox box = gridBox(b);
                box.x += i + 1; // none matches the live boxes, so every layout is tried
                layout.boxes << box;
            }
            many << layout;
        }
        layouts->add(many);
        RouterConnection record;
        record.vendor = RouterVendor::simulator;
        record.simulates = RouterVendor::atemSuperSource;
        controller = std::make_unique<RouterController>(record, nullptr, nullptr, nullptr);
        controller->connect();
        settle(400);
        view = std::make_unique<SuperSourceView>(*controller, layouts.get(), nullptr);
        view->resize(1600, 1000);
        view->show();
        settle(0);
    }
    ~Rig()
    {
        view.reset();
        controller.reset();
        Clock::install(nullptr);
    }
    void settle(qint64 ms)
    {
        QApplication::processEvents();
        clock.advance(ms);
        QApplication::processEvents();
    }
    SuperSourceCanvas *canvas() const { return view->stages()->canvas(); }
    void mouse(QEvent::Type type, QPointF at)
    {
        QMouseEvent event(type, at, canvas()->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, {});
        QApplication::sendEvent(canvas(), &event);
    }

    QTemporaryDir folder;
    FakeClock clock;
    std::unique_ptr<SuperSourceLayoutStore> layouts;
    std::unique_ptr<RouterController> controller;
    std::unique_ptr<SuperSourceView> view;
};

// A box dragged at 240 moves a second for 10 s of fake time: each move snaps, writes, encodes,
// sends and repaints the canvas.
void canvasDrag(benchmark::State &state)
{
    Rig rig;
    double worst = 0;
    double total = 0;
    int moves = 0;
    for (auto _ : state) {
        const QPointF start = rig.canvas()->boxRect(5).center();
        rig.mouse(QEvent::MouseButtonPress, start);
        // 10 s of moves; half a second's in a smoke run.
        for (int i = 1; i <= BenchSmoke::size(2400, 120); ++i) {
            const double begin = BenchTarget::threadCpuMs();
            rig.mouse(QEvent::MouseMove, start + QPointF(40 * std::sin(i / 60.0), 25 * std::cos(i / 45.0)));
            rig.canvas()->repaint();
            QApplication::processEvents();
            const double spent = BenchTarget::threadCpuMs() - begin;
            worst = std::max(worst, spent);
            total += spent;
            ++moves;
            rig.clock.advance(i % 6 == 0 ? 5 : 4);
        }
        rig.mouse(QEvent::MouseButtonRelease, start);
        state.SetIterationTime(total / 1000);
    }
    state.counters["ms_per_move"] = total / moves;
    state.counters["worst_ms"] = worst;
    if (BenchSuperSource::current->received < moves)
        state.SkipWithError("moves were not sent");
}
BENCHMARK(canvasDrag)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchSmoke::times(1));

// The switcher's report of a dragged box, 30 a second: the controller's merge, the workspace's
// derived values and active layout, the stage and the chips.
void boxEcho(benchmark::State &state)
{
    Rig rig;
    int step = 0;
    for (auto _ : state) {
        SuperSourceBox box = gridBox(5);
        box.x += (++step % 200) * 3;
        BenchSuperSource::current->report({{boxKey(5), box.wireDescription()}});
        QApplication::processEvents();
        rig.clock.advance(32);
        const double begin = BenchTarget::threadCpuMs();
        rig.clock.advance(1);
        QApplication::processEvents();
        rig.canvas()->repaint();
        state.SetIterationTime((BenchTarget::threadCpuMs() - begin) / 1000);
    }
    if (rig.view->workspace().liveBoxes()[5].x == gridBox(5).x)
        state.SkipWithError("the echo did not arrive");
}
// A smoke run sends a few: the first report only primes the merge.
BENCHMARK(boxEcho)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(BenchSmoke::size<int64_t>(300, 10));

// One frame of 16 boxes gliding to new places on the stage.
void stageFrame(benchmark::State &state)
{
    Rig rig;
    SuperSourceCanvas *canvas = rig.canvas();
    SuperSourceCanvas::Input input = canvas->input();
    input.animation = SuperSourceStageAnimation{600, SuperSourceEasing::easeInOut};
    int round = 0;
    for (auto _ : state) {
        if (round++ % 30 == 0) {
            for (SuperSourceBox &box : input.boxes)
                box.x = -box.x;
            canvas->setInput(input);
        }
        rig.clock.advance(16);
        const double begin = BenchTarget::threadCpuMs();
        canvas->repaint();
        state.SetIterationTime((BenchTarget::threadCpuMs() - begin) / 1000);
    }
}
BENCHMARK(stageFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(BenchSmoke::times(300));

// One edit of a value slider under the pointer, pressed, moved and let go: read-out, rounding and
// the box write, which goes out as the drag ends.
void sliderChange(benchmark::State &state)
{
    Rig rig;
    int sent = 0;
    VTValueSlider slider(QStringLiteral("Pos X"), 0, {-3200, 3200}, 1, 2, 100, [&](double value) {
        SuperSourceBox box = gridBox(0);
        box.x = qint64(value);
        rig.view->workspace().writeBox(box, 0, 4);
        ++sent;
    });
    slider.show();
    int value = 0;
    for (auto _ : state) {
        value = (value + 37) % 3000;
        const double begin = BenchTarget::threadCpuMs();
        slider.slider()->setSliderDown(true);
        slider.slider()->setValue(value);
        slider.slider()->setSliderDown(false);
        slider.repaint();
        state.SetIterationTime((BenchTarget::threadCpuMs() - begin) / 1000);
    }
    if (sent == 0)
        state.SkipWithError("nothing was sent");
}
BENCHMARK(sliderChange)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(BenchSmoke::times(500));

} // namespace
