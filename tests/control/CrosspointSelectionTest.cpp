/*
 * Checks how focus, gang, staging and levels change together as an operator clicks and the router
 * reports. Most tests act through the controller and read the result back from it; the pruning
 * test builds a selection of its own to count its change calls. Port indexes start at 0 while the
 * fixture's names start at 1, so index 2 is "Out 3" in the expected sentences and searches. The
 * order of calls matters in these tests, since a change of mode or direction can clear what came
 * before.
 */
#include "ControllerFixture.h"

#include "control/CrosspointSelection.h"

namespace {

using CrosspointSelectionTest = ControllerFixture;

// Builds the visible-port lists for pruneTo(), named by their bare index.
QList<Port> ports(PortKind kind, const QList<int> &indexes)
{
    QList<Port> made;
    for (int index : indexes)
        made.append(Port{index, kind, QString::number(index), std::nullopt});
    return made;
}

TEST_F(CrosspointSelectionTest, ANewStateKeepsOnlyTheLevelsPortsAndSelectionsItStillHas)
{
    connectWith();
    controller->setBreakawayLevels({0, 1});
    controller->setPrimaryLevel(1);
    controller->setTakeMode(TakeMode::confirm);
    controller->setMultiSelect(true);
    // With multiple selection on, both destinations join the gang, and the source chosen next is
    // staged for the two of them.
    for (int destination : {2, 7})
        controller->focusDestination(destination);
    controller->chooseSource(6);

    RouterState smaller = routerState();
    // Level 1 and port 7 on both sides disappear. Destination 7 must leave the gang and the
    // staging, while source 6, now the highest, stays staged.
    smaller.levels.removeLast();
    smaller.destinations.removeLast();
    smaller.sources.removeLast();
    driver->say(DriverEvent::StateReplaced{smaller});

    EXPECT_EQ(controller->breakawayLevels(), QSet<int>{0});
    // The primary level was 1, which is gone, so it falls back to 0.
    EXPECT_EQ(controller->primaryLevel(), 0);
    EXPECT_EQ(controller->selectedDestinations(), QSet<int>{2});
    EXPECT_EQ(controller->pendingDestinations(), QSet<int>{2});
    EXPECT_EQ(controller->pendingSource(), 6);
    EXPECT_EQ(controller->activeLevels(), QList<int>{0});
}

TEST_F(CrosspointSelectionTest, PruningToTheVisiblePortsTellsOnceAndDropsTheRest)
{
    connectWith();
    int changes = 0;
    // Built apart from the controller's own selection, so that `changes` counts the calls of this
    // one alone.
    CrosspointSelection selection(*controller, TakeMode::confirm, [&] { ++changes; });
    selection.setDirection(RoutingDirection::sourceLed);
    selection.focusDestination(4);
    selection.focusSource(3);
    selection.assignDestination(1);
    selection.assignDestination(4);
    ASSERT_EQ(selection.pendingDestinations(), (QSet<int>{1, 4}));
    // The steps that prepare the selection may have called back too; the count starts again at the
    // pruning.
    changes = 0;

    // Destination 4 is both focused and staged, and is lost from both in a single call back.
    // Destination 2 is visible but was not staged, and pruning must not add it.
    selection.pruneTo(ports(PortKind::source, {3}), ports(PortKind::destination, {1, 2}));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(selection.selectedSource(), 3);
    EXPECT_FALSE(selection.selectedDestination().has_value());
    EXPECT_EQ(selection.pendingDestinations(), QSet<int>{1});
    EXPECT_EQ(selection.pendingTake(), (CrosspointSelection::PendingTake{3, {1}}));

    selection.pruneTo(ports(PortKind::source, {3}), ports(PortKind::destination, {1, 2}));
    EXPECT_EQ(changes, 1) << "nothing left to drop";
}

TEST_F(CrosspointSelectionTest, TakeModeChangesClearTheStagingAndImmediateEndsTheGang)
{
    connectWith();
    controller->setMultiSelect(true);
    for (int destination : {1, 3})
        controller->focusDestination(destination);
    // The gang is made before the switch, so this shows that going to confirm leaves both it and
    // multiple selection in place.
    controller->setTakeMode(TakeMode::confirm);
    EXPECT_TRUE(controller->multiSelectMode()) << "confirm keeps multiple selection on";
    EXPECT_EQ(controller->selectedDestinations(), (QSet<int>{1, 3}));

    controller->chooseSource(5);
    ASSERT_TRUE(controller->hasStaging());
    controller->setTakeMode(TakeMode::confirm);
    EXPECT_TRUE(controller->hasStaging()) << "the mode it already has changes nothing";

    // Unlike the switch to confirm, this one drops the gang along with the staged source.
    controller->setTakeMode(TakeMode::immediate);
    EXPECT_FALSE(controller->hasStaging());
    EXPECT_FALSE(controller->multiSelectMode());
    EXPECT_TRUE(controller->selectedDestinations().isEmpty());
}

TEST_F(CrosspointSelectionTest, AGangOfOneIsNoGangAndTheFocusFollowsTheToggles)
{
    connectWith();
    controller->focusDestination(2);
    controller->setMultiSelect(true);

    // The focused destination 2 is taken in with the first toggle, which gives {2, 4} rather than
    // {4}.
    controller->toggleDestinationInGang(4);
    EXPECT_EQ(controller->selectedDestinations(), (QSet<int>{2, 4}));
    EXPECT_EQ(controller->selectedDestination(), 4);
    // Only 2 would be left, which is reported as no gang at all; the focus moves back from 4 to 2.
    controller->toggleDestinationInGang(4);
    EXPECT_TRUE(controller->selectedDestinations().isEmpty());
    EXPECT_EQ(controller->selectedDestination(), 2);
    // Toggling the last one off clears the focus as well.
    controller->toggleDestinationInGang(2);
    EXPECT_TRUE(controller->selectedDestinations().isEmpty());
    EXPECT_FALSE(controller->selectedDestination().has_value());

    // Source first: no gang, and a click in multiple selection focuses.
    controller->setDirection(RoutingDirection::sourceLed);
    controller->setMultiSelect(true);
    controller->toggleDestinationInGang(5);
    EXPECT_TRUE(controller->selectedDestinations().isEmpty());
    EXPECT_FALSE(controller->selectedDestination().has_value());
    controller->focusDestination(6);
    EXPECT_EQ(controller->selectedDestination(), 6);
    EXPECT_TRUE(controller->selectedDestinations().isEmpty());
}

TEST_F(CrosspointSelectionTest, ASourceGoesToTheGangInAscendingOrderAsOneUndoEntry)
{
    connectWith();
    // Tried once in immediate and once in confirm mode, as the first would send a route and the
    // second would stage a source.
    controller->chooseSource(4);
    controller->setTakeMode(TakeMode::confirm);
    controller->chooseSource(4);
    EXPECT_TRUE(driver->sentRoutes.isEmpty()) << "no focus and no gang: nothing in either mode";
    EXPECT_FALSE(controller->pendingSource().has_value());

    controller->setTakeMode(TakeMode::immediate);
    controller->setMultiSelect(true);
    // Clicked out of order on purpose: the expected order 3, 5, 7 can't come from the clicks.
    for (int destination : {7, 3, 5})
        controller->focusDestination(destination);
    EXPECT_EQ(controller->xyTargets(), (QList<int>{3, 5, 7}));
    controller->chooseSource(1);
    ASSERT_EQ(driver->sentRoutes.size(), 3);
    // An element of `sentRoutes` is itself a list, one for each send; its first route shows which
    // destination that send was for.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(driver->sentRoutes[i].first().destination, (QList<int>{3, 5, 7})[i]);
    ASSERT_EQ(controller->undoStack().size(), 1);
    // Source index 1 carries the name "In 2". The three sends share this one entry, so a single
    // undo covers the gang.
    EXPECT_EQ(controller->undoStack().first().label, QStringLiteral("In 2 → 3 destinations"));
}

TEST_F(CrosspointSelectionTest, StagingChecksLocksOnlyWhereTheOperatorAssignsOneByOne)
{
    RouterState state = routerState();
    state.lockedDestinations = {2};
    connectWith(state);
    controller->setDirection(RoutingDirection::sourceLed);
    controller->focusSource(5);

    controller->assignDestination(2);
    EXPECT_EQ(controller->lastError(), QStringLiteral("Out 3 is locked.")) << "immediate: the take refuses";

    // The refusal above would otherwise still stand when the missing error is checked below.
    controller->clearLastError();
    controller->setTakeMode(TakeMode::confirm);
    controller->assignDestination(3);
    // In confirm mode the locked destination is passed over without an error, and 3 stays staged
    // alone.
    controller->assignDestination(2);
    EXPECT_EQ(controller->pendingDestinations(), QSet<int>{3});
    EXPECT_FALSE(controller->lastError().has_value());
    // The lock arrives after destination 3 was staged. It must still be possible to take it out
    // again, so the lock check applies to adding and not to removing.
    driver->say(DriverEvent::LockChanged{3, true, true});
    controller->assignDestination(3);
    EXPECT_TRUE(controller->pendingDestinations().isEmpty()) << "a second click unstages a locked one";

    // Staging a single crosspoint or destination looks at no lock.
    controller->selectCrosspoint(1, 2);
    EXPECT_EQ(controller->pendingDestination(), 2);
    controller->selectDestination(3);
    EXPECT_EQ(controller->pendingDestination(), 3);
}

TEST_F(CrosspointSelectionTest, SelectingAllAddsWhileSearchingAndNeverTakesALockedDestination)
{
    RouterState state = routerState();
    state.lockedDestinations = {6};
    connectWith(state);
    controller->setTakeMode(TakeMode::confirm);
    controller->setMultiSelect(true);
    for (int destination : {0, 1})
        controller->focusDestination(destination);

    // The search matches "Out 5", index 4. Selecting all adds it to the gang of 0 and 1, which lie
    // outside the search.
    controller->setDestinationSearch(QStringLiteral("5"));
    EXPECT_FALSE(controller->allGanged());
    controller->selectAllInGang();
    EXPECT_EQ(controller->selectedDestinations(), (QSet<int>{0, 1, 4}));
    // Only the matches count here: 2, 3, 5 and 7 are not in the gang, yet the answer is true.
    EXPECT_TRUE(controller->allGanged());

    // A search of blanks counts as none, so every destination but the locked 6 is in reach.
    controller->setDestinationSearch(QStringLiteral("  "));
    controller->selectAllInGang();
    EXPECT_EQ(controller->selectedDestinations(), (QSet<int>{0, 1, 2, 3, 4, 5, 7}));
    EXPECT_TRUE(controller->allGanged());

    // This matches "Out 7", index 6, the locked one. With no destination left to take, "all" must
    // be false rather than true of an empty set.
    controller->setDestinationSearch(QStringLiteral("7"));
    controller->selectAllInGang();
    EXPECT_FALSE(controller->selectedDestinations().contains(6));
    EXPECT_FALSE(controller->allGanged()) << "nothing in reach: every match is locked";
    EXPECT_FALSE(controller->allDestinationsStaged());

    controller->setDirection(RoutingDirection::sourceLed);
    controller->focusSource(2);
    controller->setDestinationSearch(QString());
    // The same rule applies to staging: the seven unlocked destinations are staged for the focused
    // source 2.
    controller->selectAllDestinations();
    EXPECT_EQ(controller->pendingDestinations(), (QSet<int>{0, 1, 2, 3, 4, 5, 7}));
    EXPECT_TRUE(controller->allDestinationsStaged());
}

TEST_F(CrosspointSelectionTest, SourceFirstStagingFallsBackToTheStagedSource)
{
    connectWith();
    controller->setTakeMode(TakeMode::confirm);
    controller->setDirection(RoutingDirection::sourceLed);
    controller->focusSource(3);
    // A focused source without a staged destination is not yet a take.
    EXPECT_FALSE(controller->pendingTake().has_value());

    // The crosspoint brings its own source, so 6 is staged although 3 has the focus.
    controller->selectCrosspoint(6, 1);
    EXPECT_EQ(controller->pendingTake(), (CrosspointSelection::PendingTake{6, {1}}));
    // Assigning goes by the focused source 3. Destination 1 was staged for source 6 and is
    // dropped, or it would be taken from the wrong source.
    controller->assignDestination(4);
    EXPECT_EQ(controller->pendingTake(), (CrosspointSelection::PendingTake{3, {4}}));
}

TEST_F(CrosspointSelectionTest, LevelsAndFanOutFollowWhatTheRouterHasAndReported)
{
    RouterState state = routerState();
    // No route is set on level 2, which makes it a level the router has but hasn't reported.
    state.levels.append(RouterLevel{2, QStringLiteral("Data"), LevelKind::video});
    // Source 5 now feeds destination 3 on level 0 besides its own destination 5.
    state.routing.set(0, 3, 5);
    connectWith(state);
    // A breakaway that names no existing level leaves all levels active; with {9, 1} below, the
    // unknown 9 is ignored and 1 remains.
    controller->setBreakawayLevels({9});
    EXPECT_EQ(controller->activeLevels(), (QList<int>{0, 1, 2}));
    controller->setBreakawayLevels({9, 1});
    EXPECT_EQ(controller->activeLevels(), QList<int>{1});

    // Destination 3 is fed by source 5 on level 0 alone, so its presence shows that the breakaway
    // to level 1 doesn't narrow this answer.
    const CrosspointSelection::SourceFanOut reported = controller->fanOut(5, std::nullopt);
    EXPECT_EQ(reported.destinations, (QList<int>{3, 5}));
    EXPECT_EQ(reported.unreportedCount, 0);
    EXPECT_TRUE(reported.levelReported);

    const CrosspointSelection::SourceFanOut silent = controller->fanOut(5, 2);
    EXPECT_TRUE(silent.destinations.isEmpty());
    // All eight destinations count as unreported on level 2, which is told apart from a source
    // that feeds none.
    EXPECT_EQ(silent.unreportedCount, destinations);
    EXPECT_FALSE(silent.levelReported);
}

} // namespace
