// The control bar and the mode pickers on a simulated router (three levels).
#include "PanelFixture.h"

#include "ui/design/AccessibilitySettings.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/LevelTint.h"
#include "ui/design/MatrixZoomControl.h"
#include "ui/design/RowMotion.h"
#include "ui/design/SpringEasing.h"
#include "ui/design/SymbolView.h"
#include "ui/design/SystemColor.h"
#include "ui/design/VTSegment.h"
#include "ui/panel/ControlBar.h"
#include "ui/panel/ControlBarMotion.h"
#include "ui/panel/RoutingDirectionPicker.h"
#include "ui/panel/RoutingModeCluster.h"

#include <gtest/gtest.h>

#include <QAbstractAnimation>
#include <QDir>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#ifndef VANTREL_SCREENSHOT_DIR
// Fallback for builds that don't define the directory; being relative, it resolves against the
// test's working directory. It must stay a string literal, because the file names below are joined
// to it by literal concatenation.
#define VANTREL_SCREENSHOT_DIR "screenshots"
#endif

// Narrows the bar step by step and checks that the arrangement index only rises, from 0 to 2, then
// widens it again to show that the result depends on the width and not on the path taken to it.
TEST(ControlBar, ArrangementFollowsWidth)
{
    SimulatedRouter router(8, 8);
    RouterController &controller = *router.controller;
    // Confirm mode with a staged crosspoint is set up before the bar is built, so the widths are
    // tried with the take cluster present.
    controller.setTakeMode(TakeMode::confirm);
    controller.setViewMode(RouteViewMode::matrix);
    controller.selectCrosspoint(2, 4);
    router.settle(0);
    ControlBar bar(controller);
    bar.resize(820, 64);
    bar.show();
    // Layout requests are posted events, so the queue has to run before the arrangement is read.
    QApplication::processEvents();
    EXPECT_EQ(bar.arrangement(), 0);
    QDir().mkpath(QStringLiteral(VANTREL_SCREENSHOT_DIR));
    bar.grab().save(QStringLiteral(VANTREL_SCREENSHOT_DIR "/panel-controlbar-one-row.png"));
    int last = 0;
    for (int width = 800; width >= 200; width -= 20) {
        bar.resize(width, 200);
        QApplication::processEvents();
        EXPECT_GE(bar.arrangement(), last) << width; // narrower never goes back to fewer rows
        // Since last is updated only after this check, the image is taken once, at the first width
        // that gives arrangement 1.
        if (bar.arrangement() == 1 && last == 0)
            bar.grab().save(QStringLiteral(VANTREL_SCREENSHOT_DIR "/panel-controlbar-two-rows.png"));
        last = bar.arrangement();
    }
    EXPECT_EQ(last, 2);
    bar.grab().save(QStringLiteral(VANTREL_SCREENSHOT_DIR "/panel-controlbar-three-rows.png"));
    // Back at the starting width the bar must return to arrangement 0; the narrow arrangement is
    // not kept.
    bar.resize(820, 120);
    QApplication::processEvents();
    EXPECT_EQ(bar.arrangement(), 0);
}

// Follows the readouts from the empty hint through one staged destination to several, then takes
// them. The bar exists before the take mode changes, so each text also proves that it follows the
// controller.
TEST(ControlBar, ReadoutsAndButtons)
{
    SimulatedRouter router(8, 8);
    RouterController &controller = *router.controller;
    ControlBar bar(controller);
    controller.setTakeMode(TakeMode::confirm);
    router.settle(0);
    EXPECT_EQ(bar.readoutSource(), QStringLiteral("Stage a route"));
    // The hint is a caption in the secondary colour, not the bold name of a staged source.
    const auto line = [&](const QString &text) {
        // Finds a label by its exact text, giving the first match or null. Callers pass the text
        // currently expected, so a label whose text has changed has to be looked up again.
        const QList<QLabel *> labels = bar.findChildren<QLabel *>();
        const auto found = std::ranges::find(labels, text, &QLabel::text);
        return found == labels.end() ? nullptr : *found;
    };
    // Must be an ASSERT: the checks below dereference the result of the same lookup without
    // testing it.
    ASSERT_TRUE(line(QStringLiteral("Stage a route")));
    const auto ink = [](const QWidget *view) { return view->palette().color(QPalette::WindowText); };
    const auto buttonInk = [](const QWidget &button) {
        // The Active group is named because both buttons are disabled when this is read, and a
        // widget's palette would otherwise answer with its disabled colours.
        return button.palette().color(QPalette::Active, QPalette::ButtonText);
    };
    EXPECT_EQ(line(QStringLiteral("Stage a route"))->font(), Font::vtFootnote());
    EXPECT_EQ(ink(line(QStringLiteral("Stage a route"))), SystemColors::current(SystemColor::secondaryLabel));
    // Clear is a plain bordered button, Take the prominent one: accent fill, white title.
    EXPECT_EQ(buttonInk(bar.clearButton()), vtTintedLabel(SystemColors::current(SystemColor::accent)));
    EXPECT_EQ(bar.takeButton().palette().color(QPalette::Active, QPalette::Button),
              vtProminentFill(SystemColors::current(SystemColor::accent)));
    EXPECT_EQ(buttonInk(bar.takeButton()), SystemColors::current(SystemColor::white));
    // With nothing staged there is nothing to clear or take.
    EXPECT_FALSE(bar.clearButton().isEnabled());
    EXPECT_FALSE(bar.takeButton().isEnabled());
    controller.setDirection(RoutingDirection::sourceLed);
    router.settle(0);
    // With the source leading and none focused yet, the hint asks for destinations instead of a
    // route.
    EXPECT_EQ(bar.readoutSource(), QStringLiteral("Tap destinations to stage"));
    controller.focusSource(2);
    controller.assignDestination(5);
    router.settle(0);
    EXPECT_EQ(bar.readoutSource(), controller.state().sources[2].label);
    // The same readout changes style with its content: footnote and secondary colour for a hint,
    // section font and label colour for a real source.
    EXPECT_EQ(line(bar.readoutSource())->font(), Font::vtSection());
    EXPECT_EQ(ink(line(bar.readoutSource())), SystemColors::current(SystemColor::label));
    EXPECT_EQ(bar.readoutTarget(), QStringLiteral("→ ") + controller.state().destinations[5].label);
    EXPECT_EQ(ink(line(bar.readoutTarget())), SystemColors::current(SystemColor::secondaryLabel));
    controller.assignDestination(6);
    controller.assignDestination(7);
    router.settle(0);
    // Destinations 5, 6 and 7 are now staged for source 2; beyond one destination the readout
    // gives a count in place of a label.
    EXPECT_EQ(bar.readoutTarget(), QStringLiteral("→ 3 destinations"));
    EXPECT_TRUE(bar.takeButton().isEnabled());
    bar.takeButton().click();
    router.settle();
    // source() takes the destination first and the level second, so this reads destination 6 on
    // level 0. It was staged second of the three, which shows that the take cut more than the
    // first one.
    EXPECT_EQ(controller.state().source(6, 0), 2);
    EXPECT_FALSE(controller.hasStaging());
    // Index 99 lies outside the 8 destinations, so the text must fall back to a dash and not look
    // up a label.
    EXPECT_EQ(ControlBar::targetText(controller.state(), {99}), QStringLiteral("→ —"));
}

// The crosspoint size buttons are whole 34-point squares inside the bar, yet the bar is no taller
// for them than for the level picker, Follow and the divider beside them.
TEST(ControlBar, SizeSquaresReachIntoThePaddingWithoutGrowingTheBar)
{
    SimulatedRouter router(8, 8);
    RouterController &controller = *router.controller;
    controller.setViewMode(RouteViewMode::matrix);
    router.settle(0);
    ControlBar bar(controller);
    bar.resize(820, bar.sizeHint().height());
    bar.show();
    QApplication::processEvents();
    ASSERT_EQ(bar.arrangement(), 0);
    // The tallest of the three neighbours sets the row height. The size squares are left out on
    // purpose: they may not influence it.
    const int row = std::max({bar.levelPicker().sizeHint().height(), bar.followButton().sizeHint().height(),
                              bar.sizeDivider().height()});
    // The 9 points of padding count above and below. With a row of 28, for example, the bar is 46
    // high and a 34-point square reaches 3 points into the padding on each side.
    EXPECT_EQ(bar.sizeHint().height(), 2 * 9 + row);
    auto *zoom = bar.findChild<MatrixZoomControl *>();
    ASSERT_NE(zoom, nullptr);
    for (QToolButton *button : {zoom->minusButton(), zoom->plusButton()}) {
        EXPECT_EQ(button->size(), QSize(34, 34));
        // A child widget is clipped by each of its ancestors, so the square is checked against the
        // bar, in the bar's coordinates, and against the zoom control, in the control's own.
        const QRect inBar(button->mapTo(&bar, QPoint(0, 0)), button->size());
        EXPECT_TRUE(bar.rect().contains(inBar)) << "cut by the bar";
        EXPECT_TRUE(zoom->rect().contains(button->geometry())) << "cut by the control";
        // One point of slack, since QRect::center() rounds to whole coordinates and heights of
        // different parity can't share an exact centre.
        EXPECT_NEAR(inBar.center().y(), bar.levelPicker().geometry().center().y(), 1);
    }
    // The grid glyph between them stands on the same middle line.
    auto *glyph = zoom->findChild<SymbolView *>();
    ASSERT_NE(glyph, nullptr);
    EXPECT_NEAR(glyph->geometry().center().y(), zoom->minusButton()->geometry().center().y(), 1);
}

// An empty set of breakaway levels means Follow. Once broken away, the set holds just the primary
// level and moves with it, whether the picker or the controller changes it.
TEST(ControlBar, FollowAndLevel)
{
    SimulatedRouter router(8, 8);
    RouterController &controller = *router.controller;
    ControlBar bar(controller);
    ASSERT_EQ(bar.levelPicker().count(), 3);
    const auto buttonInk = [&] { return bar.followButton().palette().color(QPalette::ButtonText); };
    EXPECT_EQ(bar.followButton().text(), QStringLiteral("Follow"));
    EXPECT_EQ(buttonInk(), vtTintedLabel(SystemColors::current(SystemColor::label)))
        << "never looks disabled";
    EXPECT_EQ(bar.followButton().font().weight(), QFont::Medium);
    // The level is picked first, under Follow, so the click on Follow that comes next breaks away
    // on level 1 and not on level 0.
    bar.levelPicker().segments().at(1)->click();
    bar.followButton().click();
    router.settle(0);
    EXPECT_EQ(controller.breakawayLevels(), QSet<int>{1});
    EXPECT_EQ(bar.followButton().text(), QStringLiteral("Breakaway"));
    EXPECT_EQ(buttonInk(), vtTintedLabel(SystemColors::current(levelTint(controller.state(), 1))));
    bar.levelPicker().segments().at(2)->click();
    router.settle(0);
    // The new level replaces the old one: the set is {2}, not {1, 2}.
    EXPECT_EQ(controller.breakawayLevels(), QSet<int>{2});
    controller.setPrimaryLevel(0); // moved elsewhere while the picker shows: breakaway follows
    router.settle(0);
    EXPECT_EQ(controller.breakawayLevels(), QSet<int>{0});
    bar.followButton().click();
    router.settle(0);
    EXPECT_TRUE(controller.breakawayLevels().isEmpty());
    controller.setPrimaryLevel(1); // under Follow a new level changes nothing else
    router.settle(0);
    EXPECT_TRUE(controller.breakawayLevels().isEmpty());
    EXPECT_EQ(bar.followButton().text(), QStringLiteral("Follow"));
}

// Return has to pass several conditions before it takes: confirm mode, no search in focus, and
// keyboard focus within the routing area or the bar. Each is tried separately against the route of
// destination 1.
TEST(ControlBar, ReturnTakesUnlessASearchHasFocus)
{
    SimulatedRouter router(8, 8);
    RouterController &controller = *router.controller;
    // Declared after the router and so destroyed before it: the window deletes the bar while the
    // controller it refers to still exists.
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *search = new QLineEdit(&window);
    auto *area = new QLineEdit(&window); // stands in for the routing area's lists
    auto *bar = new ControlBar(controller, &window);
    bar->setRoutingArea(area);
    column->addWidget(search);
    column->addWidget(area);
    column->addWidget(bar);
    window.resize(900, 200);
    window.show();
    // Keyboard focus is only really given inside an active window; without this, setFocus() in
    // returnIn would not make the field the application's focus widget.
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
    const auto returnIn = [&](QWidget *where) {
        where->setFocus();
        QTest::keyClick(where, Qt::Key_Return);
        router.settle();
    };
    // Immediate mode: Return does nothing.
    returnIn(area);
    EXPECT_FALSE(bar->returnTakes());
    controller.setTakeMode(TakeMode::confirm);
    // Stages source 3 for destination 1, which still carries source 1. The value read from
    // source(1, 0) therefore tells whether Return took: 1 means no, 3 means yes.
    controller.selectCrosspoint(3, 1);
    router.settle(0);
    bar->setSearchFocused(true);
    returnIn(search);
    EXPECT_EQ(controller.state().source(1, 0), 1) << "Return stays with the search field";
    // Only the flag is cleared; the focus goes back to the same field. This leaves the field's
    // place outside the routing area as the sole reason for Return not to take.
    bar->setSearchFocused(false);
    // Outside the routing area and the bar, Return is not the bar's.
    returnIn(search);
    EXPECT_EQ(controller.state().source(1, 0), 1);
    // The staging must survive the ignored key, or the next Return would have nothing to take.
    EXPECT_TRUE(controller.pendingTake());
    returnIn(area);
    EXPECT_EQ(controller.state().source(1, 0), 3);
    // In the bar itself, Return takes too.
    controller.selectCrosspoint(5, 1);
    router.settle(0);
    // A different source, 5, is staged so that this take can be told from the previous one.
    returnIn(&bar->takeButton());
    EXPECT_EQ(controller.state().source(1, 0), 5);
}

// Two clusters share one controller, differing only in their constructor flags. Clicks on their
// segments must reach the controller, and tooltips must describe the mode now in force.
TEST(RoutingModes, PickersWriteTheController)
{
    SimulatedRouter router(8, 8);
    RouterController &controller = *router.controller;
    RoutingModeCluster header(controller, true, false);
    RoutingModeCluster embedded(controller, false, true);
    controller.setTakeMode(TakeMode::confirm);
    // Something has to be staged here, so that the switch to immediate below can be seen to drop
    // it.
    controller.selectCrosspoint(2, 2);
    router.settle(0);
    EXPECT_EQ(header.takePicker().toolTip(), QStringLiteral("Stage a route, then press Take to cut it."));
    header.takePicker().segments().at(0)->click();
    router.settle(0);
    EXPECT_EQ(controller.takeMode(), TakeMode::immediate);
    EXPECT_FALSE(controller.hasStaging());
    EXPECT_EQ(header.takePicker().toolTip(), QStringLiteral("Routes the moment you choose a source."));
    header.viewPicker().segments().at(1)->click();
    router.settle(0);
    EXPECT_EQ(controller.viewMode(), RouteViewMode::list);
    // isHidden() is used because neither cluster is ever shown: isVisible() would be false for
    // both and tell nothing apart.
    EXPECT_TRUE(header.directionPicker().isHidden()) << "the header's cluster never holds the direction";
    EXPECT_FALSE(embedded.directionPicker().isHidden());
    embedded.directionPicker().segments().at(1)->click();
    router.settle(0);
    EXPECT_EQ(controller.routingDirection(), RoutingDirection::sourceLed);
    EXPECT_EQ(embedded.directionPicker().toolTip(),
              QStringLiteral("Pick a source, then tap destinations to send it to each."));
}

namespace {

// Holds every animation still, so that only the test moves the springs: the wall clock, however
// slow a loaded machine runs the test, moves nothing between two looks at the bar.
class HeldAnimations : public QAnimationDriver {
public:
    // Installing replaces the clock behind Qt's animations on this thread, so it has to happen
    // before any spring starts.
    HeldAnimations() { install(); }
    // Constant time means that no animation advances by itself; a position changes only through
    // setCurrentTime(), as in BarInPanel::step().
    qint64 elapsed() const override { return 0; }
};

// The bar laid out in a panel as the host lays it (centred, its natural width, 10 above the
// bottom): only there has its motion room to draw. Its springs move on driven time.
struct BarInPanel {
    // The panel is the bar's parent and owns it, so the raw pointer needs no delete. The initial
    // place() gives the bar a settled geometry from which later changes can spring.
    explicit BarInPanel(RouterController &controller)
        : bar(new ControlBar(controller, &panel))
    {
        panel.resize(900, 160);
        panel.show();
        place();
    }
    // Plays the host's part and must be called after each change to the controller: the bar's size
    // hint may have changed, but nothing else in the panel applies it.
    void place()
    {
        // Lets pending updates reach the bar first, so that the hint read next is the current one.
        QApplication::processEvents();
        const int width = std::min(panel.width(), bar->sizeHint().width());
        // The width is applied before the height is asked for, because the arrangement, and with
        // it the number of rows, follows from the width.
        bar->resize(width, bar->height());
        const int height = bar->sizeHint().height();
        // For a bar of 500 by 46 in the 900 by 160 panel this gives left 200 and top 104.
        bar->setGeometry((panel.width() - width) / 2, panel.height() - 10 - height, width, height);
        QApplication::processEvents();
    }
    ControlBarMotion &motion() const { return *bar->motion(); }
    // Moves the springs on by hand, as the screen's frames would.
    void step(int ms)
    {
        // Time is added to the springs' present position, so successive steps accumulate: 120 and
        // then barSettleMs ends past the settling time.
        RowMotion &springs = motion().springs();
        springs.setCurrentTime(springs.currentTime() + ms);
        QApplication::processEvents();
    }
    // Declared first, so that the clock is already held when the panel and the bar are built, and
    // stays held until both are gone.
    HeldAnimations held;
    QWidget panel;
    ControlBar *bar;
};

// Whole milliseconds after which the spring counts as settled. The conversion cuts off the
// fraction, so one is added to land past the end: 0.5237 s would give 523 and then 524.
const int barSettleMs =
    int(SpringEasing::settleSeconds(ControlBarMotion::springResponse, ControlBarMotion::springDamping) *
        1000) +
    1;

// Tells who is drawing the bar: at rest it carries its own drop shadow effect, which is absent
// while the motion draws it. No effect, or one of another type, gives false.
bool drawsItsShadow(const ControlBar &bar)
{
    return qobject_cast<QGraphicsDropShadowEffect *>(bar.graphicsEffect()) != nullptr;
}

} // namespace

// Confirm mode brings the take cluster in: the frame grows from its old size and the cluster
// fades in, on the take mode's spring, then the bar stands on its own again.
TEST(ControlBar, TakeModeSpringsTheFrameAndTheTakeCluster)
{
    SimulatedRouter router(8, 8);
    RouterController &controller = *router.controller;
    BarInPanel shown(controller);
    ControlBarMotion &motion = shown.motion();
    // Taken before the mode changes, as the frame the spring must start from.
    const QRectF before = shown.bar->geometry();
    EXPECT_FALSE(motion.isMoving());
    controller.setTakeMode(TakeMode::confirm);
    shown.place();
    ASSERT_TRUE(motion.isSettling(ControlBarMotion::Cause::takeMode));
    EXPECT_FALSE(motion.isSettling(ControlBarMotion::Cause::pendingDestination));
    EXPECT_TRUE(motion.isVisible());
    EXPECT_FALSE(drawsItsShadow(*shown.bar)) << "the motion draws the bar meanwhile";
    // The widget itself already has its final geometry; only the frame drawn by the motion travels
    // between the two.
    const QRectF after = shown.bar->geometry();
    ASSERT_GT(after.width(), before.width());
    EXPECT_LT(motion.opacity(&shown.bar->takeButton()), 0.05) << "the cluster starts unseen";
    // Allows 5% of the growth: from 400 to 600 wide, the drawn frame must still be under 410.
    EXPECT_LT(motion.frameRect().width(), before.width() + 0.05 * (after.width() - before.width()));

    shown.step(120);
    const double midway = motion.progress();
    EXPECT_GT(midway, 0.2);
    EXPECT_LT(midway, 1);
    // What enters has exactly the spring's progress as its opacity; what leaves, further down, has
    // one minus it.
    EXPECT_DOUBLE_EQ(motion.opacity(&shown.bar->takeButton()), midway);
    EXPECT_DOUBLE_EQ(motion.opacity(&shown.bar->followButton()), 1) << "what stays, stays";
    EXPECT_GT(motion.frameRect().width(), before.width());
    EXPECT_LT(motion.frameRect().width(), after.width());
    QDir().mkpath(QStringLiteral(VANTREL_SCREENSHOT_DIR));
    shown.panel.grab().save(QStringLiteral(VANTREL_SCREENSHOT_DIR "/panel-controlbar-springing.png"));

    shown.step(barSettleMs);
    EXPECT_FALSE(motion.isMoving());
    EXPECT_FALSE(motion.isVisible());
    EXPECT_TRUE(drawsItsShadow(*shown.bar));
    // At rest the motion's frame is the widget's real geometry.
    EXPECT_EQ(motion.frameRect(), after);
    EXPECT_DOUBLE_EQ(motion.opacity(&shown.bar->takeButton()), 1);

    // Back to immediate: the cluster fades out where it was.
    controller.setTakeMode(TakeMode::immediate);
    shown.place();
    ASSERT_TRUE(motion.isSettling(ControlBarMotion::Cause::takeMode));
    shown.step(120);
    EXPECT_DOUBLE_EQ(motion.opacity(&shown.bar->takeButton()), 1 - motion.progress());
    EXPECT_GT(motion.opacity(&shown.bar->takeButton()), 0);
}

// Staging a destination springs on its own value; a change that leaves the staging and the take
// mode as they were moves nothing.
TEST(ControlBar, StagingSpringsOnItsOwnValue)
{
    SimulatedRouter router(8, 8);
    RouterController &controller = *router.controller;
    controller.setTakeMode(TakeMode::confirm);
    // Confirm mode is in place before the bar is built, so no take mode spring can be mistaken for
    // the staging one.
    router.settle(0);
    BarInPanel shown(controller);
    ControlBarMotion &motion = shown.motion();
    controller.selectDestination(2);
    shown.place();
    EXPECT_TRUE(motion.isSettling(ControlBarMotion::Cause::pendingDestination));
    EXPECT_FALSE(motion.isSettling(ControlBarMotion::Cause::takeMode));
    EXPECT_LT(motion.progress(), 0.05);
    shown.step(120);
    EXPECT_GT(motion.progress(), 0.2);
    shown.step(barSettleMs);
    EXPECT_FALSE(motion.isMoving());

    // Breakaway levels are neither of the two causes, so even laying the bar out again must start
    // no spring.
    controller.setBreakawayLevels({1});
    shown.place();
    EXPECT_FALSE(motion.isMoving());
}

// A change mid-spring starts from where the bar is drawn, not from where it was before the first.
TEST(ControlBar, AChangeMidSpringStartsFromWhereTheBarIsDrawn)
{
    SimulatedRouter router(8, 8);
    RouterController &controller = *router.controller;
    BarInPanel shown(controller);
    ControlBarMotion &motion = shown.motion();
    controller.setTakeMode(TakeMode::confirm);
    shown.place();
    shown.step(120);
    // Frame and opacity are noted mid-flight, before the second change, to compare with what is
    // drawn right after it.
    const QRectF drawn = motion.frameRect();
    const double fadedIn = motion.opacity(&shown.bar->takeButton());
    controller.selectDestination(2);
    shown.place();
    EXPECT_TRUE(motion.isSettling(ControlBarMotion::Cause::pendingDestination));
    // Progress starts over for the new cause, although the frame and the cluster go on from where
    // they were.
    EXPECT_LT(motion.progress(), 0.05) << "the latest change leads";
    EXPECT_NEAR(motion.frameRect().left(), drawn.left(), 1);
    EXPECT_NEAR(motion.frameRect().width(), drawn.width(), 1);
    // Guards the comparison below: had the cluster hardly faded in, a restart from zero would pass
    // as a continuation.
    EXPECT_GT(fadedIn, 0.2);
    EXPECT_NEAR(motion.opacity(&shown.bar->takeButton()), fadedIn, 0.05) << "the cluster fades on in";
    shown.step(120);
    EXPECT_GT(motion.opacity(&shown.bar->takeButton()), fadedIn);
    shown.step(barSettleMs);
    EXPECT_FALSE(motion.isMoving());
    EXPECT_EQ(motion.frameRect(), shown.bar->geometry());
}

TEST(ControlBar, ReduceMotionChangesTheBarAtOnce)
{
    SimulatedRouter router(8, 8);
    RouterController &controller = *router.controller;
    BarInPanel shown(controller);
    ControlBarMotion &motion = shown.motion();
    // The setting is shared by the whole process, so it is switched back before the test ends;
    // otherwise later tests would see no springs.
    AccessibilitySettings::shared().setReduceMotion(true);
    controller.setTakeMode(TakeMode::confirm);
    shown.place();
    EXPECT_FALSE(motion.isMoving());
    EXPECT_FALSE(motion.isVisible());
    EXPECT_TRUE(drawsItsShadow(*shown.bar));
    EXPECT_EQ(motion.frameRect(), shown.bar->geometry());
    AccessibilitySettings::shared().setReduceMotion(false);

    // Turning it on mid-spring ends what runs.
    controller.setTakeMode(TakeMode::immediate);
    shown.place();
    // Without a running spring the checks below would prove nothing. An early exit here is
    // harmless to other tests, as the shared setting is off at this point.
    ASSERT_TRUE(motion.isMoving());
    AccessibilitySettings::shared().setReduceMotion(true);
    // No step and no event processing comes between, so the springs must stop within the setter
    // call itself.
    EXPECT_FALSE(motion.isMoving());
    EXPECT_FALSE(motion.isVisible());
    EXPECT_TRUE(drawsItsShadow(*shown.bar));
    AccessibilitySettings::shared().setReduceMotion(false);
}
