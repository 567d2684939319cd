#include "ControllerFixture.h"

namespace {

using TakeTest = ControllerFixture;

TEST_F(TakeTest, ShowsATakeAtOnceAndProvesItsEchoOurOwn)
{
    connectWith();
    controller->take(3, 1);

    EXPECT_EQ(shown(1, 0), 3);
    EXPECT_EQ(shown(1, 1), 3);
    EXPECT_TRUE(controller->inFlightDestinations().contains(1));
    ASSERT_EQ(driver->sentRoutes.size(), 1);
    EXPECT_EQ(driver->sentRoutes.first(), (QList<Route>{{0, 1, 3}, {1, 1, 3}}));
    ASSERT_EQ(controller->undoStack().size(), 1);
    EXPECT_EQ(controller->undoStack().first().label, QStringLiteral("In 4 → Out 2"));

    echo(0, 1, 3);
    echo(1, 1, 3);
    EXPECT_FALSE(controller->inFlightDestinations().contains(1));
    EXPECT_EQ(newestEntry().origin, RouteLogOrigin::here);
    EXPECT_EQ(reports.last(),
              RouterController::Report(ControllerReport::Routed{1, 1, 3, RouteLogOrigin::here}));
}

TEST_F(TakeTest, RefusalPutsTheCrosspointBackAndSaysWhy)
{
    connectWith();
    driver->answer = ScriptedDriver::Answer::refuse;
    controller->take(5, 2);

    EXPECT_EQ(shown(2, 0), 2);
    EXPECT_EQ(shown(2, 1), 2);
    EXPECT_FALSE(controller->inFlightDestinations().contains(2));
    EXPECT_TRUE(controller->undoStack().isEmpty());
    // The sentence names the refused route, in the banner and in the route log.
    EXPECT_EQ(controller->lastError(), QStringLiteral("In 6 → Out 3: The router refused the command."));
    EXPECT_TRUE(std::holds_alternative<RouteLogKind::Refused>(newestEntry().kind.value));
}

TEST_F(TakeTest, OlderRefusalNeverOverwritesALaterAcceptedTake)
{
    connectWith();
    driver->answer = ScriptedDriver::Answer::hold;
    controller->take(5, 2, {.levels = QList<int>{0}});
    driver->answer = ScriptedDriver::Answer::accept;
    controller->take(6, 2, {.levels = QList<int>{0}});
    driver->release(false);

    EXPECT_EQ(shown(2), 6);
    EXPECT_EQ(controller->lastError(), QStringLiteral("In 6 → Out 3: The router refused the command."));
}

TEST_F(TakeTest, LockedDestinationIsRefusedWithItsLabel)
{
    RouterState state = routerState();
    state.lockedDestinations = {4, 20};
    connectWith(state);
    controller->take(1, 4);
    EXPECT_EQ(controller->lastError(), QStringLiteral("Out 5 is locked."));
    controller->take(1, 20);
    EXPECT_EQ(controller->lastError(), QStringLiteral("Destination is locked."));
    EXPECT_TRUE(driver->sentRoutes.isEmpty());
    EXPECT_TRUE(controller->inFlightDestinations().isEmpty());
    EXPECT_TRUE(controller->undoStack().isEmpty());
}

TEST_F(TakeTest, WithoutADriverNothingIsShownAndTheOperatorIsTold)
{
    controller->take(3, 1);
    controller->toggleLock(1);
    EXPECT_EQ(controller->lastError(), QStringLiteral("Not connected to the device."));
    EXPECT_FALSE(shown(1).has_value());
    EXPECT_TRUE(controller->state().lockedDestinations.isEmpty());
    EXPECT_TRUE(controller->inFlightDestinations().isEmpty());
    EXPECT_TRUE(controller->undoStack().isEmpty());
}

TEST_F(TakeTest, InFlightMarkRunsOutAfterItsWindowUnlessRenewed)
{
    connectWith();
    controller->take(3, 1);
    clock.advance(1000);
    controller->take(4, 1);
    clock.advance(1500);
    EXPECT_TRUE(controller->inFlightDestinations().contains(1))
        << "the first mark's expiry must not end the second";
    clock.advance(999);
    EXPECT_TRUE(controller->inFlightDestinations().contains(1));
    clock.advance(1);
    EXPECT_FALSE(controller->inFlightDestinations().contains(1));
}

// A timer each would make every take's cost grow with the takes still in their window, since the
// event loop looks its timers up one by one.
TEST_F(TakeTest, ABurstOfTakesWaitsOnOneTimerAndRunsOutWhole)
{
    connectWith();
    const size_t timersBefore = clock.pendingTimers();
    for (int i = 0; i < 1000; ++i) {
        controller->take((i / destinations) % sources, i % destinations);
        clock.advance(1);
    }
    EXPECT_LE(clock.pendingTimers(), timersBefore + 1);
    EXPECT_EQ(controller->inFlightDestinations().indexes().size(), destinations);
    clock.advance(RouterController::inFlightWindowMs - 2);
    EXPECT_EQ(controller->inFlightDestinations().indexes(), QList<int>{7})
        << "each mark runs out at its own time";
    clock.advance(1);
    EXPECT_TRUE(controller->inFlightDestinations().isEmpty());
}

TEST_F(TakeTest, ConfirmedStagedTakeSkipsLockedDestinationsAsOneUndoEntry)
{
    RouterState state = routerState();
    state.lockedDestinations = {3};
    connectWith(state);
    controller->setTakeMode(TakeMode::confirm);
    controller->setMultiSelect(true);
    for (int destination : {1, 3, 5})
        controller->focusDestination(destination);
    controller->chooseSource(7);
    ASSERT_TRUE(controller->pendingTake().has_value());

    controller->confirmTake();
    EXPECT_EQ(shown(1), 7);
    EXPECT_EQ(shown(3), 3);
    EXPECT_EQ(shown(5), 7);
    EXPECT_EQ(controller->lastError(), QStringLiteral("Out 4 is locked."));
    ASSERT_EQ(controller->undoStack().size(), 1);
    EXPECT_EQ(controller->undoStack().first().label, QStringLiteral("In 8 → 3 destinations"));
    EXPECT_FALSE(controller->pendingTake().has_value());
}

} // namespace
