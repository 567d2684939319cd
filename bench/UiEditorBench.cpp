// The device editor's main-thread cost, offscreen raster: opening it, a keystroke, and the
// stand-in address suggestion.
#include "core/Clock.h"
#include "core/NetworkInterface.h"
#include "registry/ConnectionStore.h"
#include "registry/EditorTarget.h"
#include "support/FakeClock.h"
#include "support/MemorySecretStore.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/editor/FormSection.h"
#include "ui/editor/RouterEditor.h"
#include "ui/editor/RouterEditorModel.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <memory>

namespace {

// A registry of 500 saved devices in a private folder, on fake time, with an in-memory keyring.
struct Registry {
    Registry()
    {
        DesignFonts::load();
        SymbolIcon::installTheme();
        Clock::install(&clock);
        SecretStore::install(&secrets);
        QFile list(folder.filePath(QStringLiteral("connections.json")));
        list.open(QIODevice::WriteOnly);
        list.write("[]");
        list.close();
        store = std::make_unique<ConnectionStore>(folder.path());
        QList<RouterConnection> saved;
        for (int i = 0; i < 500; ++i) {
            RouterConnection entry;
            entry.name = QStringLiteral("Device %1").arg(i);
            entry.vendor = i % 2 ? RouterVendor::blackmagicVideohub : RouterVendor::blackmagicHyperDeck;
            entry.host = QStringLiteral("10.0.%1.%2").arg(i / 200).arg(i % 200 + 1);
            entry.port = i % 2 ? 9990 : 9993;
            saved.append(entry);
        }
        store->setConnections(saved);
    }
    ~Registry()
    {
        store.reset();
        SecretStore::install(nullptr);
        Clock::install(nullptr);
    }

    QTemporaryDir folder;
    FakeClock clock;
    MemorySecretStore secrets;
    std::unique_ptr<ConnectionStore> store;
};

RouterConnection sonyPanel()
{
    RouterConnection panel;
    panel.name = QStringLiteral("RM-IP 01");
    panel.vendor = RouterVendor::sonyController;
    panel.host = QStringLiteral("10.9.0.40");
    panel.port = 52380;
    for (int camera = 1; camera <= 32; ++camera)
        panel.sonyProxyRoutes.append(
            SonyProxyRoute{.camera = camera,
                           .listenHost = QStringLiteral("10.9.0.%1").arg(100 + camera),
                           .listenPort = 52381,
                           .cameraHost = QStringLiteral("10.9.1.%1").arg(camera),
                           .cameraPort = 52381});
    return panel;
}

// Model, sections, layout and first paint of a Sony panel's editor with 32 stand-ins.
void openSonyPanelEditor(benchmark::State &state)
{
    Registry registry;
    const EditorTarget target{EditorTarget::Existing{sonyPanel()}};
    for (auto _ : state) {
        auto editor =
            std::make_unique<RouterEditor>(RouterEditorModel::forTarget(*registry.store, target, nullptr));
        editor->resize(460, 700);
        editor->show();
        editor->repaint();
        // Closing is not part of opening.
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(openSonyPanelEditor)->Unit(benchmark::kMillisecond);

// One keystroke in the address field: rules, duplicates over 500 devices, the form's update and
// the repaint of what changed, as one turn of the event loop does it.
void keystrokeInAddress(benchmark::State &state)
{
    Registry registry;
    RouterEditor editor(RouterEditorModel::forTarget(
        *registry.store, EditorTarget{EditorTarget::New{RouterVendor::blackmagicVideohub}}, nullptr));
    editor.resize(460, 700);
    editor.show();
    QApplication::processEvents();
    const QString typed = QStringLiteral("10.0.1.123");
    int at = 0;
    for (auto _ : state) {
        at = at % typed.size() + 1;
        editor.model()->setHost(typed.left(at));
        editor.refreshNow();
        QApplication::processEvents();
    }
}
BENCHMARK(keystrokeInAddress)->Unit(benchmark::kMillisecond);

// The same for the name field.
void keystrokeInName(benchmark::State &state)
{
    Registry registry;
    RouterEditor editor(RouterEditorModel::forTarget(
        *registry.store, EditorTarget{EditorTarget::New{RouterVendor::blackmagicVideohub}}, nullptr));
    editor.model()->setHost(QStringLiteral("10.0.1.1"));
    editor.resize(460, 700);
    editor.show();
    QApplication::processEvents();
    const QString typed = QStringLiteral("Studio router A");
    int at = 0;
    for (auto _ : state) {
        at = at % typed.size() + 1;
        editor.model()->setName(typed.left(at));
        editor.refreshNow();
        QApplication::processEvents();
    }
}
BENCHMARK(keystrokeInName)->Unit(benchmark::kMillisecond);

// The panel's controller reports a change: the 32 stand-in rows and their checklists are brought up
// to date in place and the section repainted.
void standInChecklistUpdate(benchmark::State &state)
{
    Registry registry;
    const RouterConnection panel = sonyPanel();
    registry.store->add(panel);
    RouterEditor editor(
        RouterEditorModel::forTarget(*registry.store, EditorTarget{EditorTarget::Existing{panel}}, nullptr));
    editor.resize(460, 700);
    editor.show();
    QApplication::processEvents();
    QWidget *standIns = editor.sections().at(editor.sections().size() - 2);
    for (auto _ : state) {
        editor.refreshNow();
        standIns->repaint();
    }
}
BENCHMARK(standInChecklistUpdate)->Unit(benchmark::kMillisecond);

// A free stand-in address on a /16 that already holds 2,000 addresses.
void suggestionOnASixteen(benchmark::State &state)
{
    const NetworkInterface on{.name = QStringLiteral("eth0"),
                              .address = QStringLiteral("10.20.0.2"),
                              .netmask = QStringLiteral("255.255.0.0")};
    QSet<QString> avoiding;
    for (int i = 0; i < 2000; ++i)
        avoiding.insert(NetworkInterface::dotted((10u << 24) | (20u << 16) | quint32(201 + i)));
    for (auto _ : state)
        benchmark::DoNotOptimize(NetworkInterface::candidateAddress(on, avoiding, 201));
}
BENCHMARK(suggestionOnASixteen)->Unit(benchmark::kMicrosecond);

} // namespace
