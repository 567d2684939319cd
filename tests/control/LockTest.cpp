/*
 * Follows destination locks from two sides: those the device reports and those the operator asks
 * for. A reported change updates the state and adds a log entry and a report, credited to an owner
 * where the driver can tell owners apart; a repeat adds nothing. A lock asked for shows before the
 * device confirms it and is undone if refused. Being locked and being locked by another client are
 * two sets in the state, and the tests check that they move together.
 */
#include "ControllerFixture.h"

namespace {

using LockTest = ControllerFixture;

// One report and what it should leave in the log. The steps of a table build on each other, so
// their order matters.
struct LockStep {
    DriverEvent::LockChanged change;
    std::optional<RouteLogOwner> logged; // none: the report is a repeat and logs nothing
    const char *what;
};

// Gives null for an entry of another kind. The pointer leads into the entry, which has to outlive
// it.
const RouteLogKind::Lock *lockEntry(const RouteLog::Entry &entry)
{
    return std::get_if<RouteLogKind::Lock>(&entry.kind.value);
}

TEST_F(LockTest, ReportedLocksAreLoggedOncePerChangeAndReleasesCreditedToTheHolder)
{
    connectWith();
    // Without this flag the owner in a report is not relied on, and the log would say unattributed
    // throughout.
    driver->locksAttributed = true;
    // A release is credited from the state before it, not from its own flag. The fourth step says
    // byOthers false yet goes to another client, which took the lock in the third; the last says
    // byOthers true yet goes to this computer, which locked destination 2 just before.
    const LockStep steps[] = {
        {{1, true, false}, RouteLogOwner::thisMac, "locked from here"},
        {{1, true, false}, std::nullopt, "the same lock again"},
        {{1, true, true}, RouteLogOwner::another, "now held by another client"},
        {{1, false, false}, RouteLogOwner::another, "the release goes to the client that held it"},
        {{1, false, false}, std::nullopt, "released again"},
        {{2, false, true}, std::nullopt, "release of a destination never locked"},
        {{2, true, false}, RouteLogOwner::thisMac, "locked from here"},
        {{2, false, true}, RouteLogOwner::thisMac, "the release goes to this computer, which held it"},
    };
    for (const LockStep &step : steps) {
        const qsizetype before = controller->routeLog().entries().size();
        const qsizetype reported = reports.size();
        driver->say(step.change);
        const bool locked = step.change.locked;
        EXPECT_EQ(controller->state().isLocked(step.change.destination), locked) << step.what;
        // Both conditions are needed: the sixth step is a release with byOthers true, and must not
        // leave a foreign mark on an unlocked destination.
        EXPECT_EQ(controller->state().isLockedByOther(step.change.destination),
                  locked && step.change.byOthers)
            << step.what;
        if (!step.logged) {
            EXPECT_EQ(controller->routeLog().entries().size(), before) << step.what;
            EXPECT_EQ(reports.size(), reported) << step.what;
            continue;
        }
        // Exactly one more entry, asserted before the newest one is read, so an older entry is not
        // checked by mistake.
        ASSERT_EQ(controller->routeLog().entries().size(), before + 1) << step.what;
        const RouteLogKind::Lock *entry = lockEntry(newestEntry());
        ASSERT_NE(entry, nullptr) << step.what;
        EXPECT_EQ(*entry, (RouteLogKind::Lock{locked, *step.logged})) << step.what;
        EXPECT_EQ(newestEntry().destination, step.change.destination) << step.what;
        EXPECT_EQ(
            reports.last(),
            RouterController::Report(ControllerReport::Lock{step.change.destination, locked, *step.logged}))
            << step.what;
    }
}

TEST_F(LockTest, ADriverThatCannotTellOwnersLogsLocksUnattributed)
{
    connectWith();
    // The report claims another client holds the lock, but the driver has not said it can tell, so
    // the claim must not reach the log.
    driver->say(DriverEvent::LockChanged{3, true, true});
    ASSERT_NE(lockEntry(newestEntry()), nullptr);
    EXPECT_EQ(lockEntry(newestEntry())->owner, RouteLogOwner::unattributed);
    driver->say(DriverEvent::LockChanged{3, false, false});
    EXPECT_EQ(*lockEntry(newestEntry()), (RouteLogKind::Lock{false, RouteLogOwner::unattributed}));
    EXPECT_EQ(reports.last(),
              RouterController::Report(ControllerReport::Lock{3, false, RouteLogOwner::unattributed}));
}

TEST_F(LockTest, LocksInAWholeStateAreTheBaselineForLaterReports)
{
    RouterState state = routerState();
    state.lockedDestinations = {4};
    state.lockedByOthers = {4};
    connectWith(state);
    driver->locksAttributed = true;
    const qsizetype before = controller->routeLog().entries().size();
    // The connection's state already had destination 4 locked by another client, so this changes
    // nothing. The release after it is credited to that client, though no lock was ever logged.
    driver->say(DriverEvent::LockChanged{4, true, true});
    EXPECT_EQ(controller->routeLog().entries().size(), before) << "the state already reported it";
    driver->say(DriverEvent::LockChanged{4, false, false});
    EXPECT_EQ(*lockEntry(newestEntry()), (RouteLogKind::Lock{false, RouteLogOwner::another}));
}

TEST_F(LockTest, TogglesShowAtOnceAndARefusalPutsBothSetsBack)
{
    RouterState state = routerState();
    state.lockedDestinations = {2, 3, 4};
    state.lockedByOthers = {2, 4};
    connectWith(state);
    // The level goes out with each lock command: the second number in the sent tuples below is
    // this 1, where the tests that leave it alone see 0.
    controller->setPrimaryLevel(1);

    controller->toggleLock(2);
    EXPECT_FALSE(controller->state().isLocked(2)) << "another client's lock is unlocked like our own";
    EXPECT_FALSE(controller->state().isLockedByOther(2));
    controller->toggleLock(5);
    EXPECT_TRUE(controller->state().isLocked(5));
    EXPECT_FALSE(controller->state().isLockedByOther(5));
    EXPECT_EQ(driver->sentLocks, (QList<std::tuple<int, int, bool>>{{2, 1, false}, {5, 1, true}}));

    driver->answer = ScriptedDriver::Answer::refuse;
    // Destination 4 starts as another client's lock and 6 as unlocked, so the undo is checked in
    // both directions. For 4 the foreign mark must return with the lock, or the lock would look
    // like our own.
    controller->toggleLock(4);
    controller->toggleLock(6);
    EXPECT_TRUE(controller->state().isLocked(4));
    EXPECT_TRUE(controller->state().isLockedByOther(4));
    EXPECT_FALSE(controller->state().isLocked(6));
    EXPECT_EQ(controller->lastError(), QStringLiteral("The router refused the command."));
    EXPECT_TRUE(controller->routeLog().lockRequests().isEmpty()) << "made on this screen: nothing expected";
}

TEST_F(LockTest, LockingAllSkipsWhatIsAlreadySoAndForeignLocksAreCounted)
{
    RouterState state = routerState();
    state.lockedDestinations = {1, 2};
    state.lockedByOthers = {2};
    connectWith(state);
    EXPECT_EQ(controller->foreignLockCount({}), 0);
    // Entries are counted as given, without merging: 2 is foreign and appears twice, 1 is our own,
    // which makes two.
    EXPECT_EQ(controller->foreignLockCount({2, 1, 2}), 2);

    // 1 and 2 are locked already, the second by another client, so commands go out for 0 and 3
    // alone.
    controller->setLockOnAll(true, {0, 1, 2, 3});
    EXPECT_EQ(driver->sentLocks, (QList<std::tuple<int, int, bool>>{{0, 0, true}, {3, 0, true}}));
    driver->sentLocks.clear();
    // 5 is not locked and is skipped. The others go out in the order given, 2 before 1, and
    // another client's lock is released like our own.
    controller->setLockOnAll(false, {2, 5, 1});
    EXPECT_EQ(driver->sentLocks, (QList<std::tuple<int, int, bool>>{{2, 0, false}, {1, 0, false}}));
    EXPECT_EQ(controller->state().lockedDestinations, (IndexSet{0, 3}));
}

TEST_F(LockTest, AToggleForAnOscClientIsExpectedUnderItsAddress)
{
    connectWith();
    // The sender holds for the length of the callback and is gone after it. It is what makes the
    // log expect this lock; a toggle on the screen leaves no such request.
    controller->actingForOSC(QStringLiteral("10.0.0.7"), [&] { controller->toggleLock(3); });
    EXPECT_FALSE(controller->oscSender().has_value());
    const QList<RouteLogLockRequest> requests = controller->routeLog().lockRequests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().destination, 3);
    EXPECT_TRUE(requests.first().locked);
    EXPECT_EQ(requests.first().via, QStringLiteral("10.0.0.7"));
}

} // namespace
