// The largest Videohub renaming its ports in every block while both of its port lists are shown:
// every block changes the titles of half a side's rows, and the lists measure only the rows whose
// title changed, once, so the window stays within the kind's quarter second.
#include "HostileAppRig.h"

#include "drivers/router/videohub/VideohubFixture.h"
#include "hostile/HostileGate.h"

#include "control/ReportBounds.h"
#include "core/TextRules.h"
#include "ui/panel/DestinationListView.h"

TEST_F(HostileApp, VideohubRenamingEveryPortOfTheShownListsStaysWithinAQuarterSecond)
{
    VideohubFixture fixture;
    fixture.inputs = fixture.outputs = int(ReportBounds::ports);
    HostileGate gate(fixture.port());
    const RouterConnection hub = RouterTestSupport::loopbackRecord(
        QStringLiteral("Renaming hub"), RouterVendor::blackmagicVideohub, gate.port());
    ASSERT_NO_FATAL_FAILURE(showConnected(hub, "RoutingArea", RouteViewMode::list));
    RouterController *controller = store().controller(hub);
    ASSERT_NE(panel()->findChild<DestinationListView *>(), nullptr) << "the lists are shown";
    HeapRise heap;
    StallMeter stalls;
    gate.flood(renamingHalfASide, 16 * BudgetTable::mb, trickleBytes);
    EXPECT_TRUE(runUntil([&] { return gate.sentAll(); }, 600'000))
        << "the application stopped reading its device";
    runUntil([] { return false; }, 1000);
    ASSERT_EQ(controller->state().sources.size(), ReportBounds::ports);
    for (const QList<Port> *side : {&controller->state().sources, &controller->state().destinations})
        EXPECT_TRUE(std::all_of(side->cbegin(), side->cend(), [](const Port &port) {
            return port.label.size() == deviceTextLimit && port.label.startsWith(u'n');
        })) << "every port was renamed";
    expectWithin("Videohub", hub, Measure{heap.rise(), stalls.longestMs()});
}
