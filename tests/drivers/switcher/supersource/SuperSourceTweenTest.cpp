#include "drivers/switcher/supersource/SuperSourceTween.h"
#include "drivers/switcher/supersource/SuperSourceAnimation.h"
#include "drivers/switcher/supersource/SuperSourceBox.h"

#include <gtest/gtest.h>

namespace {

SuperSourceBox tweenBox(bool enabled, qint64 x, std::optional<qint64> source = 1)
{
    SuperSourceBox b;
    b.enabled = enabled;
    b.x = x;
    b.source = source;
    return b;
}

SuperSourceAnimation animated(qint64 ms, SuperSourceEasing easing = SuperSourceEasing::linear)
{
    return {true, ms, easing};
}

} // namespace

TEST(SuperSourceAnimationTiming, StepCountsAndIntervals)
{
    struct Case {
        qint64 durationMs;
        int steps;
        qint64 interval;
    };
    const Case cases[] = {{300, 18, 17},  {600, 37, 16},  {1000, 62, 16}, {1800, 72, 25}, {100, 12, 9},
                          {0, 12, 1},     {191, 12, 17},  {192, 12, 17},  {208, 13, 17},  {1151, 71, 16},
                          {1152, 72, 16}, {5000, 72, 70}, {-40, 12, 1}};
    for (const Case &c : cases) {
        EXPECT_EQ(animated(c.durationMs).stepCount(), c.steps) << c.durationMs;
        EXPECT_EQ(animated(c.durationMs).intervalMs(), c.interval) << c.durationMs;
    }
    EXPECT_EQ((SuperSourceAnimation{false, 5000, SuperSourceEasing::linear}).intervalMs(), 0);
}

TEST(SuperSourceAnimationTiming, EasingsAndStoredChoices)
{
    EXPECT_DOUBLE_EQ(eased(SuperSourceEasing::easeInOut, 0.5), 0.5);
    EXPECT_DOUBLE_EQ(eased(SuperSourceEasing::easeOut, 0.25), 0.4375);
    EXPECT_DOUBLE_EQ(eased(SuperSourceEasing::easeIn, 0.5), 0.25);
    EXPECT_EQ(SuperSourceAnimation::chosen(true, u"warp", u"bounce"),
              (SuperSourceAnimation{true, 600, SuperSourceEasing::easeInOut}));
    EXPECT_EQ(SuperSourceAnimation::chosen(true, u"snap", u"linear"),
              (SuperSourceAnimation{false, 0, SuperSourceEasing::linear}));
    EXPECT_EQ(SuperSourceAnimation::chosen(false, u"slow", u"easeIn"),
              (SuperSourceAnimation{false, 1000, SuperSourceEasing::easeIn}));
    const SuperSourceAnimation written{true, 600, SuperSourceEasing::easeInOut};
    EXPECT_EQ(SuperSourceAnimation::fromJson(written.toJson()), written);
}

TEST(SuperSourceTweenSteps, EmptyAndInstantRecalls)
{
    const QList<SuperSourceBox> four(4, tweenBox(true, 0));
    EXPECT_TRUE(SuperSourceTween::steps({}, four, animated(600)).isEmpty());
    EXPECT_TRUE(SuperSourceTween::steps(four, {}, {false, 0, SuperSourceEasing::linear}).isEmpty());

    SuperSourceBox cropped = tweenBox(false, 5, std::nullopt);
    cropped.cropped = true;
    cropped.cropTop = 7;
    const QList<SuperSourceBox> three{cropped, tweenBox(true, 1, 9), tweenBox(true, -2)};
    const auto steps = SuperSourceTween::steps(four, three, {false, 9000, SuperSourceEasing::linear});
    ASSERT_EQ(steps.size(), 1);
    EXPECT_EQ(steps[0], three);
}

TEST(SuperSourceTweenSteps, LeavingAndArrivingBoxesSlideOffTheEdge)
{
    const QList<SuperSourceBox> from{tweenBox(true, -800), tweenBox(false, 0), tweenBox(false, 0),
                                     tweenBox(true, 300, 2)};
    QList<SuperSourceBox> to{tweenBox(false, -800, 4), tweenBox(true, 0, 5), tweenBox(true, -1, 6),
                             tweenBox(true, 500, 3)};
    to[3].cropped = false;
    const auto steps = SuperSourceTween::steps(from, to, animated(100));
    ASSERT_EQ(steps.size(), 12);
    EXPECT_EQ(steps[1][0].x, -1018);
    EXPECT_EQ(steps[3][0].x, -1455);
    EXPECT_EQ(steps[11][0].x, -3200);
    EXPECT_FALSE(steps[11][0].enabled);
    for (int i = 0; i < 11; ++i) {
        EXPECT_TRUE(steps[i][0].enabled) << i;
        EXPECT_TRUE(steps[i][3].cropped) << "cropping stays on until the last step";
    }
    EXPECT_FALSE(steps[11][3].cropped);
    EXPECT_EQ(steps[0][1].x, 3200) << "zero counts as positive";
    EXPECT_EQ(steps[0][2].x, -3200);
    EXPECT_TRUE(steps[0][1].enabled);
    EXPECT_EQ(steps[11][1].x, 0);
    EXPECT_EQ(steps[0][3].x, 300);
    EXPECT_EQ(steps[0][3].source, 3) << "the input switches at once";
    EXPECT_EQ(steps[11][3], to[3]);
}

TEST(SuperSourceTweenSteps, BlendsRoundHalvesAwayFromZero)
{
    // Linear easing over 13 steps puts step 6 at exactly e = 0.5.
    const auto steps = SuperSourceTween::steps({tweenBox(true, 0), tweenBox(true, 0)},
                                               {tweenBox(true, 5), tweenBox(true, -5)},
                                               animated(208)); // 13 steps: t = 6/12 = 0.5
    ASSERT_EQ(steps.size(), 13);
    EXPECT_EQ(steps[6][0].x, 3);
    EXPECT_EQ(steps[6][1].x, -3);
}
