// The device panels' main-thread cost of following their devices, offscreen: a converter's full
// push, a slider move, a republished custom transcript, a MultiView route echo and a projector's
// poll cycle, each from the driver's report to the panel updated; an image processor's poll sweep
// and the opening of one of its source menus. Each is judged against a floor measured in turn with
// it: a plain panel whose labels take as many new values as the report brings, a plain slider and
// its label, a plain label given the transcript, a plain tile repainted, a plain menu of as many
// items opened.
#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/RouterDriver.h"
#include "core/RouterDriverEvent.h"
#include "drivers/DriverRegistry.h"
#include "groups/CommandStore.h"
#include "support/BenchFloor.h"
#include "support/BenchSmoke.h"
#include "support/BenchTarget.h"
#include "support/FakeClock.h"
#include "support/UiFloors.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/devices/CustomDeviceView.h"
#include "ui/devices/ImageProView.h"
#include "ui/devices/MultiViewView.h"
#include "ui/devices/PillButton.h"
#include "ui/devices/ProjectorView.h"
#include "ui/devices/RouteTile.h"
#include "ui/devices/TeranexSlider.h"
#include "ui/devices/TeranexView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QTcpServer>

#include <memory>
#include <optional>

namespace {

// The untimed parts (the engine's intake, the repaint) outweigh the timed update, so every
// benchmark runs a fixed number of iterations, and each judges the median of its iterations' timed
// main-thread CPU.

// A connected controller on fake time, its driver's reports delivered as the driver sends them.
struct Rig {
    FakeClock clock;
    std::unique_ptr<RouterController> controller;

    explicit Rig(const RouterConnection &record)
    {
        DesignFonts::load();
        SymbolIcon::installTheme();
        DriverRegistry::registerAll();
        Clock::install(&clock);
        controller = std::make_unique<RouterController>(record, nullptr, nullptr, nullptr);
        // Connected before any panel's, so that it marks the start of the panel's update.
        QObject::connect(controller.get(), &RouterController::changed,
                         [this] { updateStart_ = BenchTarget::threadCpuMs(); });
        controller->connect();
        for (int i = 0; i < 40 && !controller->isConnected(); ++i)
            settle();
    }
    ~Rig()
    {
        controller.reset();
        Clock::install(nullptr);
    }
    void settle()
    {
        QApplication::processEvents();
        clock.advance(200);
        QApplication::processEvents();
    }
    // Marks the end of the panel's update: called once the panel exists, so that it runs after the
    // panel's own handler of `changed`.
    void timeUpdates()
    {
        QObject::connect(controller.get(), &RouterController::changed, [this] {
            updateMs_ = updateMs_.value_or(0) + BenchTarget::threadCpuMs() - updateStart_;
        });
    }
    // One report as the driver sends it: the controller takes it in and flushes its buffer (not
    // timed: the engine's share, and the fake clock's step fires every other timer too, and
    // paints); timed is the panel's handling of the controller's `changed`, whose main-thread CPU
    // milliseconds it returns, also as the iteration's time.
    double report(benchmark::State &state, const RouterDriverEvent &event)
    {
        updateMs_.reset();
        Q_EMIT controller->driver()->event(event);
        clock.advance(DeviceSettingsFlush);
        if (!updateMs_)
            state.SkipWithError("the report did not change the panel's controller");
        state.SetIterationTime(updateMs_.value_or(0) / 1000);
        return updateMs_.value_or(0);
    }
    // What the update left to the window system (the repaint of what changed), not timed.
    static void paintUntimed(benchmark::State &state)
    {
        state.PauseTiming();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    static constexpr qint64 DeviceSettingsFlush = 100;

private:
    double updateStart_ = 0;
    std::optional<double> updateMs_;
};

RouterConnection simulated(RouterVendor vendor)
{
    RouterConnection record;
    record.name = QStringLiteral("Bench");
    record.vendor = RouterVendor::simulator;
    record.simulates = vendor;
    return record;
}

QMap<QString, QString> teranexBlocks(int round)
{
    QMap<QString, QString> values;
    const QStringList blocks{"VIDEO INPUT",    "VIDEO OUTPUT",    "GENLOCK",        "VIDEO PROC AMP",
                             "VIDEO ADJUST",   "NOISE REDUCTION", "VIDEO ADVANCED", "TEST PATTERN",
                             "ANCILLARY DATA", "TERANEX DEVICE",  "PRESET",         "AUDIO"};
    for (const QString &block : blocks) {
        for (int key = 0; key < 25; ++key)
            values.insert(block + QStringLiteral("/Key %1").arg(key), QString::number((round + key) % 7));
    }
    values.insert(QStringLiteral("VIDEO PROC AMP/Gain"), QString::number(round % 30));
    values.insert(QStringLiteral("VIDEO INPUT/Signal present"),
                  round % 2 ? QStringLiteral("true") : QStringLiteral("false"));
    return values;
}

// Target: a push of every block (about 300 keys) to an updated panel within 2 ms.
void teranexFullPush(benchmark::State &state)
{
    Rig rig(simulated(RouterVendor::blackmagicTeranex));
    TeranexView view(*rig.controller);
    rig.timeUpdates();
    view.resize(1200, 800);
    view.show();
    rig.settle();
    UiFloors::Panel plain(QSize(1200, 800), 300);
    plain.window().show();
    int round = 0;
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const QMap<QString, QString> blocks = teranexBlocks(++round);
        turns.addAfter(rig.report(state, DriverEvent::ConfigurationChanged{blocks}),
                       [&] { plain.update(int(blocks.size()), round); });
        Rig::paintUntimed(state);
    }
    // 2 ms where the plain panel's 300 labels takes 3.37 ms here.
    BenchFloor::atMost(state, turns, 2, 3.37);
}
BENCHMARK(teranexFullPush)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(300));

// Target: one slider move within 0.3 ms, and no write.
void teranexSliderMove(benchmark::State &state)
{
    Rig rig(simulated(RouterVendor::blackmagicTeranex));
    TeranexView view(*rig.controller);
    view.resize(1200, 800);
    view.show();
    rig.settle();
    auto *slider = view.findChild<TeranexSlider *>(QStringLiteral("slider:VIDEO PROC AMP/Gain"));
    const QString before =
        rig.controller->teranexConfig().string(QStringLiteral("VIDEO PROC AMP"), QStringLiteral("Gain"));
    slider->slider()->setSliderDown(true);
    QWidget plainRow;
    auto *plainSlider = new QSlider(Qt::Horizontal, &plainRow);
    plainSlider->setRange(-50, 50);
    auto *plainValue = new QLabel(&plainRow);
    QObject::connect(plainSlider, &QSlider::sliderMoved, plainValue,
                     [plainValue](int value) { plainValue->setText(QString::number(value)); });
    plainRow.resize(slider->size());
    plainRow.show();
    plainSlider->setSliderDown(true);
    int position = 0;
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const int to = position++ % 100 - 50;
        turns.time([&] { slider->slider()->setSliderPosition(to); },
                   [&] { plainSlider->setSliderPosition(to); });
        Rig::paintUntimed(state);
    }
    const bool unwritten = rig.controller->teranexConfig().string(QStringLiteral("VIDEO PROC AMP"),
                                                                  QStringLiteral("Gain")) == before;
    state.counters["writes"] = unwritten ? 0 : 1;
    // 0.3 ms where the plain slider and its label takes 3.67 µs here.
    BenchFloor::atMost(state, turns, 0.3, 0.00367);
    if (!unwritten)
        state.SkipWithError("a slider move while held wrote to the converter");
    slider->slider()->blockSignals(true);
    slider->slider()->setSliderDown(false);
}
BENCHMARK(teranexSliderMove)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(BenchSmoke::times(3000));

// Target: a republished 200-line transcript within 1 ms (one line in, the oldest out).
void customTranscript(benchmark::State &state)
{
    QTcpServer device;
    device.listen(QHostAddress::LocalHost, 0);
    RouterConnection record;
    record.name = QStringLiteral("Relay");
    record.vendor = RouterVendor::custom;
    record.host = QStringLiteral("127.0.0.1");
    record.port = device.serverPort();
    Rig rig(record);
    CommandStore store;
    CustomDeviceView view(*rig.controller, store);
    rig.timeUpdates();
    view.resize(1000, 700);
    view.show();
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines.append(QStringLiteral("→ PWR ON\\r\\n #%1").arg(i));
    QLabel plain;
    plain.resize(1000, 700);
    plain.show();
    int next = 200;
    BenchFloor::Turns turns;
    for (auto _ : state) {
        lines.removeFirst();
        lines.append((next % 2 ? QStringLiteral("← OK #%1") : QStringLiteral("→ PWR #%1")).arg(next));
        ++next;
        const QString text = lines.join(QLatin1Char('\n'));
        turns.addAfter(
            rig.report(state, DriverEvent::ConfigurationChanged{{{QStringLiteral("custom.log"), text}}}),
            [&] {
                plain.setText(text);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            });
        Rig::paintUntimed(state);
    }
    // 1 ms where a plain label given the same transcript takes 10.6 µs here.
    BenchFloor::atMost(state, turns, 1, 0.0106);
}
BENCHMARK(customTranscript)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(BenchSmoke::times(1000));

// Target: one route echo on a 16-window unit repaints its tile within 0.5 ms.
void multiViewRouteEcho(benchmark::State &state)
{
    Rig rig(simulated(RouterVendor::blackmagicMultiView));
    Q_EMIT rig.controller->driver()->event(
        DriverEvent::ConfigurationChanged{{{QStringLiteral("Layout"), QStringLiteral("4x4")}}});
    rig.settle();
    MultiViewView view(*rig.controller);
    view.resize(1200, 900);
    view.show();
    rig.settle();
    QLabel plain;
    plain.resize(view.windowCells().value(5)->size());
    plain.show();
    int source = 0;
    BenchFloor::Turns turns;
    for (auto _ : state) {
        ++source;
        const double spent = turns.time(
            [&] {
                Q_EMIT rig.controller->driver()->event(DriverEvent::RouteChanged{0, 5, source % 8});
                QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
                view.windowCells().value(5)->repaint();
            },
            [&] {
                plain.setText(QStringLiteral("Window 6\nInput %1").arg(source % 8 + 1));
                plain.repaint();
            });
        state.SetIterationTime(spent / 1e3);
        Rig::paintUntimed(state);
    }
    state.counters["windows"] = double(view.windowCells().size());
    // 0.5 ms where a plain tile takes 42.1 µs here.
    BenchFloor::atMost(state, turns, 0.5, 0.0421);
}
BENCHMARK(multiViewRouteEcho)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(BenchSmoke::times(1000));

// Target: one poll cycle's update within 0.5 ms.
void projectorPollCycle(benchmark::State &state)
{
    Rig rig(simulated(RouterVendor::pjlinkProjector));
    ProjectorView view(*rig.controller);
    rig.timeUpdates();
    view.resize(1100, 760);
    view.show();
    rig.settle();
    UiFloors::Panel plain(QSize(1100, 760), 40);
    plain.window().show();
    int round = 0;
    BenchFloor::Turns turns;
    for (auto _ : state) {
        ++round;
        turns.addAfter(
            rig.report(
                state,
                DriverEvent::ConfigurationChanged{{
                    {QStringLiteral("pjlink.power"), QStringLiteral("1")},
                    {QStringLiteral("pjlink.input"), round % 2 ? QStringLiteral("31") : QStringLiteral("32")},
                    {QStringLiteral("pjlink.avmute"),
                     round % 3 ? QStringLiteral("30") : QStringLiteral("11")},
                    {QStringLiteral("pjlink.errors"),
                     round % 5 ? QStringLiteral("000000") : QStringLiteral("000010")},
                    {QStringLiteral("pjlink.lamps"), QStringLiteral("%1 1").arg(1500 + round % 50)},
                }}),
            [&] { plain.update(5, round); });
        Rig::paintUntimed(state);
    }
    // 0.5 ms where a plain panel's five labels takes 0.44 ms here.
    BenchFloor::atMost(state, turns, 0.5, 0.44);
}
BENCHMARK(projectorPollCycle)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(BenchSmoke::times(300));

// A large processor: 64 inputs, 16 outputs, 16 aux destinations, 256 sources and 100 presets.
QMap<QString, QString> imageProUnit()
{
    QMap<QString, QString> values;
    const auto list = [&values](const QString &group, int count, const QStringList &fields) {
        QStringList ids;
        for (int n = 0; n < count; ++n) {
            ids.append(QString::number(n));
            for (const QString &field : fields)
                values.insert(QStringLiteral("imagePro.%1.%2.%3").arg(group).arg(n).arg(field),
                              QStringLiteral("%1 %2 %3").arg(group, field).arg(n));
        }
        values.insert(QStringLiteral("imagePro.%1.ids").arg(group), ids.join(QLatin1Char(',')));
    };
    list(QStringLiteral("input"), 64, {"name", "sync", "video", "format"});
    list(QStringLiteral("output"), 16, {"name", "format"});
    list(QStringLiteral("aux"), 16, {"name", "frzMode", "sent", "patternSent"});
    list(QStringLiteral("source"), 256, {"name"});
    list(QStringLiteral("preset"), 100, {"name", "sno"});
    for (int n = 0; n < 100; ++n)
        values.insert(QStringLiteral("imagePro.preset.%1.sno").arg(n), QString::number(n + 1));
    values.insert(QStringLiteral("imagePro.frame.type"), QStringLiteral("ImagePRO-4K"));
    values.insert(QStringLiteral("imagePro.frame.ip"), QStringLiteral("192.0.2.40"));
    return values;
}

// What one poll sweep brings: the inputs' signal states and the aux destinations' freeze.
QMap<QString, QString> imageProSweep(int round)
{
    QMap<QString, QString> values;
    for (int n = 0; n < 64; ++n) {
        const bool good = (n + round) % 3 == 0;
        values.insert(QStringLiteral("imagePro.input.%1.sync").arg(n),
                      good ? QStringLiteral("Good") : QStringLiteral("None"));
        values.insert(QStringLiteral("imagePro.input.%1.video").arg(n),
                      good ? QStringLiteral("Valid") : QStringLiteral("No Sync"));
    }
    for (int n = 0; n < 16; ++n)
        values.insert(QStringLiteral("imagePro.aux.%1.frzMode").arg(n), QString::number((n + round) % 2));
    return values;
}

struct ImageProRig {
    Rig rig{simulated(RouterVendor::barcoImagePro)};
    ImageProView view{*rig.controller};

    ImageProRig()
    {
        rig.timeUpdates();
        Q_EMIT rig.controller->driver()->event(DriverEvent::ConfigurationChanged{imageProUnit()});
        rig.clock.advance(Rig::DeviceSettingsFlush);
        view.resize(1400, 900);
        view.show();
        rig.settle();
    }
};

// Target: one poll sweep's update within 3 ms.
void imageProPollSweep(benchmark::State &state)
{
    ImageProRig unit;
    UiFloors::Panel plain(QSize(1400, 900), 300);
    plain.window().show();
    int round = 0;
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const QMap<QString, QString> sweep = imageProSweep(++round);
        turns.addAfter(unit.rig.report(state, DriverEvent::ConfigurationChanged{sweep}),
                       [&] { plain.update(int(sweep.size()), round); });
        Rig::paintUntimed(state);
    }
    state.counters["rows"] =
        double(unit.view.inputRows()->rows().size() + unit.view.auxRows()->rows().size() +
               unit.view.presetRows()->rows().size() + unit.view.outputRows()->rows().size());
    state.counters["made"] = double(unit.view.inputRows()->made());
    // 3 ms where a plain panel's labels given the sweep's 144 values takes 2.19 ms here.
    BenchFloor::atMost(state, turns, 3, 2.19);
}
BENCHMARK(imageProPollSweep)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(300));

// Target: opening a source menu (256 sources) within 5 ms.
void imageProSourceMenu(benchmark::State &state)
{
    ImageProRig unit;
    auto *route =
        unit.view.auxRows()->rows().value(0)->findChild<PillButton *>(QStringLiteral("routeSource"));
    QMenu *menu = route->menu();
    const QPoint at = route->mapToGlobal(QPoint(0, route->height()));
    UiFloors::Menu plain(256);
    BenchFloor::Turns turns;
    for (auto _ : state) {
        // Each menu opened alone, so that neither opens over the other.
        const double start = BenchTarget::threadCpuMs();
        menu->popup(at);
        const double spent = BenchTarget::threadCpuMs() - start;
        state.SetIterationTime(spent / 1e3);
        menu->hide();
        QApplication::processEvents();
        turns.addAfter(spent, [&] { plain.open(at); });
        plain.close();
    }
    state.counters["items"] = double(menu->actions().size());
    // 5 ms where a plain menu of 256 items takes 1.87 ms here.
    BenchFloor::atMost(state, turns, 5, 1.87);
}
BENCHMARK(imageProSourceMenu)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(200));

} // namespace
