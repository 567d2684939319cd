#include "ControllerFixture.h"

#include "core/TypingUndo.h"

namespace {

using UndoTest = ControllerFixture;

TEST_F(UndoTest, PartlyLockedGroupUndoesWhatItCanAndKeepsTheLockedPart)
{
    connectWith();
    controller->chooseSource(0); // nothing focused: nothing happens
    controller->setMultiSelect(true);
    for (int destination : {1, 2, 3})
        controller->focusDestination(destination);
    controller->chooseSource(6);
    ASSERT_EQ(controller->undoStack().size(), 1);
    for (int level = 0; level < 2; ++level) {
        for (int destination : {1, 2, 3})
            echo(level, destination, 6);
    }
    driver->say(DriverEvent::LockChanged{2, true, true});
    echo(0, 3, 0); // another controller routed destination 3 since
    driver->sentRoutes.clear();

    controller->undoLastRoute();
    ASSERT_EQ(driver->sentRoutes.size(), 1);
    EXPECT_EQ(driver->sentRoutes.first(), (QList<Route>{{0, 1, 1}, {1, 1, 1}, {1, 3, 3}}));
    EXPECT_EQ(controller->lastError(),
              QStringLiteral("Undid what it could — skipped 2 locked destinations, 1 changed since."));
    ASSERT_EQ(controller->undoStack().size(), 1);
    EXPECT_EQ(controller->undoStack().first(),
              (RouteUndo{{PriorRoute{0, 2, 2, 6}, PriorRoute{1, 2, 2, 6}},
                         QStringLiteral("In 7 → 3 destinations")}));

    controller->undoLastRoute();
    EXPECT_EQ(controller->lastError(), QStringLiteral("Can't undo — Out 3 is locked."));
    EXPECT_EQ(controller->undoStack().size(), 1);

    driver->say(DriverEvent::LockChanged{2, false, false});
    controller->undoLastRoute();
    EXPECT_EQ(driver->sentRoutes.last(), (QList<Route>{{0, 2, 2}, {1, 2, 2}}));
    EXPECT_TRUE(controller->undoStack().isEmpty());
}

TEST_F(UndoTest, MessagesWhenNothingCanBeUndone)
{
    connectWith();
    controller->take(5, 3, {.levels = QList<int>{0}});
    echo(0, 3, 7);
    controller->undoLastRoute();
    EXPECT_EQ(controller->lastError(),
              QStringLiteral("Nothing to undo — that destination has changed since."));
    EXPECT_TRUE(controller->undoStack().isEmpty());

    echo(0, 6, std::nullopt);
    controller->take(2, 6, {.levels = QList<int>{0}});
    controller->undoLastRoute();
    EXPECT_EQ(controller->lastError(),
              QStringLiteral("Can't undo — the router never reported what was there before."));

    controller->take(2, 4, {.levels = QList<int>{0}});
    controller->disconnect();
    controller->undoLastRoute();
    EXPECT_EQ(controller->lastError(), QStringLiteral("Connect to the device before undoing."));
}

TEST_F(UndoTest, StackKeepsTheNewestTwentyFive)
{
    connectWith();
    for (int i = 0; i < 26; ++i)
        controller->take(i % 2 ? 1 : 2, 0, {.levels = QList<int>{0}});
    EXPECT_EQ(controller->undoStack().size(), 25);
    EXPECT_EQ(controller->undoPushCount(), 26);
}

TEST_F(UndoTest, GroupsMakeOneEntryUnderTheOuterLabelAndDropItOnlyForTheirOnlyDestination)
{
    connectWith();
    controller->withUndoGroup(QStringLiteral("Outer"), [&] {
        controller->take(5, 1);
        controller->withUndoGroup(QStringLiteral("Inner"), [&] { controller->take(5, 2); });
    });
    ASSERT_EQ(controller->undoStack().size(), 1);
    EXPECT_EQ(controller->undoStack().last().label, QStringLiteral("Outer"));
    EXPECT_EQ(controller->undoStack().last().prior.size(), 4);

    RouterState state = routerState();
    state.lockedDestinations = {3, 4};
    driver->say(DriverEvent::StateReplaced{state});
    controller->withUndoGroup(QStringLiteral("Refused"), [&] {
        controller->take(5, 3);
        controller->take(5, 4);
    });
    EXPECT_TRUE(controller->undoStack().isEmpty()) << "every take refused: no entry";

    driver->answer = ScriptedDriver::Answer::hold;
    controller->withUndoGroup(QStringLiteral("Two"), [&] {
        controller->take(6, 1);
        controller->take(6, 2);
    });
    controller->withUndoGroup(QStringLiteral("One"), [&] { controller->take(7, 5); });
    ASSERT_EQ(controller->undoStack().size(), 2);
    driver->release(false);
    EXPECT_EQ(controller->undoStack().size(), 1) << "the group of one destination went with its take";
    EXPECT_EQ(controller->undoStack().last().label, QStringLiteral("Two"));
}

TEST_F(UndoTest, ARefusedUndoPutsTheRoutingBackAndLeavesTheStackShorter)
{
    connectWith();
    controller->take(5, 3, {.levels = QList<int>{0}});
    echo(0, 3, 5);
    controller->take(6, 4, {.levels = QList<int>{0}});
    echo(0, 4, 6);
    ASSERT_EQ(controller->undoStack().size(), 2);

    driver->answer = ScriptedDriver::Answer::hold;
    controller->undoLastRoute();
    EXPECT_EQ(driver->sentRoutes.last(), (QList<Route>{{0, 4, 4}}));
    EXPECT_EQ(shown(4), 4) << "the undo is shown at once";
    driver->release(false);

    EXPECT_EQ(shown(4), 6) << "back to what it carried just before the undo";
    EXPECT_FALSE(controller->inFlightDestinations().contains(4));
    ASSERT_EQ(controller->undoStack().size(), 1) << "a refused undo cannot be retried";
    EXPECT_EQ(controller->undoStack().last().label, QStringLiteral("In 6 → Out 4"));
    EXPECT_TRUE(controller->lastError()->endsWith(QStringLiteral("The router refused the command.")));
    EXPECT_TRUE(std::holds_alternative<RouteLogKind::Refused>(newestEntry().kind.value));
}

// A device that takes the command and then answers it with a refusal tied to the destination
// (a Quartz ".E", an SW-P-08 refusal): the take goes from the stack as one that failed to send;
// the refusal of an undo, or of a take that pushed nothing, takes no other entry with it.
TEST_F(UndoTest, ATakeTheDeviceAnswersWithARefusalLeavesNoUndo)
{
    const QString refusal = QStringLiteral("The router refused that route.");
    connectWith();
    controller->take(2, 1, {.levels = QList<int>{0}});
    echo(0, 1, 2);
    controller->take(5, 3, {.levels = QList<int>{0}});
    driver->say(DriverEvent::CommandRefused{refusal, 3});
    ASSERT_EQ(controller->undoStack().size(), 1);
    EXPECT_EQ(controller->undoStack().last().label, QStringLiteral("In 3 → Out 2"));
    EXPECT_EQ(controller->lastError(), QStringLiteral("In 6 → Out 4: ") + refusal);
    echo(0, 3, 3); // the router's answer when the driver asks again

    controller->take(5, 3, {.levels = QList<int>{0}});
    echo(0, 3, 5);
    controller->take(5, 3, {.levels = QList<int>{0}}); // already there: nothing to undo
    driver->say(DriverEvent::CommandRefused{refusal, 3});
    EXPECT_EQ(controller->undoStack().size(), 2) << "the earlier take of the same route stays";

    controller->take(6, 3, {.levels = QList<int>{0}});
    echo(0, 3, 6);
    controller->undoLastRoute();
    driver->say(DriverEvent::CommandRefused{refusal, 3});
    EXPECT_EQ(controller->undoStack().size(), 2) << "the undo had left the stack; the take before it stays";
    EXPECT_EQ(controller->undoStack().last().label, QStringLiteral("In 6 → Out 4"));
}

TEST_F(UndoTest, OnlyTheOperatorsOwnTakesEndTextUndo)
{
    connectWith();
    TypingUndo &typing = TypingUndo::shared();
    typing.setTypedSinceLastRoute(true);
    controller->actingForOSC(QStringLiteral("10.0.0.7"), [&] { controller->take(5, 1); });
    EXPECT_TRUE(typing.typedSinceLastRoute());
    typing.setAutomationDepth(1);
    controller->take(5, 2);
    typing.setAutomationDepth(0);
    EXPECT_TRUE(typing.typedSinceLastRoute());
    controller->take(5, 3);
    EXPECT_FALSE(typing.typedSinceLastRoute());
    EXPECT_EQ(controller->undoPushCount(), 3);
}

} // namespace
