// Where windows and sheets open: centred over the window they were asked from and wholly inside
// the screen's available area, shrunk to it where they would be larger.
#include "OperatorDayRig.h"

#include "app/SettingsWindow.h"
#include "app/WindowMemory.h"
#include "app/WindowPlacement.h"
#include "reports/Analytics.h"
#include "ui/design/Prefs.h"
#include "ui/feedback/FeedbackWindowRoot.h"
#include "ui/panel/CapsuleButton.h"
#include "ui/panel/PanelHeaderRow.h"

#include <QMenu>
#include <QScreen>
#include <QToolButton>

namespace {

// A 1280 × 800 screen with a 24-point panel at its top, windows with a 28-point title bar.
TEST(WindowPlacement, CentresOverTheOpenerAndKeepsInsideTheScreen)
{
    const QRect room(0, 24, 1280, 776);
    const QMargins frame(1, 28, 1, 1);
    struct Case {
        const char *what;
        QSize size;
        QRect over;
        QRect expected;
    };
    const Case cases[] = {
        {"a sheet over the smallest window", {600, 400}, {170, 100, 942, 589}, {340, 180, 602, 429}},
        {"the feedback window, taller than the room", {640, 780}, {170, 100, 942, 589}, {320, 24, 642, 776}},
        {"over a window at the screen's left edge", {640, 500}, {-300, 100, 942, 589}, {0, 130, 642, 529}},
        {"over a window below the screen's bottom", {640, 500}, {300, 500, 942, 589}, {450, 271, 642, 529}},
        {"wider than the screen", {1400, 300}, {0, 24, 1280, 776}, {0, 247, 1280, 329}},
    };
    for (const Case &each : cases) {
        const QRect placed = WindowPlacement::place(each.size, frame, each.over, room);
        EXPECT_EQ(placed, each.expected) << each.what;
        EXPECT_TRUE(room.contains(placed)) << each.what;
    }
}

// A frame brought back from another launch on the same 1280 × 800 screen, with 942 × 589 as the
// least frame.
TEST(WindowMemory, BringsAFrameInsideTheScreenAndNeverBelowItsLeastSize)
{
    const QRect room(0, 24, 1280, 776);
    const QSize least(942, 589);
    struct Case {
        const char *what;
        QRect frame;
        QRect expected;
    };
    const Case cases[] = {
        {"inside the screen", {100, 60, 1000, 700}, {100, 60, 1000, 700}},
        {"under the top panel", {100, 0, 1000, 700}, {100, 24, 1000, 700}},
        {"off the right edge, from a wider screen", {1800, 60, 1000, 700}, {280, 60, 1000, 700}},
        {"off the left and bottom edges", {-400, 500, 1000, 700}, {0, 100, 1000, 700}},
        {"larger than the screen", {0, 0, 2400, 1400}, {0, 24, 1280, 776}},
        {"smaller than its least size", {50, 50, 600, 400}, {50, 50, 942, 589}},
    };
    for (const Case &each : cases)
        EXPECT_EQ(WindowMemory::fitted(each.frame, room, least), each.expected) << each.what;
    // A screen smaller than the least frame keeps the window's top left corner on it.
    EXPECT_EQ(WindowMemory::fitted({300, 300, 942, 589}, {0, 0, 800, 600}, least), QRect(0, 11, 942, 589));
}

class WindowPlacementTest : public OperatorDayRig {
protected:
    void SetUp() override
    {
        OperatorDayRig::SetUp();
        Analytics::shared().acknowledgeDisclosure();
        router.name = QStringLiteral("Placed router");
        router.vendor = RouterVendor::simulator;
        ConnectionStore writer(storeFolder());
        writer.setConnections({router});
        ASSERT_TRUE(writer.save());
    }

    // The window or sheet the last step opened, found among the shown top-level widgets.
    static QWidget *opened(const QSet<QWidget *> &before)
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && !before.contains(top) && !qobject_cast<QMenu *>(top) &&
                (top->windowType() == Qt::Window || top->windowType() == Qt::Dialog ||
                 top->windowType() == Qt::Sheet))
                return top;
        }
        return nullptr;
    }

    static QSet<QWidget *> shown()
    {
        QSet<QWidget *> windows;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->isVisible())
                windows.insert(top);
        }
        return windows;
    }

    // Wholly inside the screen's room (a window whose least size is larger than the room at its
    // top left corner) and, where the room allows, centred over `over`.
    static void expectPlaced(const QWidget &placed, const QWidget &over, const QString &what)
    {
        const QRect room = over.screen()->availableGeometry();
        const QRect frame = placed.frameGeometry();
        const QSize least = placed.minimumSize() + frame.size() - placed.size();
        if (least.width() <= room.width() && least.height() <= room.height()) {
            EXPECT_TRUE(room.contains(frame)) << what.toStdString() << " runs off the screen";
        } else {
            EXPECT_TRUE(frame.left() <= room.left() || frame.right() <= room.right()) << what.toStdString();
            EXPECT_TRUE(frame.top() <= room.top() || frame.bottom() <= room.bottom()) << what.toStdString();
        }
        QRect centred(QPoint(), frame.size());
        centred.moveCenter(over.frameGeometry().center());
        const QPoint offset = frame.center() - over.frameGeometry().center();
        if (room.left() <= centred.left() && centred.right() <= room.right()) {
            EXPECT_LE(std::abs(offset.x()), 2) << what.toStdString() << " is not centred across";
        }
        // About grows downwards as its card fills from the update feed, after it was placed.
        const bool growsLater = placed.objectName() == QLatin1String("about");
        if (room.top() <= centred.top() && centred.bottom() <= room.bottom() && !growsLater) {
            EXPECT_LE(std::abs(offset.y()), 2) << what.toStdString() << " is not centred down";
        }
    }

    CapsuleButton *headerButton(const QString &name) const
    {
        for (CapsuleButton *button : panel()->header()->findChildren<CapsuleButton *>()) {
            if (button->accessibleName().startsWith(name))
                return button;
        }
        return nullptr;
    }

    // The application started again on the same preferences, its first window shown as the
    // executable shows it.
    void restart()
    {
        window->close();
        settle();
        app.reset();
        app = std::make_unique<VantrelApp>(storeFolder(), std::make_unique<FakeUpdater>());
        window = app->newWindow();
        window->show();
        settle();
    }

    RouterConnection router;
};

// Each window and sheet opened from its menu or button, at the smallest window and at the default
// size, with the main window away from the screen's corner.
TEST_F(WindowPlacementTest, EveryWindowAndSheetOpensOverItsWindowInsideTheScreen)
{
    launch();
    click(router.id);
    ASSERT_TRUE(runUntil([&] { return panel() && panel()->controller().isConnected(); }));
    for (const QSize &size : {QSize(MainWindow::minimumWidth, MainWindow::minimumHeight), QSize(700, 500)}) {
        window->resize(size);
        window->move(-60, 30);
        settle();
        QPointer<QWidget> settings;
        struct Step {
            QString what;
            std::function<void()> open;
            std::function<QWidget *()> over;
        };
        const QList<Step> steps{
            {QStringLiteral("About"), [&] { menuAction(QStringLiteral("About Vantrel"))->trigger(); },
             [&] { return window; }},
            {QStringLiteral("the route log"), [&] { headerButton(QStringLiteral("Route log"))->click(); },
             [&] { return window; }},
            {QStringLiteral("the labels editor"), [&] { headerButton(QStringLiteral("Labels"))->click(); },
             [&] { return window; }},
            {QStringLiteral("the device editor"),
             [&] { headerButton(QStringLiteral("Settings for"))->click(); }, [&] { return window; }},
            {QStringLiteral("the delete confirmation"), [&] { pressDelete(); }, [&] { return window; }},
            {QStringLiteral("Settings"), [&] { menuAction(QStringLiteral("Settings…"))->trigger(); },
             [&] { return window; }},
            {QStringLiteral("the feedback window"),
             [&] {
                 // What Help & Feedback's "Send Feedback…" does, asked while Settings is in front.
                 QApplication::setActiveWindow(settings);
                 FeedbackWindowRoot::open();
             },
             [&] { return settings.data(); }},
        };
        for (const Step &step : steps) {
            SCOPED_TRACE(QStringLiteral("%1 at %2×%3")
                             .arg(step.what)
                             .arg(size.width())
                             .arg(size.height())
                             .toStdString());
            const QSet<QWidget *> before = shown();
            step.open();
            settle();
            // A window may come a few turns later on a busy machine: its opening is awaited.
            QWidget *made = nullptr;
            runUntil([&] { return (made = opened(before)) != nullptr; });
            ASSERT_NE(made, nullptr) << "nothing opened";
            if (step.what == QStringLiteral("Settings"))
                settings = made;
            QApplication::setActiveWindow(made);
            expectPlaced(*made, *step.over(), step.what);
            if (step.what != QStringLiteral("Settings")) {
                made->close();
                settle();
            }
        }
        ASSERT_TRUE(settings) << "the settings window went before it was closed";
        settings->close();
        settle();
    }
}

// Closed and launched again, the main window comes back at the size and place it was closed at,
// inside the screen; a second window opens beside it, not on top of it.
TEST_F(WindowPlacementTest, TheMainWindowOpensWhereItWasLastClosed)
{
    launch();
    const QRect room = window->screen()->availableGeometry();
    const QSize least(MainWindow::minimumWidth, MainWindow::minimumHeight);
    // The window manager's frame around the window's own rectangle.
    const QSize frame = window->frameGeometry().size() - window->size();
    ASSERT_LE(least.height() + frame.height() + 40, room.height());
    // Where the frame's top left corner is and how large the window is, as closed and as opened.
    struct Case {
        const char *what;
        QPoint closedAt;
        QSize closedSize;
        QPoint openedAt;
        QSize openedSize;
    };
    const int tallest = room.height() - frame.height();
    const Case cases[] = {
        {"at its least size, lower down", room.topLeft() + QPoint(0, 30), least,
         room.topLeft() + QPoint(0, 30), least},
        {"as tall as the screen",
         room.topLeft(),
         {least.width(), tallest},
         room.topLeft(),
         {least.width(), tallest}},
        // The test screen is narrower than the window's least width.
        {"wider than the screen",
         room.topLeft(),
         {least.width() + 20, least.height()},
         room.topLeft(),
         least},
        {"below the screen's bottom",
         {room.left(), room.bottom() - 100},
         least,
         {room.left(), room.bottom() + 1 - least.height() - frame.height()},
         least},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.what);
        window->resize(each.closedSize);
        window->move(each.closedAt);
        settle();
        restart();
        EXPECT_EQ(window->pos(), each.openedAt);
        EXPECT_EQ(window->size(), each.openedSize);
    }
    const QRect first = window->frameGeometry();
    MainWindow *second = app->newWindow();
    second->show();
    settle();
    EXPECT_NE(second->frameGeometry(), first);
    EXPECT_GE(second->width(), least.width());
}

// The frame the next launch opens at is the main window's: a window opened beside it with File ▸
// New Window and closed writes nothing over it.
TEST_F(WindowPlacementTest, ASecondWindowClosedLeavesTheMainWindowsFrame)
{
    launch();
    const QRect room = window->screen()->availableGeometry();
    window->resize(MainWindow::minimumWidth, MainWindow::minimumHeight);
    window->move(room.topLeft() + QPoint(0, 30));
    settle();
    restart();
    const QRect main = window->frameGeometry();
    const QString remembered = Prefs::shared().text(QStringLiteral("mainWindowFrame"), {});

    MainWindow *second = app->newWindow();
    second->show();
    settle();
    ASSERT_NE(second->frameGeometry().topLeft(), main.topLeft());
    second->close();
    settle();
    EXPECT_EQ(Prefs::shared().text(QStringLiteral("mainWindowFrame"), {}), remembered);

    // Launched again without the main window closing first (the session ended under it).
    app.reset();
    app = std::make_unique<VantrelApp>(storeFolder(), std::make_unique<FakeUpdater>());
    window = app->newWindow();
    window->show();
    settle();
    EXPECT_EQ(window->frameGeometry().topLeft(), main.topLeft());
}

// A remembered frame comes back wholly on the screen there is now, the frame the window gets
// included: one from a screen that has gone, and one remembered at the screen's foot with a smaller
// frame than the window gets (written before its window manager had framed it), whose foot would
// otherwise lie below the screen by what it did not count. The test screen is narrower than the
// window's least width: across, the frame starts at the screen's left edge.
TEST_F(WindowPlacementTest, ARememberedFrameComesBackWhollyOnTheScreen)
{
    launch();
    const QRect room = window->screen()->availableGeometry();
    const QMargins frame(window->geometry().left() - window->frameGeometry().left(),
                         window->geometry().top() - window->frameGeometry().top(),
                         window->frameGeometry().right() - window->geometry().right(),
                         window->frameGeometry().bottom() - window->geometry().bottom());
    ASSERT_FALSE(frame.isNull()) << "the test screen frames no window";
    const QSize least(MainWindow::minimumWidth, MainWindow::minimumHeight);

    const auto text = [](const QRect &outer, const QSize &own) {
        return QStringLiteral("%1 %2 %3 %4 %5 %6")
            .arg(outer.x())
            .arg(outer.y())
            .arg(outer.width())
            .arg(outer.height())
            .arg(own.width())
            .arg(own.height());
    };
    const QSize withFrame = least.grownBy(frame);
    struct Case {
        const char *what;
        QString remembered;
    };
    const Case cases[] = {
        {"at the foot, its frame counted smaller than it is",
         text(QRect(QPoint(room.left(), room.bottom() + 1 - least.height()), least), least)},
        {"from a screen to the right that has gone",
         text(QRect(QPoint(room.right() + 400, room.top() + 20), withFrame), least)},
        {"below a screen that has gone",
         text(QRect(QPoint(room.left(), room.bottom() + 300), withFrame), least)},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.what);
        window->close();
        settle();
        // Written after the window's own save, as the launch before left it.
        Prefs::shared().setText(QStringLiteral("mainWindowFrame"), each.remembered);
        app.reset();
        app = std::make_unique<VantrelApp>(storeFolder(), std::make_unique<FakeUpdater>());
        window = app->newWindow();
        window->show();
        settle();
        const QRect outer = window->frameGeometry();
        const std::string at = QStringLiteral("the frame lies at %1,%2 %3×%4 on %5,%6 %7×%8")
                                   .arg(outer.x())
                                   .arg(outer.y())
                                   .arg(outer.width())
                                   .arg(outer.height())
                                   .arg(room.x())
                                   .arg(room.y())
                                   .arg(room.width())
                                   .arg(room.height())
                                   .toStdString();
        EXPECT_TRUE(outer.top() >= room.top() && outer.bottom() <= room.bottom()) << at;
        EXPECT_TRUE(outer.width() <= room.width()
                        ? outer.left() >= room.left() && outer.right() <= room.right()
                        : outer.left() == room.left())
            << at;
        EXPECT_EQ(window->size(), least);
    }
}

// File ▸ New Window opens a window wholly on the screen, a step from the window in front, wherever
// that window stands and however large it is.
TEST_F(WindowPlacementTest, ANewWindowOpensWhollyOnTheScreen)
{
    launch();
    const QRect room = window->screen()->availableGeometry();
    const QSize least(MainWindow::minimumWidth, MainWindow::minimumHeight);
    struct Case {
        const char *what;
        QPoint at;
        QSize size;
    };
    const Case cases[] = {
        {"in the screen's top left corner", room.topLeft(), least},
        {"at the screen's bottom", {room.left(), room.bottom() + 1 - least.height()}, least},
        {"as tall as the screen", room.topLeft(), {least.width(), room.height()}},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.what);
        window->resize(each.size);
        window->move(each.at);
        settle();
        QApplication::setActiveWindow(window);
        const QSet<QWidget *> before = shown();
        menuAction(QStringLiteral("New Window"))->trigger();
        settle();
        QWidget *made = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets())
            made = !before.contains(top) && top->isVisible() && qobject_cast<MainWindow *>(top) ? top : made;
        ASSERT_NE(made, nullptr) << "no window opened";
        const QRect frame = made->frameGeometry();
        EXPECT_LE(frame.bottom(), room.bottom()) << "the new window runs below the screen";
        EXPECT_GE(frame.top(), room.top());
        if (least.width() <= room.width()) {
            EXPECT_TRUE(room.contains(frame)) << "the new window runs off the screen";
        }
        EXPECT_NE(frame.topLeft(), window->frameGeometry().topLeft()) << "the new window lies on the first";
        made->close();
        settle();
    }
}

// The erase sheet, from a deck panel's erase menu, at the smallest window.
TEST_F(WindowPlacementTest, TheEraseSheetOpensOverItsWindowInsideTheScreen)
{
    RouterConnection deck;
    deck.name = QStringLiteral("Placed deck");
    deck.vendor = RouterVendor::simulator;
    deck.simulates = RouterVendor::blackmagicHyperDeck;
    {
        ConnectionStore writer(storeFolder());
        writer.setConnections({deck});
        ASSERT_TRUE(writer.save());
    }
    launch();
    window->resize(MainWindow::minimumWidth, MainWindow::minimumHeight);
    window->move(-60, 30);
    click(deck.id);
    ASSERT_TRUE(runUntil([&] { return panel() && panel()->controller().isConnected(); }));
    QToolButton *erase = nullptr;
    ASSERT_TRUE(runUntil([&] {
        for (QToolButton *button : panel()->findChildren<QToolButton *>()) {
            if (button->accessibleName() == QStringLiteral("Erase a disk") && button->isVisible() &&
                button->isEnabled())
                erase = button;
        }
        return erase != nullptr;
    }));
    Q_EMIT erase->menu()->aboutToShow();
    QAction *first = nullptr;
    for (QAction *action : erase->menu()->actions()) {
        if (!first && action->text().startsWith(QStringLiteral("Erase")))
            first = action;
    }
    ASSERT_NE(first, nullptr);
    const QSet<QWidget *> before = shown();
    first->trigger();
    settle();
    QWidget *sheet = opened(before);
    ASSERT_NE(sheet, nullptr);
    expectPlaced(*sheet, *window, QStringLiteral("the erase sheet"));
}

} // namespace
