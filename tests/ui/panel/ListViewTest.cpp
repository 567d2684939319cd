// The list layout on a simulated router: what a click means, the pane subtitles, the badge and the
// header's fallback arrangements.
#include "PanelFixture.h"

#include "../../app/TextSizeChecks.h"

#include "ui/design/AccessibilitySettings.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/Font.h"
#include "ui/design/SpringEasing.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/TypeScale.h"
#include "ui/panel/DestinationListView.h"
#include "ui/panel/ListPane.h"
#include "ui/panel/ListRowMotion.h"
#include "ui/panel/PaneHeader.h"
#include "ui/panel/PortListModel.h"
#include "ui/panel/SelectableRow.h"
#include "ui/panel/SelectableRowDelegate.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFontMetricsF>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#ifndef VANTREL_SCREENSHOT_DIR
// Used only when the build defines no directory of its own. The value must be a string literal,
// because the screenshot test joins file names onto it at compile time. A relative path like this
// one resolves against the working directory of the test run.
#define VANTREL_SCREENSHOT_DIR "screenshots"
#endif

namespace {

// Puts the whole list view on screen at a known size, so that rows have real rectangles to click.
// The tests declare it after the router whose controller it takes, so the view is destroyed before
// that router.
struct ShownList {
    explicit ShownList(RouterController &controller, QSize size = QSize(900, 600))
        : view(controller)
    {
        view.resize(size);
        view.show();
        // The tests ask for row rectangles straight after construction, so the show and resize
        // events have to be handled here first.
        QApplication::processEvents();
    }
    // Clicks a row 40 pixels inside its right edge at mid height, or at the given point. That
    // point must be in viewport coordinates, the same ones visualRect() returns, since the click
    // goes to the viewport and not to the list widget.
    void clickRow(ListPane &pane, int row, std::optional<QPointF> at = std::nullopt)
    {
        const QRect item = pane.list().visualRect(pane.model().index(row));
        const QRectF rect = SelectableRowDelegate::rowRect(item);
        const QPoint point = at ? at->toPoint() : QPoint(int(rect.right() - 40), int(rect.center().y()));
        QTest::mouseClick(pane.list().viewport(), Qt::LeftButton, {}, point);
        // The second pass gives work that the first one queued a chance to run before the caller
        // checks the result.
        QApplication::processEvents();
        QApplication::processEvents();
    }
    DestinationListView view;
};

} // namespace

// Runs the same two clicks, source 4 and destination 2, through all four combinations of direction
// and take mode. Direction decides which pane is clicked first; the mode decides whether the
// second click routes or only leaves something pending.
TEST(DestinationList, ClickMeaningByDirectionAndTakeMode)
{
    struct Case {
        RoutingDirection direction;
        TakeMode mode;
    };
    for (const Case c : {Case{RoutingDirection::sourceLed, TakeMode::immediate},
                         Case{RoutingDirection::sourceLed, TakeMode::confirm},
                         Case{RoutingDirection::destinationLed, TakeMode::immediate},
                         Case{RoutingDirection::destinationLed, TakeMode::confirm}}) {
        // Every case gets its own router, so a route made in one case cannot satisfy the check in
        // the next.
        SimulatedRouter router(6, 6);
        RouterController &controller = *router.controller;
        // Mode and direction are set before the view is built, so this test covers a view that
        // starts in them, not one that follows a change.
        controller.setTakeMode(c.mode);
        controller.setDirection(c.direction);
        ShownList shown(controller);
        const bool sourceLed = c.direction == RoutingDirection::sourceLed;
        const bool confirm = c.mode == TakeMode::confirm;
        // Source-led, the first click only selects the source. The destination click then
        // completes the pair: staged as pending in confirm mode, routed in immediate mode.
        if (sourceLed) {
            shown.clickRow(shown.view.sources(), 4);
            EXPECT_EQ(controller.selectedSource(), 4);
            shown.clickRow(shown.view.destinations(), 2);
            router.settle();
            if (confirm) {
                EXPECT_TRUE(controller.pendingDestinations().contains(2));
                // Destination 2 starts out fed by source 2, so a source other than 4 here means
                // that nothing was sent yet.
                EXPECT_NE(controller.state().source(2, 0), 4);
            } else {
                EXPECT_EQ(controller.state().source(2, 0), 4);
            }
        } else {
            shown.clickRow(shown.view.destinations(), 2);
            EXPECT_EQ(controller.selectedDestination(), 2);
            // Confirm mode already marks the destination as pending on this first click, before
            // any source is chosen. In immediate mode there is a selection but nothing pending.
            EXPECT_EQ(controller.pendingDestination(), confirm ? std::optional(2) : std::nullopt);
            shown.clickRow(shown.view.sources(), 4);
            router.settle();
            if (confirm) {
                // Has to be an ASSERT: the next line dereferences the optional, and going on
                // without a value would be undefined behaviour.
                ASSERT_TRUE(controller.pendingTake());
                EXPECT_EQ(controller.pendingTake()->source, 4);
                EXPECT_NE(controller.state().source(2, 0), 4);
            } else {
                EXPECT_EQ(controller.state().source(2, 0), 4);
            }
        }
    }
}

// Drives the controller directly, without clicks, and reads the subtitles back from the two
// models. Most reads follow a change with no settling in between, so the models must keep up with
// the controller synchronously.
TEST(DestinationList, SubtitlesFollowTheSelection)
{
    SimulatedRouter router(6, 6);
    RouterController &controller = *router.controller;
    ShownList shown(controller);
    PortListModel &sources = shown.view.sources().model();
    PortListModel &destinations = shown.view.destinations().model();
    EXPECT_EQ(sources.subtitle(), QStringLiteral("Select a destination"));
    // No subtitle at all is std::nullopt, which is not the same as an empty string.
    EXPECT_EQ(destinations.subtitle(), std::nullopt);
    controller.focusDestination(1);
    EXPECT_EQ(sources.subtitle(), QStringLiteral("→ ") + controller.state().destinations[1].label);
    controller.setTakeMode(TakeMode::confirm);
    controller.setMultiSelect(true);
    // Destination 1 was focused before multiple selection was turned on and counts as part of the
    // gang, so adding 2 and 3 gives the three that both subtitles report.
    for (int d : {2, 3})
        controller.toggleDestinationInGang(d);
    EXPECT_EQ(sources.subtitle(), QStringLiteral("→ 3 destinations"));
    EXPECT_EQ(destinations.subtitle(), QStringLiteral("3 selected"));

    // The change of direction swaps the roles of the panes: the sources pane now asks for the
    // selection, and the destinations pane waits for it instead of showing the old gang.
    controller.setDirection(RoutingDirection::sourceLed);
    EXPECT_EQ(sources.subtitle(), QStringLiteral("Select a source"));
    EXPECT_EQ(destinations.subtitle(), QStringLiteral("Pick a source first"));
    // The simulator feeds destination d from source d on the first level.
    controller.focusSource(5);
    // Source 5 feeds only destination 5 at the start, hence a count of one.
    EXPECT_EQ(destinations.subtitle(), QStringLiteral("1 fed"));
    controller.setDestinationSearch(QStringLiteral("MON"));
    router.settle(0);
    EXPECT_EQ(destinations.subtitle(), QStringLiteral("1 fed")) << "the search does not change the count";
    // The filter leaves one of the six rows. Together with the unchanged subtitle this shows that
    // the count comes from the routing state and not from the visible rows.
    EXPECT_EQ(shown.view.destinations().model().rowCount(), 1);
}

// The same spot in a row means two things: with multiple selection on, the chip toggles membership
// in the gang; without it, a click there is an ordinary row click.
TEST(DestinationList, BadgeAndRowClicksAreToldApart)
{
    SimulatedRouter router(6, 6);
    RouterController &controller = *router.controller;
    ShownList shown(controller);
    ListPane &pane = shown.view.destinations();
    // Works out the chip's centre anew on each call from the row's current rectangle, in viewport
    // coordinates, so it stays right if the layout changes between clicks.
    const auto chip = [&](int row) {
        return SelectableRow::chipRect(
                   SelectableRowDelegate::rowRect(pane.list().visualRect(pane.model().index(row))))
            .center();
    };
    // Without multiple selection there is no badge: the chip is part of the row.
    EXPECT_FALSE(pane.model().row(1).hasBadge);
    // The accessible description is there only to explain the badge, so a row without a badge must
    // give a null string, not an empty promise to a screen reader.
    EXPECT_TRUE(pane.model().index(1).data(Qt::AccessibleDescriptionRole).isNull());
    shown.clickRow(pane, 1, chip(1));
    EXPECT_EQ(controller.selectedDestination(), 1);

    controller.setTakeMode(TakeMode::confirm);
    controller.setMultiSelect(true);
    router.settle(0);
    ASSERT_TRUE(pane.model().row(3).hasBadge);
    EXPECT_EQ(pane.model().index(3).data(Qt::AccessibleDescriptionRole).toString(),
              QStringLiteral("Toggle ") + controller.state().destinations[3].label +
                  QStringLiteral(" in selection"));
    // The first badge click adds destination 3 and keeps destination 1, which was selected before
    // multiple selection began. The second click on the same spot takes 3 out again.
    shown.clickRow(pane, 3, chip(3));
    EXPECT_TRUE(controller.selectedDestinations().contains(3));
    EXPECT_TRUE(controller.selectedDestinations().contains(1));
    shown.clickRow(pane, 3, chip(3));
    EXPECT_FALSE(controller.selectedDestinations().contains(3));

    // A double click renames and is not also a second click.
    const QRectF row = SelectableRowDelegate::rowRect(pane.list().visualRect(pane.model().index(4)));
    QTest::mouseDClick(pane.list().viewport(), Qt::LeftButton, {},
                       QPoint(int(row.right() - 40), int(row.center().y())));
    QApplication::processEvents();
    // Stops the test if no rename began, since the next line reads through the optional.
    ASSERT_TRUE(controller.renameTarget());
    EXPECT_EQ(controller.renameTarget()->index, 4);
    // The release that ends the double click (here sent without a first one) clicks nothing.
    EXPECT_FALSE(controller.selectedDestinations().contains(4));
}

// Covers what a row tells the user (detail line, lock, checkmark, fill) and the context menu,
// whose actions must stay tied to a port and not to a row number.
TEST(DestinationList, RowLooksAndMenus)
{
    SimulatedRouter router(6, 6);
    RouterController &controller = *router.controller;
    ShownList shown(controller);
    PortListModel &sources = shown.view.sources().model();
    // Source 4 of the simulator reports no signal, the others a format.
    EXPECT_EQ(sources.row(4).detail, QStringLiteral("No signal"));
    EXPECT_EQ(sources.row(4).signal, false);
    EXPECT_EQ(sources.row(0).detail, QStringLiteral("1920x1080p59.94"));
    PortListModel &destinations = shown.view.destinations().model();
    // A destination's detail names the source that feeds it, by label. Destination 2 starts on
    // source 2.
    EXPECT_EQ(destinations.row(2).detail, QStringLiteral("← ") + controller.state().sources[2].label);
    controller.toggleLock(2);
    // Read with no settling after toggleLock(), so the lock must reach the row synchronously.
    EXPECT_TRUE(destinations.row(2).locked);
    // contextMenu() hands back a menu that the caller deletes here: the unique_ptr owns it, and
    // reset() destroys the first menu when the second one takes its place.
    std::unique_ptr<QMenu> menu(shown.view.destinations().contextMenu(2));
    // The lock action is expected to be the last one and the rename action the first; the checks
    // rely on that order. The lock text names what a press would do, so a locked port offers
    // Unlock.
    EXPECT_EQ(menu->actions().last()->text(), QStringLiteral("Unlock"));
    menu.reset(shown.view.destinations().contextMenu(3));
    EXPECT_EQ(menu->actions().last()->text(), QStringLiteral("Lock"));
    // The menu renames the port it was opened on, though the list lost a row above it meanwhile.
    const int opened = destinations.ports().at(3).index;
    RouterState fewer = controller.state();
    fewer.destinations.removeFirst();
    // Sends a whole new state through the driver's own signal, so the change arrives the way a
    // router's would and not through a controller call.
    Q_EMIT controller.driver()->event(DriverEvent::StateReplaced{fewer});
    router.settle(0);
    // Proves that row 3 really changed hands. If it had not, the rename check below would also
    // pass for a menu that remembered only its row.
    ASSERT_NE(destinations.ports().at(3).index, opened);
    menu->actions().first()->trigger();
    ASSERT_TRUE(controller.renameTarget());
    EXPECT_EQ(controller.renameTarget()->index, opened);

    // A current row without a detail line shows the checkmark; pending wins the fill.
    SelectableRow row;
    row.tint = Qt::red;
    row.isCurrent = true;
    row.detail = std::nullopt;
    EXPECT_TRUE(row.showsCheckmark());
    row.detailIsReported = false;
    EXPECT_FALSE(row.showsCheckmark());
    row.isPending = true;
    // The row is still current at this point as well as pending, so the 0.18 alpha shows which of
    // the two fills is used.
    EXPECT_NEAR(SelectableRow::rowFill(row, true, DesignEnv::current()).alphaF(), 0.18, 0.01);
}

// A name too long for its row shrinks to as little as 80 % and is then cut, on one line; at the
// largest text sizes it wraps at its full size, every line drawn, and the row grows to hold it.
// Back at the first size, it is laid out for that size again, not as last laid out.
TEST(DestinationList, LongTitlesShrinkOrWrapByTextSize)
{
    // The one row object lives through all rounds of the loop, so anything it remembers from one
    // text size is still there at the next.
    SelectableRow row;
    row.number = 12;
    row.title = QStringLiteral("Studio B camera return left, the long way round the building");
    row.detail = QStringLiteral("1920x1080p59.94");
    row.tint = Qt::blue;
    const double width = 320;
    // The last 1.0 repeats the first on purpose: it comes right after 2.0, so a title kept from
    // the wrapped layout would fail the checks for small sizes.
    for (const double factor : {1.0, 1.2, 2.0, 1.0}) {
        SCOPED_TRACE(factor);
        // Must come before anything that reads a font, since the body size, the title layout and
        // the row height below all depend on the text size in force.
        const TextSizeChecks::ScopedTextSize size(factor);
        const bool large = TypeScale::shared().isAccessibilitySize();
        const int body = Font::vtBodyEmphasis().pixelSize();
        const SelectableRow::Title title = row.titleIn(width / 2);
        EXPECT_EQ(title.wraps, large);
        // Taller than a single line of the body font exactly when the title wraps.
        EXPECT_EQ(title.height > QFontMetricsF(Font::vtBodyEmphasis()).height(), large);
        EXPECT_EQ(row.height(width) > SelectableRow::height(), large);
        if (!large) {
            EXPECT_GE(title.font.pixelSize(), body * 0.8);
            EXPECT_LT(title.font.pixelSize(), body);
            // At the width given, this title is too long even when shrunk, so it also has to end
            // in an ellipsis. That is why the size is checked to be below the body size and not
            // merely within the limits.
            EXPECT_TRUE(title.text.endsWith(QStringLiteral("…"))) << title.text.toStdString();
            continue;
        }
        EXPECT_EQ(title.font.pixelSize(), body);
        const double height = row.height(width);
        // Records each piece of text painted, with its size and place, so the checks look at what
        // is really drawn and not only at what the layout reports.
        TextSizeChecks::TextRecorder recorder{QSize(int(width), int(height))};
        {
            QPainter painter(&recorder);
            row.paint(painter, QRectF(0, 0, width, height), 0, DesignEnv::current());
        }
        QStringList lines;
        for (const TextSizeChecks::DrawnText &drawn : recorder.texts()) {
            // The title is drawn at the body size, so this leaves out text of other sizes, which
            // would otherwise get mixed into the joined title below.
            if (drawn.pixelSize != body)
                continue;
            lines << drawn.text;
            // The row's own height must be enough for the last wrapped line; a line below it would
            // run out of the row.
            EXPECT_LE(drawn.line.bottom(), height) << drawn.text.toStdString();
        }
        EXPECT_GT(lines.size(), 1);
        // Joining the lines must give back the exact title, so no word is lost, cut or drawn
        // twice. simplified() removes the extra space that a line break may leave at the end of a
        // line.
        EXPECT_EQ(lines.join(u' ').simplified(), row.title);
    }
}

// A row's title is measured again only when it changes: renaming one port of many measures one
// title, a route measures none, and renaming every port measures each name once. At every text size
// but the largest a row's height needs no title measured at all, however long the names.
TEST(DestinationList, RowsMeasureATitleOnlyWhenItChanges)
{
    // Many more ports than fit in the window, so measuring every row on each change would show up
    // clearly in the counts.
    constexpr int ports = 512;
    for (const double factor : {1.0, 2.0}) {
        SCOPED_TRACE(factor);
        const TextSizeChecks::ScopedTextSize size(factor);
        SimulatedRouter router(ports, 8);
        RouterController &controller = *router.controller;
        ShownList shown(controller);
        router.settle();
        // The cast is unchecked and relies on the list using this delegate. The reference stays
        // bound to the delegate's own counter, so later reads see new measurements without
        // fetching it again.
        const auto &titles =
            static_cast<SelectableRowDelegate *>(shown.view.sources().list().itemDelegate())->titleHeights();
        const bool largest = TypeScale::shared().isAccessibilitySize();
        // The baseline after the first layout. The counter only ever grows in this test, so each
        // later check subtracts this value.
        const qint64 laidOut = titles.measured();
        EXPECT_EQ(laidOut > 0, largest);
        const QString longName =
            QStringLiteral("Studio B camera return left, the long way round the building");
        controller.rename(PortKind::source, 7, longName);
        router.settle();
        ASSERT_EQ(controller.state().sources[7].label, longName);
        EXPECT_EQ(titles.measured() - laidOut, largest ? 1 : 0) << "one name changed";
        // Focusing destination 1 and clicking source 3 makes a real route, which changes rows but
        // no label, so the difference must stay where the rename left it.
        controller.focusDestination(1);
        shown.clickRow(shown.view.sources(), 3);
        router.settle();
        ASSERT_EQ(controller.state().source(1, 0), 3);
        EXPECT_EQ(titles.measured() - laidOut, largest ? 1 : 0) << "a route changes no name";
        QList<PortLabel> renamed;
        // The number added to each name makes all 512 different, so no two ports could share one
        // measurement. Port 7 changes again too, which gives 1 + 512 = 513 at the largest size.
        for (int port = 0; port < ports; ++port)
            renamed << PortLabel{port, longName + QStringLiteral(" %1").arg(port)};
        controller.renameAll(renamed, {});
        router.settle();
        ASSERT_EQ(controller.state().sources.back().label, renamed.back().label);
        EXPECT_EQ(titles.measured() - laidOut, largest ? 1 + ports : 0) << "each new name once";
    }
}

namespace {

// Draws the pane's rows now, as the screen would, so the motion knows how each row looked.
ListRowMotion &drawnMotion(ListPane &pane)
{
    // The picture is thrown away. What matters is that grab() paints the viewport there and then,
    // and so runs the delegate for the visible rows.
    pane.list().viewport()->grab();
    return static_cast<SelectableRowDelegate *>(pane.list().itemDelegate())->motion();
}

// Moves the pointer over a row of the pane, or off the list with −1.
void hover(ListPane &pane, int row)
{
    QWidget *viewport = pane.list().viewport();
    if (row < 0) {
        // No real pointer leaves the widget in a test, so the leave event is made and sent by
        // hand.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(viewport, &leave);
        return;
    }
    QTest::mouseMove(viewport, pane.list().visualRect(pane.model().index(row)).center());
    QApplication::processEvents();
}

// Moves the animation's clock on by hand, so a test can look at any moment of a fade or spring
// without waiting for it in real time.
void advance(ListRowMotion &motion, int ms)
{
    motion.setCurrentTime(motion.currentTime() + ms);
    QApplication::processEvents();
}

// The time a row's spring needs to come to rest, taken from the motion's own constants so that it
// follows them if they change. The conversion drops part of a millisecond.
const int rowSettleMs =
    int(SpringEasing::settleSeconds(ListRowMotion::springResponse, ListRowMotion::springDamping) * 1000);

} // namespace

// A row that becomes current or pending must start from its old look and spring to the new one,
// while its neighbours stay still. Both marks go through the same body.
TEST(DestinationList, CurrentAndPendingRowsSpringFromTheirOldLook)
{
    struct Case {
        const char *name;
        TakeMode mode;
        // A pointer to member, so that one set of checks can read either flag, from the model's
        // row and from the remembered old look alike.
        bool SelectableRow::*mark;
    };
    for (const Case c : {Case{"current", TakeMode::immediate, &SelectableRow::isCurrent},
                         Case{"pending", TakeMode::confirm, &SelectableRow::isPending}}) {
        SCOPED_TRACE(c.name);
        SimulatedRouter router(6, 6);
        RouterController &controller = *router.controller;
        controller.setTakeMode(c.mode);
        ShownList shown(controller);
        ListPane &pane = shown.view.destinations();
        // Has to come before the click: the motion can start only from a look that it has already
        // seen drawn.
        ListRowMotion &motion = drawnMotion(pane);
        shown.clickRow(pane, 3);
        ASSERT_TRUE(pane.model().row(3).*c.mark);
        ASSERT_TRUE(motion.isSettling(3));
        const ListRowMotion::Look start = motion.look(3);
        // The old look is there only while the row is settling, so this guards the dereference
        // below.
        ASSERT_TRUE(start.before);
        EXPECT_FALSE(start.before->*c.mark) << "the old look is drawn under the new one";
        // Not compared with exactly zero, because the event passes inside clickRow() may let a
        // little time go by.
        EXPECT_LT(start.progress, 0.05);
        EXPECT_FALSE(motion.isSettling(2)) << "rows whose marks stay do not move";
        advance(motion, 120);
        const double midway = motion.look(3).progress;
        EXPECT_GT(midway, start.progress);
        EXPECT_LT(midway, 1);
        // Added to the 120 ms already spent, this goes past the end of the spring, with enough to
        // spare for the fraction lost in rowSettleMs.
        advance(motion, rowSettleMs);
        EXPECT_FALSE(motion.isSettling(3));
        // Once settled, the row lets go of its old look and the animation stops, so an idle list
        // does not keep repainting.
        EXPECT_FALSE(motion.look(3).before);
        EXPECT_EQ(motion.state(), QAbstractAnimation::Stopped);
    }
}

TEST(DestinationList, HoverGroundEasesOutOverAShortFade)
{
    SimulatedRouter router(6, 6);
    ShownList shown(*router.controller);
    ListPane &pane = shown.view.destinations();
    ListRowMotion &motion = drawnMotion(pane);
    // Entering a row only starts the fade, so nothing of the hover ground shows until time moves
    // on.
    hover(pane, 2);
    EXPECT_DOUBLE_EQ(motion.look(2).hover, 0);
    advance(motion, ListRowMotion::hoverMs / 2);
    // Ease-out: past halfway by half the time.
    EXPECT_GT(motion.look(2).hover, 0.5);
    EXPECT_LT(motion.look(2).hover, 1);
    advance(motion, ListRowMotion::hoverMs);
    EXPECT_DOUBLE_EQ(motion.look(2).hover, 1);
    hover(pane, 4);
    advance(motion, ListRowMotion::hoverMs / 2);
    // The two rows fade at the same time in opposite directions. Ease-out applies both ways, so at
    // half time row 2 is already under a half and row 4 over it.
    EXPECT_LT(motion.look(2).hover, 0.5);
    EXPECT_GT(motion.look(4).hover, 0.5);
    // The pointer leaves while row 4 is still fading in and row 2 fading out. One full fade later
    // both must be at zero.
    hover(pane, -1);
    advance(motion, ListRowMotion::hoverMs);
    EXPECT_DOUBLE_EQ(motion.look(2).hover, 0);
    EXPECT_DOUBLE_EQ(motion.look(4).hover, 0) << "leaving the list fades the last row";
    EXPECT_EQ(motion.state(), QAbstractAnimation::Stopped);
}

TEST(DestinationList, ReduceMotionShowsRowChangesAtOnce)
{
    SimulatedRouter router(6, 6);
    ShownList shown(*router.controller);
    ListPane &pane = shown.view.destinations();
    ListRowMotion &motion = drawnMotion(pane);
    shown.clickRow(pane, 1);
    hover(pane, 2);
    // Makes sure that a spring is really running before the setting changes; otherwise the check
    // that it was stopped would prove nothing.
    ASSERT_TRUE(motion.isSettling(1));
    // Turning it on stops what runs.
    AccessibilitySettings::shared().setReduceMotion(true);
    EXPECT_FALSE(motion.isSettling(1));
    // The running fade is finished, not dropped: the hovered row jumps to its full ground.
    EXPECT_DOUBLE_EQ(motion.look(2).hover, 1);
    shown.clickRow(pane, 3);
    hover(pane, 4);
    // The change itself still happens with motion reduced; only the way there is left out, for the
    // mark as well as for both hover grounds.
    EXPECT_TRUE(pane.model().row(3).isCurrent);
    EXPECT_FALSE(motion.isSettling(3));
    EXPECT_DOUBLE_EQ(motion.look(2).hover, 0);
    EXPECT_DOUBLE_EQ(motion.look(4).hover, 1);
    EXPECT_EQ(motion.state(), QAbstractAnimation::Stopped);
    // The setting is shared by the whole process, so it is put back for the tests that run after
    // this one. The checks made while it is on are EXPECTs, which carry on after a failure, so
    // this line is still reached.
    AccessibilitySettings::shared().setReduceMotion(false);
}

TEST(DestinationList, HeaderArrangementsFallBackInOrder)
{
    // title 80, subtitle 120, badge 30, buttons 150 with text or 60 as icons.
    struct Case {
        double width;
        int arrangement;
    };
    // The bare widths with button texts add up to 380, yet 440 already falls back to arrangement
    // 1, so the choice asks for more than the sum of the parts. With icons they add up to 290, and
    // 300 gives arrangement 2.
    for (const Case c : {Case{800, 0}, Case{440, 1}, Case{300, 2}, Case{200, 3}})
        EXPECT_EQ(PaneHeader::choose(c.width, 80, 120, 30, 150, 60), c.arrangement) << c.width;

    SimulatedRouter router(6, 6);
    RouterController &controller = *router.controller;
    ShownList shown(controller, QSize(1200, 500));
    EXPECT_EQ(shown.view.destinations().header().arrangement(), 0);
    // The same view is narrowed while shown, so the header has to choose again on a resize. Only
    // "greater than 0" is checked, because the real widths depend on the font.
    shown.view.resize(360, 500);
    QApplication::processEvents();
    EXPECT_GT(shown.view.destinations().header().arrangement(), 0);
}

// The destinations header offers what the direction and the selection call for, each button with
// its symbol, its label as tooltip and accessible name, and pressing it does what it says: Select
// All and Deselect All of the staged set when source-led; Multiple, then Select All or Deselect
// All of the gang and Done when destination-led. The sources header offers nothing.
TEST(DestinationList, HeaderActionsFollowTheDirectionAndDoWhatTheySay)
{
    SimulatedRouter router(6, 6);
    RouterController &controller = *router.controller;
    controller.setDirection(RoutingDirection::sourceLed);
    ShownList shown(controller, QSize(1200, 500));
    PaneHeader &header = shown.view.destinations().header();
    // The buttons shown, in order, with their labels and symbols, in the pane's orange ink.
    using Offer = std::pair<QString, QString>;
    // Compares the header's buttons with the expected list, in order, and returns one result for
    // the caller to check. Tooltips and accessible names are checked on the way, so a mismatch
    // there is reported on its own.
    const auto offered = [&](const QList<Offer> &expected) {
        QApplication::processEvents();
        const QList<QToolButton *> buttons = header.findChildren<QToolButton *>();
        // Hides the outer list view of the same name inside this lambda.
        QList<Offer> shown;
        for (qsizetype i = 0; i < buttons.size(); ++i) {
            const QToolButton *button = buttons[i];
            EXPECT_EQ(button->toolTip(), button->text());
            EXPECT_EQ(button->accessibleName(), button->text());
            // With more buttons than expected there is no symbol to look up; the empty string
            // avoids reading past the list, and the differing lengths then make the comparison
            // fail.
            const QString symbol = i < expected.size() ? expected[i].second : QString();
            // A button does not tell which symbol it was given, so the expected icon is drawn in
            // the pane's ink and compared pixel by pixel. A different image is recorded as an
            // empty symbol, which fails the comparison.
            const QIcon inked = SymbolIcon::icon(symbol, ThemedColor::ink(SystemColor::orange));
            shown.append({button->text(),
                          button->icon().pixmap(16, 16).toImage() == inked.pixmap(16, 16).toImage()
                              ? symbol
                              : QString()});
        }
        return shown == expected;
    };
    const auto press = [&](const QString &label) {
        for (QToolButton *button : header.findChildren<QToolButton *>())
            if (button->text() == label) {
                QTest::mouseClick(button, Qt::LeftButton);
                QApplication::processEvents();
                // Leaves right after the click, since the press may change which buttons exist and
                // the rest of the collected pointers should not be followed.
                return;
            }
        // Reports a missing button but lets the test go on, so the later checks still run.
        ADD_FAILURE() << "no button " << label.toStdString();
    };
    EXPECT_TRUE(shown.view.sources().header().findChildren<QToolButton *>().isEmpty());

    shown.clickRow(shown.view.sources(), 2);
    EXPECT_TRUE(offered({{"Select All", "checkmark.square.fill"}}));
    press(QStringLiteral("Select All"));
    // All six destinations are staged and not routed, and the mode ends up as confirm although
    // this test has not set one.
    EXPECT_EQ(controller.pendingDestinations().size(), 6);
    EXPECT_EQ(controller.takeMode(), TakeMode::confirm);
    EXPECT_TRUE(offered({{"Deselect All", "square.dashed"}}));
    press(QStringLiteral("Deselect All"));
    EXPECT_TRUE(controller.pendingDestinations().isEmpty());
    EXPECT_TRUE(offered({{"Select All", "checkmark.square.fill"}}));

    // Back to immediate first, so that the check after pressing Multiple shows the button itself
    // turning confirm mode on.
    controller.setTakeMode(TakeMode::immediate);
    controller.setDirection(RoutingDirection::destinationLed);
    EXPECT_TRUE(offered({{"Multiple", "checklist"}}));
    press(QStringLiteral("Multiple"));
    EXPECT_EQ(controller.takeMode(), TakeMode::confirm);
    EXPECT_TRUE(controller.multiSelectMode());
    EXPECT_TRUE(offered({{"Select All", "checkmark.square.fill"}, {"Done", "checkmark"}}));
    press(QStringLiteral("Select All"));
    EXPECT_EQ(controller.selectedDestinations().size(), 6);
    EXPECT_TRUE(offered({{"Deselect All", "square.dashed"}, {"Done", "checkmark"}}));
    press(QStringLiteral("Deselect All"));
    EXPECT_TRUE(controller.selectedDestinations().isEmpty());
    EXPECT_TRUE(offered({{"Select All", "checkmark.square.fill"}, {"Done", "checkmark"}}));
    // Deselect All has just left the gang empty. Clicking a row before Done keeps the final check
    // for an empty selection from passing without Done having cleared anything.
    shown.clickRow(shown.view.destinations(), 1);
    press(QStringLiteral("Done"));
    EXPECT_FALSE(controller.multiSelectMode());
    EXPECT_TRUE(controller.selectedDestinations().isEmpty());
    EXPECT_TRUE(offered({{"Multiple", "checklist"}}));
}

// Writes two pictures for people to look at. Nothing is compared with a stored image; the test
// fails only if a file cannot be saved.
TEST(PanelScreenshots, ListBothDirections)
{
    // Saving a picture does not create missing directories, so the path is made first. mkpath()
    // also succeeds if it is already there.
    QDir().mkpath(QStringLiteral(VANTREL_SCREENSHOT_DIR));
    SimulatedRouter router(24, 24);
    RouterController &controller = *router.controller;
    // In confirm mode the chosen source stays pending, so the first picture shows a waiting take
    // next to a locked row.
    controller.setTakeMode(TakeMode::confirm);
    controller.focusDestination(2);
    controller.chooseSource(5);
    controller.toggleLock(4);
    router.settle(0);
    ShownList shown(controller, QSize(1000, 640));
    EXPECT_TRUE(shown.view.grab().save(QStringLiteral(VANTREL_SCREENSHOT_DIR "/panel-list-xy.png")));
    // The same view is turned round while shown. The mode is still confirm, so destinations 6 and
    // 7 are staged together under source 3 for the second picture.
    controller.setDirection(RoutingDirection::sourceLed);
    controller.focusSource(3);
    controller.assignDestination(6);
    controller.assignDestination(7);
    router.settle(0);
    EXPECT_TRUE(shown.view.grab().save(QStringLiteral(VANTREL_SCREENSHOT_DIR "/panel-list-one-to-many.png")));
}
