/*
 * Sets up what a sidebar test needs and takes it down again: a store in a temporary folder, a fake
 * clock, script drivers in place of hardware, and plain dialogs for sheets. A test fills the
 * store, calls makeSidebar(), then acts and calls settle() to let the effects through. Clock,
 * driver factories, saved tree and view services are shared by the whole process, so SetUp() puts
 * them in a known state for each test.
 */
#pragma once

#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/DriverFactory.h"
#include "core/UndoManager.h"
#include "drivers/DriverRegistry.h"
#include "registry/ConnectionStore.h"
#include "support/FakeClock.h"
#include "support/QuietDriver.h"
#include "ui/design/EnvScope.h"
#include "ui/design/Font.h"
#include "ui/design/SheetPresenter.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/ViewServices.h"
#include "ui/sidebar/RouterSidebar.h"
#include "ui/sidebar/SidebarModel.h"
#include "ui/sidebar/SidebarTree.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QInputDialog>
#include <QMimeData>
#include <QTemporaryDir>

#include <memory>

// A device whose side of the wire is the test: it connects when told and reports what it is told.
class ScriptDriver final : public QuietDriver {
    Q_OBJECT

public:
    void say(const RouterDriverEvent &news) { Q_EMIT event(news); }
};

// A real registry in a private folder with the window's undo manager, on fake time; hardware
// entries talk to ScriptDrivers, simulators to the real simulator.
class SidebarFixture : public ::testing::Test {
protected:
    static constexpr DriverFactory::DriverType scripted[] = {
        DriverFactory::DriverType::videohub, DriverFactory::DriverType::hyperDeck,
        DriverFactory::DriverType::kiPro, DriverFactory::DriverType::camera,
        DriverFactory::DriverType::hyperDeckTransport};

    void SetUp() override
    {
        // A static local is initialised once per process, so fonts and icon theme are loaded by
        // the first test only.
        static const bool ready = [] {
            DesignFonts::load();
            SymbolIcon::installTheme();
            return true;
        }();
        Q_UNUSED(ready);
        DriverRegistry::registerAll();
        Clock::install(&clock);
        // Registered after registerAll(), so that for these types the script factories take the
        // place of the regular ones.
        for (auto type : scripted) {
            DriverFactory::registerDriver(type, [this](const RouterConnection &record) {
                auto made = std::make_unique<ScriptDriver>();
                // Ownership goes to the caller; the map keeps a plain pointer by entry id, and a
                // later driver for the same entry replaces it.
                drivers[record.id] = made.get();
                return made;
            });
        }
        // Clears the open rows an earlier test may have saved.
        SidebarTree::save({});
        // Stand-ins for the sheets of other subsystems, so that the controls that open them show.
        ViewServices::shared().addDeviceSheet = [](ConnectionStore &, QWidget *parent) {
            return new QDialog(parent);
        };
        ViewServices::shared().confirmRackSheet = ViewServices::shared().addDeviceSheet;
        ViewServices::shared().offlineDevicesSheet = [](ConnectionStore &, auto, QWidget *parent) {
            return new QDialog(parent);
        };
        store = std::make_unique<ConnectionStore>(folder.path());
        store->setConnections({});
        // Attached after the list is emptied, so that this first step can't land on the undo
        // stack.
        store->setUndoManager(&undo);
        store->groups().setUndoManager(&undo);
    }

    void TearDown() override
    {
        // The sidebar was built on a reference to the store, so it goes first.
        sidebar.reset();
        store.reset();
        ViewServices::shared().addDeviceSheet = nullptr;
        ViewServices::shared().confirmRackSheet = nullptr;
        ViewServices::shared().offlineDevicesSheet = nullptr;
        // The script factories captured this fixture, so they must be replaced before it is
        // destroyed.
        DriverRegistry::registerAll();
        Clock::install(nullptr);
    }

    static RouterConnection entry(const QString &name, RouterVendor vendor, const QString &host = {},
                                  int port = 0)
    {
        RouterConnection made;
        made.name = name;
        made.vendor = vendor;
        made.host = host;
        // Port 0 stands for "not given" and becomes the vendor's standard port; any other number
        // is kept.
        made.port = port ? port : RouterVendors::standardPort(vendor);
        return made;
    }

    static RouterConnection simulator(const QString &name,
                                      std::optional<RouterVendor> simulates = std::nullopt)
    {
        RouterConnection made = entry(name, RouterVendor::simulator);
        made.simulates = simulates;
        made.simSourceCount = 4;
        made.simDestinationCount = 4;
        return made;
    }

    // setGroups() takes the whole list, so the present groups are read, extended and written back.
    // Member ids are not checked against the store here.
    QUuid addGroup(const QString &name, const QString &kind, const QList<QUuid> &members)
    {
        DeviceGroup group;
        group.name = name;
        group.kindRaw = kind;
        group.memberIDs = members;
        QList<DeviceGroup> all = store->groups().groups();
        all.append(group);
        store->groups().setGroups(all);
        return group.id;
    }

    // A second call replaces the first sidebar, and references to the old one end there.
    RouterSidebar &makeSidebar()
    {
        sidebar = std::make_unique<RouterSidebar>(*store);
        sidebar->resize(320, 900);
        return *sidebar;
    }

    RouterController &controllerOf(const QUuid &id)
    {
        for (const RouterConnection &record : store->connections()) {
            if (record.id == id)
                return *store->controller(record);
        }
        // An unknown id throws, which GoogleTest reports as a failure of the running test.
        throw std::runtime_error("no such entry");
    }

    void settle(qint64 ms = 0)
    {
        // Queued work runs before time moves, so timers it starts are there to be advanced. Of the
        // two passes afterwards, the second picks up events posted during the first.
        QApplication::processEvents();
        clock.advance(ms);
        QApplication::processEvents();
        QApplication::processEvents();
    }

    // Connects a scripted device and has it report as connected.
    void goOnline(const QUuid &id, const QString &model = {})
    {
        RouterController &controller = controllerOf(id);
        // The factory must have run before the map is read below. This works for scripted types
        // only: for a simulator drivers.value(id) would be nullptr.
        controller.connect();
        settle();
        RouterState state;
        state.model = model;
        drivers.value(id)->say(DriverEvent::Connected{state});
        settle();
    }

    void report(const QUuid &id, const QMap<QString, QString> &settings)
    {
        drivers.value(id)->say(DriverEvent::ConfigurationChanged{settings});
        // Moves fake time on by the controller's flush interval, so settings held until then come
        // through without real waiting.
        settle(RouterController::configFlushMs);
    }

    // Two seconds before midnight UTC: advancing 2000 ms brings the date to 7 January.
    FakeClock clock{QDateTime(QDate(2025, 1, 6), QTime(23, 59, 58), Qt::UTC)};
    QTemporaryDir folder;
    // Declared before the store, and so destroyed after it, since the store is handed its address.
    UndoManager undo;
    std::unique_ptr<ConnectionStore> store;
    std::unique_ptr<RouterSidebar> sidebar;
    QHash<QUuid, ScriptDriver *> drivers;
};
