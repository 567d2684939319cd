// The compact routing view on the simulated router, and how the panel host places the compact
// views while the compact layout is published.
#include "CompactFixture.h"

#include "groups/PanelStore.h"
#include "ui/compact/PhonePortFilterField.h"
#include "ui/compact/PhonePortList.h"
#include "ui/compact/PhonePortRowModel.h"
#include "ui/compact/PhoneRoutingView.h"
#include "ui/compact/PhoneSourceSheet.h"
#include "ui/compact/PhoneTakeDock.h"
#include "ui/design/SheetPresenter.h"
#include "ui/panel/CompactMenu.h"
#include "ui/panel/DevicePanelHost.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

namespace {
// A routing view large enough to show its rows, in a shown window. The view works from the
// controller it is given, so the router is declared first in each test and outlives it.
struct RoutingScreen {
    explicit RoutingScreen(RouterController &controller)
    {
        view = new PhoneRoutingView(controller, &shell.window);
        view->resize(390, 760);
        shell.window.show();
        QApplication::processEvents();
    }
    const PhonePortRowModel &rows() const { return *view->list()->rows(); }
    // Presses the row of a destination, given by index and not by row number. A locked destination
    // gives true as well, because its tap is answered with a refusal.
    bool press(int destination) { return view->list()->press(destination); }
    CompactWindow shell;
    PhoneRoutingView *view;
};

// Finds the buttons of the level picker by object name. Without a picker the list is empty, so a
// caller checks the size before it indexes into it.
QList<QAbstractButton *> segments(QWidget *view)
{
    auto *picker = view->findChild<QWidget *>(QStringLiteral("levelPicker"));
    return picker ? picker->findChildren<QAbstractButton *>() : QList<QAbstractButton *>{};
}
} // namespace

TEST(PhoneRoutingView, FiltersFromThirteenDestinations)
{
    // The two counts on either side of the limit. With 12 destinations the field is hidden, and
    // text typed into it must leave the 12 rows alone; with 13 the same text leaves one row, whose
    // key is 8.
    for (const int count : {12, 13}) {
        SimulatedRouter router(4, count);
        RoutingScreen screen(*router.controller);
        EXPECT_EQ(screen.rows().rowCount(), count);
        EXPECT_EQ(screen.view->filterField()->isVisibleTo(screen.view), count >= 13);
        QTest::keyClicks(screen.view->filterField()->field(), QStringLiteral("MON 2"));
        EXPECT_EQ(screen.rows().rowCount(), count >= 13 ? 1 : count) << count;
        if (count >= 13) {
            EXPECT_EQ(screen.rows().keyAt(0), 8);
        }
    }
}

TEST(PhoneRoutingView, LockedRowKeepsItsRefusalSixSecondsAfterTheLatestTap)
{
    SimulatedRouter router(8, 8);
    RouterController &controller = *router.controller;
    controller.setTakeMode(TakeMode::confirm);
    controller.toggleLock(0);
    // The lock has to come back from the simulated router before the screen is made, or the press
    // below would meet an unlocked row.
    router.settle();
    ASSERT_TRUE(controller.state().isLocked(0));
    RoutingScreen screen(controller);
    ASSERT_TRUE(screen.press(0));
    EXPECT_EQ(screen.view->refusalDestination(), 0);
    EXPECT_FALSE(screen.view->sourcePick()); // no sheet, no focus
    EXPECT_FALSE(controller.pendingDestination());
    // The second tap comes 4 s after the first. At 9 s the refusal from the first tap alone would
    // be gone, but it is only 5 s since the second. Another 1.1 s makes 6.1 s and takes it away.
    router.settle(4000);
    ASSERT_TRUE(screen.press(0));
    router.settle(5000);
    EXPECT_EQ(screen.rows().rowAt(0).refusal,
              QStringLiteral("Locked on the router. Unlock it there before routing to it."));
    router.settle(1100);
    EXPECT_FALSE(screen.view->refusalDestination());
    EXPECT_FALSE(screen.rows().rowAt(0).refusal);

    // An unlocked destination's tap clears it at once.
    ASSERT_TRUE(screen.press(0));
    // No time passes between the two presses, so it is the tap on destination 3 that clears the
    // refusal, not its timer.
    ASSERT_TRUE(screen.press(3));
    EXPECT_FALSE(screen.view->refusalDestination());
    EXPECT_EQ(screen.view->sourcePick(), 3);
    EXPECT_TRUE(screen.rows().rowAt(3).focused);
}

TEST(PhoneRoutingView, DestinationTapOpensOneSheetForItsPick)
{
    SimulatedRouter router(8, 8);
    RouterController &controller = *router.controller;
    controller.setTakeMode(TakeMode::confirm);
    RoutingScreen screen(controller);
    ASSERT_TRUE(screen.press(2));
    QDialog *sheet = screen.view->sheets().dialog();
    ASSERT_TRUE(qobject_cast<PhoneSourceSheet *>(sheet));
    router.settle(0); // the staged destination's reaction stores the same pick
    // Comparing the pointers shows that the reaction did not replace the open sheet with another
    // one for the same destination.
    EXPECT_EQ(screen.view->sheets().dialog(), sheet);
    EXPECT_EQ(screen.view->sourcePick(), 2);
    // Closing the sheet without a choice must clear the pick too, or the view would go on
    // believing that a sheet is open.
    sheet->reject();
    QApplication::processEvents();
    EXPECT_FALSE(screen.view->sourcePick());
}

TEST(PhoneRoutingView, SourceLedTapsAskForASourceOrRouteAtOnce)
{
    SimulatedRouter router(8, 8);
    RouterController &controller = *router.controller;
    controller.setTakeMode(TakeMode::immediate);
    RoutingScreen screen(controller);
    controller.setDirection(RoutingDirection::sourceLed);
    router.settle(0);
    // The pick has three kinds of value: a destination's index while its source is being chosen,
    // -1 while a source is chosen with no destination, and empty when nothing is being asked.
    EXPECT_EQ(screen.view->sourcePick(), -1); // the switch asks for the source to send
    // The sheet is put away first, so that the -1 seen after the press below comes from the press
    // and not from the switch of direction.
    screen.view->sheets().clear();
    // Kept to show that a tap without a chosen source routes nothing: neither the push count nor
    // the destination's source may change.
    const qint64 pushes = controller.undoPushCount();
    const auto before = controller.state().source(5, 0);
    ASSERT_TRUE(screen.press(5));
    EXPECT_EQ(screen.view->sourcePick(), -1);
    EXPECT_EQ(controller.undoPushCount(), pushes);
    EXPECT_EQ(controller.state().source(5, 0), before);
    screen.view->sheets().clear();

    controller.focusSource(2);
    router.settle(0);
    ASSERT_TRUE(screen.press(5));
    // The state shows the new source at once, before the router has answered, and the destination
    // counts as in flight until then. The settle below lets the answer arrive, and the row then
    // shows its check.
    EXPECT_EQ(controller.state().source(5, 0), 2);
    EXPECT_TRUE(controller.inFlightDestinations().contains(5));
    EXPECT_EQ(controller.undoPushCount(), pushes + 1);
    router.settle();
    EXPECT_EQ(screen.rows().rowAt(5).trailing, PhonePortRow::Trailing{PhonePortRow::Trailing::Kind::check});
}

TEST(PhoneRoutingView, ALevelChangeMovesAnArmedBreakaway)
{
    SimulatedRouter router(4, 4);
    RouterController &controller = *router.controller;
    RoutingScreen screen(controller);
    const auto levels = segments(screen.view);
    ASSERT_EQ(levels.size(), 3);
    levels[1]->click();
    EXPECT_EQ(controller.primaryLevel(), 1);
    // Nothing is armed yet, so choosing level 1 changes the primary level and leaves the breakaway
    // set empty.
    EXPECT_TRUE(controller.breakawayLevels().isEmpty());
    auto *follow = screen.view->findChild<QPushButton *>(QStringLiteral("followButton"));
    EXPECT_EQ(follow->accessibleName(), QStringLiteral("Follow all levels"));
    follow->click();
    // The button's accessible name follows the controller in a queued reaction, so that reaction
    // has to run before the name is read.
    router.settle(0);
    EXPECT_EQ(controller.breakawayLevels(), QSet<int>{1});
    EXPECT_EQ(follow->accessibleName(), QStringLiteral("Breakaway — this level only"));
    levels[2]->click();
    EXPECT_EQ(controller.primaryLevel(), 2);
    // The set is replaced, not added to: arming on level 1 and moving to level 2 leaves {2}, not
    // {1, 2}. Otherwise a take would still reach the level the user has left.
    EXPECT_EQ(controller.breakawayLevels(), QSet<int>{2});
}

TEST(PhoneRoutingView, EmptyFilterOffersToClearIt)
{
    SimulatedRouter router(4, 16);
    RoutingScreen screen(*router.controller);
    // Sixteen destinations are above the limit of 13, so the filter applies and this text empties
    // the list.
    screen.view->filterField()->setText(QStringLiteral("zzz"));
    EXPECT_EQ(screen.rows().rowCount(), 0);
    auto *empty = screen.view->findChild<QWidget *>(QStringLiteral("phoneEmptyState"));
    ASSERT_TRUE(empty->isVisibleTo(screen.view));
    const auto labels = empty->findChildren<QLabel *>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel *label) {
        return label->text() == QStringLiteral("Nothing matches “zzz”.");
    }));
    auto *clear = empty->findChild<QPushButton *>(QStringLiteral("emptyStateButton"));
    EXPECT_EQ(clear->text(), QStringLiteral("Clear filter"));
    // Clearing through the button must both empty the field and bring the 16 rows back, so that
    // the text and the list agree.
    clear->click();
    EXPECT_EQ(screen.rows().rowCount(), 16);
    EXPECT_TRUE(screen.view->filterField()->text().isEmpty());
}

TEST(PhoneRoutingView, ReactionsToStagingDirectionAndPanel)
{
    QTemporaryDir folder;
    // The store keeps its file in the temporary folder, and the router is given the store.
    // Declared in this order, they are destroyed in reverse: router, store, folder.
    PanelStore panels(folder.filePath(QStringLiteral("panels.json")));
    SimulatedRouter router(16, 16, true, &panels);
    RouterController &controller = *router.controller;
    controller.setTakeMode(TakeMode::confirm);
    // The source is chosen before the view exists, so it is a starting value for the view and not
    // a change it should react to.
    controller.focusSource(3);
    router.settle(0);
    RoutingScreen screen(controller);
    EXPECT_FALSE(screen.view->sourcePick()) << "nothing acts on the values present at first show";

    // A destination staged elsewhere opens the sheet for it.
    controller.focusDestination(6);
    router.settle(0);
    EXPECT_EQ(screen.view->sourcePick(), 6);
    screen.view->sheets().clear();

    // Source-led with a source already chosen: no sheet, and the filter is emptied.
    screen.view->filterField()->setText(QStringLiteral("Out 1"));
    // The source is chosen before the switch. Without one the switch would ask for it, and the
    // pick would be -1 instead of empty.
    controller.focusSource(3);
    controller.setDirection(RoutingDirection::sourceLed);
    router.settle(0);
    EXPECT_FALSE(screen.view->sourcePick());
    EXPECT_TRUE(screen.view->filterField()->text().isEmpty());
    controller.setDirection(RoutingDirection::destinationLed);
    router.settle(0);

    // Another panel empties the filter and takes the refusal away.
    controller.toggleLock(2);
    router.settle();
    // Sets up a live refusal, with no time passing afterwards, so that its disappearance below
    // comes from the change of panel.
    ASSERT_TRUE(screen.press(2));
    ASSERT_EQ(screen.view->refusalDestination(), 2);
    screen.view->filterField()->setText(QStringLiteral("Out"));
    const SubPanel empty{QUuid::createUuid(), QStringLiteral("Empty"), {1}, {}};
    // The panel is saved before it is made active, so that the active id names a panel the store
    // holds.
    controller.savePanel(empty);
    controller.setActivePanelID(empty.id);
    router.settle(0);
    EXPECT_FALSE(screen.view->refusalDestination());
    EXPECT_TRUE(screen.view->filterField()->text().isEmpty());
    auto *state = screen.view->findChild<QWidget *>(QStringLiteral("phoneEmptyState"));
    ASSERT_TRUE(state->isVisibleTo(screen.view));
    const auto labels = state->findChildren<QLabel *>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel *label) {
        // A panel without destinations gets its own message and button, different from those of a
        // filter that matches nothing. The filter has been emptied by now, so it is not what hides
        // the rows.
        return label->text() == QStringLiteral("This panel has no destinations on this router.");
    }));
    auto *full = state->findChild<QPushButton *>(QStringLiteral("emptyStateButton"));
    EXPECT_EQ(full->text(), QStringLiteral("Show Full Router"));
    full->click();
    router.settle(0);
    // Showing the full router drops the active panel altogether, which brings back the 16
    // destinations.
    EXPECT_FALSE(controller.activePanelID());
    EXPECT_EQ(screen.rows().rowCount(), 16);
}

TEST(PhoneRoutingView, HostShowsTheCompactViewsWhileTheLayoutIsPublished)
{
    prepareCompactTests();
    SimulatedRouter router(6, 6);
    RouterController &controller = *router.controller;
    QMainWindow window;
    QToolBar *bar = window.addToolBar(QStringLiteral("Device"));
    bar->setObjectName(QStringLiteral("detailToolBar"));
    auto *host = new DevicePanelHost(controller, nullptr, &window);
    window.setCentralWidget(host);
    window.resize(390, 760);
    window.show();
    QApplication::processEvents();
    EXPECT_FALSE(host->findChild<PhoneRoutingView *>());
    // The value is published on the window and the host beneath it picks it up. The switch happens
    // in a reaction, so the compact view is looked for after settling.
    EnvScope::publish(&window, EnvKey::vtPhoneLayout, true);
    router.settle(0);
    EXPECT_TRUE(host->findChild<PhoneRoutingView *>());

    auto *menu = window.findChild<CompactMenu *>();
    ASSERT_TRUE(menu);
    // Fills the menu directly, so its actions can be read without opening it on screen.
    menu->rebuild();
    const auto items = menu->menu()->actions();
    ASSERT_GE(items.size(), 2);
    // Nothing has been routed yet, so the entry is disabled and its text names no take.
    EXPECT_EQ(items[0]->text(), QStringLiteral("Undo"));
    EXPECT_FALSE(items[0]->isEnabled());
    EXPECT_TRUE(items[1]->isSeparator());

    auto *mark = window.findChild<QToolButton *>(QStringLiteral("phoneStatusMark"));
    ASSERT_TRUE(mark);
    mark->click();
    QApplication::processEvents();
    EXPECT_TRUE(window.findChild<QDialog *>(QStringLiteral("phoneDeviceSheet")));
    // Takes the published value back while the window it belongs to still exists.
    EnvScope::withdraw(&window, EnvKey::vtPhoneLayout);
}

TEST(PhoneRoutingView, KeyboardActsOnTheCurrentRowAndEscapeClosesTheSheet)
{
    SimulatedRouter router(8, 8);
    RouterController &controller = *router.controller;
    RoutingScreen screen(controller);
    PhonePortList &list = *screen.view->list();
    list.setFocus();
    // The keys move from the current row, so the start is fixed at row 0. Two steps down reach row
    // 2, and Return opens the sheet for destination 2.
    list.setCurrentIndex(list.model()->index(0, 0));
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(screen.view->sourcePick(), 2);
    QDialog *sheet = screen.view->sheets().dialog();
    ASSERT_TRUE(sheet);
    QTest::keyClick(sheet, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(screen.view->sourcePick());
    // The text a screen reader gets from the model must be the one the row itself composes, so the
    // two cannot drift apart.
    EXPECT_EQ(list.model()->data(list.model()->index(2, 0), Qt::AccessibleTextRole).toString(),
              screen.rows().rowAt(2).accessibleText());
}
