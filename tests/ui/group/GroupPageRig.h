/*
 * Gives a test a private registry, the real undo manager and a group page, with device traffic
 * stepped along on fake time. SetUp installs the clock and writes an empty connection list before
 * the store is opened on that folder. A test then adds devices, puts them in a group with
 * makeGroup and calls open, which builds the page from the group made last. The fan-out runner is
 * shared by the whole process, so TearDown empties its report for the group before it drops the
 * page and the store.
 */
#pragma once

#include "support/HyperDeckFixture.h"

#include "../../drivers/router/RouterTestSupport.h"

#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/UndoManager.h"
#include "drivers/DriverRegistry.h"
#include "erase/runner/HyperDeckEraseRunner.h"
#include "groups/DeviceGroup.h"
#include "groups/DeviceGroupStore.h"
#include "groups/fanout/GroupFanOutRunner.h"
#include "registry/ConnectionStore.h"
#include "support/FakeClock.h"
#include "ui/design/SymbolIcon.h"
#include "ui/group/DeviceGroupView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

// Group pages on fake time over a registry in a private store folder with the real undo
// manager: demo decks, HyperDecks on loopback through the real driver, and the shared runners.
struct GroupPageRig : ::testing::Test {
    FakeClock clock{QDateTime(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc())};
    QTemporaryDir folder;
    UndoManager undo;
    std::unique_ptr<ConnectionStore> store;
    std::vector<std::unique_ptr<HyperDeckFixture>> decks;
    std::unique_ptr<DeviceGroupView> view;
    // The group made last. Its id is also the key under which the shared runners file their
    // reports.
    DeviceGroup group;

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
        store->setUndoManager(&undo);
        store->groups().setUndoManager(&undo);
    }

    // The page is built on the store, so it goes first. The clock is withdrawn last, after the
    // objects that ran on it are gone and before the `clock` member itself dies.
    void TearDown() override
    {
        GroupFanOutRunner::shared().send(GroupAction::refreshAll(), group.id, {}, false);
        GroupFanOutRunner::shared().update(group.id, [](GroupFanOutRunner::Report &report) { report = {}; });
        view.reset();
        store.reset();
        decks.clear();
        Clock::install(nullptr);
    }

    // Answers whether `done` came true in time. A predicate that stays false makes this a plain
    // wait: runUntil([] { return false; }, 400) lets 400 ms of fake time pass.
    bool runUntil(const std::function<bool()> &done, qint64 maxFakeMs = 8000)
    {
        return RouterTestSupport::runUntil(clock, done, maxFakeMs, 50);
    }

    // Answers a copy of the stored entry, so later changes to it reach the store only through
    // update. Without a deckID the entry ends up with none, which leaves it free to be reordered.
    RouterConnection add(const QString &name, RouterVendor vendor, int port = 9993,
                         std::optional<RouterVendor> simulates = std::nullopt, std::optional<int> deckID = {})
    {
        RouterConnection entry;
        entry.name = name;
        entry.vendor = vendor;
        entry.simulates = simulates;
        entry.host = QStringLiteral("127.0.0.1");
        entry.port = port;
        entry.deckID = deckID;
        store->add(entry);
        // The registry numbers new decks; a test gives the Deck ID it wants.
        store->setDeckID(deckID, entry.id);
        return *std::find_if(store->connections().begin(), store->connections().end(),
                             [&](const RouterConnection &c) { return c.id == entry.id; });
    }

    // A HyperDeck on loopback; connected unless `online` is false.
    RouterConnection fixtureDeck(const QString &name, bool online = true)
    {
        decks.push_back(std::make_unique<HyperDeckFixture>());
        const RouterConnection entry = add(name, RouterVendor::blackmagicHyperDeck, decks.back()->port());
        if (online)
            connectDeck(entry);
        return entry;
    }

    // Being connected is not enough: the wait also needs clips.reads to stand at 2, so that a
    // test's own commands come after those reads.
    void connectDeck(const RouterConnection &entry)
    {
        RouterController &controller = *store->controller(entry);
        controller.connect();
        EXPECT_TRUE(runUntil([&] {
            return controller.isConnected() && controller.deviceConfig().raw.value("clips.reads") == "2";
        }));
    }

    // A demo deck has no fixture behind it and adds nothing to `decks`, whose indexes count
    // loopback decks alone.
    RouterConnection demoDeck(const QString &name, bool online = true,
                              RouterVendor simulates = RouterVendor::blackmagicHyperDeck)
    {
        const RouterConnection entry = add(name, RouterVendor::simulator, 9993, simulates);
        if (online) {
            RouterController &controller = *store->controller(entry);
            controller.connect();
            EXPECT_TRUE(runUntil(
                [&] { return controller.isConnected() && !controller.deviceConfig().raw.isEmpty(); }));
        }
        return entry;
    }

    RouterController &controller(const RouterConnection &entry) { return *store->controller(entry); }

    // Replaces the store's whole group list. The ids in `extra` follow the members and may name no
    // entry at all.
    void makeGroup(const QString &name, const QList<RouterConnection> &members,
                   const QString &kind = QStringLiteral("deck"), const QList<QUuid> &extra = {})
    {
        group = DeviceGroup();
        group.name = name;
        group.kindRaw = kind;
        for (const RouterConnection &member : members)
            group.memberIDs.append(member.id);
        group.memberIDs.append(extra);
        store->groups().setGroups({group});
    }

    // Takes the group as it stands now, so makeGroup comes first. A second call destroys the
    // earlier page, and references to that one are no longer valid.
    DeviceGroupView &open(QSize size = {1280, 820})
    {
        view = std::make_unique<DeviceGroupView>(*store, group);
        view->resize(size);
        view->show();
        settle();
        return *view;
    }

    // Runs several rounds because handling one event can queue another on the far side of the
    // wire.
    void settle()
    {
        for (int i = 0; i < 4; ++i) {
            LoopbackWire::settle();
            QApplication::processEvents();
        }
        if (view)
            view->refreshNow();
    }

    static qsizetype count(const QStringList &lines, const QString &line)
    {
        return std::count(lines.begin(), lines.end(), line);
    }
};
