#pragma once

#include "control/RouterController.h"
#include "core/Clock.h"
#include "drivers/DriverRegistry.h"
#include "support/FakeClock.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLocale>

#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Runs the event loop until `done` holds (real sockets need real time), at most five seconds.
inline bool waitUntil(const std::function<bool()> &done, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QTest::qWait(5);
    return done();
}

// Fonts, symbols, drivers and locale for every test of this folder, whichever runs alone in its
// process.
class RouteLogEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        DesignFonts::load();
        SymbolIcon::installTheme();
        DriverRegistry::registerAll();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
};
inline const bool routeLogEnvironment = (::testing::AddGlobalTestEnvironment(new RouteLogEnvironment), true);

// A simulated router through a real RouterController on fake time; its takes fill the route log
// as an operator's would.
class LogRouter {
public:
    explicit LogRouter(int sources = 40, int destinations = 40, bool connect = true)
    {
        Clock::install(&clock);
        record.vendor = RouterVendor::simulator;
        record.name = QStringLiteral("Studio Router");
        record.simSourceCount = sources;
        record.simDestinationCount = destinations;
        controller = std::make_unique<RouterController>(record, nullptr, nullptr, nullptr);
        if (connect) {
            controller->connect();
            settle();
        }
    }

    ~LogRouter()
    {
        controller.reset();
        Clock::install(nullptr);
    }

    void settle(qint64 ms = 400)
    {
        QApplication::processEvents();
        clock.advance(ms);
        QApplication::processEvents();
        QApplication::processEvents();
    }

    // `count` takes, each changing a crosspoint, answered by the simulator.
    void takes(int count)
    {
        const int destinations = int(controller->state().destinations.size());
        const int sources = int(controller->state().sources.size());
        for (int i = 0; i < count; ++i) {
            const int destination = next_ % destinations;
            const int current =
                controller->state().source(destination, controller->primaryLevel()).value_or(0);
            controller->take((current + 1) % sources, destination);
            ++next_;
            // Each destination once per round, so every take reads the answered state.
            if (next_ % destinations == 0)
                settle(200);
        }
        settle(400);
    }

    RouteLog &log() { return controller->routeLog(); }
    RouterController &operator*() { return *controller; }
    RouterController *operator->() { return controller.get(); }

    FakeClock clock;
    RouterConnection record;
    std::unique_ptr<RouterController> controller;

private:
    int next_ = 0;
};
