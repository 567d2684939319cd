/*
 * Checks the planning of tally lamps without devices or a network: which camera is lit, the order
 * in which lamps are switched, and the sentence that reports the outcome. The cameras are added as
 * 3, 1, 2 so that the plan's own ordering shows, and the result of `lit` goes straight into
 * `lamps`.
 */
#include "links/TallyPlan.h"

#include <gtest/gtest.h>

TEST(TallyPlan, DarkLampsGoFirstAndTheSentenceCountsTheOthers)
{
    QList<CameraEndpoint> cameras;
    for (int number : {3, 1, 2}) {
        CameraEndpoint camera;
        camera.number = number;
        camera.host = QStringLiteral("10.0.0.%1").arg(number);
        cameras.append(camera);
    }
    // Camera 5 is not among 1, 2 and 3, so the result is empty.
    EXPECT_EQ(TallyPlan::lit(5, cameras), std::nullopt);
    const QList<TallyPlan::Lamp> plan = TallyPlan::lamps(cameras, TallyPlan::lit(2, cameras));
    EXPECT_EQ(plan,
              (QList<TallyPlan::Lamp>{{1, QStringLiteral("10.0.0.1"), false},
                                      {3, QStringLiteral("10.0.0.3"), false},
                                      {2, QStringLiteral("10.0.0.2"), true}}));
    const QString rig = QStringLiteral("Rig");
    // The last argument counts the lit lamp too: 3 lamps leave 2 others, and 1 leaves none, which
    // drops the clause.
    EXPECT_EQ(TallyPlan::sentence(true, 2, 2, std::nullopt, rig, 3),
              QStringLiteral("Red tally → camera 2, cleared 2 others"));
    EXPECT_EQ(TallyPlan::sentence(true, 2, 2, std::nullopt, rig, 2),
              QStringLiteral("Red tally → camera 2, cleared 1 other"));
    EXPECT_EQ(TallyPlan::sentence(false, 1, 1, std::nullopt, rig, 1),
              QStringLiteral("Green tally → camera 1"));
    EXPECT_EQ(TallyPlan::sentence(true, std::nullopt, 5, std::nullopt, rig, 3),
              QStringLiteral("Camera 5 isn't on Rig — cleared 3 lamps."));
    EXPECT_EQ(TallyPlan::sentence(true, std::nullopt, std::nullopt, 7, rig, 3),
              QStringLiteral("Source 7 isn't mapped to a camera on Rig — cleared 3 lamps."));
    EXPECT_EQ(TallyPlan::sentence(false, std::nullopt, std::nullopt, std::nullopt, rig, 1),
              QStringLiteral("Cleared 1 lamp."));
}
