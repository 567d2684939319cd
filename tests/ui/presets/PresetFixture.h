/*
 * Gives a test a working RouterController on a simulated router, with time that moves only when
 * told to. The constructor sets up fonts, theme and drivers, installs the fake clock, opens the
 * stores in a temporary folder and, unless told otherwise, connects. A test then acts through the
 * controller and calls settle, so that events are handled before it looks at a view. The installed
 * clock is shared by the whole process, so keep one fixture alive at a time.
 */
#pragma once

#include "control/RouterController.h"
#include "core/Clock.h"
#include "drivers/DriverRegistry.h"
#include "groups/LabelStore.h"
#include "groups/PanelStore.h"
#include "groups/SalvoStore.h"
#include "support/FakeClock.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTemporaryDir>

#include <memory>

// A simulated router through a real RouterController on fake time, with real label, salvo and
// panel stores in a temporary folder.
class PresetRouter {
public:
    PresetRouter(int sources = 8, int destinations = 8, bool connect = true)
    {
        // A static local, so this setup runs once per process, with the first fixture built.
        static const bool ready = [] {
            DesignFonts::load();
            SymbolIcon::installTheme();
            DriverRegistry::registerAll();
            return true;
        }();
        Q_UNUSED(ready);
        // Installed before the stores and controller exist, so that they never start on another
        // clock.
        Clock::install(&clock);
        const QDir dir(folder.path());
        labels = std::make_unique<LabelStore>(dir.filePath(QStringLiteral("labels.json")));
        salvos = std::make_unique<SalvoStore>(dir.filePath(QStringLiteral("salvos.json")));
        panels = std::make_unique<PanelStore>(dir.filePath(QStringLiteral("panels.json")));
        record.vendor = RouterVendor::simulator;
        record.name = QStringLiteral("Studio Router");
        record.simSourceCount = sources;
        record.simDestinationCount = destinations;
        // The controller gets plain pointers; the fixture keeps ownership of the stores.
        controller = std::make_unique<RouterController>(record, labels.get(), salvos.get(), panels.get());
        if (connect) {
            controller->connect();
            settle();
        }
    }

    ~PresetRouter()
    {
        // The controller goes first, while its stores and the clock still exist, and the clock is
        // uninstalled before the member is destroyed.
        controller.reset();
        Clock::install(nullptr);
    }

    // Lets the simulator answer and the views hear of it.
    void settle(qint64 ms = 400)
    {
        // Events run before time moves and twice after it, since handling one event can post
        // another. With 0 only the events run.
        QApplication::processEvents();
        clock.advance(ms);
        QApplication::processEvents();
        QApplication::processEvents();
    }

    RouterController &operator*() { return *controller; }
    RouterController *operator->() { return controller.get(); }

    // A panel of the given destinations (and the same sources), saved.
    SubPanel addPanel(const QString &name, const QList<int> &destinations)
    {
        SubPanel panel = controller->newPanelDraft();
        panel.name = name;
        panel.sourceIndices = destinations;
        panel.destinationIndices = destinations;
        controller->savePanel(panel);
        settle(0);
        return panel;
    }

    QTemporaryDir folder;
    FakeClock clock;
    RouterConnection record;
    std::unique_ptr<LabelStore> labels;
    std::unique_ptr<SalvoStore> salvos;
    std::unique_ptr<PanelStore> panels;
    std::unique_ptr<RouterController> controller;
};

// The window-modal dialog open on `window`, if any.
inline QDialog *openDialog(QWidget *window)
{
    // Closed dialogs can still be children of the window, hence the visibility test.
    for (QDialog *dialog : window->findChildren<QDialog *>()) {
        if (dialog->isVisible())
            return dialog;
    }
    return nullptr;
}
