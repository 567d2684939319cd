/*
 * Sets up and takes down a controller for tests that drive it by hand. SetUp installs the fake
 * clock and builds the controller through a factory function that hands out a scripted driver, and
 * connectWith() then plays the device's answer to a connect. From there a test acts on the
 * controller and speaks for the router through `driver`. TearDown undoes the process-wide clock
 * and factory entries, so the next test starts without them.
 */
#pragma once

#include "ScriptedDriver.h"

#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/DriverFactory.h"
#include "support/FakeClock.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

// A controller on fake time whose driver is a ScriptedDriver, connected to a router of
// `sources` × `destinations` ports on two levels, every destination d fed by source d.
class ControllerFixture : public ::testing::Test {
protected:
    static constexpr int sources = 8;
    static constexpr int destinations = 8;

    void SetUp() override
    {
        // The clock goes in before rebuild(), so the controller is constructed on fake time
        // already.
        Clock::install(&clock);
        record.vendor = RouterVendor::simulator;
        record.name = QStringLiteral("Test Router");
        rebuild();
    }

    void TearDown() override
    {
        // The controller goes first, while the fake clock it was built under is still installed.
        controller.reset();
        DriverFactory::registerDriver(driverType, {});
        Clock::install(nullptr);
    }

    // A new controller for `record` as it now stands, reading the given stores, whose driver
    // is again a ScriptedDriver.
    void rebuild(LabelStore *labels = nullptr, SalvoStore *salvos = nullptr, PanelStore *panels = nullptr)
    {
        controller.reset();
        // `record` may have changed since the last build, so the entry of the old type is emptied
        // before the new type is worked out; it would otherwise keep a function that captures this
        // fixture.
        DriverFactory::registerDriver(driverType, {});
        driverType = DriverFactory::driverType(record);
        DriverFactory::registerDriver(driverType, [this](const RouterConnection &) {
            auto made = std::make_unique<ScriptedDriver>();
            // Ownership leaves with the return. `driver` is a plain pointer to the newest one made
            // and is good only while its owner keeps it.
            driver = made.get();
            return made;
        });
        controller = std::make_unique<RouterController>(record, labels, salvos, panels);
        // rebuild() doesn't empty `reports`, so a test that rebuilds finds the earlier
        // controller's reports first.
        controller->onReport = [this](const RouterController::Report &report) { reports.append(report); };
    }

    static RouterState routerState()
    {
        RouterState state;
        state.deviceName = QStringLiteral("Test Router");
        for (int i = 0; i < sources; ++i)
            state.sources.append(Port{i, PortKind::source, QStringLiteral("In %1").arg(i + 1), std::nullopt});
        for (int i = 0; i < destinations; ++i)
            state.destinations.append(
                Port{i, PortKind::destination, QStringLiteral("Out %1").arg(i + 1), std::nullopt});
        state.levels = {RouterLevel{0, QStringLiteral("Video"), LevelKind::video},
                        RouterLevel{1, QStringLiteral("Audio"), LevelKind::audio}};
        for (int level = 0; level < 2; ++level) {
            // The arguments are level, destination, source; equal numbers make the pairs easy to
            // predict.
            for (int d = 0; d < destinations; ++d)
                state.routing.set(level, d, d);
        }
        return state;
    }

    void connectWith(const RouterState &state = routerState())
    {
        controller->connect();
        // `driver` is read after connect() has returned, and a driver must have been made by then.
        driver->say(DriverEvent::Connected{state});
    }

    void echo(int level, int destination, std::optional<int> source)
    {
        driver->say(DriverEvent::RouteChanged{level, destination, source});
    }

    std::optional<int> shown(int destination, int level = 0) const
    {
        // The destination comes before the level here, the reverse of echo().
        return controller->state().source(destination, level);
    }

    // The newest entry is at the front; the log must hold at least one.
    const RouteLog::Entry &newestEntry() const { return controller->routeLog().entries().front(); }

    FakeClock clock;
    RouterConnection record;
    DriverFactory::DriverType driverType = DriverFactory::DriverType::simulator;
    ScriptedDriver *driver = nullptr;
    std::unique_ptr<RouterController> controller;
    QList<RouterController::Report> reports;
};
