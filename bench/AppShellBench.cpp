// The shell's speed targets: start-up to the first painted window with 500 saved devices
// (≤ 250 ms), an activity-sheet refresh over 1000 entries (≤ 5 ms) and one refresh per burst of
// notes, and the Undo and Redo items recomputed (≤ 20 µs). Each is judged against a floor measured
// in turn with it: Qt's reader over the same device list and a plain list of its 500 rows made and
// painted in a window of the same size; a plain list of 1000 rows given new texts and repainted;
// two plain menu items given their names and states.
#include "app/AppMenus.h"
#include "app/MainWindow.h"
#include "app/Updater.h"
#include "app/VantrelApp.h"
#include "core/Preferences.h"
#include "core/UndoManager.h"
#include "registry/ConnectionStore.h"
#include "routelog/ActivityLog.h"
#include "support/BenchFloor.h"
#include "support/BenchSmoke.h"
#include "support/BenchTarget.h"
#include "support/Floors.h"
#include "support/MemorySecretStore.h"
#include "support/UiFloors.h"
#include "ui/design/SymbolIcon.h"
#include "ui/sheets/ActivityLogSheet.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QListView>
#include <QTemporaryDir>

#include <optional>

namespace {
class IdleUpdater : public Updater {
public:
    bool automaticallyChecks() const override { return false; }
    void setAutomaticallyChecks(bool) override { }
    void setCheckInterval(qint64) override { }
    bool canCheckForUpdates() const override { return true; }
    bool updateInProgress() const override { return false; }
    std::optional<QDateTime> lastCheckDate() const override { return std::nullopt; }
    void checkForUpdates() override { }
    void checkForUpdatesInBackground() override { }
};

// A store folder holding `count` saved routers that are never connected.
void seedDevices(const QString &folder, int count)
{
    ConnectionStore store(folder);
    QList<RouterConnection> records;
    for (int index = 0; index < count; ++index) {
        RouterConnection entry;
        entry.name = QStringLiteral("Router %1").arg(index);
        entry.vendor = RouterVendor::blackmagicVideohub;
        entry.host = QStringLiteral("10.1.%1.%2").arg(index / 200).arg(index % 200 + 1);
        entry.port = 9990;
        records.append(entry);
    }
    store.setConnections(records);
    (void)store.save();
}
} // namespace

static void StartUpToFirstPaintedWindow500Devices(benchmark::State &state)
{
    MemorySecretStore secrets;
    SecretStore::install(&secrets);
    SymbolIcon::installTheme();
    Preferences::settings()->setValue(QStringLiteral("autoConnectOnLaunch"), false);
    QTemporaryDir folder;
    seedDevices(folder.path(), 500);
    QFile file(folder.filePath(QStringLiteral("connections.json")));
    file.open(QIODevice::ReadOnly);
    const QByteArray list = file.readAll();
    QSize size;
    {
        VantrelApp app(folder.path(), std::make_unique<IdleUpdater>());
        const std::unique_ptr<MainWindow> window(app.newWindow());
        size = window->size();
    }
    BenchFloor::Turns turns;
    for (auto _ : state) {
        // The application and its window are taken down after the turn, untimed.
        std::optional<VantrelApp> app;
        MainWindow *window = nullptr;
        const double spent = turns.time(
            [&] {
                app.emplace(folder.path(), std::make_unique<IdleUpdater>());
                window = app->newWindow();
                window->show();
                window->repaint();
                benchmark::DoNotOptimize(window->grab());
            },
            [&] {
                Floors::readJson(list);
                UiFloors::List plain(size, 500);
            });
        state.SetIterationTime(spent / 1e3);
        delete window;
        app.reset();
        QCoreApplication::processEvents();
    }
    SecretStore::install(nullptr);
    // 250 ms where the plain reading and list takes 6.87 ms here.
    BenchFloor::atMost(state, turns, 250, 6.87);
}
BENCHMARK(StartUpToFirstPaintedWindow500Devices)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(15));

static void ActivitySheetRefresh1000Entries(benchmark::State &state)
{
    QTemporaryDir folder;
    ActivityLog log(folder.filePath(QStringLiteral("activity.jsonl")), false);
    for (int index = 0; index < 1000; ++index)
        log.note(index % 3 ? ActivityLogEntry::Kind::clipFailed : ActivityLogEntry::Kind::erase,
                 QStringLiteral("Deck A"), QStringLiteral("10.0.0.2"),
                 QStringLiteral("Clip%1.mov").arg(index), ActivityLogEntry::Phase::streaming,
                 QStringLiteral("The clip did not land."), QStringLiteral("550 aborted"));
    ActivityLogSheet sheet(log);
    sheet.resize(660, 600);
    sheet.show();
    UiFloors::List plain(sheet.list()->size(), 1000);
    int round = 0;
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const double spent = turns.time(
            [&] {
                sheet.refresh();
                sheet.list()->repaint();
            },
            [&] { plain.refill(++round); });
        state.SetIterationTime(spent / 1e3);
    }
    // 5 ms where the plain list takes 0.78 ms here.
    BenchFloor::atMost(state, turns, 5, 0.78);
}
BENCHMARK(ActivitySheetRefresh1000Entries)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(300));

// Fifty notes in one turn of the event loop, then the turn ends: the sheet refreshes once.
static void ActivitySheetBurstOf50Notes(benchmark::State &state)
{
    QTemporaryDir folder;
    ActivityLog log(folder.filePath(QStringLiteral("activity.jsonl")), true);
    ActivityLogSheet sheet(log);
    sheet.resize(660, 600);
    sheet.show();
    const int before = sheet.refreshCount();
    int bursts = 0;
    for (auto _ : state) {
        for (int index = 0; index < 50; ++index)
            log.note(ActivityLogEntry::Kind::deckProblem, QStringLiteral("Deck A"),
                     QStringLiteral("10.0.0.2"), {}, std::nullopt, QStringLiteral("Busy %1").arg(index), {});
        // The notes' announcements, then the one refresh they asked for.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        ++bursts;
    }
    state.counters["refreshesPerBurst"] = double(sheet.refreshCount() - before) / qMax(1, bursts);
}
BENCHMARK(ActivitySheetBurstOf50Notes)->Unit(benchmark::kMillisecond);

static void UndoRedoItemsRecomputed(benchmark::State &state)
{
    MemorySecretStore secrets;
    SecretStore::install(&secrets);
    QTemporaryDir folder;
    seedDevices(folder.path(), 50);
    VantrelApp app(folder.path(), std::make_unique<IdleUpdater>());
    MainWindow *window = app.newWindow();
    window->pointUndoHere();
    window->undoManager().registerUndo([] {});
    window->undoManager().setActionName(QStringLiteral("Rename Device"));
    app.store().setSelection(SidebarSelection::device(app.store().connections().at(10).id));
    QAction undo;
    QAction redo;
    int round = 0;
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const double spent = turns.timeBatch(
            50, [&] { window->menus().refreshNow(); },
            [&] {
                ++round;
                undo.setText(QStringLiteral("Undo Rename Device %1").arg(round));
                undo.setEnabled(round % 2);
                redo.setText(QStringLiteral("Redo %1").arg(round));
                redo.setEnabled(!(round % 2));
            });
        state.SetIterationTime(spent / 1e3);
    }
    // 20 µs where the plain items takes 1.86 µs here.
    BenchFloor::atMost(state, turns, 0.02, 0.00186);
    delete window;
    SecretStore::install(nullptr);
}
BENCHMARK(UndoRedoItemsRecomputed)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(BenchSmoke::times(300));
