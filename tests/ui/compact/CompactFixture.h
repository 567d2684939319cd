#pragma once

#include "control/ScriptedDriver.h"
#include "ui/panel/PanelFixture.h"

#include "core/DriverFactory.h"
#include "drivers/DriverRegistry.h"
#include "ui/compact/CompactViews.h"
#include "ui/design/EnvScope.h"

#include <QApplication>
#include <QWidget>

#include <memory>

// The compact views in their slots, once per test program.
inline void prepareCompactTests()
{
    preparePanelTests();
    static const bool ready = [] {
        CompactViews::install();
        return true;
    }();
    Q_UNUSED(ready);
}

// A router whose state the test writes, through a real RouterController on fake time: its
// driver is scripted and reports only what the test gives it. The real drivers come back after.
class ScriptedRouter {
public:
    explicit ScriptedRouter(const RouterState &state, RouterVendor vendor = RouterVendor::blackmagicVideohub,
                            std::optional<RouterVendor> simulates = std::nullopt)
    {
        prepareCompactTests();
        Clock::install(&clock);
        record.vendor = vendor;
        record.name = QStringLiteral("Hub");
        record.simulates = simulates;
        record.host = QStringLiteral("192.0.2.10");
        record.port = 9990;
        type = DriverFactory::driverType(record);
        DriverFactory::registerDriver(type, [this](const RouterConnection &) {
            auto made = std::make_unique<ScriptedDriver>();
            driver = made.get();
            return made;
        });
        controller = std::make_unique<RouterController>(record, nullptr, nullptr, nullptr);
        controller->connect();
        driver->say(DriverEvent::Connected{state});
        settle();
    }

    ~ScriptedRouter()
    {
        controller.reset();
        DriverRegistry::registerAll();
        Clock::install(nullptr);
    }

    void settle()
    {
        QApplication::processEvents();
        QApplication::processEvents();
    }

    // A router of `count` ports a side on the given levels, destination d fed by source d.
    static RouterState state(int count, int levels = 1)
    {
        RouterState state;
        state.model = QStringLiteral("Smart Videohub 12x12");
        for (int i = 0; i < count; ++i) {
            state.sources.append(Port{i, PortKind::source, QStringLiteral("In %1").arg(i + 1), std::nullopt});
            state.destinations.append(
                Port{i, PortKind::destination, QStringLiteral("Out %1").arg(i + 1), std::nullopt});
        }
        for (int level = 0; level < levels; ++level) {
            state.levels.append(RouterLevel{level,
                                            level == 0 ? QStringLiteral("Video") : QStringLiteral("Audio"),
                                            level == 0 ? LevelKind::video : LevelKind::audio});
            for (int d = 0; d < count; ++d)
                state.routing.set(level, d, d);
        }
        return state;
    }

    FakeClock clock;
    RouterConnection record;
    DriverFactory::DriverType type;
    ScriptedDriver *driver = nullptr;
    std::unique_ptr<RouterController> controller;
};

// Publishes the compact layout on a top-level window for the views under it.
struct CompactWindow {
    CompactWindow()
    {
        EnvScope::publish(&window, EnvKey::vtPhoneLayout, true);
        window.resize(390, 760);
    }
    ~CompactWindow() { EnvScope::withdraw(&window, EnvKey::vtPhoneLayout); }
    QWidget window;
};
