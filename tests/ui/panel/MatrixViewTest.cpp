// The crosspoint matrix on a simulated router through its controller, on fake time.
#include "PanelFixture.h"

#include "ui/design/AccessibilitySettings.h"
#include "ui/design/MatrixChrome.h"
#include "ui/design/ThemeManager.h"
#include "ui/panel/CrosspointMatrixView.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

namespace {

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    // The filter is removed by Qt when this object is destroyed, so a counter on the stack may end
    // before its widget.
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // The event is only observed; returning true would swallow the paint and change what the
        // test measures.
        return false;
    }
};

// Keeps only a view onto the caller's controller, so the router must be declared before this and
// outlive it.
struct Shown {
    Shown(RouterController &controller, QSize size = QSize(900, 600))
        : view(controller)
    {
        view.resize(size);
        view.show();
        // Delivers the show and resize events now, so that cell rectangles and clicks refer to the
        // final layout.
        QApplication::processEvents();
    }
    QPoint centre(const QRectF &rect) const { return rect.center().toPoint(); }
    // Grabs the viewport and not the whole view, so the rectangles the view reports can be used as
    // pixel positions, given a device pixel ratio of 1.
    QImage image() { return view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    CrosspointMatrixView view;
};

// Compares channel by channel and ignores alpha. With the default tolerance a red of 100 matches
// 124 but not 125. Callers pass 4 to catch a colour just short of its target and 40 for a thin
// outline.
bool near(const QColor &a, const QColor &b, int tolerance = 24)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
        std::abs(a.blue() - b.blue()) <= tolerance;
}

void click(QWidget *viewport, const QPoint &at)
{
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
}

} // namespace

TEST(CrosspointMatrix, EmptyRouterShowsCornerOnly)
{
    SimulatedRouter router(4, 3); // for fonts, symbols and fake time
    RouterConnection record;
    record.vendor = RouterVendor::simulator;
    // This controller is never connected, so it has no ports to lay out.
    RouterController idle(record, nullptr, nullptr, nullptr);
    Shown shown(idle);
    const MatrixModel &model = shown.view.model();
    EXPECT_EQ(model.geometry().destWidth, 138);
    EXPECT_EQ(model.geometry().headerHeight, 104);
    // With no rows or columns the grid is just 5 larger than the corner each way: 138 + 5 and 104
    // + 5.
    EXPECT_EQ(model.gridSize(), QSizeF(143, 109));
    EXPECT_EQ(shown.view.hitAt(QPointF(200, 200)).kind, CrosspointMatrixView::Hit::Kind::none);
}

TEST(CrosspointMatrix, ClickTakesAndTheEchoPaintsTheTint)
{
    SimulatedRouter router(4, 3);
    PrefsGuard prefs;
    Shown shown(*router.controller);
    RouterController &controller = *router.controller;
    // In confirm mode the click below would only stage, so the test stops here if the mode is
    // different.
    ASSERT_EQ(controller.takeMode(), TakeMode::immediate);
    ASSERT_TRUE(shown.view.model().isLive());
    // Destination 0 is fed by source 0; source 2 is not connected yet.
    const QRectF cell = shown.view.cellRect(2, 0);
    // Samples 5 in from the left and 5 up from the bottom, to read the cell's fill away from its
    // centre, where the click lands.
    const QPoint probe = (cell.topLeft() + QPointF(5, cell.height() - 5)).toPoint();
    const QColor tint = shown.view.model().tint();
    EXPECT_FALSE(near(shown.image().pixelColor(probe), tint));

    click(shown.view.viewport(), shown.centre(cell));
    router.settle();
    // The state is asked by destination first, while cellRect, connectProgress and take put the
    // source first. Here destination 0 must now be fed by source 2.
    EXPECT_EQ(controller.state().source(0, 0), 2);
    // The cell springs to its new look.
    EXPECT_FALSE(near(shown.image().pixelColor(probe), tint, 4));
    // The settle above moves only the fake clock, whereas this waits in real time, up to 3
    // seconds, for the animation to end. Only then is the pixel compared with the full tint.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.view.connectProgress(2, 0) == 1; }, 3000));
    EXPECT_TRUE(near(shown.image().pixelColor(probe), tint))
        << shown.image().pixelColor(probe).name().toStdString();
    // The old crosspoint went quiet again.
    const QRectF old = shown.view.cellRect(0, 0);
    EXPECT_FALSE(
        near(shown.image().pixelColor((old.topLeft() + QPointF(5, old.height() - 5)).toPoint()), tint));
}

TEST(CrosspointMatrix, ConfirmModeStagesAndLightsRowAndColumn)
{
    SimulatedRouter router(4, 3);
    RouterController &controller = *router.controller;
    // Set before the view is shown, so that the click on the cell stages a take and does not send
    // one.
    controller.setTakeMode(TakeMode::confirm);
    Shown shown(controller);
    router.settle(0);
    click(shown.view.viewport(), shown.centre(shown.view.cellRect(3, 1)));
    router.settle(0);
    ASSERT_TRUE(controller.pendingTake());
    EXPECT_EQ(controller.pendingTake()->source, 3);
    EXPECT_EQ(controller.state().source(1, 0), 1) << "staging sends nothing";
    const QColor tint = shown.view.model().tint();
    const QImage image = shown.image();
    // The staged crosspoint carries the tint outline; a cell of the staged row the wash.
    const QRectF staged = shown.view.cellRect(3, 1);
    // The sample is taken halfway along the top edge and one pixel down, inside the outline. The
    // wider tolerance allows for a line pixel that is not pure tint.
    EXPECT_TRUE(
        near(image.pixelColor((staged.topLeft() + QPointF(staged.width() / 2, 1)).toPoint()), tint, 40));
    const QRectF washed = shown.view.cellRect(3, 2);
    // Both cells belong to destination 2, which is not staged, so a difference between them comes
    // from the column of source 3 alone.
    const QRectF quiet = shown.view.cellRect(1, 2);
    EXPECT_NE(image.pixelColor((washed.topLeft() + QPointF(8, 8)).toPoint()),
              image.pixelColor((quiet.topLeft() + QPointF(8, 8)).toPoint()))
        << "column 3 is lit in every row";
}

TEST(CrosspointMatrix, DrawnFormIgnoresGapsAndSearchGoesLive)
{
    // 41 by 40 is 1640 crosspoints, which the view draws in one piece. The search later hides one
    // source, and the remaining 40 by 40, or 1600, are live cells.
    SimulatedRouter router(41, 40);
    RouterController &controller = *router.controller;
    controller.setTakeMode(TakeMode::confirm);
    // Forty names contain "Cam" and the last does not, so the search below drops exactly one
    // source. It is typed in lower case and must still match.
    for (int i = 0; i < 41; ++i)
        controller.rename(PortKind::source, i,
                          i == 40 ? QStringLiteral("Spare") : QStringLiteral("Cam %1").arg(i + 1));
    router.settle(0);
    Shown shown(controller);
    EXPECT_FALSE(shown.view.model().isLive());
    QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(&shown.view);
    ASSERT_TRUE(grid);
    // The drawn form: the keyboard's crosspoint alone, then the headers and the lock buttons.
    EXPECT_EQ(grid->childCount(), 1 + 41 + 2 * 40);
    EXPECT_EQ(grid->text(QAccessible::Name),
              QStringLiteral("Crosspoint grid, 41 sources by 40 destinations"));

    // A click in the gap after column 1 does nothing; one on column 2 stages.
    const QRectF first = shown.view.cellRect(1, 0);
    // Half the height of the cell but 2.5 past its right edge, which falls between two columns. A
    // hit test that rounded to the nearest cell would stage something here.
    click(shown.view.viewport(), QPoint(int(first.right() + 2.5), int(first.center().y())));
    router.settle(0);
    EXPECT_FALSE(controller.hasStaging());
    click(shown.view.viewport(), shown.centre(shown.view.cellRect(2, 0)));
    router.settle(0);
    EXPECT_EQ(controller.pendingTake()->source, 2);

    controller.setSourceSearch(QStringLiteral("cam"));
    router.settle(0);
    EXPECT_TRUE(shown.view.model().isLive());
    // Live form: 1600 cells, 40 source headers, and a header and a lock button for each of 40
    // destinations, 1720 in all. The drawn form above had 1 + 41 + 80 = 122.
    ASSERT_EQ(grid->childCount(), 1600 + 40 + 2 * 40);
    // Cells come first, 40 to a line, so child 41 = 40 + 1 is the second cell of the second line:
    // source index 1, named Cam 2, on destination index 1.
    QAccessibleInterface *cell = grid->child(41);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("MV 1 from Cam 2"));
    EXPECT_EQ(cell->text(QAccessible::Value), QStringLiteral("Connected"));
    // Pressing through the accessibility interface has to stage just as a mouse click does, so the
    // pending destination moves from 0 to 1.
    cell->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    router.settle(0);
    EXPECT_EQ(controller.pendingDestination(), 1);
    // The header sizes stay those of every port, so the search does not move the grid.
    EXPECT_EQ(shown.view.model().geometry().headerHeight,
              MatrixMetrics::headerHeight(controller.visibleSources()));
}

TEST(CrosspointMatrix, HoverWithinOneCellPaintsNothing)
{
    SimulatedRouter router(6, 6);
    Shown shown(*router.controller);
    const QRectF cell = shown.view.cellRect(2, 3);
    QTest::mouseMove(shown.view.viewport(), (cell.topLeft() + QPointF(4, 4)).toPoint());
    QApplication::processEvents();
    // The next move proves something only if the hover is already on this cell, hence the
    // assertion that stops the test.
    ASSERT_EQ(shown.view.hoverModel().hover(), (MatrixHover{2, 3}));
    // Installed after the first move has been processed, so the paint that drew the crosshair is
    // not counted.
    PaintCounter counter(shown.view.viewport());
    QTest::mouseMove(shown.view.viewport(), (cell.topLeft() + QPointF(20, 20)).toPoint());
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
    // Over a header or a gap there is no crosshair.
    QTest::mouseMove(shown.view.viewport(), QPoint(20, 20));
    QApplication::processEvents();
    EXPECT_FALSE(shown.view.hoverModel().hover());
    // Two past the right edge of the cell, at its middle height, is the gap before the next
    // column.
    QTest::mouseMove(shown.view.viewport(), QPoint(int(cell.right() + 2), int(cell.center().y())));
    QApplication::processEvents();
    EXPECT_FALSE(shown.view.hoverModel().hover());
}

TEST(CrosspointMatrix, OneRouteChangeRepaintsItsRowHeaderAndTwoCells)
{
    // At 4096 by 4096 a full repaint would be costly, which is why the size of the painted region
    // matters and not just the number of paints.
    SimulatedRouter router(4096, 4096);
    RouterController &controller = *router.controller;
    Shown shown(controller, QSize(1280, 800));
    QApplication::processEvents();
    // Clears whatever is still waiting to be painted; otherwise it would be merged into the paint
    // measured below.
    shown.view.viewport()->repaint();
    // Reads the present source instead of assuming one. The dereference relies on the router being
    // connected and having reported this destination.
    const int old = *controller.state().source(2, 0);
    PaintCounter counter(shown.view.viewport());
    controller.take(old + 3, 2);
    // Runs the event loop without moving the fake clock. The simulator's echo needs fake time, so
    // the single paint counted comes from what the controller shows as soon as the take is made.
    for (int turn = 0; turn < 3; ++turn)
        QApplication::processEvents();
    EXPECT_EQ(counter.paints, 1);
    const QRegion painted = shown.view.lastPaintRegion();
    QRegion allowed;
    // The permitted area is the header of destination 2, the cell that loses the route and the
    // cell that gains it. Aligning rounds each rectangle outwards, so a fractional edge does not
    // count as a stray pixel.
    allowed += shown.view.destinationHeaderRect(2).toAlignedRect();
    allowed += shown.view.cellRect(old, 2).toAlignedRect();
    allowed += shown.view.cellRect(old + 3, 2).toAlignedRect();
    EXPECT_FALSE(painted.isEmpty());
    // Nothing left after the subtraction means that the painted region lies wholly inside the
    // permitted one. The check above rules out passing because nothing was painted.
    EXPECT_TRUE(painted.subtracted(allowed).isEmpty()) << painted.boundingRect().width();
    router.settle();
    EXPECT_EQ(controller.state().source(2, 0), old + 3);
}

// The destination column is as wide as its longest label with everything beside it, so a label
// shows whole; past the column's limit it is cut, and the header's help names it in full.
TEST(CrosspointMatrix, DestinationHeadersShowTheirLabelsWholeOrNameThemInTheHelp)
{
    SimulatedRouter router(4, 3);
    RouterController &controller = *router.controller;
    const QString wall = QStringLiteral("Stage Left Monitor Wall");
    // Sixty wide letters cannot fit the column at its widest, so this label has to be cut.
    const QString endless(60, QLatin1Char('W'));
    controller.rename(PortKind::destination, 0, wall);
    controller.rename(PortKind::destination, 2, endless);
    router.settle();
    PrefsGuard prefs;
    Shown shown(controller);
    using Kind = CrosspointMatrixView::Hit::Kind;
    // A reference, so the checks after the later rename read the new layout through the same name.
    const MatrixModel &model = shown.view.model();
    EXPECT_EQ(model.geometry().destWidth, 260);
    EXPECT_TRUE(MatrixPainter::cutDestinationTexts(model, 0).isEmpty());
    // The -1 stands for no source, as a destination header belongs to a row only. Help for a whole
    // label holds just the hint; for a cut one the full label comes first, on its own line.
    EXPECT_EQ(shown.view.helpText({Kind::destinationHeader, -1, 0}),
              QStringLiteral("Double-click to rename"));
    EXPECT_EQ(MatrixPainter::cutDestinationTexts(model, 2), QStringList{endless});
    EXPECT_EQ(shown.view.helpText({Kind::destinationHeader, -1, 2}),
              endless + QStringLiteral("\nDouble-click to rename"));
    // Without the long one the column narrows to the wall's label, which still shows whole.
    controller.rename(PortKind::destination, 2, QStringLiteral("PGM"));
    router.settle();
    // Asks for a paint and lets it happen, so that the geometry read next reflects the shorter
    // label.
    shown.view.viewport()->update();
    QApplication::processEvents();
    EXPECT_LT(model.geometry().destWidth, 260);
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(MatrixPainter::cutDestinationTexts(model, row).isEmpty()) << row;
}

TEST(CrosspointMatrix, LockButtonLocksAtOnceAndAsksBeforeUnlocking)
{
    SimulatedRouter router(4, 3);
    RouterController &controller = *router.controller;
    Shown shown(controller);
    // Watches for the request that the view emits in place of unlocking by itself.
    QSignalSpy asked(&shown.view, &CrosspointMatrixView::unlockRequested);
    click(shown.view.viewport(), shown.centre(shown.view.lockButtonRect(1)));
    router.settle(0);
    EXPECT_TRUE(controller.state().isLocked(1));
    click(shown.view.viewport(), shown.centre(shown.view.lockButtonRect(1)));
    router.settle(0);
    // The second click leaves the lock in place. The view only asks, once, and passes the
    // destination so the receiver knows which one to unlock.
    EXPECT_TRUE(controller.state().isLocked(1));
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked.at(0).at(0).toInt(), 1);
    using Kind = CrosspointMatrixView::Hit::Kind;
    EXPECT_EQ(shown.view.helpText({Kind::lockButton, -1, 1}),
              QStringLiteral("Locked by you — tap to unlock"));
    EXPECT_EQ(shown.view.helpText({Kind::lockButton, -1, 0}), QStringLiteral("Lock this destination"));
    EXPECT_EQ(shown.view.helpText({Kind::destinationHeader, -1, 0}),
              QStringLiteral("Double-click to rename"));

    // The menu offers Unlock on an own lock and Lock elsewhere.
    const auto titles = [&](int row) {
        // The caller owns the menu that is returned, so each one is deleted as soon as its titles
        // are read.
        std::unique_ptr<QMenu> menu(
            shown.view.contextMenu({CrosspointMatrixView::Hit::Kind::destinationHeader, -1, row}));
        QStringList found;
        for (QAction *action : menu->actions())
            found << action->text();
        return found;
    };
    EXPECT_EQ(titles(1), (QStringList{QStringLiteral("Rename Destination…"), QStringLiteral("Unlock")}));
    EXPECT_EQ(titles(0), (QStringList{QStringLiteral("Rename Destination…"), QStringLiteral("Lock")}));
}

TEST(CrosspointMatrix, HeaderSingleClickStagesAfterTheIntervalDoubleClickRenames)
{
    SimulatedRouter router(4, 3);
    RouterController &controller = *router.controller;
    controller.setTakeMode(TakeMode::confirm);
    Shown shown(controller);
    // One point serves both halves of the test, so only the number of clicks differs between
    // renaming and staging.
    const QPoint header = (shown.view.destinationHeaderRect(2).topLeft() + QPointF(30, 10)).toPoint();
    QTest::mouseDClick(shown.view.viewport(), Qt::LeftButton, {}, header);
    // A full second of fake time gives a staging left over from the first click the chance to
    // fire. That none appears shows the double click cancelled it.
    router.settle(1000);
    EXPECT_FALSE(controller.pendingDestination());
    ASSERT_TRUE(controller.renameTarget());
    EXPECT_EQ(controller.renameTarget()->kind, PortKind::destination);
    EXPECT_EQ(controller.renameTarget()->index, 2);
    // The draft starts as the current label, so the user edits the name and does not retype it.
    EXPECT_EQ(controller.renameDraft(), controller.state().destinations[2].label);

    click(shown.view.viewport(), header);
    router.settle(0);
    EXPECT_FALSE(controller.pendingDestination()) << "waits for a possible second click";
    // The wait for a second click runs on the fake clock, so moving that clock by the interval is
    // enough and the test does not sleep.
    router.settle(QApplication::doubleClickInterval());
    EXPECT_EQ(controller.pendingDestination(), 2);
}

TEST(CrosspointMatrix, SourceHeaderHelpMenuAndRouteAction)
{
    SimulatedRouter router(8, 8);
    RouterController &controller = *router.controller;
    Shown shown(controller);
    PrefsGuard prefs;
    const QList<Port> &sources = controller.state().sources;
    // The simulator reports input 4 without signal and the others with a format.
    EXPECT_EQ(shown.view.signalHelp(sources[4]), QStringLiteral("No signal"));
    EXPECT_EQ(shown.view.signalHelp(sources[0]), QStringLiteral("Signal: 1920x1080p59.94"));
    std::unique_ptr<QMenu> menu(
        shown.view.contextMenu({CrosspointMatrixView::Hit::Kind::sourceHeader, 4, -1}));
    EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("No signal"));
    // With the preference off, the help falls back to the rename hint and the menu loses its
    // signal entry, so its first entry becomes the one that shows the destinations.
    Prefs::shared().setFlag(QStringLiteral("showSignalStatus"), false);
    EXPECT_EQ(shown.view.signalHelp(sources[0]), QStringLiteral("Double-click to rename"));
    // The menu is built from the preferences at the time of the call, so a new one is needed after
    // the change; the reset deletes the old one.
    menu.reset(shown.view.contextMenu({CrosspointMatrixView::Hit::Kind::sourceHeader, 4, -1}));
    EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("Show Destinations…"));
    QSignalSpy inspect(&shown.view, &CrosspointMatrixView::inspectSourceRequested);
    menu->actions().at(0)->trigger();
    EXPECT_EQ(inspect.count(), 1);

    // Immediate mode stages nothing, so the action does nothing there.
    shown.view.routeToSelectedDestination(5);
    EXPECT_FALSE(controller.hasStaging());
    controller.setTakeMode(TakeMode::confirm);
    // Builds a gang of destinations 3 and 7 with source 2, which gives the action more than one
    // staged destination to go through.
    controller.setMultiSelect(true);
    controller.toggleDestinationInGang(3);
    controller.toggleDestinationInGang(7);
    controller.chooseSource(2);
    ASSERT_EQ(controller.pendingTake()->destinations, (QList<int>{3, 7}));
    // Each staged destination is routed in turn, so the last one is left staged with the source.
    shown.view.routeToSelectedDestination(5);
    // Source 5 is staged on 3 and then on 7, and the second staging replaces the first, which
    // leaves {7} and not {3, 7}.
    ASSERT_TRUE(controller.pendingTake());
    EXPECT_EQ(controller.pendingTake()->source, 5);
    EXPECT_EQ(controller.pendingTake()->destinations, (QList<int>{7}));
}

// A new crosspoint size from the settings or the zoom control springs the grid to it; under
// reduce motion the grid takes it at once.
TEST(CrosspointMatrix, CellSizeSpringsToANewPreference)
{
    PrefsGuard prefs;
    SimulatedRouter router(4, 4);
    Shown shown(*router.controller);
    const auto cell = [&] { return shown.view.cellRect(0, 0).width(); };
    // The starting width must be below 60, or the check that the new size is not reached at once
    // would mean nothing.
    ASSERT_DOUBLE_EQ(cell(), 44);
    Prefs::shared().setNumber(QStringLiteral("matrixCellSize"), 60);
    EXPECT_LT(cell(), 60) << "not at once";
    // The comparison is exact, so the spring has to finish on the target itself and not merely
    // close to it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return cell() == 60; }, 3000));

    AccessibilitySettings::shared().setReduceMotion(true);
    Prefs::shared().setNumber(QStringLiteral("matrixCellSize"), 30);
    // One pass of the event loop and no waiting: under reduce motion the width must already be 30.
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(cell(), 30);
    // The setting is shared by the whole process, so it is put back for the tests that follow.
    AccessibilitySettings::shared().setReduceMotion(false);
}

TEST(CrosspointMatrix, ConnectionChangeSpringsBothCells)
{
    SimulatedRouter router(4, 4);
    RouterController &controller = *router.controller;
    Shown shown(controller);
    shown.view.viewport()->repaint();
    const int old = *controller.state().source(1, 0);
    // Adding 2 modulo 4 stays within the four sources and never gives the old one: 1 becomes 3,
    // and 3 becomes 1.
    const int next = (old + 2) % 4;
    controller.take(next, 1);
    router.settle();
    // Kept so that the wait below can show the value rising from here, and not only that it ends
    // at 1.
    const double start = shown.view.connectProgress(next, 1);
    EXPECT_LT(start, 1) << "not at once";
    EXPECT_LT(shown.view.connectProgress(old, 1), 1) << "the old crosspoint fades too";
    EXPECT_DOUBLE_EQ(shown.view.connectProgress(next, 2), 1) << "other cells stand still";
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.view.connectProgress(next, 1) > start; }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.view.connectProgress(next, 1) == 1; }, 3000));
    // Progress 1 means at rest, whether or not the cell is connected, so the cell that lost its
    // route ends at 1 as well.
    EXPECT_DOUBLE_EQ(shown.view.connectProgress(old, 1), 1);

    AccessibilitySettings::shared().setReduceMotion(true);
    // Routes back to the first source, so the same two cells change again, this time without an
    // animation to wait for.
    controller.take(old, 1);
    router.settle();
    EXPECT_DOUBLE_EQ(shown.view.connectProgress(old, 1), 1);
    EXPECT_DOUBLE_EQ(shown.view.connectProgress(next, 1), 1);
    AccessibilitySettings::shared().setReduceMotion(false);
}
