// The list layout's scrolling cost on the main thread, offscreen raster.
#include "control/RouterController.h"
#include "core/Clock.h"
#include "drivers/DriverRegistry.h"
#include "support/FakeClock.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/panel/DestinationListView.h"
#include "ui/panel/ListPane.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <QScrollBar>

#include <memory>

namespace {

// Both panes of a 1024 × 1024 router scroll one page a frame, each frame repainted.
void scroll1024RowList(benchmark::State &state)
{
    DesignFonts::load();
    SymbolIcon::installTheme();
    DriverRegistry::registerAll();
    FakeClock clock;
    Clock::install(&clock);
    RouterConnection record;
    record.vendor = RouterVendor::simulator;
    record.simSourceCount = 1024;
    record.simDestinationCount = 1024;
    {
        RouterController controller(record, nullptr, nullptr, nullptr);
        controller.connect();
        QApplication::processEvents();
        clock.advance(400);
        QApplication::processEvents();
        DestinationListView view(controller);
        view.resize(1280, 900);
        view.show();
        QApplication::processEvents();
        QScrollBar *bars[] = {view.sources().list().verticalScrollBar(),
                              view.destinations().list().verticalScrollBar()};
        for (auto _ : state) {
            // A scroll repaints the lists' viewports, not the panes around them.
            for (QScrollBar *bar : bars)
                bar->setValue(
                    bar->value() + bar->pageStep() >= bar->maximum() ? 0 : bar->value() + bar->pageStep());
            view.sources().list().viewport()->repaint();
            view.destinations().list().viewport()->repaint();
        }
    }
    Clock::install(nullptr);
}
BENCHMARK(scroll1024RowList)->Unit(benchmark::kMillisecond);

} // namespace
