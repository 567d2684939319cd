// The SuperSource library, live grid and look pane on the main thread (its processor time),
// offscreen, with 1,000 stored layouts: the first show, a scroll step, a search keystroke, a box
// echo that moves the tiles' standing, the import of 500 macro files, a live-tile press and a
// look slider change.
#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/DriverFactory.h"
#include "core/RouterDriver.h"
#include "drivers/DriverRegistry.h"
#include "drivers/switcher/supersource/H2RMacroImport.h"
#include "drivers/switcher/supersource/SuperSourceLayoutStore.h"
#include "drivers/switcher/supersource/SuperSourceTemplate.h"
#include "support/BenchSmoke.h"
#include "support/BenchTarget.h"
#include "support/FakeClock.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/supersource/SuperSourceLayoutMenus.h"
#include "ui/supersource/SuperSourceLibrary.h"
#include "ui/supersource/SuperSourceLiveMode.h"
#include "ui/supersource/SuperSourceLookEditor.h"
#include "ui/supersource/SuperSourcePaneBar.h"
#include "ui/supersource/SuperSourceTileGrid.h"
#include "ui/supersource/SuperSourceView.h"
#include "ui/supersource/SuperSourceWorkspace.h"
#include "ui/supersource/VTValueSlider.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>

#include <memory>

namespace {

QList<SuperSourceBox> liveBoxes()
{
    return SuperSourceTemplate::all().at(2).boxes;
}

// A switcher SuperSource of four boxes that publishes what the benchmark tells it and counts what
// it is sent.
class BenchSuperSource final : public RouterDriver {
public:
    static inline BenchSuperSource *current = nullptr;
    int received = 0;
    double handedAt = 0; // processor time when the controller last handed a command over

    explicit BenchSuperSource(const RouterConnection &) { current = this; }
    ~BenchSuperSource() override { current = nullptr; }

    QCoro::Task<> connect() override
    {
        RouterState state;
        for (int i = 1; i <= 20; ++i)
            state.sources.append(Port{i, PortKind::source, QStringLiteral("Camera %1").arg(i), i});
        Q_EMIT event(DriverEvent::Connected{state});
        QMap<QString, QString> config{{QStringLiteral("ssrc.count"), QStringLiteral("1")},
                                      {QStringLiteral("ssrc.box.count"), QStringLiteral("4")},
                                      {QStringLiteral("device.protocol"), QStringLiteral("2.30")}};
        const QList<SuperSourceBox> boxes = liveBoxes();
        for (int i = 0; i < 4; ++i)
            config.insert(QStringLiteral("ssrc.0.box.%1").arg(i), boxes[i].wireDescription());
        Q_EMIT event(DriverEvent::ConfigurationChanged{config});
        co_return;
    }
    QCoro::Task<> disconnect() override { co_return; }
    DriverResult take(int, int, int) override { co_return {}; }
    DriverResult setLock(int, int, bool) override { co_return {}; }
    DriverResult setLabel(QString, int, PortKind) override { co_return {}; }
    DriverResult setConfiguration(QMap<QString, QString>) override
    {
        handedAt = BenchTarget::threadCpuMs();
        ++received;
        co_return {};
    }
    void report(const QMap<QString, QString> &changes)
    {
        Q_EMIT event(DriverEvent::ConfigurationChanged{changes});
    }
};

struct Rig {
    explicit Rig(bool show = true)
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
            layout.group = QStringLiteral("Set %1").arg(i % 7);
            layout.boxes = liveBoxes();
            if (i != 0)
                layout.boxes[1].x += i; // only the first matches the switcher
            many << layout;
        }
        layouts->add(many);
        RouterConnection record;
        record.vendor = RouterVendor::simulator;
        record.simulates = RouterVendor::atemSuperSource;
        controller = std::make_unique<RouterController>(record, nullptr, nullptr, nullptr);
        controller->connect();
        settle(400);
        if (show)
            makeView();
    }
    ~Rig()
    {
        view.reset();
        controller.reset();
        Clock::install(nullptr);
    }
    void makeView()
    {
        view = std::make_unique<SuperSourceView>(*controller, layouts.get(), nullptr);
        view->resize(1600, 1000);
        view->show();
        view->repaint();
        settle(0);
    }
    void settle(qint64 ms)
    {
        QApplication::processEvents();
        clock.advance(ms);
        QApplication::processEvents();
    }
    SuperSourceTileGrid *grid() const { return view->library()->grid(); }
    // One frame of the library: its viewport painted into an image of its own size (the offscreen
    // platform's copy of the whole window into its backing store is left out; a desktop's
    // compositor does that part).
    void paintGrid()
    {
        QWidget *viewport = grid()->viewport();
        if (frame.size() != viewport->size())
            frame = QImage(viewport->size(), QImage::Format_ARGB32_Premultiplied);
        viewport->render(&frame);
    }
    QImage frame;

    QTemporaryDir folder;
    FakeClock clock;
    std::unique_ptr<SuperSourceLayoutStore> layouts;
    std::unique_ptr<RouterController> controller;
    std::unique_ptr<SuperSourceView> view;
};

// The workspace built and shown with the library of 1,000 layouts painted.
void libraryFirstShow(benchmark::State &state)
{
    Rig rig(false);
    for (auto _ : state) {
        rig.view.reset();
        QApplication::processEvents();
        const double begin = BenchTarget::threadCpuMs();
        rig.makeView();
        state.SetIterationTime((BenchTarget::threadCpuMs() - begin) / 1000);
    }
    if (rig.grid()->tiles()->rowCount() < 1000)
        state.SkipWithError("the library is not shown");
}
BENCHMARK(libraryFirstShow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(10));

// One wheel step of the library and the frame it paints.
void libraryScrollStep(benchmark::State &state)
{
    Rig rig;
    QScrollBar *bar = rig.grid()->verticalScrollBar();
    int direction = 1;
    for (auto _ : state) {
        if (bar->value() >= bar->maximum() - 200 || (direction < 0 && bar->value() <= 200))
            direction = -direction;
        const double begin = BenchTarget::threadCpuMs();
        bar->setValue(bar->value() + direction * 3 * bar->singleStep());
        rig.paintGrid();
        state.SetIterationTime((BenchTarget::threadCpuMs() - begin) / 1000);
    }
}
BENCHMARK(libraryScrollStep)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(BenchSmoke::times(200));

// One key typed into the search field: filter, rebuild, relayout and paint.
void searchKeystroke(benchmark::State &state)
{
    Rig rig;
    QLineEdit *search = rig.view->paneBar()->search();
    const QStringList texts{QStringLiteral("L"),        QStringLiteral("La"),        QStringLiteral("Lay"),
                            QStringLiteral("Layout 1"), QStringLiteral("Layout 12"), QString()};
    int step = 0;
    for (auto _ : state) {
        const double begin = BenchTarget::threadCpuMs();
        search->setText(texts[step++ % texts.size()]);
        QApplication::processEvents();
        rig.view->repaint();
        state.SetIterationTime((BenchTarget::threadCpuMs() - begin) / 1000);
    }
}
BENCHMARK(searchKeystroke)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(BenchSmoke::times(60));

// The switcher's report that takes it into and out of the first layout: the tiles' standing moves.
void standingEcho(benchmark::State &state)
{
    Rig rig;
    int step = 0;
    const QString key = QStringLiteral("ssrc.0.box.1");
    for (auto _ : state) {
        SuperSourceBox box = liveBoxes()[1];
        box.x += (++step % 2) * 7;
        const double begin = BenchTarget::threadCpuMs();
        BenchSuperSource::current->report({{key, box.wireDescription()}});
        QApplication::processEvents();
        rig.paintGrid();
        state.SetIterationTime((BenchTarget::threadCpuMs() - begin) / 1000);
    }
}
BENCHMARK(standingEcho)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(BenchSmoke::times(200));

// 500 macro files imported: the main thread's processor time in all and its longest turn.
void importFiveHundred(benchmark::State &state)
{
    Rig rig;
    QTemporaryDir files;
    const QByteArray xml = H2RMacroImport::xmlMacro(SuperSourceTemplate::all().at(4), 0).toUtf8();
    for (int i = 0; i < 500; ++i) {
        QFile file(files.filePath(QStringLiteral("m%1.xml").arg(i)));
        file.open(QIODevice::WriteOnly);
        file.write(xml);
    }
    double worst = 0;
    for (auto _ : state) {
        SuperSourceLayoutMenus *menus = rig.view->layoutMenus();
        double total = 0;
        double begin = BenchTarget::threadCpuMs();
        menus->importPaths({files.path()});
        total += BenchTarget::threadCpuMs() - begin;
        while (menus->isImporting()) {
            begin = BenchTarget::threadCpuMs();
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            const double spent = BenchTarget::threadCpuMs() - begin;
            worst = std::max(worst, spent);
            total += spent;
        }
        begin = BenchTarget::threadCpuMs();
        rig.view->repaint();
        const double last = BenchTarget::threadCpuMs() - begin;
        worst = std::max(worst, last);
        state.SetIterationTime((total + last) / 1000);
    }
    state.counters["worst_turn_ms"] = worst;
    if (rig.layouts->layouts().size() < 1500)
        state.SkipWithError("the files were not imported");
}
BENCHMARK(importFiveHundred)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(1));

// A press on a live tile until the recall reaches the driver through the controller (the
// refresh of the workspace that follows is not counted).
void livePress(benchmark::State &state)
{
    Rig rig;
    rig.view->workspace().setLiveMode(true);
    rig.settle(0);
    SuperSourceTileGrid *tiles = rig.view->liveMode()->grid();
    const QPoint at = tiles->tileRect(3).center();
    for (auto _ : state) {
        QMouseEvent down(QEvent::MouseButtonPress, at, tiles->viewport()->mapToGlobal(at), Qt::LeftButton,
                         Qt::LeftButton, {});
        QMouseEvent up(QEvent::MouseButtonRelease, at, tiles->viewport()->mapToGlobal(at), Qt::LeftButton,
                       Qt::NoButton, {});
        const double begin = BenchTarget::threadCpuMs();
        QApplication::sendEvent(tiles->viewport(), &down);
        state.SetIterationTime((BenchSuperSource::current->handedAt - begin) / 1000);
        QApplication::sendEvent(tiles->viewport(), &up);
        rig.settle(0);
    }
    if (rig.view->liveMode()->fired() != tiles->tiles()->entry(3).layout.id)
        state.SkipWithError("the press did not fire");
}
BENCHMARK(livePress)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(BenchSmoke::times(100));

// One edit of a look slider, pressed, moved and let go: the write built, encoded and handed to
// the controller as the drag ends.
void lookSliderChange(benchmark::State &state)
{
    Rig rig;
    rig.view->workspace().setPane(SuperSourceWorkspace::Pane::look);
    rig.settle(0);
    VTValueSlider *hue = rig.view->lookPane()->editor()->slider(QStringLiteral("Hue"));
    int value = 0;
    for (auto _ : state) {
        value = (value + 37) % 3500;
        const double begin = BenchTarget::threadCpuMs();
        hue->slider()->setSliderDown(true);
        hue->slider()->setValue(value);
        hue->slider()->setSliderDown(false);
        state.SetIterationTime((BenchTarget::threadCpuMs() - begin) / 1000);
    }
    if (BenchSuperSource::current->received == 0)
        state.SkipWithError("nothing was sent");
}
BENCHMARK(lookSliderChange)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(BenchSmoke::times(300));

} // namespace
