/*
 * Checks how a controller fires, compares, captures and renames salvos while a scripted driver
 * plays the router. A route reads level, destination, source, and the starting state carries
 * source n on destination n over two levels, so {0, 3, 3} asks for what is already there. The
 * controller shows a new routing before the device echoes it, so most checks follow the call
 * directly. Tests that save salvos rebuild the controller on stores in a temporary folder and
 * destroy it before those stores go.
 */
#include "ControllerFixture.h"

#include "groups/PanelStore.h"
#include "groups/SalvoStore.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

using SalvoTest = ControllerFixture;

Salvo salvoOf(const QList<Route> &routes)
{
    return Salvo{QUuid::createUuid(), QStringLiteral("Show Open"), routes, std::nullopt, std::nullopt};
}

TEST_F(SalvoTest, FiresApplicableRoutesAsOnePressAndCountsTheirEchoes)
{
    RouterState state = routerState();
    state.lockedDestinations = {2};
    connectWith(state);
    // Two routes change destination 1, one goes to locked destination 2, one to destination 40,
    // which the router lacks, and one already matches. The last three in the list show what a fire
    // leaves out and what it keeps.
    const Salvo salvo = salvoOf({{0, 1, 5}, {1, 1, 5}, {0, 2, 5}, {0, 40, 5}, {0, 3, 3}});

    controller->fireSalvo(salvo);
    // The matching {0, 3, 3} is still sent, and undo remembers its source too, hence 3 priors
    // although only 2 echoes are expected.
    const QList<Route> applied{{0, 1, 5}, {1, 1, 5}, {0, 3, 3}};
    ASSERT_EQ(driver->sentRoutes.size(), 1);
    EXPECT_EQ(driver->sentRoutes.first(), applied);
    EXPECT_EQ(shown(1, 0), 5);
    EXPECT_EQ(shown(1, 1), 5);
    ASSERT_EQ(controller->undoStack().size(), 1);
    EXPECT_EQ(controller->undoStack().first().label, QStringLiteral("Preset “Show Open”"));
    EXPECT_EQ(controller->undoStack().first().prior.size(), 3);
    const auto &counts = controller->routeLog().expectedCounts();
    ASSERT_EQ(counts.size(), 1);
    EXPECT_EQ(counts.cbegin().value(), 2) << "destination 3 already carried source 3";

    echo(0, 1, 5);
    echo(1, 1, 5);
    EXPECT_EQ(newestEntry().origin, RouteLogOrigin::here);
    EXPECT_FALSE(controller->inFlightDestinations().contains(1));
}

TEST_F(SalvoTest, RefusedFireRestoresTheRoutingAndKeepsItsUndoEntry)
{
    connectWith();
    // The driver reads this as each write arrives, and refuses without suspending, so the refusal
    // has been handled by the time fireSalvo returns.
    driver->answer = ScriptedDriver::Answer::refuse;
    controller->fireSalvo(salvoOf({{0, 1, 5}, {0, 2, 6}}));

    EXPECT_EQ(shown(1), 1);
    EXPECT_EQ(shown(2), 2);
    EXPECT_TRUE(controller->inFlightDestinations().isEmpty());
    EXPECT_EQ(controller->lastError(), QStringLiteral("The router refused the command."));
    EXPECT_TRUE(std::holds_alternative<RouteLogKind::Refused>(newestEntry().kind.value));
    EXPECT_EQ(controller->undoStack().size(), 1);
}

TEST_F(SalvoTest, NothingApplicableIsReportedByName)
{
    RouterState state = routerState();
    state.lockedDestinations = {1};
    connectWith(state);
    // Destination 1 is locked and level 7 does not exist, so the fire stops before it reaches the
    // driver or makes an undo entry.
    controller->fireSalvo(salvoOf({{0, 1, 5}, {7, 2, 5}}));
    EXPECT_EQ(controller->lastError(),
              QStringLiteral("\"Show Open\" has no routes that apply to this router."));
    EXPECT_TRUE(driver->sentRoutes.isEmpty());
    EXPECT_TRUE(controller->undoStack().isEmpty());
}

TEST_F(SalvoTest, DiffSortsRoutesByWhatAFireWouldDo)
{
    RouterState state = routerState();
    state.lockedDestinations = {2};
    connectWith(state);
    // The lock is looked at before the match: {0, 2, 2} asks for what destination 2 already
    // carries, yet it is listed as locked. It adds nothing to lockedDiffering, which counts only
    // {0, 2, 5}.
    const SalvoDiff diff =
        controller->diff(salvoOf({{0, 1, 5}, {0, 3, 3}, {0, 2, 5}, {0, 2, 2}, {0, 30, 1}}));
    EXPECT_EQ(diff.changes, (QList<Route>{{0, 1, 5}}));
    EXPECT_EQ(diff.alreadyMatching, 1);
    EXPECT_EQ(diff.locked, (QList<Route>{{0, 2, 5}, {0, 2, 2}}));
    EXPECT_EQ(diff.lockedDiffering, 1);
    EXPECT_EQ(diff.outOfRange, (QList<Route>{{0, 30, 1}}));
}

TEST_F(SalvoTest, SavingCapturesLevelByLevelInPortOrderSkippingWhatIsNotThere)
{
    QTemporaryDir folder;
    SalvoStore salvos(QDir(folder.path()).filePath(QStringLiteral("salvos.json")));
    PanelStore panels(QDir(folder.path()).filePath(QStringLiteral("panels.json")));
    rebuild(nullptr, &salvos, &panels);
    RouterState state = routerState();
    state.routing.set(1, 6, std::nullopt);
    connectWith(state);
    // Listed out of order and with a destination that does not exist: the capture sorts by port
    // and skips 40, and on level 1 also the unrouted 6.
    const SubPanel panel{QUuid::createUuid(), QStringLiteral("Studio"), {}, {6, 2, 40}};
    controller->savePanel(panel);

    controller->saveSalvo(QStringLiteral("  Studio Open "), panel.id);
    controller->saveSalvo(QStringLiteral("Everything"), std::nullopt);
    ASSERT_EQ(controller->salvos().size(), 2);
    const auto named = [&](const QString &name) {
        return *std::find_if(controller->salvos().cbegin(), controller->salvos().cend(),
                             [&](const Salvo &salvo) { return salvo.name == name; });
    };
    const Salvo scoped = named(QStringLiteral("Studio Open"));
    EXPECT_EQ(scoped.panelID, panel.id);
    EXPECT_EQ(scoped.routes, (QList<Route>{{0, 2, 2}, {0, 6, 6}, {1, 2, 2}}));
    const QList<Route> everything = named(QStringLiteral("Everything")).routes;
    // Two levels of 8 destinations make 16 crosspoints, less the unrouted one: 15. Level 0 fills
    // places 0 to 7 and level 1 starts at 8.
    ASSERT_EQ(everything.size(), 2 * destinations - 1);
    EXPECT_EQ(everything.first(), (Route{0, 0, 0}));
    EXPECT_EQ(everything.at(destinations - 1), (Route{0, 7, 7}));
    EXPECT_EQ(everything.at(destinations), (Route{1, 0, 0}));
    EXPECT_EQ(everything.last(), (Route{1, 7, 7}));

    const SubPanel nowhere{QUuid::createUuid(), QStringLiteral("Elsewhere"), {}, {30, 31}};
    controller->savePanel(nowhere);
    controller->saveSalvo(QStringLiteral("Empty"), nowhere.id);
    EXPECT_EQ(controller->salvos().size(), 2);
    EXPECT_EQ(controller->lastError(),
              QStringLiteral("Nothing to capture — none of this panel's destinations exist on this router."));
    controller.reset(); // before the stores it reads
}

// Gives each test a connected controller on file-backed stores, with the Studio panel already
// saved. The controller belongs to the base class and would outlive the stores declared here,
// hence the reset in TearDown.
class SalvoScopeTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        const QDir dir(folder.path());
        salvos = std::make_unique<SalvoStore>(dir.filePath(QStringLiteral("salvos.json")));
        panels = std::make_unique<PanelStore>(dir.filePath(QStringLiteral("panels.json")));
        rebuild(nullptr, salvos.get(), panels.get());
        connectWith();
        controller->savePanel(studio);
    }

    void TearDown() override
    {
        controller.reset(); // before the stores it reads
        ControllerFixture::TearDown();
    }

    // Returns the first salvo of that name in list order. A miss fails the test but yields an
    // empty Salvo, so the caller carries on without reading past the end.
    Salvo named(const QString &name) const
    {
        const auto found = std::find_if(controller->salvos().cbegin(), controller->salvos().cend(),
                                        [&](const Salvo &salvo) { return salvo.name == name; });
        EXPECT_NE(found, controller->salvos().cend()) << name.toStdString();
        return found == controller->salvos().cend() ? Salvo{} : *found;
    }

    static QStringList names(const QList<Salvo> &list)
    {
        QStringList made;
        for (const Salvo &salvo : list)
            made.append(salvo.name);
        return made;
    }

    // Declared first and so destroyed last, after the stores that keep their files in it.
    QTemporaryDir folder;
    std::unique_ptr<SalvoStore> salvos;
    std::unique_ptr<PanelStore> panels;
    SubPanel studio{QUuid::createUuid(), QStringLiteral("Studio"), {}, {1, 2}};
};

TEST_F(SalvoScopeTest, NamesAreUniqueWithinTheirScopeOnly)
{
    controller->saveSalvo(QStringLiteral("Open"), std::nullopt);
    const QUuid first = named(QStringLiteral("Open")).id;
    // Changes the routing between the two saves, so the second capture can be told from the first:
    // {0, 0, 0} becomes {0, 0, 5} under the same ID.
    controller->take(5, 0);
    controller->saveSalvo(QStringLiteral("Open"), std::nullopt);
    ASSERT_EQ(controller->salvos().size(), 1) << "the same name and scope is captured again";
    EXPECT_EQ(named(QStringLiteral("Open")).id, first);
    EXPECT_EQ(named(QStringLiteral("Open")).routes.first(), (Route{0, 0, 5}));

    controller->saveSalvo(QStringLiteral("Open"), studio.id);
    controller->saveSalvo(QStringLiteral("Close"), studio.id);
    controller->saveSalvo(QStringLiteral("   "), std::nullopt);
    EXPECT_EQ(controller->salvos().size(), 3);
    EXPECT_FALSE(controller->lastError().has_value()) << "an empty name is ignored silently";

    const Salvo close = named(QStringLiteral("Close"));
    // Studio already has Open, and case is ignored. The next name is refused because trimming
    // leaves nothing of it.
    EXPECT_FALSE(controller->renameSalvo(close, QStringLiteral("OPEN")));
    EXPECT_FALSE(controller->renameSalvo(close, QStringLiteral(" \n")));
    // Two salvos are called Open by now. The last rename below works only because this one is the
    // full-router salvo, saved first; Studio's own Open keeps its name.
    EXPECT_TRUE(controller->renameSalvo(named(QStringLiteral("Open")), QStringLiteral(" Finale ")));
    EXPECT_EQ(names(controller->salvos()).count(QStringLiteral("Finale")), 1);
    EXPECT_TRUE(controller->renameSalvo(close, QStringLiteral("finale")))
        << "the full-router salvo named Finale is in another scope";
}

TEST_F(SalvoScopeTest, OrphansCountAsFullRouterSalvosAndUpdatesReadThePanelAsItIsNow)
{
    const SubPanel spare{QUuid::createUuid(), QStringLiteral("Spare"), {}, {4}};
    controller->savePanel(spare);
    controller->saveSalvo(QStringLiteral("Whole"), std::nullopt);
    controller->saveSalvo(QStringLiteral("Studio Open"), studio.id);
    controller->saveSalvo(QStringLiteral("Spare Open"), spare.id);
    controller->saveSalvo(QStringLiteral("Nowhere"), QUuid::createUuid());
    EXPECT_FALSE(named(QStringLiteral("Nowhere")).panelID.has_value());
    EXPECT_EQ(controller->salvoCount(studio), 1);

    // The spare panel disappears from under its salvo: an orphan shows with the whole router.
    panels->remove(spare.id, record.id);
    controller->savePanel(studio);
    // No panel is active yet, so only full-router salvos show, in the order they were saved.
    // Studio Open is left out because its panel still exists.
    EXPECT_EQ(
        names(controller->visibleSalvos()),
        (QStringList{QStringLiteral("Whole"), QStringLiteral("Spare Open"), QStringLiteral("Nowhere")}));
    EXPECT_EQ(names(controller->fullRouterSalvos()), names(controller->visibleSalvos()));
    controller->setActivePanelID(studio.id);
    EXPECT_EQ(names(controller->visibleSalvos()), QStringList{QStringLiteral("Studio Open")});

    SubPanel grown = studio;
    grown.destinationIndices = {1, 2, 3};
    controller->savePanel(grown);
    // Three destinations on two levels give 6 routes, where the salvo was saved with 4.
    controller->updateSalvo(named(QStringLiteral("Studio Open")));
    EXPECT_EQ(named(QStringLiteral("Studio Open")).routes,
              (QList<Route>{{0, 1, 1}, {0, 2, 2}, {0, 3, 3}, {1, 1, 1}, {1, 2, 2}, {1, 3, 3}}));

    SubPanel gone = grown;
    gone.destinationIndices = {40};
    controller->savePanel(gone);
    controller->updateSalvo(named(QStringLiteral("Studio Open")));
    EXPECT_EQ(
        controller->lastError(),
        QStringLiteral("Nothing to capture — none of this preset's destinations exist on this router."));
    EXPECT_EQ(named(QStringLiteral("Studio Open")).routes.size(), 6) << "the stored salvo is untouched";
}

TEST_F(SalvoScopeTest, AFireInsideAnOpenGroupJoinsItsUndoEntry)
{
    controller->saveSalvo(QStringLiteral("Whole"), std::nullopt);
    controller->withUndoGroup(QStringLiteral("Group"), [&] {
        controller->take(6, 3);
        controller->fireSalvo(named(QStringLiteral("Whole")));
    });
    ASSERT_EQ(controller->undoStack().size(), 1);
    EXPECT_EQ(controller->undoStack().first().label, QStringLiteral("Group"));
    // The take covers destination 3 on both levels, which gives 2, and the salvo covers 2 × 8 =
    // 16, so 18 in all. Destination 3 is in both and is not merged.
    EXPECT_EQ(controller->undoStack().first().prior.size(), 2 + 2 * destinations);
}

} // namespace
