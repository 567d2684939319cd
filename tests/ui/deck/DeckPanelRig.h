#pragma once

#include "support/HyperDeckFixture.h"

#include "../../drivers/router/RouterTestSupport.h"

#include "control/RouterController.h"
#include "core/Clock.h"
#include "drivers/DriverRegistry.h"
#include "groups/DeviceGroup.h"
#include "groups/DeviceGroupStore.h"
#include "registry/ConnectionStore.h"
#include "support/FakeClock.h"
#include "ui/deck/HyperDeckView.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SystemColor.h"
#include "ui/design/ThemeManager.h"

#include <QApplication>
#include <QDir>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

// Deck panels on fake time over a registry in a private store folder: HyperDecks on loopback
// through the real driver, or the demo deck.
struct DeckPanelRig : ::testing::Test {
    FakeClock clock{QDateTime(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc())};
    QTemporaryDir folder;
    std::unique_ptr<ConnectionStore> store;
    std::vector<std::unique_ptr<HyperDeckFixture>> decks;
    std::unique_ptr<HyperDeckView> view;

    void SetUp() override
    {
        Clock::install(&clock);
        DriverRegistry::registerAll();
        SymbolIcon::installTheme();
        QFile list(folder.filePath(QStringLiteral("connections.json")));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write("[]");
        list.close();
        store = std::make_unique<ConnectionStore>(folder.path());
    }

    void TearDown() override
    {
        view.reset();
        store.reset();
        decks.clear();
        Clock::install(nullptr);
    }

    bool runUntil(const std::function<bool()> &done, qint64 maxFakeMs = 8000)
    {
        return RouterTestSupport::runUntil(clock, done, maxFakeMs, 50);
    }

    RouterConnection addDeck(const QString &name, RouterVendor vendor, int port = 9993,
                             std::optional<RouterVendor> simulates = std::nullopt)
    {
        RouterConnection entry;
        entry.name = name;
        entry.vendor = vendor;
        entry.simulates = simulates;
        entry.host = QStringLiteral("127.0.0.1");
        entry.port = port;
        store->add(entry);
        return entry;
    }

    // A HyperDeck on loopback; its controller connected and interrogated.
    RouterController &fixtureDeck(const QString &name = QStringLiteral("3 Deck"))
    {
        decks.push_back(std::make_unique<HyperDeckFixture>());
        HyperDeckFixture &device = *decks.back();
        const RouterConnection entry = addDeck(name, RouterVendor::blackmagicHyperDeck, device.port());
        RouterController &controller = *store->controller(entry);
        controller.connect();
        EXPECT_TRUE(runUntil([&] {
            return controller.isConnected() && controller.deviceConfig().raw.value("clips.reads") == "2";
        }));
        return controller;
    }

    RouterController &demoDeck(const QString &name = QStringLiteral("Demo deck"),
                               RouterVendor simulates = RouterVendor::blackmagicHyperDeck)
    {
        const RouterConnection entry = addDeck(name, RouterVendor::simulator, 9993, simulates);
        RouterController &controller = *store->controller(entry);
        controller.connect();
        EXPECT_TRUE(
            runUntil([&] { return controller.isConnected() && !controller.deviceConfig().raw.isEmpty(); }));
        return controller;
    }

    void group(const QString &name, const QList<QUuid> &members)
    {
        DeviceGroup rack;
        rack.name = name;
        rack.kindRaw = QStringLiteral("deck");
        rack.memberIDs = members;
        store->groups().setGroups({rack});
    }

    HyperDeckView &open(RouterController &controller, QSize size = {1280, 900})
    {
        view = std::make_unique<HyperDeckView>(controller, store.get());
        view->resize(size);
        view->show();
        settle();
        return *view;
    }

    // Lets queued work (the panel's once-per-turn refresh) run.
    void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        clock.advance(0);
        QCoreApplication::processEvents();
    }

    // The panel in light and dark, to build/screenshots/deck-<name>-<scheme>.png.
    static void shoot(QWidget &widget, const QString &name)
    {
#ifdef VANTREL_SCREENSHOT_DIR
        QDir().mkpath(QStringLiteral(VANTREL_SCREENSHOT_DIR));
        for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
            ThemeManager::shared().setTheme(scheme == ColorScheme::light ? AppTheme::light : AppTheme::dark);
            QApplication::setPalette(SystemColors::palette(scheme));
            QCoreApplication::processEvents();
            widget.grab().save(QStringLiteral(VANTREL_SCREENSHOT_DIR "/deck-%1-%2.png")
                                   .arg(name, scheme == ColorScheme::light ? "light" : "dark"));
        }
        ThemeManager::shared().setTheme(AppTheme::light);
        QApplication::setPalette(SystemColors::palette(ColorScheme::light));
#endif
    }
};
