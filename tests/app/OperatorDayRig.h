#pragma once

#include "AppFixture.h"
#include "StrayWindowWatch.h"

#include "../drivers/router/RouterTestSupport.h"

#include "app/AppMenus.h"
#include "app/MainWindow.h"
#include "app/VantrelApp.h"
#include "app/views/AppViews.h"
#include "control/RouterController.h"
#include "drivers/DriverRegistry.h"
#include "drivers/switcher/supersource/SuperSourceLayoutStore.h"
#include "registry/ConnectionStore.h"
#include "registry/LaunchConnector.h"
#include "ui/design/DesignAccessibility.h"
#include "ui/design/Font.h"
#include "ui/design/SheetPresenter.h"
#include "ui/design/ThemeManager.h"
#include "ui/panel/DevicePanelHost.h"
#include "ui/sidebar/RouterSidebar.h"
#include "ui/sidebar/SidebarMenus.h"
#include "ui/sidebar/SidebarModel.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <optional>

// The real application on fake time: every view registered as the executable registers them,
// the simulated devices' drivers, a private store folder, and one main window at the default size.
class OperatorDayRig : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        DesignAccessibility::includePopovers();
        DesignFonts::load();
        DesignFonts::followTextSize();
        ThemeManager::shared().install();
        DriverRegistry::registerAll();
        AppViews::install([this]() -> ConnectionStore & { return app->store(); }, &layouts);
    }

    void TearDown() override
    {
        EXPECT_TRUE(strayWindows.strays().isEmpty())
            << "shown as windows of their own: " << strayWindows.strays().join(u", ").toStdString();
        app.reset();
        AppFixture::TearDown();
    }

    // The application as launched: the registry reads the store folder, the first window shows.
    void launch()
    {
        // A starting process reads the usage choice from the preferences the test wrote, not from
        // what the shared analytics read when the test began.
        Analytics::shared().reload();
        app = std::make_unique<VantrelApp>(storeFolder(), std::make_unique<FakeUpdater>());
        window = app->newWindow();
        window->resize(1180, 760);
        window->show();
        settle();
        // The launch connects every device and, while the operator has chosen nothing, selects
        // the first real one that answers: that is over before the operator's day begins.
        runUntil([] { return false; }, LaunchConnector::autoSelectPassMs * LaunchConnector::autoSelectPasses);
    }

    // The application launched on these saved devices, the usage question answered on an earlier day.
    void launchWith(const QList<RouterConnection> &devices)
    {
        {
            ConnectionStore writer(storeFolder());
            writer.setConnections(devices);
            ASSERT_TRUE(writer.save());
        }
        Preferences::settings()->setValue(QStringLiteral("analyticsDisclosureVersion"), 3);
        launch();
    }

    ConnectionStore &store() const { return app->store(); }

    StrayWindowWatch strayWindows;

    bool runUntil(const std::function<bool()> &done, qint64 maxFakeMs = 8000)
    {
        return RouterTestSupport::runUntil(clock, done, maxFakeMs, 50);
    }

    // A few turns of the event loop and a little fake time: queued work and deferred deletions.
    void settle()
    {
        for (int turn = 0; turn < 4; ++turn) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QTest::qWait(0);
            clock.advance(20);
        }
    }

    RouterSidebar &sidebar() const { return *window->findChild<RouterSidebar *>(); }

    DevicePanelHost *panel() const { return qobject_cast<DevicePanelHost *>(window->detail()); }

    int rowOf(const QUuid &id) const
    {
        const SidebarModel &model = sidebar().model();
        for (int row = 0; row < model.rowCount(); ++row) {
            const SidebarModel::Row &each = model.row(row);
            if (each.id == id && each.kind != SidebarModel::Kind::cameraHead)
                return row;
        }
        return -1;
    }

    // A simulated device of `simulates` (a plain router for none), with a few ports a side.
    static RouterConnection simulated(const QString &name, std::optional<RouterVendor> simulates,
                                      int sources = 14, int destinations = 12)
    {
        RouterConnection device;
        device.name = name;
        device.vendor = RouterVendor::simulator;
        device.simulates = simulates;
        device.simSourceCount = sources;
        device.simDestinationCount = destinations;
        return device;
    }

    // What a sweep of one kind launches: a simulated device of it, and a second ("… B") where the
    // kind is a group of two.
    static QList<RouterConnection> kindDevices(const QString &name, std::optional<RouterVendor> simulates,
                                               bool group, int sources = 14, int destinations = 12)
    {
        QList<RouterConnection> devices{simulated(name, simulates, sources, destinations)};
        if (group)
            devices << simulated(name + QStringLiteral(" B"), simulates, sources, destinations);
        return devices;
    }

    // A kind's page chosen in the sidebar: its group's, made of the two devices where the kind is a
    // group, or the first device's panel once it is connected. A type a simulator cannot bring
    // online shows its connect prompt once `connectMs` of the program's time has passed.
    void showKind(const QList<RouterConnection> &devices, bool group, qint64 connectMs = 2000)
    {
        if (group) {
            if (store().groups().groups().isEmpty())
                sidebar().newGroup(devices.first(), {devices.last()});
            settle();
            ASSERT_EQ(store().groups().groups().size(), 1);
            click(store().groups().groups().first().id);
        } else {
            click(devices.first().id);
            runUntil([&] { return panel() && panel()->controller().isConnected(); }, connectMs);
        }
        settle();
    }

    // A click on the device's or group's row, as the operator selects it.
    void click(const QUuid &id, Qt::KeyboardModifiers modifiers = {})
    {
        QListView &list = sidebar().list();
        const int row = rowOf(id);
        ASSERT_GE(row, 0);
        const QModelIndex index = list.model()->index(row, 0);
        list.scrollTo(index);
        // The row's left part: its name, clear of the buttons at its end.
        const QRect rect = list.visualRect(index);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers,
                          QPoint(rect.left() + 40, rect.center().y()));
        settle();
    }

    // The item of the row's context menu, chosen.
    void chooseFromMenu(const QUuid &id, const QString &title)
    {
        for (const SidebarMenuItem &item : sidebar().menuItems(rowOf(id))) {
            if (item.title == title && item.action) {
                item.action();
                settle();
                return;
            }
        }
        FAIL() << "no menu item " << title.toStdString();
    }

    void pressDelete()
    {
        sidebar().list().setFocus();
        QTest::keyClick(&sidebar().list(), Qt::Key_Delete);
        settle();
    }

    // The visible button with the text in a dialog, pressed.
    static void press(QWidget *dialog, const QString &text)
    {
        ASSERT_NE(dialog, nullptr);
        for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
            if (button->text().remove(QLatin1Char('&')) == text && button->isVisible()) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        FAIL() << "no button " << text.toStdString();
    }

    QAction *menuAction(const QString &text) const
    {
        for (QAction *action : window->menuBar()->findChildren<QAction *>()) {
            if (action->text().remove(QLatin1Char('&')) == text)
                return action;
        }
        return nullptr;
    }

    // The application's own event loop, as main runs it, until something quits it; 1 when nothing
    // did within 10 s.
    static int runApplication()
    {
        QTimer giveUp;
        giveUp.setSingleShot(true);
        QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        giveUp.start(10000);
        return QApplication::exec();
    }

    QJsonArray savedArray(const QString &file) const
    {
        QFile saved(QDir(storeFolder()).filePath(file));
        if (!saved.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(saved.readAll()).array();
    }

    QJsonObject savedObject(const QString &file) const
    {
        QFile saved(QDir(storeFolder()).filePath(file));
        if (!saved.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(saved.readAll()).object();
    }

    QStringList savedNames() const
    {
        QStringList names;
        for (const QJsonValue &entry : savedArray(QStringLiteral("connections.json")))
            names << entry.toObject().value(QStringLiteral("name")).toString();
        return names;
    }

    // In the test's own store folder, as every other store: layouts one test saves are never
    // another's.
    SuperSourceLayoutStore layouts{QDir(storeFolder()).filePath(QStringLiteral("supersource-layouts.json"))};
    std::unique_ptr<VantrelApp> app;
    MainWindow *window = nullptr;
};
