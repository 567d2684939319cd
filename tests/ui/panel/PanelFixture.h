#pragma once

#include "control/RouterController.h"
#include "core/Clock.h"
#include "drivers/DriverRegistry.h"
#include "groups/PanelStore.h"
#include "support/FakeClock.h"
#include "ui/design/Font.h"
#include "ui/design/Prefs.h"
#include "ui/design/SymbolIcon.h"

#include <QApplication>

#include <memory>

// Fonts, symbols and drivers, once per test program.
inline void preparePanelTests()
{
    static const bool ready = [] {
        DesignFonts::load();
        SymbolIcon::installTheme();
        DriverRegistry::registerAll();
        return true;
    }();
    Q_UNUSED(ready);
}

// A simulated router of the given size through a real RouterController, on fake time, connected.
class SimulatedRouter {
public:
    // `connect` false: the controller is left disconnected. `panels`: the store of virtual panels.
    SimulatedRouter(int sources, int destinations, bool connect = true, PanelStore *panels = nullptr)
    {
        preparePanelTests();
        Clock::install(&clock);
        record.vendor = RouterVendor::simulator;
        record.name = QStringLiteral("Studio Router");
        record.simSourceCount = sources;
        record.simDestinationCount = destinations;
        controller = std::make_unique<RouterController>(record, nullptr, nullptr, panels);
        if (!connect)
            return;
        controller->connect();
        settle();
    }

    ~SimulatedRouter()
    {
        controller.reset();
        Clock::install(nullptr);
    }

    // Lets the simulator answer (its start-up and echo delays) and the views hear of it.
    void settle(qint64 ms = 400)
    {
        QApplication::processEvents();
        clock.advance(ms);
        QApplication::processEvents();
        QApplication::processEvents();
    }

    FakeClock clock;
    RouterConnection record;
    std::unique_ptr<RouterController> controller;
};

// Restores the preferences a test changes.
struct PrefsGuard {
    ~PrefsGuard()
    {
        Prefs::shared().remove(QStringLiteral("matrixCellSize"));
        Prefs::shared().remove(QStringLiteral("showSignalStatus"));
    }
};
