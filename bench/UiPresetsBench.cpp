// The preset, panel and label views on a large simulated router: main-thread CPU, offscreen.
#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/Json.h"
#include "drivers/DriverRegistry.h"
#include "groups/LabelStore.h"
#include "groups/PanelStore.h"
#include "groups/SalvoFileWriter.h"
#include "groups/SalvoStore.h"
#include "support/FakeClock.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/presets/LabelBufferModel.h"
#include "ui/presets/LabelsEditor.h"
#include "ui/presets/PanelEditor.h"
#include "ui/presets/SalvoFireConfirmation.h"
#include "ui/presets/SalvoSheet.h"
#include "ui/presets/ScopeBar.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace {

// A connected simulated router with real stores and `presets` full-router presets, each of
// one level's routes over every destination.
struct BigRouter {
    BigRouter(int ports, int presets)
    {
        DesignFonts::load();
        SymbolIcon::installTheme();
        DriverRegistry::registerAll();
        // The fake clock goes in before the presets are written, because writePresets stamps each
        // one with Clock::now(), and it stays in until the destructor.
        Clock::install(&clock);
        const QDir dir(folder.path());
        RouterConnection record;
        record.vendor = RouterVendor::simulator;
        record.simSourceCount = ports;
        record.simDestinationCount = ports;
        // The presets are written as one file that the store reads, rather than added one at a
        // time: each addition saves the whole store, and a hundred saves of a growing file spend
        // seconds on the disk before anything is measured.
        writePresets(dir.filePath(QStringLiteral("salvos.json")), record.id, ports, presets);
        labels = std::make_unique<LabelStore>(dir.filePath(QStringLiteral("labels.json")));
        salvos = std::make_unique<SalvoStore>(dir.filePath(QStringLiteral("salvos.json")));
        panels = std::make_unique<PanelStore>(dir.filePath(QStringLiteral("panels.json")));
        controller = std::make_unique<RouterController>(record, labels.get(), salvos.get(), panels.get());
        controller->connect();
        // Events run on both sides of the 400 ms step: first what connect() queued, then what the
        // advanced time has made due.
        QApplication::processEvents();
        clock.advance(400);
        QApplication::processEvents();
        // Saving reads the store again, which brings the presets added above.
        controller->saveSalvo(QStringLiteral("Preset 1"), std::nullopt);
        QApplication::processEvents();
    }
    // Preset p sends source (d + p) % ports to destination d, so no two presets have the same
    // routes while there are fewer presets than ports. With 4096 ports, "Preset 1" (p = 0) is
    // straight through, and "Preset 2" puts source 0 on destination 4095. Zero presets still
    // writes an entry for the device, with an empty list.
    static void writePresets(const QString &path, const QUuid &device, int ports, int presets)
    {
        QList<Salvo> list;
        for (int p = 0; p < presets; ++p) {
            QList<Route> routes;
            routes.reserve(ports);
            for (int d = 0; d < ports; ++d)
                routes.append(Route{0, d, (d + p) % ports});
            list.append(Salvo{QUuid::createUuid(), QStringLiteral("Preset %1").arg(p + 1), routes,
                              Clock::now(), std::nullopt});
        }
        QFile file(path);
        // A failure to open or write ends the process here, before a benchmark can report times
        // for a store without its presets.
        if (!file.open(QIODevice::WriteOnly) ||
            !SalvoFileWriter::write({{Json::uuidText(device), list}}, file))
            std::abort();
    }
    // The controller goes first, while the stores it was given as raw pointers and the fake clock
    // still exist. The clock is then uninstalled before the member it points to is destroyed.
    ~BigRouter()
    {
        controller.reset();
        Clock::install(nullptr);
    }

    // Declared first and so destroyed last: the stores' files stay on disk for as long as the
    // stores live.
    QTemporaryDir folder;
    FakeClock clock;
    std::unique_ptr<LabelStore> labels;
    std::unique_ptr<SalvoStore> salvos;
    std::unique_ptr<PanelStore> panels;
    std::unique_ptr<RouterController> controller;
};

// A burst of route echoes ends in one `changed`: the rail diffs each chip once and repaints.
void railEchoBurst(benchmark::State &state)
{
    BigRouter router(4096, 50);
    QWidget window;
    // The bar is a child of a window on the stack, so it must be declared after it. It is then
    // destroyed first and leaves its parent, which would otherwise delete it a second time.
    ScopeBar bar(*router.controller, {}, &window);
    window.resize(1400, 60);
    window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        // The signal is sent by hand with no route changed, so each pass compares the same
        // routing.
        Q_EMIT router.controller->changed();
        // repaint() paints before it returns, while update() would leave the painting to an event
        // loop that this loop never turns.
        bar.repaint();
    }
}
BENCHMARK(railEchoBurst)->Unit(benchmark::kMillisecond);

void presetSheetOpen(benchmark::State &state)
{
    BigRouter router(4096, 100);
    QWidget window;
    window.resize(1200, 800);
    window.show();
    for (auto _ : state) {
        // Made on the heap so that its deletion can fall in the paused stretch; a sheet on the
        // stack would add its destruction to the time for opening.
        auto *sheet = new SalvoSheet(*router.controller, &window);
        sheet->show();
        sheet->repaint();
        state.PauseTiming();
        delete sheet;
        state.ResumeTiming();
    }
}
BENCHMARK(presetSheetOpen)->Unit(benchmark::kMillisecond);

// Only the rows on screen are diffed when the routing changes.
void presetSheetEchoBurst(benchmark::State &state)
{
    BigRouter router(4096, 100);
    QWidget window;
    window.resize(1200, 800);
    window.show();
    SalvoSheet sheet(*router.controller, &window);
    sheet.show();
    QApplication::processEvents();
    for (auto _ : state) {
        Q_EMIT router.controller->changed();
        // An item view draws its rows on its viewport, so that is the widget to repaint.
        sheet.list()->viewport()->repaint();
    }
}
BENCHMARK(presetSheetEchoBurst)->Unit(benchmark::kMillisecond);

void fireConfirmationRebuild(benchmark::State &state)
{
    BigRouter router(4096, 1);
    QWidget window;
    window.show();
    SalvoFireConfirmation fire(*router.controller, &window);
    // Needs at least one preset in the list, which is why this router is built with one rather
    // than none.
    fire.setFiring(router.controller->salvos()[0]);
    QApplication::processEvents();
    // Nothing is painted and no events are processed in this loop: the time is that of the work
    // done directly inside the signal.
    for (auto _ : state)
        Q_EMIT router.controller->changed();
}
BENCHMARK(fireConfirmationRebuild)->Unit(benchmark::kMicrosecond);

void labelEditorOpen(benchmark::State &state)
{
    BigRouter router(4096, 0);
    QWidget window;
    window.resize(1200, 800);
    window.show();
    for (auto _ : state) {
        // Timed as the preset sheet is: construction, show and first paint count, deletion does
        // not.
        auto *editor = new LabelsEditor(*router.controller, &window);
        editor->show();
        editor->repaint();
        state.PauseTiming();
        delete editor;
        state.ResumeTiming();
    }
}
BENCHMARK(labelEditorOpen)->Unit(benchmark::kMillisecond);

void labelEditorKeystroke(benchmark::State &state)
{
    BigRouter router(4096, 0);
    QWidget window;
    window.show();
    LabelsEditor editor(*router.controller, &window);
    editor.show();
    QApplication::processEvents();
    // The index is fetched once and used for every keystroke, which relies on the model keeping
    // its rows in place while their text changes.
    const QModelIndex row = editor.sources().index(3);
    int typed = 0;
    for (auto _ : state) {
        // The counter makes every text new ("Camera 1", "Camera 2" and so on), so no pass sets a
        // name the row already has.
        editor.sources().setData(row, QStringLiteral("Camera %1").arg(++typed), Qt::EditRole);
        editor.sourceList()->viewport()->repaint();
    }
}
BENCHMARK(labelEditorKeystroke)->Unit(benchmark::kMillisecond);

void labelEditorDone500(benchmark::State &state)
{
    BigRouter router(4096, 0);
    QWidget window;
    window.show();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto *editor = new LabelsEditor(*router.controller, &window);
        // The router outlives each editor, so names applied in one pass are there in the next. The
        // round number keeps them different: row 7 gets "Cam 7.1", then "Cam 7.2".
        ++round;
        for (int i = 0; i < 500; ++i)
            editor->sources().setData(editor->sources().index(i),
                                      QStringLiteral("Cam %1.%2").arg(i).arg(round), Qt::EditRole);
        state.ResumeTiming();
        // The only timed step: making the editor, typing the 500 names and deleting it all happen
        // while the timer is paused.
        editor->applyAll();
        state.PauseTiming();
        delete editor;
        // Delivers what applying the names queued, so that it does not run inside the next pass's
        // timed step.
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(labelEditorDone500)->Unit(benchmark::kMillisecond);

void labelCsvImport50k(benchmark::State &state)
{
    BigRouter router(4096, 0);
    QWidget window;
    window.show();
    LabelsEditor editor(*router.controller, &window);
    const QString path = router.folder.filePath(QStringLiteral("names.csv"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    for (int i = 1; i <= 50'000; ++i)
        file.write(QStringLiteral("%1,Source %1,Destination %1\n").arg(i).toUtf8());
    // Closing flushes the buffered lines; the import opens the file by its path and could
    // otherwise find it cut short.
    file.close();
    for (auto _ : state)
        editor.importFile(path);
}
BENCHMARK(labelCsvImport50k)->Unit(benchmark::kMillisecond);

void panelEditorFilterAllNone(benchmark::State &state)
{
    BigRouter router(4096, 0);
    QWidget window;
    window.show();
    PanelEditor editor(*router.controller, router.controller->newPanelDraft(), true, &window);
    editor.show();
    QApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        // Three actions take turns, so the reported time is an average over filtering, adding and
        // removing, not the cost of one of them.
        switch (step++ % 3) {
        case 0:
            // step has already been incremented by the switch. The first search sees 1 and looks
            // for "1", the next comes at 3, sees 4 and looks for "12", so the two texts alternate
            // and the filter changes each time.
            editor.setSearch(step % 2 ? QStringLiteral("1") : QStringLiteral("12"));
            break;
        case 1:
            editor.addAll(PortKind::source);
            break;
        default:
            editor.removeShown(PortKind::source);
            break;
        }
    }
}
BENCHMARK(panelEditorFilterAllNone)->Unit(benchmark::kMillisecond);

} // namespace
