#include "drivers/switcher/supersource/SuperSourceArrange.h"
#include "drivers/switcher/supersource/SuperSourceBox.h"
#include "drivers/switcher/supersource/SuperSourceHistory.h"
#include "drivers/switcher/supersource/SuperSourceSnap.h"

#include <gtest/gtest.h>

namespace {

SuperSourceBox at(qint64 x, qint64 y, bool enabled = true)
{
    SuperSourceBox b;
    b.enabled = enabled;
    b.x = x;
    b.y = y;
    return b;
}

QList<qint64> xs(const QList<SuperSourceBox> &boxes)
{
    QList<qint64> out;
    for (const SuperSourceBox &b : boxes)
        out.append(b.x);
    return out;
}

} // namespace

using SuperSourceArrange::Alignment;

TEST(SuperSourceArrangeTools, AlignMovesTheVisiblePictures)
{
    const QList<SuperSourceBox> pair{at(-800, 0), at(0, 400)};
    EXPECT_EQ(xs(SuperSourceArrange::align(pair, {0, 1}, Alignment::left)), (QList<qint64>{-800, -800}));
    const auto top = SuperSourceArrange::align(pair, {0, 1}, Alignment::top);
    EXPECT_EQ(top[0].y, 400) << "box y grows upward";
    EXPECT_EQ(top[1].y, 400);
    EXPECT_EQ(SuperSourceArrange::align({at(0, 0), at(100, 0, false)}, {0, 1}, Alignment::left),
              (QList<SuperSourceBox>{at(0, 0), at(100, 0, false)}));
    EXPECT_EQ(SuperSourceArrange::align(pair, {0, 7, -1}, Alignment::right), pair);

    SuperSourceBox croppedLeft = at(0, 0);
    croppedLeft.cropped = true;
    croppedLeft.cropLeft = 3200; // a tenth of the picture: its visible left edge is at 0.3
    const auto aligned = SuperSourceArrange::align({croppedLeft, at(-800, 0)}, {0, 1}, Alignment::left);
    EXPECT_DOUBLE_EQ(aligned[0].normalizedFrame().x, aligned[1].normalizedFrame().x);
    EXPECT_EQ(aligned[0].x, -960);
}

TEST(SuperSourceArrangeTools, DistributeSpacesCentresEvenly)
{
    struct Case {
        QList<qint64> x;
        qint64 middle;
    };
    const Case cases[] = {
        {{-1000, 0, 400}, -300}, {{0, 1, 3}, 2}, {{-3, -1, 0}, -2}, {{400, -1000, 0}, -300}};
    for (const Case &c : cases) {
        QList<SuperSourceBox> boxes;
        for (const qint64 x : c.x)
            boxes.append(at(x, 0));
        const auto out = SuperSourceArrange::distribute(boxes, {0, 1, 2}, true);
        QList<qint64> sorted = xs(out);
        std::ranges::sort(sorted);
        EXPECT_EQ(sorted[1], c.middle) << c.x[0];
    }
    const QList<SuperSourceBox> two{at(0, 0), at(9, 0)};
    EXPECT_EQ(SuperSourceArrange::distribute(two, {0, 1}, true), two);
    EXPECT_EQ(SuperSourceArrange::distribute({at(0, 0), at(0, 1), at(0, 5)}, {0, 1, 2}, false)[1].y, 3);
}

TEST(SuperSourceSnapping, TargetsAndTieBreaks)
{
    EXPECT_EQ(SuperSourceSnap::targets({at(0, 0)}, 0, true), (QList<double>{0, 0.5, 1}));
    EXPECT_EQ(SuperSourceSnap::targets({at(0, 0), at(0, 0, false)}, 0, true), (QList<double>{0, 0.5, 1}));
    EXPECT_EQ(SuperSourceSnap::targets({at(0, 0), at(0, 0)}, 0, false),
              (QList<double>{0, 0.5, 1, 0.25, 0.5, 0.75}));

    const QList<double> canvas{0, 0.5, 1};
    const auto tie = SuperSourceSnap::correction(0.0078125, 0.5, canvas);
    EXPECT_EQ(tie.delta, -0.0078125);
    ASSERT_TRUE(tie.guide);
    EXPECT_EQ(tie.guide->position, 0);
    const auto centre = SuperSourceSnap::correction(0.3, 0.2, canvas);
    ASSERT_TRUE(centre.guide);
    EXPECT_EQ(centre.guide->position, 0.5);
    EXPECT_EQ(centre.delta, 0);
    EXPECT_EQ(SuperSourceSnap::correction(0.2, 0.2, canvas), SuperSourceSnap::Correction{});

    using Guide = SuperSourceSnap::Guide;
    EXPECT_EQ((Guide{Guide::Axis::vertical, 0.5}).id(), QStringLiteral("v0.5"));
    EXPECT_EQ((Guide{Guide::Axis::vertical, 0}).id(), QStringLiteral("v0.0"));
    EXPECT_EQ((Guide{Guide::Axis::horizontal, 1}).id(), QStringLiteral("h1.0"));
}

TEST(SuperSourceEditHistory, UndoRedoAndTheLimit)
{
    SuperSourceHistory history;
    const auto state = [](qint64 x) { return QList<SuperSourceBox>{at(x, 0)}; };
    history.record(state(1));
    history.record(state(1));
    history.record({});
    history.record(state(2));
    history.record(state(3));
    EXPECT_EQ(history.undo(), state(2));
    EXPECT_EQ(history.undo(), state(1));
    EXPECT_EQ(history.undo(), std::nullopt);
    EXPECT_EQ(history.redo(), state(2));
    EXPECT_EQ(history.redo(), state(3));
    EXPECT_EQ(history.redo(), std::nullopt);

    history.undo();
    history.record(state(2));
    EXPECT_EQ(history.redo(), state(3)) << "recording the present state keeps redo";
    history.undo();
    history.record(state(4));
    EXPECT_EQ(history.redo(), std::nullopt);

    history.reset();
    for (int i = 0; i < 60; ++i)
        history.record(state(100 + i));
    for (int i = 0; i < 49; ++i)
        ASSERT_TRUE(history.undo()) << i;
    EXPECT_EQ(history.redo(), state(111));
    history.undo();
    EXPECT_EQ(history.undo(), std::nullopt);
    history.reset();
    EXPECT_EQ(history.undo(), std::nullopt);
    EXPECT_EQ(history.redo(), std::nullopt);
}
