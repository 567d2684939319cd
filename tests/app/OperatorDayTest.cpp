#include "OperatorDayRig.h"

#include "../drivers/router/videohub/VideohubFixture.h"

#include "app/AboutWindow.h"
#include "app/LiveFeedChecker.h"
#include "app/SettingsWindow.h"
#include "app/UsageConsentPresenter.h"
#include "core/Json.h"
#include "core/Preferences.h"
#include "core/Salvo.h"
#include "core/UndoManager.h"
#include "diagnostics/QuitSignals.h"
#include "groups/DeviceGroupStore.h"
#include "registry/EditorTarget.h"
#include "reports/Analytics.h"
#include "ui/design/PanelPage.h"
#include "ui/editor/EditorSections.h"
#include "ui/panel/CrosspointMatrixView.h"
#include "ui/panel/DestinationListView.h"
#include "ui/panel/ListPane.h"
#include "ui/panel/RoutingArea.h"
#include "ui/sidebar/SidebarText.h"

#include <QLabel>
#include <QLineEdit>
#include <QTcpServer>
#include <QTimer>

#include <csignal>

namespace {

RouterConnection entry(const QString &name, std::optional<RouterVendor> simulates = std::nullopt)
{
    RouterConnection record;
    record.name = name;
    record.vendor = RouterVendor::simulator;
    record.simulates = simulates;
    record.host.clear();
    record.port = 0;
    record.simSourceCount = 12;
    record.simDestinationCount = 12;
    return record;
}

class OperatorDayTest : public OperatorDayRig {
protected:
    // The device list an operator has made over earlier days, written as the application writes it.
    void writeDeviceList()
    {
        router = entry(QStringLiteral("Router Sim"));
        switcher = entry(QStringLiteral("Switcher Demo"), RouterVendor::blackmagicATEM);
        deckA = entry(QStringLiteral("Deck A"), RouterVendor::blackmagicHyperDeck);
        deckB = entry(QStringLiteral("Deck B"), RouterVendor::blackmagicHyperDeck);
        ptz = entry(QStringLiteral("PTZ Demo"), RouterVendor::viscaCamera);
        cameraPanel = entry(QStringLiteral("Panel Demo"), RouterVendor::panasonicController);
        hub.routing = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
        videohub.name = QStringLiteral("Studio Hub");
        videohub.vendor = RouterVendor::blackmagicVideohub;
        videohub.host = QStringLiteral("127.0.0.1");
        videohub.port = hub.port();
        ConnectionStore writer(storeFolder());
        writer.setConnections({router, switcher, deckA, deckB, ptz, cameraPanel, videohub});
        ASSERT_TRUE(writer.save());
        // The usage question was answered on an earlier day.
        Preferences::settings()->setValue(QStringLiteral("analyticsDisclosureVersion"), 3);
    }

    // Selects the device by its sidebar row and waits for its panel to connect.
    DevicePanelHost &show(const RouterConnection &device)
    {
        click(device.id);
        EXPECT_TRUE(runUntil([&] {
            return panel() && panel()->controller().connection().id == device.id &&
                panel()->controller().isConnected();
        })) << device.name.toStdString();
        EXPECT_EQ(store().selectedConnectionID(), device.id);
        EXPECT_TRUE(window->windowTitle().startsWith(store().selectedConnection()->name));
        return *panel();
    }

    RouterController &shownController() const { return panel()->controller(); }

    std::optional<int> routed(int destination) const
    {
        return shownController().state().source(destination, 0);
    }

    // Opens the header's sheet with the accessible name, checks it is up and closes it.
    void openAndClose(const QString &accessibleName, const QString &sheet)
    {
        QAbstractButton *button = nullptr;
        for (QAbstractButton *each : panel()->findChildren<QAbstractButton *>()) {
            if (!accessibleName.isEmpty() && each->accessibleName() == accessibleName && each->isVisible())
                button = each;
        }
        if (button)
            QTest::mouseClick(button, Qt::LeftButton);
        else
            panel()->presentSheet(sheet);
        settle();
        QPointer<QDialog> open = panel()->presenter().dialog();
        ASSERT_TRUE(open) << sheet.toStdString();
        EXPECT_TRUE(open->isVisible()) << sheet.toStdString();
        QTest::keyClick(open, Qt::Key_Escape);
        settle();
        EXPECT_FALSE(open && open->isVisible()) << sheet.toStdString();
    }

    QLineEdit *editorField(const char *name) const
    {
        QDialog *editor = window->editorSheet().dialog();
        return editor ? editor->findChild<QLineEdit *>(QLatin1String(name)) : nullptr;
    }

    // Opens the selected device's editor from its header, types into the field and saves.
    void edit(const char *field, const QString &text)
    {
        const QString help = QStringLiteral("Settings for ") + shownController().connection().name;
        openAndCloseNothing(help);
        QLineEdit *typed = editorField(field);
        ASSERT_NE(typed, nullptr) << field;
        typed->selectAll();
        QTest::keyClicks(typed, text);
        QTest::keyClick(typed, Qt::Key_Tab);
        press(window->editorSheet().dialog(), QStringLiteral("Save"));
        settle();
        EXPECT_FALSE(window->editorSheet().isPresented());
    }

    void openAndCloseNothing(const QString &accessibleName)
    {
        for (QAbstractButton *each : panel()->findChildren<QAbstractButton *>()) {
            if (each->accessibleName() == accessibleName && each->isVisible()) {
                QTest::mouseClick(each, Qt::LeftButton);
                settle();
                ASSERT_TRUE(window->editorSheet().isPresented());
                return;
            }
        }
        FAIL() << "no button " << accessibleName.toStdString();
    }

    QStringList listedNames() const
    {
        QStringList names;
        for (const RouterConnection &each : store().connections())
            names << each.name;
        return names;
    }

    VideohubFixture hub;
    VideohubFixture otherHub;
    RouterConnection router, switcher, deckA, deckB, ptz, cameraPanel, videohub;
};

TEST_F(OperatorDayTest, FirstStartSeedsTheDemoDeviceAndAsksAboutUsageOnce)
{
    launch();
    ASSERT_EQ(store().connections().size(), 1);
    EXPECT_EQ(store().connections().first().name, QStringLiteral("Demo Device"));
    click(store().connections().first().id);
    ASSERT_TRUE(runUntil([&] { return panel() && panel()->controller().isConnected(); }));
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Demo Device")));

    clock.advance(UsageConsentPresenter::settleMs);
    settle();
    ASSERT_TRUE(window->consent().sheet().isPresented());
    press(window->consent().sheet().dialog(), QStringLiteral("Don't Share"));
    settle();
    EXPECT_FALSE(window->consent().sheet().isPresented());

    // The next start finds the list and does not ask again.
    app.reset();
    launch();
    EXPECT_EQ(listedNames(), QStringList{QStringLiteral("Demo Device")});
    clock.advance(UsageConsentPresenter::settleMs);
    settle();
    EXPECT_FALSE(window->consent().sheet().isPresented());
}

TEST_F(OperatorDayTest, ADayOfRoutingEditingDeletingGroupingAndThemes)
{
    writeDeviceList();
    launch();
    ASSERT_EQ(store().connections().size(), 7);

    // Every device in turn shows its own panel, connected; the sidebar stays where it is, whether
    // or not the panel puts items in the device toolbar.
    const QRect sidebarPlace(sidebar().mapTo(window, QPoint()), sidebar().size());
    for (const RouterConnection &device : {switcher, deckA, deckB, ptz, cameraPanel, videohub, router}) {
        show(device);
        EXPECT_EQ(QRect(sidebar().mapTo(window, QPoint()), sidebar().size()), sidebarPlace)
            << device.name.toStdString();
    }

    // A route on the matrix, undone from the Edit menu.
    shownController().setViewMode(RouteViewMode::matrix);
    settle();
    auto *matrix = qobject_cast<CrosspointMatrixView *>(panel()->routingArea()->content());
    ASSERT_NE(matrix, nullptr);
    ASSERT_NE(routed(1), std::optional(5));
    const std::optional<int> before = routed(1);
    QTest::mouseClick(matrix->viewport(), Qt::LeftButton, {}, matrix->cellRect(5, 1).center().toPoint());
    ASSERT_TRUE(runUntil([&] { return routed(1) == 5; }));
    window->menus().undoAction()->trigger();
    ASSERT_TRUE(runUntil([&] { return routed(1) == before; }));
    // A route taken back is not offered again: Redo leaves the crosspoint as the undo left it.
    window->menus().redoAction()->trigger();
    runUntil([] { return false; }, 500);
    EXPECT_EQ(routed(1), before);

    // A route from the destination list: the destination, then the source.
    shownController().setViewMode(RouteViewMode::list);
    settle();
    auto *list = qobject_cast<DestinationListView *>(panel()->routingArea()->content());
    ASSERT_NE(list, nullptr);
    const auto clickRow = [](ListPane &pane, int row) {
        QListView &view = pane.list();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                          view.visualRect(view.model()->index(row, 0)).center());
    };
    clickRow(list->destinations(), 2);
    settle();
    clickRow(list->sources(), 7);
    ASSERT_TRUE(runUntil([&] { return routed(2) == 7; }));

    // Every sheet the header offers opens and closes.
    openAndClose(QStringLiteral("Labels"), QStringLiteral("Labels"));
    openAndClose(QStringLiteral("Route log"), QStringLiteral("RouteLog"));
    openAndClose(QString(), QStringLiteral("Presets"));

    // Rename through the editor: the panel follows with a fresh controller, the file has the name.
    QPointer<DevicePanelHost> oldPanel = panel();
    edit(EditorSections::nameField, QStringLiteral("Main Router"));
    ASSERT_TRUE(runUntil([&] { return panel() && panel()->controller().isConnected(); }));
    EXPECT_TRUE(oldPanel.isNull());
    EXPECT_EQ(shownController().connection().name, QStringLiteral("Main Router"));
    EXPECT_TRUE(savedNames().contains(QStringLiteral("Main Router")));
    router = *store().selectedConnection();

    // A connected Videohub moved to another address: the panel shows the unit at the new one.
    show(videohub);
    oldPanel = panel();
    edit(EditorSections::portField, QString::number(otherHub.port()));
    ASSERT_TRUE(runUntil(
        [&] { return panel() && panel()->controller().isConnected() && otherHub.peer() != nullptr; }));
    EXPECT_TRUE(oldPanel.isNull());
    EXPECT_EQ(shownController().connection().port, otherHub.port());

    // Labels and a preset that the deletions below must give back, and a group they leave alone.
    store().labels().set(QStringLiteral("Camera 1"), PortKind::source, 0, router.id);
    Salvo preset;
    preset.id = QUuid::createUuid();
    preset.name = QStringLiteral("Morning");
    preset.routes = {Route{.level = 0, .destination = 1, .source = 2}};
    store().salvoStore().add(preset, router.id);
    sidebar().newGroup(deckA, {deckB});
    settle();
    ASSERT_EQ(store().groups().groups().size(), 1);
    const QUuid rack = store().groups().groups().first().id;

    // Delete the selected device from its row's menu: the next device is shown, the file follows.
    show(switcher);
    chooseFromMenu(switcher.id, QStringLiteral("Delete…"));
    press(sidebar().sheet().dialog(), QStringLiteral("Delete"));
    settle();
    EXPECT_FALSE(listedNames().contains(QStringLiteral("Switcher Demo")));
    EXPECT_FALSE(savedNames().contains(QStringLiteral("Switcher Demo")));
    ASSERT_TRUE(runUntil([&] { return panel() != nullptr; }));
    EXPECT_NE(shownController().connection().id, switcher.id);

    // Three at once with the Delete key, the selected one (with labels and a preset) among them.
    show(router);
    click(ptz.id, Qt::ControlModifier);
    click(cameraPanel.id, Qt::ControlModifier);
    ASSERT_EQ(sidebar().selectedConnections().size(), 3);
    pressDelete();
    press(sidebar().sheet().dialog(), SidebarText::deleteManyButton(3));
    settle();
    EXPECT_EQ(store().connections().size(), 3);
    EXPECT_EQ(savedArray(QStringLiteral("connections.json")).size(), 3);
    EXPECT_TRUE(store().labels().labels(router.id).isEmpty());

    // Both deletions undone: devices, labels and presets are back, in the list, on screen and in
    // the files.
    window->menus().undoAction()->trigger();
    settle();
    window->menus().undoAction()->trigger();
    settle();
    EXPECT_EQ(listedNames(),
              (QStringList{QStringLiteral("Main Router"), QStringLiteral("Switcher Demo"),
                           QStringLiteral("Deck A"), QStringLiteral("Deck B"), QStringLiteral("PTZ Demo"),
                           QStringLiteral("Panel Demo"), QStringLiteral("Studio Hub")}));
    EXPECT_EQ(savedNames(), listedNames());
    for (const RouterConnection &device : store().connections())
        EXPECT_GE(rowOf(device.id), 0) << device.name.toStdString();
    EXPECT_EQ(store().labels().labels(router.id).source(0), QStringLiteral("Camera 1"));
    EXPECT_EQ(store().salvoStore().salvos(router.id).size(), 1);
    ASSERT_EQ(store().groups().groups().size(), 1);
    EXPECT_EQ(store().groups().groups().first().memberIDs, (QList<QUuid>{deckA.id, deckB.id}));
    const QString routerKey = Json::uuidText(router.id);
    EXPECT_TRUE(savedObject(QStringLiteral("labels.json")).contains(routerKey));
    EXPECT_TRUE(savedObject(QStringLiteral("salvos.json")).contains(routerKey));

    // Everything deleted from the Devices menu, then undone: the group has both decks again.
    sidebar().askDeleteMany(ConnectionStore::everythingDeletable(store().connections()));
    press(sidebar().sheet().dialog(), SidebarText::deleteManyButton(7));
    settle();
    EXPECT_TRUE(store().connections().isEmpty());
    EXPECT_TRUE(store().groups().groups().isEmpty());
    window->menus().undoAction()->trigger();
    settle();
    EXPECT_EQ(store().connections().size(), 7);
    ASSERT_EQ(store().groups().groups().size(), 1);
    EXPECT_EQ(store().groups().groups().first().memberIDs, (QList<QUuid>{deckA.id, deckB.id}));
    EXPECT_EQ(savedArray(QStringLiteral("groups.json")).size(), 1);

    // A device deleted while its editor, its labels sheet and (in a second window) its route log
    // are open: every one of them closes, and nothing reaches the controller that went.
    show(router);
    store().setEditorTarget(EditorTarget{EditorTarget::Existing{router}});
    settle();
    QPointer<QDialog> editor = window->editorSheet().dialog();
    panel()->presentSheet(QStringLiteral("Labels"));
    QPointer<QDialog> labels = panel()->presenter().dialog();
    menuAction(QStringLiteral("New Window"))->trigger();
    settle();
    ASSERT_EQ(app->windows().size(), 2);
    MainWindow *second = app->windows().last();
    auto *secondPanel = qobject_cast<DevicePanelHost *>(second->detail());
    ASSERT_NE(secondPanel, nullptr);
    secondPanel->presentSheet(QStringLiteral("RouteLog"));
    QPointer<QDialog> routeLog = secondPanel->presenter().dialog();
    ASSERT_TRUE(editor && labels && routeLog);
    store().remove(router);
    settle();
    EXPECT_TRUE(editor.isNull() || !editor->isVisible());
    EXPECT_TRUE(labels.isNull());
    EXPECT_TRUE(routeLog.isNull());
    EXPECT_FALSE(store().editorTarget().has_value());
    EXPECT_EQ(store().existingController(router.id), nullptr);
    second->close();
    settle();
    ASSERT_EQ(app->windows().size(), 1);

    // The group's page, then the group dissolved from its menu: the decks stay.
    click(rack);
    EXPECT_TRUE(window->detailIdentity().startsWith(QStringLiteral("group:")));
    sidebar().askDeleteGroup(store().groups().groups().first());
    press(sidebar().sheet().dialog(), QStringLiteral("Delete"));
    settle();
    EXPECT_TRUE(store().groups().groups().isEmpty());
    EXPECT_TRUE(listedNames().contains(QStringLiteral("Deck A")));
    EXPECT_FALSE(store().selection().has_value()) << "the dissolved group is no longer selected";
    EXPECT_EQ(window->detailIdentity(), QStringLiteral("empty"));

    // Light, dark and light again with the switcher on screen: the same panel stays up.
    show(switcher);
    QPointer<DevicePanelHost> switcherPanel = panel();
    ThemeManager::shared().setTheme(AppTheme::dark);
    settle();
    ThemeManager::shared().setTheme(AppTheme::light);
    settle();
    EXPECT_EQ(panel(), switcherPanel.data());
    EXPECT_TRUE(panel()->isVisible());

    // Closing the last window quits through the one quit path.
    QTimer::singleShot(0, window, [this] { window->close(); });
    EXPECT_EQ(runApplication(), 0);
    app.reset();
}

// Each kind of device shows its own panel under a header naming its reported model, and the
// window is named after the device and that model.
TEST_F(OperatorDayTest, EachKindShowsItsOwnPanelUnderItsModel)
{
    const struct {
        const char *name;
        std::optional<RouterVendor> simulates;
        const char *panel;
    } kinds[] = {
        {"Router", std::nullopt, "RoutingArea"},
        {"Switcher", RouterVendor::blackmagicATEM, "ATEMView"},
        {"Deck", RouterVendor::blackmagicHyperDeck, "HyperDeckView"},
        {"Camera", RouterVendor::viscaCamera, "CameraView"},
        {"Camera panel", RouterVendor::panasonicController, "ControllerView"},
        {"Image Pro", RouterVendor::barcoImagePro, "ImageProView"},
        {"Teranex", RouterVendor::blackmagicTeranex, "TeranexView"},
        {"Projector", RouterVendor::pjlinkProjector, "ProjectorView"},
        {"MultiView", RouterVendor::blackmagicMultiView, "MultiViewView"},
    };
    QList<RouterConnection> devices;
    for (const auto &kind : kinds)
        devices << entry(QString::fromLatin1(kind.name), kind.simulates);
    RouterConnection oldGroup = entry(QStringLiteral("Old rack"));
    oldGroup.vendor = RouterVendor::deckGroup;
    launchWith(devices + QList<RouterConnection>{oldGroup});
    // A deck group saved by an older version is no device: its row says so instead of a panel.
    click(oldGroup.id);
    ASSERT_TRUE(runUntil([&] { return panel() && panel()->connectPrompt(); }));
    const QList<QLabel *> said = panel()->connectPrompt()->findChildren<QLabel *>();
    EXPECT_TRUE(std::ranges::any_of(said, [](const QLabel *label) {
        return label->text().contains(QStringLiteral("saved group from an older version"));
    }));
    for (qsizetype i = 0; i < devices.size(); ++i) {
        SCOPED_TRACE(kinds[i].name);
        show(devices.at(i));
        ASSERT_NE(panel()->panel(), nullptr);
        EXPECT_STREQ(panel()->panel()->metaObject()->className(), kinds[i].panel);
        // A panel opened on a device already connected keeps a panel's room at its bottom, not
        // the routing control bar's.
        if (const auto *page = panel()->panel()->findChild<PanelPage *>()) {
            EXPECT_EQ(page->column()->bottom(), int(DevicePanelHost::panelClearance) + 16);
        }
        const QString model = shownController().state().model;
        EXPECT_FALSE(model.isEmpty());
        EXPECT_TRUE(panel()->subtitle().startsWith(model));
        EXPECT_EQ(window->windowTitle(), devices.at(i).name + QStringLiteral(" — ") + panel()->subtitle());
    }
}

// The sidebar is as wide at every launch, whatever its rows hold, and keeps its width when the
// window shrinks to its smallest.
TEST_F(OperatorDayTest, TheSidebarKeepsItsWidthFromLaunchToLaunch)
{
    Preferences::settings()->setValue(QStringLiteral("analyticsDisclosureVersion"), 3);
    QList<int> widths;
    for (const QString &name : {QString(), QStringLiteral("Studio B programme matrix, rack 4 upper")}) {
        ConnectionStore writer(storeFolder());
        writer.setConnections(name.isEmpty() ? QList<RouterConnection>{}
                                             : QList<RouterConnection>{entry(name)});
        ASSERT_TRUE(writer.save());
        launch();
        widths << sidebar().width();
        window->resize(MainWindow::minimumWidth, MainWindow::minimumHeight);
        settle();
        widths << sidebar().width();
        app.reset();
    }
    EXPECT_EQ(widths, QList<int>(4, MainWindow::sidebarWidth));
}

// Walking the device list with the arrow keys: a switcher's panel, which takes the keyboard for its
// hot keys, must not take it from the list the operator is moving through.
TEST_F(OperatorDayTest, TheArrowsWalkTheSidebarPastASwitcher)
{
    writeDeviceList();
    // The usage question, a window of its own, would take the keyboard first.
    Analytics::shared().acknowledgeDisclosure();
    launch();
    click(router.id);
    QListView &list = sidebar().list();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    list.setFocus();
    ASSERT_TRUE(list.hasFocus());
    for (const RouterConnection *next : {&switcher, &deckA}) {
        QTest::keyClick(&list, Qt::Key_Down);
        settle();
        EXPECT_EQ(store().selection(), SidebarSelection::device(next->id)) << next->name.toStdString();
        EXPECT_TRUE(list.hasFocus()) << next->name.toStdString();
    }
}

// The other top-level windows, each closed while its work is still under way: the About window's
// feed check (held by a peer that never answers), every settings section, the add-device sheet's
// search. Nothing they started may reach them after they are gone.
TEST_F(OperatorDayTest, OtherWindowsClosedWhileTheirWorkIsInFlight)
{
    writeDeviceList();
    launch();
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    auto *feed =
        new LiveFeedChecker(QUrl(QStringLiteral("http://127.0.0.1:%1/appcast.xml").arg(silent.serverPort())));
    QPointer<AboutWindow> about = new AboutWindow([] {}, feed);
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return silent.hasPendingConnections(); }, 5000));
    about->close();
    settle();
    EXPECT_TRUE(about.isNull());

    QPointer<SettingsWindow> settings = app->showSettings();
    for (SettingsSection section : settings->sections()) {
        settings->select(section);
        settle();
        EXPECT_EQ(settings->selected(), section);
    }
    settings->setAttribute(Qt::WA_DeleteOnClose);
    settings->close();
    settle();
    EXPECT_TRUE(settings.isNull());

    sidebar().presentAddDevice();
    settle();
    QPointer<QDialog> adding = sidebar().sheet().dialog();
    ASSERT_TRUE(adding);
    QTest::keyClick(adding, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(adding && adding->isVisible());
    runUntil([] { return false; }, 2000);
    EXPECT_EQ(store().connections().size(), 7);
}

enum class QuitRoute { controlQ, fileMenu, sessionEnd };

class OperatorDayQuit : public OperatorDayTest, public ::testing::WithParamInterface<QuitRoute> { };

// Each way out, right after a device was edited and saved: the application quits with status 0
// and tears down without reaching the controller the edit replaced.
TEST_P(OperatorDayQuit, QuitsCleanlyRightAfterAnEdit)
{
    writeDeviceList();
    launch();
    show(router);
    edit(EditorSections::nameField, QStringLiteral("Edited Router"));
    ASSERT_TRUE(runUntil([&] { return panel() && panel()->controller().isConnected(); }));
    // The operator presses the keys in the window they work in; no sheet is open to take them.
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_EQ(QApplication::activeModalWidget(), nullptr);

    QTimer::singleShot(0, window, [this] {
        switch (GetParam()) {
        case QuitRoute::controlQ:
            QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
            break;
        case QuitRoute::fileMenu:
            menuAction(QStringLiteral("Quit"))->trigger();
            break;
        case QuitRoute::sessionEnd:
            QuitSignals::install();
            ::raise(SIGTERM);
            break;
        }
    });
    EXPECT_EQ(runApplication(), 0);
    app.reset();
    EXPECT_TRUE(savedNames().contains(QStringLiteral("Edited Router")));
}

INSTANTIATE_TEST_SUITE_P(EachWayOut, OperatorDayQuit,
                         ::testing::Values(QuitRoute::controlQ, QuitRoute::fileMenu, QuitRoute::sessionEnd));

} // namespace
