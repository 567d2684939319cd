/*
 * Runs a RouterController against a local KumoFixture, with a fake clock setting the pace of
 * polling. The single test is one continuous session: connect, a take the router follows, a take
 * it ignores, then failing answers until the controller gives the connection up. Each stage relies
 * on the routing left by the one before.
 */
#include "KumoFixture.h"

#include "control/RouterController.h"
#include "drivers/DriverRegistry.h"
#include "drivers/router/kumo/KumoDriver.h"
#include "support/FakeClock.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The whole road: the controller gets a KUMO driver from the factory, shows a take at once,
// settles it on the router's read-back, shows the router's correction and notices silence.
TEST(KumoThroughController, TakesAreConfirmedCorrectedAndSilenceEndsTheSession)
{
    FakeClock clock;
    Clock::install(&clock);
    DriverRegistry::registerAll();
    KumoFixture router(4, 3);
    router.params.insert(QStringLiteral("eParamID_XPT_Destination1_Status"), QStringLiteral("2"));
    RouterConnection record;
    record.vendor = RouterVendor::ajaKumo;
    record.host = QStringLiteral("127.0.0.1");
    record.port = router.port();
    auto controller = std::make_unique<RouterController>(record, nullptr, nullptr, nullptr);

    controller->connect();
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->isConnected(); }));
    EXPECT_EQ(controller->state().model, QStringLiteral("KUMO 4\u00D73"));
    // The router's "2" is one-based, so the controller holds source 1.
    EXPECT_EQ(controller->state().source(0, 0), 1);

    controller->take(2, 1);
    // Checked before the event loop runs again, so this is the requested route, not the router's
    // answer.
    EXPECT_EQ(controller->state().source(1, 0), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->inFlightDestinations().isEmpty(); }));
    EXPECT_EQ(router.params.value(QStringLiteral("eParamID_XPT_Destination2_Status")),
              QJsonValue(QStringLiteral("3")));
    EXPECT_EQ(controller->state().source(1, 0), 2);

    router.ignoredSets.insert(QStringLiteral("eParamID_XPT_Destination1_Status"));
    controller->take(3, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->lastError().has_value(); }));
    EXPECT_EQ(controller->lastError(), QStringLiteral("KUMO kept Out 1 on In 2."));
    // The ignored take was for source 3; the display must fall back to source 1, which the router
    // still reports.
    EXPECT_EQ(controller->state().source(0, 0), 1);

    router.failAll = 500;
    QSignalSpy asked(&router, &KumoFixture::requested);
    // Fake time triggers the polls while the real wait lets socket traffic run; 50 rounds bound
    // the loop.
    for (int round = 0; round < 50 && controller->isConnected(); ++round) {
        clock.advance(KumoDriver::pollIntervalMs);
        asked.wait(100);
    }
    EXPECT_FALSE(controller->isConnected());
    EXPECT_EQ(controller->statusMessage(), QStringLiteral("The KUMO stopped answering."));

    // The controller is destroyed while its clock is still installed.
    controller.reset();
    Clock::install(nullptr);
}

} // namespace
