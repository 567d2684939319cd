/*
 * Exercises the link engine against scripted devices: a value reported by a panel or switcher goes
 * through the saved links and comes out as routes, settings, lamp states and log lines. Two
 * fixtures share the pattern of adding records, saving links, connecting devices and then
 * reporting values while fake time advances. The tests hold the engine to one distinction
 * throughout: lamps follow the current state, even when it is first seen, while routes and
 * selections are sent only when a value changes.
 */
#include "LinkFixture.h"

using Tally = CameraState::Tally;

// A camera panel driving a route, a selection on a second panel and a simulated rig's red lamps.
class PanelLinks : public LinkFixture {
protected:
    // The links are saved before any device connects. No selection has been reported when this
    // returns, so the first report in a test is the first value the engine sees.
    void SetUp() override
    {
        LinkFixture::SetUp();
        panel = add(RouterVendor::panasonicController, QStringLiteral("Desk"));
        otherPanel = add(RouterVendor::panasonicController, QStringLiteral("Desk 2"));
        router = add(RouterVendor::blackmagicVideohub, QStringLiteral("Router"));
        rig = addRig(RouterVendor::simulator, QStringLiteral("Sim Rig"));
        const auto watch = DeviceLink::ControllerSelection{panel.id};
        // Output 1 on level 0. Links count ports from 1 and drivers from 0, so this output reaches
        // the router as destination 0.
        link(watch, DeviceLink::Route{router.id, 1, 0}, QStringLiteral("Route"));
        link(watch, DeviceLink::SelectOnController{otherPanel.id}, QStringLiteral("Select"));
        link(watch, DeviceLink::CameraTallyProgram{rig.id}, QStringLiteral("Tally"));
        connect(panel);
        other = connect(otherPanel);
        routes = connect(router);
        heads = connect(rig);
        // The rig's device starts without heads, so the test supplies them, all off.
        heads->heads = {{1, Tally::off}, {2, Tally::off}, {3, Tally::off}};
    }

    RouterConnection panel, otherPanel, router, rig;
    ScriptedDevice *other = nullptr, *routes = nullptr, *heads = nullptr;
};

TEST_F(PanelLinks, FirstSightLightsOnlyTallyAndAChangeFiresEveryLink)
{
    // The first value could be an old selection, so it may light a lamp but must not move a route
    // or another panel.
    report(panel, QStringLiteral("controller.selectedCamera"), QStringLiteral("2"));
    EXPECT_EQ(heads->heads.value(2), Tally::program);
    EXPECT_TRUE(routes->sentRoutes.isEmpty());
    EXPECT_TRUE(other->sentSettings.isEmpty());
    EXPECT_EQ(details(),
              QStringList{QStringLiteral("Red tally → camera 2 (simulated — nothing sent to the network).")});

    report(panel, QStringLiteral("controller.selectedCamera"), QStringLiteral("3"));
    ASSERT_EQ(routes->sentRoutes.size(), 1);
    // Level 0, destination 0, source 2: output 1 and camera 3, each lowered by one for the driver.
    EXPECT_EQ(routes->sentRoutes[0], QList<Route>{(Route{0, 0, 2})});
    ASSERT_EQ(other->sentSettings.size(), 1);
    EXPECT_EQ(other->sentSettings[0].value(QStringLiteral("controller.select")), QStringLiteral("3"));
    EXPECT_EQ(heads->heads.value(3), Tally::program);
    EXPECT_EQ(heads->heads.value(2), Tally::off);
    EXPECT_TRUE(details().contains(QStringLiteral("3 → sent input 3 to output 1 on Router.")));
    EXPECT_TRUE(details().contains(QStringLiteral("3 → selected camera 3 on Desk 2.")));

    // Nothing fires while the value stays.
    const qsizetype lines = engine->log().size();
    settle();
    EXPECT_EQ(engine->log().size(), lines);
}

TEST_F(PanelLinks, ABlankSelectionFiresEveryLinkOnTheNextValue)
{
    // A blank selection logs nothing, yet it counts as a first sight. The 3 that follows is
    // therefore a change and fires the route and the selection too.
    report(panel, QStringLiteral("controller.selectedCamera"), QString());
    EXPECT_TRUE(engine->log().isEmpty());
    report(panel, QStringLiteral("controller.selectedCamera"), QStringLiteral("3"));
    EXPECT_EQ(routes->sentRoutes.size(), 1);
    EXPECT_EQ(other->sentSettings.size(), 1);
}

TEST_F(PanelLinks, ASelectionThatIsNoWholeNumberIsNotRead)
{
    // A trailing space, a trailing letter, a sign without digits, and a number of about 1e20 that
    // overflows 64 bits. Each must be dropped whole: reading "3a" as 3 would act on a camera
    // nobody selected.
    for (const QString &text : {QStringLiteral("3 "), QStringLiteral("3a"), QStringLiteral("+"),
                                QStringLiteral("99999999999999999999")}) {
        report(panel, QStringLiteral("controller.selectedCamera"), text);
        EXPECT_TRUE(engine->log().isEmpty()) << text.toStdString();
    }
}

TEST_F(PanelLinks, RearmRelightsTallyAndTakesNoRoute)
{
    report(panel, QStringLiteral("controller.selectedCamera"), QStringLiteral("2"));
    // The lamp is put out behind the engine's back while the selection stays at 2. Only a rearm
    // makes the engine send the lamp again, and it treats the value as a first sight, so no route
    // goes out.
    heads->heads[2] = Tally::off;
    engine->rearm();
    settle();
    EXPECT_EQ(heads->heads.value(2), Tally::program);
    EXPECT_TRUE(routes->sentRoutes.isEmpty());
}

TEST_F(PanelLinks, TheActivityLogKeepsTheNewest200Lines)
{
    // The fixture's own links are removed so that each report adds one line, from the link that
    // ignores unmapped cameras.
    registry->links().setLinks({});
    DeviceLink unmapped = link(DeviceLink::ControllerSelection{panel.id}, DeviceLink::Route{router.id, 1, 0},
                               QStringLiteral("Unmapped"));
    unmapped.passesThroughUnmapped = false;
    registry->links().save(unmapped);
    // Even steps give 500 + i and odd steps 10 + i, so neighbouring values always differ and each
    // report counts as a change. That makes 202 reports for 200 places. The last, i = 201, gives
    // 211, which must be the first entry because the log runs from newest to oldest.
    for (int i = 0; i <= 201; ++i)
        report(panel, QStringLiteral("controller.selectedCamera"), QString::number(i % 2 ? 10 + i : 500 + i));
    ASSERT_EQ(engine->log().size(), 200);
    EXPECT_EQ(engine->log().first().detail, QStringLiteral("Camera 211 isn't mapped — ignored."));
    EXPECT_FALSE(engine->log().first().isFailure);
}

// A switcher's program bus driving a route and a simulated rig's lamps.
class SwitcherLinks : public LinkFixture {
protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        switcher = add(RouterVendor::blackmagicATEM, QStringLiteral("Vision"));
        router = add(RouterVendor::blackmagicVideohub, QStringLiteral("Router"));
        rig = addRig(RouterVendor::simulator, QStringLiteral("Sim Rig"));
        route = link(DeviceLink::SwitcherProgram{switcher.id}, DeviceLink::Route{router.id, 2, 0},
                     QStringLiteral("Route"));
        tally = link(DeviceLink::SwitcherProgram{switcher.id}, DeviceLink::CameraTallyProgram{rig.id},
                     QStringLiteral("Tally"));
        routes = connect(router);
        heads = connect(rig);
        heads->heads = {{1, Tally::off}, {2, Tally::off}, {3, Tally::off}};
        // The switcher connects last, when the router and the rig can already be reached, so its
        // program source 1 lights camera 1 at once. Each test starts from that state with no route
        // sent.
        bus = connect(switcher, program(1));
        settle();
    }

    static RouterState program(int source)
    {
        RouterState state = ports(8);
        // Destination 0 on level 0 is the program bus the links follow, the same one that `cut`
        // changes.
        state.routing.set(0, 0, source);
        state.routing.set(0, 1, 4);
        return state;
    }

    void cut(int source)
    {
        // The change is announced as the switcher's own news rather than requested through its
        // controller.
        bus->say(DriverEvent::RouteChanged{0, 0, source});
        settle();
    }

    RouterConnection switcher, router, rig;
    DeviceLink route, tally;
    ScriptedDevice *bus = nullptr, *routes = nullptr, *heads = nullptr;
};

TEST_F(SwitcherLinks, ANewMixEffectBusRelightsTallyButRoutesNothing)
{
    EXPECT_EQ(heads->heads.value(1), Tally::program);
    // Putting the lamp out by hand shows whether it is sent again, since program is still source
    // 1. The route must stay still because only the choice of bus changed, and the cut to 3
    // afterwards proves that it can still fire.
    heads->heads[1] = Tally::off;
    report(switcher, QStringLiteral("me.selected"), QStringLiteral("2"));
    EXPECT_EQ(heads->heads.value(1), Tally::program);
    EXPECT_TRUE(routes->sentRoutes.isEmpty());
    cut(3);
    EXPECT_EQ(routes->sentRoutes.size(), 1);
}

TEST_F(SwitcherLinks, AnOutageClearsLampsOnceAndTheReturnRelightsWithoutRouting)
{
    registry->controller(switcher)->disconnect();
    settle();
    // The second wait gives the engine more ticks during the same outage, which must not repeat
    // the clearing line.
    settle();
    const QStringList lines = details();
    EXPECT_EQ(lines.count(QStringLiteral("Vision stopped answering — clearing “Tally”'s lamps.")), 1);
    EXPECT_EQ(heads->heads.value(1), Tally::off);
    heads->heads.clear();
    heads->heads = {{1, Tally::off}, {2, Tally::off}, {3, Tally::off}};
    // Program moved from 1 to 2 during the outage. The return counts as a first sight, so the lamp
    // follows to camera 2 but the route is not taken.
    bus = connect(switcher, program(2));
    settle();
    EXPECT_EQ(heads->heads.value(2), Tally::program);
    EXPECT_TRUE(routes->sentRoutes.isEmpty());
}

TEST_F(SwitcherLinks, RouteRefusalsAndSkips)
{
    // `failure` and `sent` are separate because a route can go unsent without failing: an input
    // already on its output is skipped with a plain line.
    struct Case {
        const char *name;
        QMap<qint64, qint64> mapping;
        bool locked;
        QString line;
        bool failure;
        bool sent;
    };
    const QList<Case> cases{
        {"below one",
         {{4, 0}},
         false,
         QStringLiteral(
             "Port numbers start at 1, but this link maps to 0 → 2. Re-enter it in the link editor."),
         true,
         false},
        {"already routed", {{4, 2}}, false, QStringLiteral("Camera 4 is already on output 2."), false, false},
        {"sent", {{4, 5}}, false, QStringLiteral("4 → sent input 5 to output 2 on Router."), false, true},
        {"locked",
         {{4, 5}},
         true,
         QStringLiteral("4 → Router refused the route: Out 2 is locked."),
         true,
         false},
    };
    // Without the tally link, the newest log line after a cut belongs to the route.
    registry->links().remove(tally.id);
    for (const Case &c : cases) {
        RouterState state = ports(8);
        state.routing.set(0, 1, 1); // input 2 on output 2
        if (c.locked)
            state.lockedDestinations.insert(1);
        // Replacing the whole state removes the routing and the lock left by the case before.
        routes->say(DriverEvent::StateReplaced{state});
        routes->sentRoutes.clear();
        route.mapping = c.mapping;
        registry->links().save(route);
        cut(4);
        ASSERT_FALSE(engine->log().isEmpty()) << c.name;
        EXPECT_EQ(engine->log().first().detail, c.line) << c.name;
        EXPECT_EQ(engine->log().first().isFailure, c.failure) << c.name;
        EXPECT_EQ(!routes->sentRoutes.isEmpty(), c.sent) << c.name;
        // Program goes back to 1 so that the next cut to 4 is a change again. A route sent by this
        // cut is cleared before the next case looks.
        cut(1);
    }
}

TEST_F(SwitcherLinks, ALockedDestinationIsReportedRefusedEveryTime)
{
    registry->links().remove(tally.id);
    // Sources 3 and 4 lead to different inputs, 5 and 6, on the same locked output. Both refusals
    // must be logged, so the two newest lines are checked.
    route.mapping = {{3, 5}, {4, 6}};
    registry->links().save(route);
    RouterState state = ports(8);
    state.lockedDestinations.insert(1);
    routes->say(DriverEvent::StateReplaced{state});
    cut(3);
    cut(4);
    ASSERT_GE(engine->log().size(), 2);
    for (int i : {0, 1}) {
        EXPECT_TRUE(engine->log()[i].isFailure);
        EXPECT_TRUE(engine->log()[i].detail.endsWith(QStringLiteral("refused the route: Out 2 is locked.")));
    }
}

TEST_F(SwitcherLinks, WithoutARegistryPassesDoNothing)
{
    // Only the engine lets go of the registry. The store and its devices live on, so the cut below
    // is still announced.
    engine->setRegistry(nullptr);
    const qsizetype lines = engine->log().size();
    cut(3);
    EXPECT_EQ(engine->log().size(), lines);
}

TEST_F(SwitcherLinks, AViscaRigIsExplainedOnce)
{
    const RouterConnection visca = addRig(RouterVendor::viscaCamera, QStringLiteral("Sony Rig"));
    link(DeviceLink::SwitcherProgram{switcher.id}, DeviceLink::CameraTallyPreview{visca.id},
         QStringLiteral("Green"));
    // This wait and the two cuts each give the engine a reason to explain the rig, but only one
    // line may begin with its name.
    settle();
    cut(2);
    cut(3);
    const QStringList lines = details();
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [](const QString &line) { return line.startsWith(QStringLiteral("Sony Rig is ")); }),
        1);
}

TEST_F(SwitcherLinks, ALampTestLightsEachCameraInTurnThenClears)
{
    engine->testLamps(tally, *registry);
    // The newest line comes first, so index 1 is the one logged just before the latest.
    EXPECT_EQ(engine->log()[1].detail,
              QStringLiteral("Testing 3 lamps on Sim Rig — each comes on for a moment, in turn."));
    QList<int> lit;
    for (int step = 0; step < 3; ++step) {
        // The lamps are read before the clock moves, so the first must be on as soon as the test
        // starts. A lamp left on from an earlier step would add an extra number to the list.
        for (auto it = heads->heads.begin(); it != heads->heads.end(); ++it) {
            if (*it == Tally::program)
                lit.append(it.key());
        }
        clock.advance(LinkEngine::testStepMs);
    }
    EXPECT_EQ(lit, (QList<int>{1, 2, 3}));
    EXPECT_EQ(engine->log().first().detail, QStringLiteral("Test finished — all lamps cleared."));
    for (Tally shown : heads->heads)
        EXPECT_EQ(shown, Tally::off);
}

TEST_F(SwitcherLinks, DeletingTheSwitcherPutsOutTheLampsItsLinksLit)
{
    ASSERT_EQ(heads->heads.value(1), Tally::program);
    // The lamps must go out during the removal itself, as no time passes before the checks. Both
    // links are triggered by this switcher, so none remain.
    registry->remove(switcher);
    EXPECT_TRUE(details().contains(QStringLiteral("Device deleted — clearing “Tally”'s lamps.")));
    EXPECT_EQ(heads->heads.value(1), Tally::off);
    EXPECT_TRUE(registry->links().links().isEmpty());
}
