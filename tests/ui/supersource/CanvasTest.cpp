// The canvas on 640 × 360 with pointer events, the button held through each drag.
#include "SuperSourceFixture.h"

#include "ui/supersource/SuperSourceCanvas.h"
#include "ui/supersource/SuperSourceStage.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

// Checks how a canvas answers synthetic pointer events, tooltips and accessibility queries, along
// with the stage's static text and geometry helpers. A test hands its boxes over through show(),
// then sends presses, moves and releases; the canvas answers through four callbacks that append to
// the fixture's lists, and the expectations read those. The callbacks record without feeding
// anything back, so the boxes stay as show() gave them. Box coordinates run 3200 units across and
// 1800 units up the frame with 0 at the centre, y grows upwards, and a size of 1000 fills the
// frame.
SuperSourceBox box(qint64 x, qint64 y, qint64 size = 500, bool enabled = true)
{
    SuperSourceBox b;
    b.enabled = enabled;
    b.source = 1;
    b.x = x;
    b.y = y;
    b.size = size;
    return b;
}

struct CanvasTest : ::testing::Test {
    struct Move {
        int index;
        qint64 x;
        qint64 y;
        bool operator==(const Move &) const = default;
    };

    void SetUp() override
    {
        prepareSuperSourceTests();
        canvas.resize(640, 360);
        // The lists grow for the whole test, so a test that counts the reports of a second gesture
        // clears them first. In onSelect an index of -1 means that the click hit no box.
        canvas.onMove = [this](int i, qint64 x, qint64 y) { moves.append({i, x, y}); };
        canvas.onResize = [this](int i, qint64 size) { sizes.append({i, size}); };
        canvas.onSelect = [this](int i, bool additive) { selects.append({i, additive}); };
        canvas.onDragSelect = [this](int i) { dragSelects.append(i); };
    }

    // A fresh Input is built on each call, so an argument left out falls back to its default
    // instead of keeping the previous value: show(boxes, false) also clears the selection and ends
    // editing.
    void show(const QList<SuperSourceBox> &boxes, bool snapping, QSet<int> selection = {},
              std::optional<int> editing = std::nullopt, bool editable = true)
    {
        SuperSourceCanvas::Input input;
        input.boxes = boxes;
        // A box without a source reads "Cam 0"; box() sets source 1, so its boxes read "Cam 1".
        input.sourceName = [](std::optional<qint64> s) {
            return QStringLiteral("Cam %1").arg(s.value_or(0));
        };
        input.selection = selection;
        input.editing = editing;
        input.snapping = snapping;
        input.editable = editable;
        canvas.setInput(input);
    }

    // Delivery is synchronous, so the callbacks have run when this returns. Qt separates the
    // button that caused an event from those held after it: a move has no cause but carries the
    // held button, and a release names the left button while `buttons` is empty.
    void send(QEvent::Type type, QPointF at, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = {})
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, canvas.mapToGlobal(at), button, buttons, modifiers);
        QApplication::sendEvent(&canvas, &event);
    }

    // Press at `from`, move in `steps` even steps by `by`, release.
    void drag(QPointF from, QPointF by, int steps = 4)
    {
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        // Each step is measured from the press point and not from the step before, so rounding
        // does not add up: 100 points in 4 steps give +25, +50, +75 and +100. The release repeats
        // the last position.
        for (int i = 1; i <= steps; ++i)
            send(QEvent::MouseMove, from + by * double(i) / steps, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, from + by, Qt::NoButton);
    }

    void click(QPointF at, Qt::KeyboardModifiers modifiers = {})
    {
        send(QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers);
        send(QEvent::MouseButtonRelease, at, Qt::NoButton, modifiers);
    }

    SuperSourceCanvas canvas;
    QList<Move> moves;
    QList<std::pair<int, qint64>> sizes;
    QList<std::pair<int, bool>> selects;
    QList<int> dragSelects;
};

} // namespace

TEST_F(CanvasTest, ClicksSelectAndModifierClicksAdd)
{
    show({box(-800, 0), box(800, 0)}, false);
    const QPointF second = canvas.boxRect(1).center();
    click(second);
    click(second, Qt::ShiftModifier);
    click(second, Qt::ControlModifier);
    // Both boxes span y 90 to 270, so this point lies above them on the empty canvas.
    click(QPointF(320, 20));
    EXPECT_EQ(selects, (QList<std::pair<int, bool>>{{1, false}, {1, true}, {1, true}, {-1, false}}));
    EXPECT_TRUE(moves.isEmpty());
}

TEST_F(CanvasTest, ADragIsMeasuredFromItsOriginInSwitcherUnits)
{
    show({box(0, 0, 1000)}, false);
    // 100 of 640 points are 500 of 3200 units, and 90 of 360 points are 450 of 1800, negative
    // because the pointer moves down.
    drag(QPointF(320, 180), QPointF(100, 90));
    ASSERT_FALSE(moves.isEmpty());
    EXPECT_EQ(moves.last(), (Move{0, 500, -450}));
    EXPECT_EQ(moves.size(), 5) << "one report per movement and one more at the end";
    EXPECT_EQ(dragSelects, QList<int>{0}) << "an unselected box is selected once as the drag begins";
    EXPECT_TRUE(selects.isEmpty()) << "a drag is not a click";
    EXPECT_EQ(canvas.shown(0).x, 0) << "after the drag the owner's box is drawn again";

    moves.clear();
    dragSelects.clear();
    // Box 0 is already selected this time, so the drag has nothing to select.
    show({box(0, 0, 1000)}, false, {0});
    drag(QPointF(320, 180), QPointF(2, 0), 1);
    EXPECT_TRUE(moves.isEmpty()) << "2 points move nothing";
    // 3 points pass the threshold that 2 did not; one movement and the release make the two
    // reports.
    drag(QPointF(320, 180), QPointF(3, 0), 1);
    EXPECT_EQ(moves.size(), 2);
    EXPECT_TRUE(dragSelects.isEmpty());
}

TEST_F(CanvasTest, SnappingToTheFrameEdgeWithAGuide)
{
    // A half-size box at y 200, dragged so its left edge lands at 0.01 of the width.
    for (const auto &[target, snapped, guides] : {std::tuple{-768, -800, 1}, {-758, -758, 0}}) {
        moves.clear();
        // Half of this box is 800 units wide, so x -768 puts its left edge at -1568, 32 units or
        // 0.01 of the width from the frame edge at -1600, and it is pulled to -800. At -758 the
        // gap is 42 units, about 0.013, and the box stays where the pointer put it. Showing it
        // again starts each round from x 0.
        show({box(0, 200)}, true, {0});
        const QPointF start = canvas.boxRect(0).center();
        send(QEvent::MouseButtonPress, start, Qt::LeftButton);
        // Turns the target back into points: -768 / 3200 * 640 is -153.6.
        send(QEvent::MouseMove, start + QPointF(double(target) / 3200 * 640, 0), Qt::LeftButton);
        ASSERT_EQ(moves.size(), 1);
        EXPECT_EQ(moves.last().x, snapped) << target;
        EXPECT_EQ(moves.last().y, 200);
        EXPECT_EQ(canvas.guides().size(), guides) << target;
        if (guides) {
            EXPECT_EQ(canvas.guides()[0].axis, SuperSourceSnap::Guide::Axis::vertical);
            EXPECT_DOUBLE_EQ(canvas.guides()[0].position, 0);
        }
        send(QEvent::MouseButtonRelease, start, Qt::NoButton);
        EXPECT_TRUE(canvas.guides().isEmpty()) << "guides go with the drag";
    }
}

TEST_F(CanvasTest, TheHandleResizesTheEditedBox)
{
    show({box(0, 0, 500)}, true, {0}, 0);
    const QPointF corner = canvas.boxRect(0).bottomRight();
    // The box grows about its centre, so 32 points at the corner widen it by 64, and 64 / 640 of
    // the full size is 100 on top of 500.
    drag(corner, QPointF(32, 32));
    ASSERT_FALSE(sizes.isEmpty());
    EXPECT_EQ(sizes.last(), (std::pair<int, qint64>{0, 600}));
    EXPECT_TRUE(moves.isEmpty()) << "a drag on the handle never moves the box";

    sizes.clear();
    show({box(0, 0, 980)}, true, {0}, 0);
    // The press one point inside the corner still takes the handle. 60 points would add about 187
    // to 980, well past the limit.
    drag(canvas.boxRect(0).bottomRight() - QPointF(1, 1), QPointF(60, 60));
    EXPECT_EQ(sizes.last().second, 1000) << "sizes stop at full frame";
}

TEST_F(CanvasTest, NotEditableSelectsButNeverDrags)
{
    // Box 0 is the edited one, so its corner would be the handle on an editable canvas. The single
    // select at the end also shows that neither drag passed for a click.
    show({box(0, 0, 500)}, true, {}, 0, false);
    drag(canvas.boxRect(0).center(), QPointF(50, 0));
    drag(canvas.boxRect(0).bottomRight(), QPointF(20, 20));
    EXPECT_TRUE(moves.isEmpty());
    EXPECT_TRUE(sizes.isEmpty());
    EXPECT_TRUE(dragSelects.isEmpty());
    click(canvas.boxRect(0).center());
    EXPECT_EQ(selects.size(), 1);
}

TEST_F(CanvasTest, AGestureWhoseBoxLeavesTheListEndsWithoutAReport)
{
    show({box(-800, 0), box(800, 0)}, false, {1});
    const QPointF start = canvas.boxRect(1).center();
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    send(QEvent::MouseMove, start + QPointF(10, 0), Qt::LeftButton);
    ASSERT_EQ(moves.size(), 1);
    // Replaces the input in the middle of the gesture. Index 1 no longer exists, so the later move
    // and release must neither report it nor turn into a click.
    show({box(-800, 0)}, false, {0});
    send(QEvent::MouseMove, start + QPointF(20, 0), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, start + QPointF(20, 0), Qt::NoButton);
    EXPECT_EQ(moves.size(), 1);
    EXPECT_TRUE(selects.isEmpty());
}

TEST(SuperSourceStageTest, SpokenDescriptionNamesTheBoxesThatAreOn)
{
    SuperSourceStage::Drawing drawing;
    EXPECT_EQ(SuperSourceStage::spokenDescription(drawing), QStringLiteral("No boxes on"));
    // The middle box is off and skipped, yet the third keeps its number, because numbers come from
    // the position in the list. Without a sourceName the source reads as plain "box".
    drawing.boxes = {box(0, 0), box(0, 0, 500, false), box(0, 0)};
    EXPECT_EQ(SuperSourceStage::spokenDescription(drawing), QStringLiteral("Box 1, box, Box 3, box"));
    drawing.sourceName = [](std::optional<qint64>) { return QStringLiteral("Camera 1"); };
    EXPECT_EQ(SuperSourceStage::spokenDescription(drawing),
              QStringLiteral("Box 1, Camera 1, Box 3, Camera 1"));
    EXPECT_EQ(SuperSourceStage::hue(5), SuperSourceStage::hue(1));
    const QRectF full = SuperSourceStage::placed(box(0, 0, 1000).normalizedFrame(), QRectF(0, 0, 320, 180));
    EXPECT_EQ(full, QRectF(0, 0, 320, 180));
}

TEST_F(CanvasTest, EveryDrawnBoxIsAnAccessibleElement)
{
    // The selection holds list positions, while children are counted over the drawn boxes: index 2
    // here is child 1.
    show({box(-800, 0), box(0, 0, 500, false), box(800, 0)}, false, {2});
    QAccessibleInterface *surface = QAccessible::queryAccessibleInterface(&canvas);
    ASSERT_TRUE(surface);
    ASSERT_EQ(surface->childCount(), 2) << "a box that is off is not drawn";
    EXPECT_EQ(surface->child(0)->text(QAccessible::Name), QStringLiteral("Box 1, Cam 1"));
    EXPECT_EQ(surface->child(1)->text(QAccessible::Name), QStringLiteral("Box 3, Cam 1"));
    EXPECT_FALSE(surface->child(0)->state().selected);
    EXPECT_TRUE(surface->child(1)->state().selected);
    EXPECT_EQ(surface->indexOfChild(surface->child(1)), 1);
}

TEST_F(CanvasTest, TheEditedBoxsHandleIsNamedAndExplained)
{
    show({box(-800, 0), box(800, 0)}, false, {1}, 1);
    QAccessibleInterface *surface = QAccessible::queryAccessibleInterface(&canvas);
    ASSERT_EQ(surface->childCount(), 3) << "two boxes, then the handle";
    QAccessibleInterface *handle = surface->child(2);
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->text(QAccessible::Name), QStringLiteral("Resize box 2"));
    EXPECT_EQ(handle->text(QAccessible::Help), QStringLiteral("Drag to resize"));
    EXPECT_EQ(surface->indexOfChild(handle), 2);
    // Box 1 ends at the right frame edge, so its corner is (640, 270) and the handle has to answer
    // at the very border of the canvas. childAt() takes screen coordinates, hence the mapping.
    const QPoint corner = canvas.boxRect(1).bottomRight().toPoint();
    EXPECT_EQ(surface->childAt(canvas.mapToGlobal(corner).x(), canvas.mapToGlobal(corner).y()), handle);

    QHelpEvent help(QEvent::ToolTip, corner, canvas.mapToGlobal(corner));
    QApplication::sendEvent(&canvas, &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Drag to resize"));
    // The tooltip belongs to the whole application, so it is hidden before anything else looks at
    // it.
    QToolTip::hideText();

    // The interface fetched earlier is asked again, so its child count has to follow the current
    // input.
    show({box(-800, 0), box(800, 0)}, false, {1}, 1, false);
    EXPECT_EQ(surface->childCount(), 2) << "no handle while the canvas cannot resize";
}
