// Switcher panel and multiviewer sheet costs on the main thread (its processor time), offscreen:
// bus updates at 60 a second with every card shown, the panel's first show, one setting change,
// a T-bar drag through the real driver against the loopback switcher, and the multiviewer sheet.
#include "../tests/drivers/switcher/ATEMSwitcherFixture.h"

#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/DriverFactory.h"
#include "core/RouterDriver.h"
#include "drivers/DriverRegistry.h"
#include "drivers/switcher/ATEMConfig.h"
#include "drivers/switcher/ATEMDriver.h"
#include "groups/MultiViewPresetStore.h"
#include "support/BenchSmoke.h"
#include "support/BenchTarget.h"
#include "support/FakeClock.h"
#include "support/QuietDriver.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/switcher/ATEMBus.h"
#include "ui/switcher/ATEMMultiViewSheet.h"
#include "ui/switcher/ATEMTBar.h"
#include "ui/switcher/ATEMTransitionCard.h"
#include "ui/switcher/ATEMView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QSlider>
#include <QTemporaryDir>

#include <memory>

namespace {

// A switcher of 120 inputs, four aux outputs, four upstream and two downstream keyers and four
// multiviewers of 16 windows, whose reports the benchmark sends when it wants.
class BenchSwitcher final : public QuietDriver {
public:
    // The factory builds the driver inside the controller, so a benchmark has no handle to it and
    // goes through this pointer. It holds the driver built last and turns null when a driver is
    // destroyed, so use it only while a rig lives, and keep one driver at a time.
    static inline BenchSwitcher *current = nullptr;

    explicit BenchSwitcher(const RouterConnection &) { current = this; }
    ~BenchSwitcher() override { current = nullptr; }

    // Publishes the whole starting state without suspending: the ports and routes in Connected
    // first, then the settings in a ConfigurationChanged.
    QCoro::Task<> connect() override
    {
        RouterState state;
        state.model = QStringLiteral("Bench switcher");
        for (int i = 1; i <= 120; ++i)
            state.sources.append(Port{i, PortKind::source, QStringLiteral("Camera %1").arg(i), i});
        const char *names[] = {"PROGRAM", "PREVIEW", "AUX 1", "AUX 2", "AUX 3", "AUX 4"};
        for (int i = 0; i < 6; ++i)
            state.destinations.append(
                Port{i, PortKind::destination, QString::fromLatin1(names[i]), std::nullopt});
        state.levels = {RouterLevel{0, QStringLiteral("Video"), LevelKind::video}};
        // Destination i starts on source i + 1 at level 0: PROGRAM on 1, PREVIEW on 2, AUX 4 on 6.
        for (int i = 0; i < 6; ++i)
            state.routing.set(0, i, i + 1);
        Q_EMIT event(DriverEvent::Connected{state});
        QMap<QString, QString> config{{"me.count", "4"},         {"usk.count", "4"},
                                      {"dsk.count", "2"},        {"mv.count", "4"},
                                      {"transition.style", "0"}, {"transition.rate.0", "25"}};
        for (int mv = 0; mv < 4; ++mv) {
            config.insert(QStringLiteral("mv.%1.layout").arg(mv), QStringLiteral("0"));
            // Each multiviewer starts with sources 1 to 16 in window order, so window 5 shows
            // source 6.
            for (int w = 0; w < 16; ++w)
                config.insert(ATEMConfig::multiViewWindow(mv, w), QString::number(w + 1));
        }
        Q_EMIT event(DriverEvent::ConfigurationChanged{config});
        co_return;
    }

    void report(const RouterDriverEvent &news) { Q_EMIT event(news); }
};

// Puts a controller on a BenchSwitcher under fake time. Declare it before the views and sheets
// that refer to its controller, so that they are destroyed first.
struct Rig {
    Rig()
    {
        // Every benchmark builds a rig of its own; the static keeps this setup to one run per
        // process.
        static const bool ready = [] {
            DesignFonts::load();
            SymbolIcon::installTheme();
            DriverRegistry::registerAll();
            return true;
        }();
        Q_UNUSED(ready);
        // Repeated for each rig and placed after registerAll, because tBarDrag calls registerAll
        // again before multiViewSheet builds its rig.
        DriverFactory::registerDriver(DriverFactory::DriverType::atemDemo, [](const RouterConnection &c) {
            return std::make_unique<BenchSwitcher>(c);
        });
        Clock::install(&clock);
        RouterConnection record;
        record.vendor = RouterVendor::simulator;
        record.simulates = RouterVendor::blackmagicATEM;
        controller = std::make_unique<RouterController>(record, nullptr, nullptr, nullptr);
        controller->connect();
        // Lets the connection's events and the work they schedule finish in 400 ms of fake time,
        // with no real waiting.
        settle(400);
    }
    ~Rig()
    {
        // The controller has to go while the fake clock is still installed. Left to member
        // destruction, it would go after the next line had already taken the clock away.
        controller.reset();
        Clock::install(nullptr);
    }
    void settle(qint64 ms)
    {
        // Events queued so far run first, so that timers they start see the advance; the last pass
        // delivers what the advance set off. With 0 ms it serves to drain the queue.
        QApplication::processEvents();
        clock.advance(ms);
        QApplication::processEvents();
    }

    FakeClock clock;
    std::unique_ptr<RouterController> controller;
};

// Program and preview change 60 times a second for 10 s of fake time, every card on screen.
void busUpdatesAt60Hz(benchmark::State &state)
{
    Rig rig;
    ATEMView view(*rig.controller);
    view.resize(1600, 1000);
    view.show();
    rig.settle(0);
    double worst = 0;
    double total = 0;
    int updates = 0;
    for (auto _ : state) {
        for (int i = 0; i < 600; ++i) {
            const double begin = BenchTarget::threadCpuMs();
            // Both sources stay within 1 to 120 and change at every step: i = 119 gives program
            // 120 and i = 120 gives 1 again. Preview runs 7 ahead, so the two buses never ask for
            // the same source.
            BenchSwitcher::current->report(DriverEvent::RouteChanged{0, 0, 1 + i % 120});
            BenchSwitcher::current->report(DriverEvent::RouteChanged{0, 1, 1 + (i + 7) % 120});
            // Integer division makes this 16 ms a step.
            rig.clock.advance(1000 / 60);
            QApplication::processEvents();
            // A second pass takes in work that the first one posted, such as a repaint, so it
            // counts towards this update and not the next.
            QApplication::processEvents();
            const double spent = BenchTarget::threadCpuMs() - begin;
            worst = std::max(worst, spent);
            total += spent;
            ++updates;
        }
        // The benchmark library expects seconds, while threadCpuMs counts milliseconds.
        state.SetIterationTime(total / 1000);
    }
    state.counters["ms_per_update"] = total / updates;
    state.counters["worst_ms"] = worst;
    if (view.programBus()->selected() != rig.controller->state().source(0, 0))
        state.SkipWithError("the bus fell behind the reports");
}
BENCHMARK(busUpdatesAt60Hz)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchSmoke::times(1));

// Building and showing the whole panel with every card.
void panelFirstShow(benchmark::State &state)
{
    Rig rig;
    for (auto _ : state) {
        const double begin = BenchTarget::threadCpuMs();
        ATEMView view(*rig.controller);
        view.resize(1600, 1000);
        view.show();
        QApplication::processEvents();
        // The time is taken before the view leaves scope, so tearing the panel down is not
        // counted.
        state.SetIterationTime((BenchTarget::threadCpuMs() - begin) / 1000);
    }
}
BENCHMARK(panelFirstShow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchSmoke::times(20));

// The lever's reported position during an auto: one merged setting change and its redraw.
void settingChange(benchmark::State &state)
{
    Rig rig;
    ATEMView view(*rig.controller);
    view.resize(1600, 1000);
    view.show();
    rig.settle(0);
    int position = 0;
    for (auto _ : state) {
        // Stays within 0 to 9998 and differs from the previous value each time, so there is always
        // a change to draw: 97, 194, up to 9991, then 10088 % 9999 = 89.
        position = (position + 97) % 9999;
        BenchSwitcher::current->report(DriverEvent::ConfigurationChanged{
            {{QStringLiteral("transition.position"), QString::number(position)},
             {QStringLiteral("transition.active"), QStringLiteral("true")}}});
        QApplication::processEvents();
        // Stops just short of the merge, which falls due in the 2 ms advanced below (99 + 2 =
        // 101). Handing over the report thus stays outside the measured time.
        rig.clock.advance(99);
        const double begin = BenchTarget::threadCpuMs();
        rig.clock.advance(2); // the controller merges the buffered change now
        QApplication::processEvents();
        QApplication::processEvents();
        state.SetIterationTime((BenchTarget::threadCpuMs() - begin) / 1000);
    }
    if (view.transition()->tBar()->slider()->value() != position)
        state.SkipWithError("the bar did not follow");
}
BENCHMARK(settingChange)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(BenchSmoke::times(500));

// The T-bar dragged at 240 moves a second for 2 s, through the real driver to the loopback
// switcher: CPU per move, every position on the wire in order, the last one's delay.
void tBarDrag(benchmark::State &state)
{
    FakeClock clock;
    Clock::install(&clock);
    DriverRegistry::registerAll();
    for (auto _ : state) {
        // Declared before the controller and the view, so the loopback switcher outlives both at
        // the end of the iteration.
        ATEMSwitcherFixture device;
        device.dump = ATEMSwitcherFixture::standardDump();
        RouterConnection record;
        record.vendor = RouterVendor::blackmagicATEM;
        record.host = QStringLiteral("127.0.0.1");
        record.port = device.port();
        RouterController controller(record, nullptr, nullptr, nullptr);
        controller.connect();
        // The sockets need real event loop turns while timers on Clock need fake time, so each
        // turn gives both. The cap of 2000 turns, 10 s of fake time, keeps a failed connection
        // from hanging the run.
        for (int spins = 0; !controller.isConnected() && spins < 2000; ++spins) {
            QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
            clock.advance(5);
        }
        ATEMView view(controller);
        view.show();
        QSlider *bar = view.transition()->tBar()->slider();
        // Marks the slider as held, so the value changes below count as a drag until it is
        // released.
        bar->setSliderDown(true);
        double cpu = 0;
        constexpr int moves = 480;
        for (int i = 1; i <= moves; ++i) {
            const double begin = BenchTarget::threadCpuMs();
            // Positions rise by 20 or 21 a move: 20 at i = 1, 4999 at i = 240, 9999 at i = 480. No
            // two are equal, which matters because QSlider signals nothing when its value is
            // unchanged.
            bar->setValue(i * 9999 / moves);
            cpu += BenchTarget::threadCpuMs() - begin;
            clock.advance(1000 / 240);
            QApplication::processEvents();
        }
        // Real time, not the fake clock, since the datagrams cross a real socket. It starts just
        // before the release and so shows how far the wire trails the end of the drag.
        QElapsedTimer wire;
        wire.start();
        bar->setSliderDown(false);
        // Rebuilds the list from everything the device has received at each call. Retransmissions
        // are skipped, or a position sent twice would look like an extra one. The value is
        // big-endian in bytes 2 and 3: 0x13 and 0x87 give 4999. The quint8 casts keep a byte such
        // as 0x87 from turning negative.
        const auto positions = [&] {
            QList<int> seen;
            for (const auto &datagram : device.receivedWith(QStringLiteral("CTPs"))) {
                if (datagram.has(ATEMPacket::Flags::retransmission))
                    continue;
                for (const auto &block : datagram.blocks)
                    seen << ((quint8(block.body[2]) << 8) | quint8(block.body[3]));
            }
            return seen;
        };
        // Ends once all 480 positions have arrived or after 2 s, so a lost one leads to the error
        // below instead of an endless wait.
        while (positions().size() < moves && wire.elapsed() < 2000)
            QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        const qint64 lastMs = wire.elapsed();
        QList<int> expected;
        // Must use the same formula as the drag loop; comparing whole lists catches missing,
        // repeated and reordered positions alike.
        for (int i = 1; i <= moves; ++i)
            expected << i * 9999 / moves;
        if (positions() != expected)
            state.SkipWithError("the wire lost or reordered positions");
        state.counters["us_per_move"] = cpu * 1000 / moves;
        state.counters["last_on_wire_ms"] = double(lastMs);
        state.SetIterationTime(cpu / 1000);
        controller.disconnect();
    }
    Clock::install(nullptr);
}
BENCHMARK(tBarDrag)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchSmoke::times(1));

// The multiviewer sheet of four multiviewers of 16 windows and 120 sources: opening it, and one
// window report.
void multiViewSheet(benchmark::State &state)
{
    Rig rig;
    QTemporaryDir folder;
    MultiViewPresetStore store(folder.filePath(QStringLiteral("a.json")),
                               folder.filePath(QStringLiteral("b.json")));
    // Argument 0 times opening a new sheet in each iteration; argument 1 times one window report
    // on a sheet that stays open.
    const bool opening = state.range(0) == 0;
    std::unique_ptr<ATEMMultiViewSheet> kept;
    // Built only for the report case, so that no second sheet is open while opening is timed.
    if (!opening) {
        kept = std::make_unique<ATEMMultiViewSheet>(*rig.controller, store);
        kept->show();
        rig.settle(0);
    }
    int source = 1;
    for (auto _ : state) {
        if (opening) {
            const double begin = BenchTarget::threadCpuMs();
            ATEMMultiViewSheet sheet(*rig.controller, store);
            sheet.show();
            QApplication::processEvents();
            state.SetIterationTime((BenchTarget::threadCpuMs() - begin) / 1000);
            // Leaving the block destroys the sheet after its time was recorded.
            continue;
        }
        // Cycles through 1 to 120, starting at 2 and going from 120 back to 1, so each report
        // names a different source from the one before.
        source = source % 120 + 1;
        BenchSwitcher::current->report(DriverEvent::ConfigurationChanged{
            {{ATEMConfig::multiViewWindow(0, 5), QString::number(source)}}});
        QApplication::processEvents();
        // Same split as in settingChange: the report waits untimed, and the merge and redraw fall
        // in the timed part.
        rig.clock.advance(99);
        const double begin = BenchTarget::threadCpuMs();
        rig.clock.advance(2);
        QApplication::processEvents();
        QApplication::processEvents();
        state.SetIterationTime((BenchTarget::threadCpuMs() - begin) / 1000);
    }
}
BENCHMARK(multiViewSheet)
    ->ArgName("report")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(20));

} // namespace
