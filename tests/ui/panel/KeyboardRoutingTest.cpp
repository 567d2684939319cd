// Routing from the keyboard on a simulated router: the list panes and the matrix's cursor, and the
// matrix's accessible headers and crosspoints, all through the real controller on fake time.
#include "PanelFixture.h"

#include "ui/design/DesignEnv.h"
#include "ui/design/SystemColor.h"
#include "ui/design/ThemeManager.h"
#include "ui/panel/CrosspointMatrixView.h"
#include "ui/panel/DestinationListView.h"
#include "ui/panel/ListPane.h"
#include "ui/panel/MatrixElementAccessible.h"
#include "ui/panel/PortListModel.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QScrollBar>
#include <QTest>

#ifndef VANTREL_SCREENSHOT_DIR
// Fallback for builds that don't define the directory. It has to stay a string literal, because
// the cursor test joins it to a file name by literal concatenation, and being relative it resolves
// against the working directory.
#define VANTREL_SCREENSHOT_DIR "screenshots"
#endif

namespace {

// A widget shown in its own active window, so that the keyboard reaches it.
template <typename View>
struct Focused {
    // The view works on the caller's controller, so the router must be declared before this object
    // and so be destroyed after it, as every test here does.
    Focused(RouterController &controller, QSize size)
        : view(controller)
    {
        view.resize(size);
        view.show();
        view.activateWindow();
        // Key focus needs an active window, so the constructor waits for it. The check is EXPECT
        // because gtest's fatal ASSERT macros return from the function and can't be used in a
        // constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&view));
    }
    View view;
};

// Gives a widget the keyboard as Tab would, then types the keys to it.
void type(QWidget &widget, std::initializer_list<Qt::Key> keys)
{
    // Focus is given only when the widget lacks it, so a second call in a row just sends keys. An
    // empty key list therefore means "tab to it and do nothing else".
    if (!widget.hasFocus())
        widget.setFocus(Qt::TabFocusReason);
    for (const Qt::Key key : keys)
        QTest::keyClick(&widget, key);
    QApplication::processEvents();
}

// Fetches a child of the matrix's accessible interface by its flat index, or null when the view
// has no interface. The header test computes these indexes from the grid's size.
QAccessibleInterface *element(CrosspointMatrixView &view, int index)
{
    QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(&view);
    return grid ? grid->child(index) : nullptr;
}

} // namespace

TEST(KeyboardRouting, ListKeysDoWhatAClickDoes)
{
    struct Case {
        RoutingDirection direction;
        TakeMode mode;
    };
    // Every pairing of direction and take mode runs on a router of its own, so no selection or
    // route carries over from one case to the next.
    for (const Case c : {Case{RoutingDirection::sourceLed, TakeMode::immediate},
                         Case{RoutingDirection::sourceLed, TakeMode::confirm},
                         Case{RoutingDirection::destinationLed, TakeMode::immediate},
                         Case{RoutingDirection::destinationLed, TakeMode::confirm}}) {
        SCOPED_TRACE(int(c.direction) * 2 + int(c.mode));
        SimulatedRouter router(6, 6);
        RouterController &controller = *router.controller;
        controller.setTakeMode(c.mode);
        controller.setDirection(c.direction);
        Focused<DestinationListView> shown(controller, QSize(900, 600));
        PortListView &sources = shown.view.sources().list();
        PortListView &destinations = shown.view.destinations().list();
        const bool confirm = c.mode == TakeMode::confirm;
        if (c.direction == RoutingDirection::sourceLed) {
            // The keyboard starts on row 0, so four Downs reach source 4 and Space selects it. In
            // the destination list two Downs reach output 2, and Return acts on it with source 4.
            type(sources, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Space});
            EXPECT_EQ(controller.selectedSource(), 4);
            type(destinations, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
            router.settle();
            // The two outcomes exclude each other: confirm mode leaves output 2 pending and its
            // route unchanged, while immediate mode has already routed source 4 to it and leaves
            // nothing pending.
            EXPECT_EQ(controller.pendingDestinations().contains(2), confirm);
            EXPECT_EQ(controller.state().source(2, 0) == 4, !confirm);
        } else {
            type(destinations, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Space});
            EXPECT_EQ(controller.selectedDestination(), 2);
            // Selecting a destination happens in both modes, but only confirm mode also stages it.
            EXPECT_EQ(controller.pendingDestination(), confirm ? std::optional(2) : std::nullopt);
            // End goes to the last of six sources, row 5, and Up steps back to 4, so this branch
            // ends on the same route as the other one.
            type(sources, {Qt::Key_End, Qt::Key_Up, Qt::Key_Return});
            router.settle();
            EXPECT_EQ(controller.pendingSource(), confirm ? std::optional(4) : std::nullopt);
            EXPECT_EQ(controller.state().source(2, 0) == 4, !confirm);
        }
        // Which list was typed in last depends on the direction, so either one may be showing the
        // keyboard's row.
        EXPECT_TRUE(sources.showsKeyboardRow() || destinations.showsKeyboardRow());
    }
}

TEST(KeyboardRouting, ListGangsWithSpaceEscapeClearsAndTheRowStaysOnItsPort)
{
    SimulatedRouter router(6, 6);
    RouterController &controller = *router.controller;
    controller.setTakeMode(TakeMode::confirm);
    controller.setMultiSelect(true);
    Focused<DestinationListView> shown(controller, QSize(900, 600));
    PortListView &destinations = shown.view.destinations().list();
    // Down and Space add output 1; two more Downs and Space add output 3. Output 2 is passed over,
    // which shows that moving alone adds nothing to the gang.
    type(destinations, {Qt::Key_Down, Qt::Key_Space, Qt::Key_Down, Qt::Key_Down, Qt::Key_Space});
    EXPECT_EQ(controller.xyTargets(), (QList<int>{1, 3}));
    type(destinations, {Qt::Key_Space});
    EXPECT_EQ(controller.xyTargets(), (QList<int>{1})) << "Space toggles as a click does";
    // Puts output 3 back after the toggle, so that the source chosen next arms a take for both
    // outputs.
    type(destinations, {Qt::Key_Space});
    type(shown.view.sources().list(), {Qt::Key_Space});
    ASSERT_TRUE(controller.pendingTake());
    EXPECT_EQ(controller.pendingTake()->destinations, (QList<int>{1, 3}));

    // Escape drops what is staged, and with nothing staged leaves the key to others.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The event is sent directly instead of through QTest::keyClick, because the test has to read
    // the accepted flag afterwards. Qt offers an ignored key to the parent widgets as well, so a
    // flag left false means none of them took it.
    QApplication::sendEvent(&destinations, &escape);
    EXPECT_TRUE(escape.isAccepted());
    EXPECT_FALSE(controller.hasStaging());
    QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&destinations, &again);
    EXPECT_FALSE(again.isAccepted());

    // Renaming rebuilds the rows; the keyboard's row stays on its port.
    controller.rename(PortKind::destination, 3, QStringLiteral("Aaa first"));
    router.settle();
    ASSERT_TRUE(destinations.currentIndex().isValid());
    // The row is translated to a port through the model, since a rebuild may move port 3 to
    // another row. The validity check above guards the lookup, as an invalid index has row -1.
    EXPECT_EQ(shown.view.destinations().model().ports().at(destinations.currentIndex().row()).index, 3);

    // Back by Tab, the ring shows; a click hides it; the keys bring it back.
    type(destinations, {});
    EXPECT_TRUE(destinations.showsKeyboardRow());
    QTest::mouseClick(destinations.viewport(), Qt::LeftButton, {},
                      destinations.visualRect(destinations.model()->index(0, 0)).center());
    EXPECT_FALSE(destinations.showsKeyboardRow());
    // The list still has focus after the click, so type() doesn't set it again: it is the key
    // press itself that brings the ring back, not a new Tab focus.
    type(destinations, {Qt::Key_Down});
    EXPECT_TRUE(destinations.showsKeyboardRow());
}

TEST(KeyboardRouting, MatrixCursorMovesAndTakesOrStages)
{
    for (const TakeMode mode : {TakeMode::immediate, TakeMode::confirm}) {
        SimulatedRouter router(6, 6);
        RouterController &controller = *router.controller;
        controller.setTakeMode(mode);
        Focused<CrosspointMatrixView> shown(controller, QSize(900, 600));
        CrosspointMatrixView &view = shown.view;
        type(view, {Qt::Key_Left, Qt::Key_Up});
        EXPECT_EQ(view.keyboardCell(), (MatrixHover{0, 0})) << "the edges hold the cursor";
        // From (0, 0), two Rights and three Downs give column 2, row 3. Columns are sources and
        // rows are destinations, so this is the crosspoint from source 2 to output 3.
        type(view, {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down});
        EXPECT_EQ(view.keyboardCell(), (MatrixHover{2, 3}));
        EXPECT_EQ(view.verticalScrollBar()->value(), 0) << "the arrows move the cursor, not the grid";
        // Each mode uses a different key, so Space and Return are both covered.
        type(view, {mode == TakeMode::immediate ? Qt::Key_Space : Qt::Key_Return});
        router.settle();
        if (mode == TakeMode::immediate) {
            EXPECT_EQ(controller.state().source(3, 0), 2);
            // What follows concerns staging, which immediate mode doesn't do.
            continue;
        }
        ASSERT_TRUE(controller.pendingTake());
        EXPECT_EQ(controller.pendingTake()->source, 2);
        EXPECT_EQ(controller.pendingTake()->destinations, (QList<int>{3}));
        EXPECT_NE(controller.state().source(3, 0), 2) << "staging sends nothing";
        type(view, {Qt::Key_Escape});
        EXPECT_FALSE(controller.hasStaging());
    }
}

TEST(KeyboardRouting, MatrixCursorStaysInSightOfALargeGrid)
{
    SimulatedRouter router(64, 128);
    Focused<CrosspointMatrixView> shown(*router.controller, QSize(900, 600));
    CrosspointMatrixView &view = shown.view;
    const MatrixGeometry &g = view.model().geometry();
    // True when the cursor's cell is wholly visible. The destination column and the header row
    // take up the left and top of the viewport, so a cell must clear destWidth and headerHeight as
    // well as the far edges. The cursor must already exist, as it is dereferenced unchecked.
    const auto inSight = [&] {
        const QRectF cell = view.cellRect(int(view.keyboardCell()->column), int(view.keyboardCell()->row));
        return cell.left() >= g.destWidth && cell.right() <= view.viewport()->width() &&
            cell.top() >= g.headerHeight && cell.bottom() <= view.viewport()->height();
    };
    type(view, {Qt::Key_End, Qt::Key_PageDown, Qt::Key_PageDown});
    EXPECT_EQ(view.keyboardCell()->column, 63);
    // How far a page moves depends on the viewport's height, so only a lower bound is checked.
    EXPECT_GT(view.keyboardCell()->row, 2);
    EXPECT_TRUE(inSight());
    // One more PageUp than there were PageDowns, so the last one also tests that the cursor stops
    // at row 0.
    type(view, {Qt::Key_Home, Qt::Key_PageUp, Qt::Key_PageUp, Qt::Key_PageUp});
    EXPECT_EQ(view.keyboardCell(), (MatrixHover{0, 0}));
    EXPECT_TRUE(inSight());
}

TEST(KeyboardRouting, MatrixCursorIsDrawnInBothThemesOnlyForTheKeyboard)
{
    QDir().mkpath(QStringLiteral(VANTREL_SCREENSHOT_DIR));
    for (const AppTheme theme : {AppTheme::light, AppTheme::dark}) {
        ThemeManager::shared().setTheme(theme);
        // The theme and the application palette are separate settings, so both are switched before
        // the view is built.
        QApplication::setPalette(SystemColors::palette(ThemeManager::shared().scheme()));
        SimulatedRouter router(8, 8);
        Focused<CrosspointMatrixView> shown(*router.controller, QSize(700, 500));
        CrosspointMatrixView &view = shown.view;
        type(view, {Qt::Key_Right, Qt::Key_Down});
        ASSERT_TRUE(view.showsKeyboardCell());
        // Taken from the viewport, so that cellRect's coordinates can be used as pixel positions
        // in the image, and before the click that removes the ring.
        const QImage ringed = view.viewport()->grab().toImage();
        view.grab().save(
            QStringLiteral(VANTREL_SCREENSHOT_DIR "/panel-matrix-cursor-") +
            (theme == AppTheme::light ? QStringLiteral("light.png") : QStringLiteral("dark.png")));
        // A click elsewhere hides the ring (and moves nothing under it).
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(2, 2));
        QApplication::processEvents();
        EXPECT_FALSE(view.showsKeyboardCell());
        const QImage plain = view.viewport()->grab().toImage();
        // The ring lies in the gap around the cell: the pixel just left of its middle changes.
        const QRectF cell = view.cellRect(1, 1);
        const QPoint gap(int(cell.left() - 2), int(cell.center().y()));
        const QColor with = ringed.pixelColor(gap);
        const QColor without = plain.pixelColor(gap);
        // Sums the change in blue and red at one pixel; more than 60 counts as visible.
        EXPECT_GT(std::abs(with.blue() - without.blue()) + std::abs(with.red() - without.red()), 60)
            << "the ring is visible in the " << (theme == AppTheme::light ? "light" : "dark") << " theme";
        // The cell is routed, filled with a tint of the accent: the ring around it is still the
        // accent ring, as every other control's is.
        ASSERT_EQ(router.controller->state().source(1, 0), 1);
        const QColor accent = DesignEnv::current().color(SystemColor::accent);
        // The differences of the three channels are added up, and a total under 60 counts as the
        // accent. The accent is read inside the loop because it belongs to the current theme.
        EXPECT_LT(std::abs(with.red() - accent.red()) + std::abs(with.green() - accent.green()) +
                      std::abs(with.blue() - accent.blue()),
                  60)
            << "the ring is the accent in the " << (theme == AppTheme::light ? "light" : "dark") << " theme";
    }
    // The theme manager and the application palette outlive this test, so light is put back for
    // the tests that run after it.
    ThemeManager::shared().setTheme(AppTheme::light);
    QApplication::setPalette(SystemColors::palette(ThemeManager::shared().scheme()));
}

TEST(KeyboardRouting, MatrixHeadersAreAccessibleWithTheirActionsInBothForms)
{
    struct Case {
        int sources;
        int destinations;
        // An 8 by 8 grid exposes all 64 crosspoints as elements; the 41 by 40 grid exposes a
        // single one, which the end of the test finds following the cursor.
        int cells; // the crosspoint elements ahead of the headers
    };
    for (const Case c : {Case{8, 8, 64}, Case{41, 40, 1}}) {
        SCOPED_TRACE(c.sources);
        SimulatedRouter router(c.sources, c.destinations);
        RouterController &controller = *router.controller;
        Focused<CrosspointMatrixView> shown(controller, QSize(900, 600));
        CrosspointMatrixView &view = shown.view;
        QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(&view);
        // Each destination counts twice, once for its header and once for its lock button: 64 + 8
        // + 16 = 88 children in the small form, 1 + 41 + 80 = 122 in the large one.
        ASSERT_EQ(grid->childCount(), c.cells + c.sources + 2 * c.destinations);
        // Children come in a fixed order: crosspoints, source headers, destination headers, lock
        // buttons. The blocks after the crosspoints start at 64, 72 and 80 in the small form, and
        // at 1, 42 and 82 in the large one.
        const int sourceHeaders = c.cells;
        const int destinationHeaders = c.cells + c.sources;
        const int lockButtons = destinationHeaders + c.destinations;

        QAccessibleInterface *source = element(view, sourceHeaders + 5);
        const Port &port = controller.state().sources[5];
        // Spoken numbers count from one while ports are indexed from zero, so source 5 is read out
        // as input 6.
        EXPECT_EQ(source->text(QAccessible::Name), port.label + QStringLiteral(", input 6"));
        EXPECT_EQ(source->text(QAccessible::Value), view.signalHelp(port));
        EXPECT_EQ(source->actionInterface()->actionNames(),
                  (QStringList{QStringLiteral("Route to Selected Destination"), QStringLiteral("Rename")}));
        // Immediate mode stages nothing: routing to the selected destination does nothing.
        source->actionInterface()->doAction(MatrixElementAccessible::routeAction());
        router.settle();
        EXPECT_FALSE(controller.hasStaging());

        // Take mode: a destination header's press stages it, the source header's route arms it.
        controller.setTakeMode(TakeMode::confirm);
        router.settle(0);
        QAccessibleInterface *destination = element(view, destinationHeaders + 3);
        EXPECT_TRUE(destination->text(QAccessible::Name).endsWith(QStringLiteral(", output 4")));
        EXPECT_TRUE(destination->text(QAccessible::Value).startsWith(QStringLiteral("fed by ")));
        destination->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        router.settle(0);
        EXPECT_EQ(controller.pendingDestination(), 3);
        element(view, sourceHeaders + 5)->actionInterface()->doAction(MatrixElementAccessible::routeAction());
        router.settle(0);
        ASSERT_TRUE(controller.pendingTake());
        EXPECT_EQ(controller.pendingTake()->source, 5);
        EXPECT_EQ(controller.pendingTake()->destinations, (QList<int>{3}));

        // The rename action only opens a rename: the controller gets a target and a draft holding
        // the current label, and the port keeps its name.
        element(view, sourceHeaders + 5)
            ->actionInterface()
            ->doAction(MatrixElementAccessible::renameAction());
        ASSERT_TRUE(controller.renameTarget());
        EXPECT_EQ(*controller.renameTarget(), (PortRef{PortKind::source, 5}));
        EXPECT_EQ(controller.renameDraft(), port.label);

        // Output 2 is neither the one staged above nor the one taken below, so locking it doesn't
        // get in the way of either.
        QAccessibleInterface *lock = element(view, lockButtons + 2);
        EXPECT_TRUE(lock->text(QAccessible::Name).startsWith(QStringLiteral("Lock ")));
        lock->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        router.settle();
        EXPECT_TRUE(controller.state().isLocked(2));

        // The crosspoint the keyboard is on is the focused child, in both forms.
        type(view, {Qt::Key_Right, Qt::Key_Down});
        QAccessibleInterface *cursor = grid->focusChild();
        ASSERT_TRUE(cursor);
        // Right and Down put the cursor on column 1, row 1. The name gives the destination first,
        // then the source.
        EXPECT_EQ(cursor->text(QAccessible::Name),
                  controller.state().destinations[1].label + QStringLiteral(" from ") +
                      controller.state().sources[1].label);
        EXPECT_TRUE(cursor->state().focused);
        cursor->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        router.settle(0);
        // Pressing the crosspoint replaces the take armed earlier, source 5 to output 3, with
        // source 1 to output 1.
        EXPECT_EQ(controller.pendingTake()->source, 1);
        EXPECT_EQ(controller.pendingTake()->destinations, (QList<int>{1}));
    }
}
