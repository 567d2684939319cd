/*
 * Puts a HyperDeckTransportView on screen over a controller from a ConnectionStore, with time held
 * by a FakeClock, so a test can drive the panel and read back its settings. SetUp installs the
 * clock and the design resources before it makes the store. A test then adds a connection,
 * connects its controller and calls makeView, which startDemo does in one step for the simulated
 * device. until moves fake time on while events run; settle delivers events and leaves the time
 * alone. TearDown ends the view first, then the store, the pool work and the clock.
 */
#pragma once

#include "control/RouterController.h"
#include "core/Clock.h"
#include "drivers/DriverRegistry.h"
#include "offload/TransferEngine.h"
#include "registry/ConnectionStore.h"
#include "support/FakeClock.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SystemColor.h"
#include "ui/design/ThemeManager.h"
#include "ui/offload/HyperDeckTransportView.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#ifndef VANTREL_SCREENSHOT_DIR
#define VANTREL_SCREENSHOT_DIR "screenshots"
#endif

// An offload panel over a device of a real registry in a temporary store folder, on fake time.
struct OffloadPanelRig : ::testing::Test {
    FakeClock clock;
    QTemporaryDir folder;
    std::unique_ptr<ConnectionStore> store;
    // Comes from the store and is not deleted here. It goes stale when an edit of the saved record
    // makes the store replace the controller.
    RouterController *controller = nullptr;
    std::unique_ptr<HyperDeckTransportView> view;

    void SetUp() override
    {
        Clock::install(&clock);
        DriverRegistry::registerAll();
        SymbolIcon::installTheme();
        DesignFonts::load();
        DesignFonts::followTextSize();
        store = std::make_unique<ConnectionStore>(folder.path());
    }
    void TearDown() override
    {
        // The view is built on the controller and the store, so it has to go before them.
        view.reset();
        store.reset();
        // Work the engines started on their pools ends before the test's folders and clock go, so
        // none of it writes into a removed folder or reads a clock no longer there.
        for (QThreadPool *pool :
             {&TransferEngine::utilityPool(), &TransferEngine::userPool(), &TransferEngine::listingPool(),
              &TransferEngine::verificationPool(), &TransferEngine::surroundingsPool()})
            pool->waitForDone();
        Clock::install(nullptr);
        useScheme(AppTheme::light);
    }

    static void useScheme(AppTheme scheme)
    {
        ThemeManager::shared().setTheme(scheme);
        QApplication::setPalette(SystemColors::palette(ThemeManager::shared().scheme()));
    }

    // The simulated offload device with its made-up decks.
    void startDemo(QList<TransferSource> sources = {})
    {
        RouterConnection row;
        row.name = QStringLiteral("Offload");
        row.vendor = RouterVendor::simulator;
        row.simulates = RouterVendor::hyperDeckTransport;
        row.transferSources = std::move(sources);
        store->add(row);
        controller = store->controller(store->connections().last());
        controller->connect();
        ASSERT_TRUE(
            until([&] { return controller->deviceConfig().raw.contains(QStringLiteral("xfer.decks")); }));
        makeView();
    }

    void makeView(int width = 1100)
    {
        view = std::make_unique<HyperDeckTransportView>(*controller, store.get());
        view->resize(width, 900);
        view->show();
        settle();
    }

    // Each poll first moves fake time on by stepMs, so work due on the clock can happen, while the
    // 5000 limits the wait in real milliseconds. A smaller step lets a caller catch a state that
    // lasts only briefly in fake time.
    bool until(const std::function<bool()> &done, qint64 stepMs = 50)
    {
        return QTest::qWaitFor(
            [&] {
                clock.advance(stepMs);
                return done();
            },
            5000);
    }

    void settle(int turns = 10)
    {
        for (int i = 0; i < turns; ++i)
            QApplication::processEvents();
    }

    QString setting(const QString &key) const { return controller->deviceConfig().raw.value(key); }

    void screenshot(const QString &name)
    {
        QDir().mkpath(QStringLiteral(VANTREL_SCREENSHOT_DIR));
        settle();
        const QString scheme = ThemeManager::shared().scheme() == ColorScheme::dark ? QStringLiteral("dark")
                                                                                    : QStringLiteral("light");
        const QString file = QStringLiteral(VANTREL_SCREENSHOT_DIR "/offload-%1-%2.png").arg(name, scheme);
        EXPECT_TRUE(view->grab().save(file)) << file.toStdString();
    }
};
