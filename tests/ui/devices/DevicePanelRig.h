/*
 * Runs a device panel against a real controller and driver while time and stored secrets are
 * faked. A test calls `start` to connect, then `show` to build the view on that controller, then
 * acts on the view and waits with `until`, which is what moves the fake clock. The clock and
 * secret store are installed globally in `SetUp`, before a controller exists, and taken out in
 * `TearDown` after the view and controller are gone.
 */
#pragma once

#include "control/RouterController.h"
#include "core/Clock.h"
#include "drivers/DriverRegistry.h"
#include "support/FakeClock.h"
#include "support/LoopbackWire.h"
#include "support/MemorySecretStore.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SystemColor.h"
#include "ui/design/ThemeManager.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A device panel over a real driver and its controller, on fake time.
struct DevicePanelRig : ::testing::Test {
    FakeClock clock;
    MemorySecretStore secrets;
    std::unique_ptr<RouterController> controller;
    std::unique_ptr<QWidget> view;

    void SetUp() override
    {
        Clock::install(&clock);
        SecretStore::install(&secrets);
        DriverRegistry::registerAll();
        SymbolIcon::installTheme();
    }
    void TearDown() override
    {
        // The view was built on a reference to the controller, so it goes first. Both go before
        // the fakes are uninstalled, so neither outlives the clock and secrets it ran with.
        view.reset();
        controller.reset();
        SecretStore::install(nullptr);
        Clock::install(nullptr);
    }

    static RouterConnection record(const QString &name, RouterVendor vendor, int port)
    {
        RouterConnection row;
        row.name = name;
        row.vendor = vendor;
        row.host = QStringLiteral("127.0.0.1");
        row.port = port;
        return row;
    }

    // Connects the controller and waits until `ready` holds of its settings.
    void start(const RouterConnection &row, const std::function<bool()> &ready)
    {
        controller = std::make_unique<RouterController>(row, nullptr, nullptr, nullptr);
        controller->connect();
        ASSERT_TRUE(until([&] { return controller->isConnected() && ready(); }))
            << controller->isConnected() << " " << controller->lastError().value_or(QString()).toStdString();
    }

    // `view` owns the panel; the returned pointer is for typed access and lasts until the next
    // `show` or `TearDown`.
    template <typename View>
    View *show(int width = 1100, int height = 760)
    {
        auto *made = new View(*controller);
        view.reset(made);
        view->resize(width, height);
        view->show();
        settle();
        return made;
    }

    // Needs a controller, so it is valid only once `start` or the test has made one.
    const QMap<QString, QString> &config() const { return controller->deviceConfig().raw; }

    // Waits for `done`, moving fake time on in small steps so drivers poll and answer.
    bool until(const std::function<bool()> &done, qint64 stepMs = 50)
    {
        // The limit is five seconds of real time, while every try adds `stepMs` to the fake clock.
        // Twenty tries at the default step already make one fake second. The wire is settled
        // before `done` is asked, so answers to that step are counted.
        return QTest::qWaitFor(
            [&] {
                clock.advance(stepMs);
                LoopbackWire::settle();
                return done();
            },
            5000);
    }

    // Delivers pending traffic and events without moving the fake clock, so a poll that waits for
    // time to pass does not come due here.
    void settle(int turns = 10)
    {
        for (int i = 0; i < turns; ++i) {
            LoopbackWire::settle();
            QCoreApplication::processEvents();
        }
    }

    // Saves the widget, light and dark, to build/screenshots/devices-<name>-<scheme>.png.
    static void screenshot(QWidget *widget, const QString &name)
    {
        const QString folder = QStringLiteral(VANTREL_SCREENSHOT_DIR);
        QDir().mkpath(folder);
        for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
            ThemeManager::shared().setTheme(scheme == ColorScheme::light ? AppTheme::light : AppTheme::dark);
            QApplication::setPalette(SystemColors::palette(scheme));
            QCoreApplication::processEvents();
            const QString tone =
                scheme == ColorScheme::light ? QStringLiteral("light") : QStringLiteral("dark");
            widget->grab().save(folder + QStringLiteral("/devices-%1-%2.png").arg(name, tone));
        }
        // Goes back to light so that checks and pictures after this one do not inherit the dark
        // palette.
        ThemeManager::shared().setTheme(AppTheme::light);
        QApplication::setPalette(SystemColors::palette(ColorScheme::light));
    }
};
