// The compact routing layout on the main thread, offscreen raster, 4096 ports a side: first
// show, a filter keystroke, a scroll step, a burst of route echoes, the source sheet's opening
// and the take dock's recompute.
#include "control/RouterController.h"
#include "control/ScriptedDriver.h"
#include "core/Clock.h"
#include "core/DriverFactory.h"
#include "drivers/DriverRegistry.h"
#include "support/FakeClock.h"
#include "ui/compact/PhonePortFilterField.h"
#include "ui/compact/PhonePortList.h"
#include "ui/compact/PhoneRoutingView.h"
#include "ui/compact/PhoneSourceSheet.h"
#include "ui/compact/PhoneTakeDock.h"
#include "ui/design/EnvScope.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>

#include <memory>

namespace {

constexpr int ports = 4096;

// A 4096 × 4096 router on one level through a real controller whose driver the bench scripts.
class Router {
public:
    Router()
    {
        // A static initialiser runs once per process, so later Routers in the same run skip the
        // fonts, the theme and this registration.
        static const bool ready = [] {
            DesignFonts::load();
            SymbolIcon::installTheme();
            DriverRegistry::registerAll();
            return true;
        }();
        Q_UNUSED(ready);
        Clock::install(&clock);
        record.vendor = RouterVendor::blackmagicVideohub;
        record.name = QStringLiteral("Hub");
        record.host = QStringLiteral("192.0.2.10");
        record.port = 9990;
        type = DriverFactory::driverType(record);
        // Takes over the record's driver type, so the controller gets a ScriptedDriver instead of
        // the vendor's own. The controller's side owns the driver; the raw pointer kept here is
        // null until the factory has run, and is what the benches speak through.
        DriverFactory::registerDriver(type, [this](const RouterConnection &) {
            auto made = std::make_unique<ScriptedDriver>();
            driver = made.get();
            return made;
        });
        controller = std::make_unique<RouterController>(record, nullptr, nullptr, nullptr);
        controller->connect();
        RouterState state;
        state.levels = {RouterLevel{0, QStringLiteral("Video"), LevelKind::video}};
        // Port numbers start at 0 and labels at 1, so source 0 is CAM 1. Every destination starts
        // on the source of its own number.
        for (int i = 0; i < ports; ++i) {
            state.sources.append(
                Port{i, PortKind::source, QStringLiteral("CAM %1").arg(i + 1), std::nullopt});
            state.destinations.append(
                Port{i, PortKind::destination, QStringLiteral("MON %1").arg(i + 1), std::nullopt});
            state.routing.set(0, i, i);
        }
        driver->say(DriverEvent::Connected{state});
        QApplication::processEvents();
        window.resize(390, 844);
        EnvScope::publish(&window, EnvKey::vtPhoneLayout, true);
        window.show();
        QApplication::processEvents();
    }

    ~Router()
    {
        EnvScope::withdraw(&window, EnvKey::vtPhoneLayout);
        controller.reset();
        // The registered factory captures this, so the ordinary drivers are registered again
        // before the Router is gone.
        DriverRegistry::registerAll();
        Clock::install(nullptr);
    }

    FakeClock clock;
    RouterConnection record;
    DriverFactory::DriverType type;
    ScriptedDriver *driver = nullptr;
    std::unique_ptr<RouterController> controller;
    QWidget window;
};

PhoneRoutingView *showView(Router &router)
{
    // The window owns the view as its parent, so callers do not delete it.
    auto *view = new PhoneRoutingView(*router.controller, &router.window);
    view->resize(router.window.size());
    view->show();
    QApplication::processEvents();
    return view;
}

void compactFirstShow4096(benchmark::State &state)
{
    Router router;
    for (auto _ : state) {
        auto *view = new PhoneRoutingView(*router.controller, &router.window);
        view->resize(router.window.size());
        view->show();
        QApplication::processEvents();
        view->list()->viewport()->repaint();
        // Each pass needs a new view, and the old one must go or the window would fill up with
        // them. Its deletion, and the events that leaves behind, stay out of the time.
        state.PauseTiming();
        delete view;
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(compactFirstShow4096)->Unit(benchmark::kMillisecond);

void compactFilterKeystroke4096(benchmark::State &state)
{
    Router router;
    PhoneRoutingView *view = showView(router);
    // Of Router's names, 1111 begin with MON 1 (1, 10 to 19, 100 to 199, 1000 to 1999) and 111
    // with MON 12. Alternating them changes the text on every pass, in turn a longer and a shorter
    // entry.
    const QStringList typed{QStringLiteral("MON 1"), QStringLiteral("MON 12")};
    int n = 0;
    for (auto _ : state) {
        view->filterField()->setText(typed[n++ % 2]);
        QApplication::processEvents(); // the list lays out
        view->list()->viewport()->repaint();
    }
}
BENCHMARK(compactFilterKeystroke4096)->Unit(benchmark::kMillisecond);

void compactScrollStep4096(benchmark::State &state)
{
    Router router;
    PhoneRoutingView *view = showView(router);
    QScrollBar *bar = view->list()->verticalScrollBar();
    const int step = bar->singleStep() * 3; // one wheel notch
    for (auto _ : state) {
        // Goes back to the top when the next step would reach the end: with a maximum of 1000 and
        // a step of 60, 900 goes to 960 and 960 to 0. That jump is timed like any other step.
        bar->setValue(bar->value() + step >= bar->maximum() ? 0 : bar->value() + step);
        view->list()->viewport()->repaint();
    }
}
BENCHMARK(compactScrollStep4096)->Unit(benchmark::kMillisecond);

// 500 crosspoints change in one turn: one update of the view, which repaints the changed rows
// that are on screen. The same burst without a view gives the controller's own share, so the
// view's update is the difference of the two.
void echoBurst(benchmark::State &state, bool withView)
{
    Router router;
    if (withView)
        showView(router);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        // Touches destinations 0, 8, 16 up to 3992, spread over the list. In round 1 destination 8
        // gets source 2, in round 2 source 3, so each echo is a real change and none repeats the
        // route already there. Sending them is untimed; what the event loop does afterwards is
        // timed.
        for (int d = 0; d < 500; ++d)
            router.driver->say(DriverEvent::RouteChanged{0, d * 8, (d + round) % ports});
        state.ResumeTiming();
        QApplication::processEvents(); // the one update
        QApplication::processEvents(); // its repaint
    }
}

void compactEchoBurst4096(benchmark::State &state)
{
    echoBurst(state, true);
}
BENCHMARK(compactEchoBurst4096)->Unit(benchmark::kMillisecond);

void compactEchoBurst4096NoView(benchmark::State &state)
{
    echoBurst(state, false);
}
BENCHMARK(compactEchoBurst4096NoView)->Unit(benchmark::kMillisecond);

void compactSourceSheetOpen4096(benchmark::State &state)
{
    Router router;
    for (auto _ : state) {
        // With the routing straight across, the source marked for 3000 is number 3000, nearly
        // three quarters of the way down, so opening includes a long scroll.
        auto *sheet = new PhoneSourceSheet(*router.controller, 3000, &router.window);
        sheet->open();
        QApplication::processEvents(); // shown
        QApplication::processEvents(); // scrolled to the marked source and repainted
        state.PauseTiming();
        delete sheet;
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(compactSourceSheetOpen4096)->Unit(benchmark::kMillisecond);

void compactDockRecompute(benchmark::State &state)
{
    Router router;
    RouterController &controller = *router.controller;
    // Mode, direction and source are set first, because assignDestination is given only a
    // destination and must find the rest in the controller. Destination 5 already has source 5, so
    // 63 of the 64 assignments differ from the current routing.
    controller.setTakeMode(TakeMode::confirm);
    controller.setDirection(RoutingDirection::sourceLed);
    controller.focusSource(5);
    for (int d = 0; d < 64; ++d)
        controller.assignDestination(d);
    QApplication::processEvents();
    PhoneTakeDock dock(controller, &router.window);
    dock.show();
    QApplication::processEvents();
    // The signal is emitted by hand with nothing changed, and no events are processed in the loop,
    // so the time covers the slots that run directly and not the repaints they ask for.
    for (auto _ : state)
        Q_EMIT controller.changed();
}
BENCHMARK(compactDockRecompute)->Unit(benchmark::kMicrosecond);

} // namespace
