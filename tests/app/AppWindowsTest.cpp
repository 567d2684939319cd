// The windows of the application as a desktop's windows behave: Settings and About open over the
// window they were asked from, come back from minimized, close on Escape and answer the
// application's keys; every main window's title follows the selection.
#include "OperatorDayRig.h"

#include "app/AboutWindow.h"
#include "app/QuitPath.h"
#include "app/SettingsWindow.h"
#include "reports/Analytics.h"

#include <QToolBar>

namespace {

RouterConnection simulatorEntry(const QString &name)
{
    RouterConnection record;
    record.name = name;
    record.vendor = RouterVendor::simulator;
    record.simSourceCount = 16;
    record.simDestinationCount = 16;
    return record;
}

class AppWindowsTest : public OperatorDayRig {
protected:
    void SetUp() override
    {
        OperatorDayRig::SetUp();
        // The usage question, a window of its own, would take the keyboard first.
        Analytics::shared().acknowledgeDisclosure();
    }

    void writeSimulators()
    {
        one = simulatorEntry(QStringLiteral("Sim One"));
        two = simulatorEntry(QStringLiteral("Sim Two"));
        ConnectionStore writer(storeFolder());
        writer.setConnections({one, two});
        ASSERT_TRUE(writer.save());
    }

    static void activate(QWidget *window)
    {
        window->activateWindow();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // A key as the operator types it into whatever has the keyboard in that window.
    void type(QWidget *window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        activate(window);
        QWidget *target = window->focusWidget() ? window->focusWidget() : window;
        QTest::keyClick(target, Qt::Key(key), modifiers);
        settle();
    }

    static QWidget *shownWindow(const char *objectName)
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && top->objectName() == QLatin1String(objectName))
                return top;
        }
        return nullptr;
    }

    static QString expectedTitle(MainWindow *each)
    {
        const auto *host = qobject_cast<DevicePanelHost *>(each->detail());
        if (!host)
            return QStringLiteral("Vantrel");
        const QString sub = host->subtitle();
        return host->controller().connection().name +
            (sub.isEmpty() ? QString() : QStringLiteral(" — ") + sub);
    }

    // Every window shows the selected device in its title, and no empty toolbar above its panel.
    void expectWindowsFollow(const QString &name, const char *when)
    {
        ASSERT_TRUE(runUntil([&] {
            for (MainWindow *each : windows) {
                const auto *host = qobject_cast<DevicePanelHost *>(each->detail());
                if (!host || host->controller().connection().name != name)
                    return false;
            }
            return true;
        })) << when;
        settle();
        for (MainWindow *each : windows) {
            EXPECT_EQ(each->windowTitle(), expectedTitle(each)) << when;
            EXPECT_TRUE(each->windowTitle().startsWith(name)) << when;
            const QToolBar *bar = each->detailToolBar();
            bool anyShown = false;
            for (const QAction *action : bar->actions())
                anyShown = anyShown || action->isVisible();
            EXPECT_FALSE(bar->isVisible() && !anyShown) << when << ": an empty toolbar above the panel";
        }
    }

    RouterConnection one, two;
    QList<MainWindow *> windows;
};

// Settings by Ctrl+, and About by the Help menu, asked from a window that is not in the corner:
// each opens centred over it, comes back from minimized when asked again, and Escape closes it.
TEST_F(AppWindowsTest, SettingsAndAboutOpenOverTheirWindowReturnFromMinimizedAndCloseOnEscape)
{
    launch();
    // Away from the corner, yet with room on the test screen (800 × 600) for Settings centred on it.
    // Centres may differ by a pixel or two of rounding.
    window->resize(MainWindow::minimumWidth, MainWindow::minimumHeight);
    window->move(-90, 10);
    settle();
    struct Case {
        const char *objectName;
        std::function<void()> ask;
        // About is placed at the size it has when shown and then grows downwards as its card
        // fills, sooner or later depending on the machine: only its width is settled by then.
        bool heightSettled;
    };
    const QList<Case> cases{
        {"settings", [&] { type(window, Qt::Key_Comma, Qt::ControlModifier); }, true},
        {"about", [&] { menuAction(QStringLiteral("About Vantrel"))->trigger(); }, false},
    };
    for (const Case &each : cases) {
        each.ask();
        settle();
        QPointer<QWidget> opened = shownWindow(each.objectName);
        ASSERT_TRUE(opened) << each.objectName;
        const QPoint offset = opened->frameGeometry().center() - window->frameGeometry().center();
        EXPECT_LE(std::abs(offset.x()), 2) << each.objectName << " is not centred over its window";
        if (each.heightSettled)
            EXPECT_LE(std::abs(offset.y()), 2) << each.objectName << " is not centred over its window";
        else
            EXPECT_TRUE(window->frameGeometry().contains(opened->frameGeometry().center()))
                << each.objectName;

        // About grows or shrinks as its card fills: its corner is what stays put.
        const QPoint corner = opened->pos();
        opened->setWindowState(Qt::WindowMinimized);
        settle();
        each.ask();
        settle();
        EXPECT_FALSE(opened->isMinimized()) << each.objectName;
        EXPECT_TRUE(opened->isVisible()) << each.objectName;
        EXPECT_EQ(opened->pos(), corner) << each.objectName << " moved when brought back";

        type(opened, Qt::Key_Escape);
        EXPECT_TRUE(!opened || !opened->isVisible()) << each.objectName << " stays open on Escape";
    }
}

// While Settings or About has the keyboard, the application's keys still reach the application.
TEST_F(AppWindowsTest, TheApplicationKeysWorkWhileSettingsOrAboutHasTheKeyboard)
{
    launch();
    window->resize(MainWindow::minimumWidth, MainWindow::minimumHeight);
    window->move(-90, 10);
    SettingsWindow *settings = app->showSettings(window);
    settle();
    type(settings, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(app->windows().size(), 2) << "Ctrl+N";

    AboutWindow *about = app->showAbout(window);
    settle();
    settings->close();
    settle();
    type(about, Qt::Key_Comma, Qt::ControlModifier);
    SettingsWindow *reopened = app->showSettings();
    EXPECT_TRUE(reopened->isVisible()) << "Ctrl+, from About";
    // About's card may have filled since: its centre is near, not exact.
    EXPECT_LE((reopened->frameGeometry().center() - about->frameGeometry().center()).manhattanLength(), 24)
        << "opened over the window it was asked from";

    // With a hardware panel depending on this computer the quit asks first: the question shows
    // that Ctrl+Q reached the quit path.
    app->quitPath().setPanelCount([] { return 1; });
    for (QWidget *from : {static_cast<QWidget *>(reopened), static_cast<QWidget *>(about)}) {
        type(from, Qt::Key_Q, Qt::ControlModifier);
        ASSERT_NE(app->quitPath().question(), nullptr) << from->objectName().toStdString();
        app->quitPath().question()->reject();
        settle();
    }
}

// Ctrl+Q with Settings and About open ends the application, as it does with its main windows alone.
TEST_F(AppWindowsTest, QuitEndsTheApplicationWithSettingsAndAboutOpen)
{
    launch();
    app->showSettings(window);
    app->showAbout(window);
    settle();
    activate(window);
    QTimer::singleShot(0, window, [this] { QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier); });
    EXPECT_EQ(runApplication(), 0);
}

// The title of every window follows the selection through a delete and its undo.
TEST_F(AppWindowsTest, EveryWindowTitleFollowsTheSelectionThroughADeleteAndItsUndo)
{
    writeSimulators();
    launch();
    MainWindow *second = app->newWindow();
    second->resize(1180, 760);
    second->show();
    windows = {window, second};
    click(one.id);
    expectWindowsFollow(one.name, "selected");

    // The deleted device's controller and panel live on until the next turn, and the device may
    // still report in that time.
    QPointer<RouterController> retiring = &panel()->controller();
    chooseFromMenu(one.id, QStringLiteral("Delete…"));
    press(sidebar().sheet().dialog(), QStringLiteral("Delete"));
    if (retiring)
        Q_EMIT retiring->changed();
    settle();
    ASSERT_EQ(store().selection(), SidebarSelection::device(two.id));
    expectWindowsFollow(two.name, "after the delete");

    window->menus().undoAction()->trigger();
    settle();
    ASSERT_TRUE(store().selectedConnection());
    expectWindowsFollow(store().selectedConnection()->name, "after the undo");
}

} // namespace
