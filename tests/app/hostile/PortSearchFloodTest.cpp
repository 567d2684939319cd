// The largest Videohub renaming its ports at the worst shape while its router panel is shown, in
// the matrix and in the lists, with text typed into both of the window's port search fields that
// matches many of its rows and the operator typing on: every block changes the names the search
// reads and which rows it keeps, and the views hold and stall within their share.
#include "HostileAppRig.h"

#include "drivers/router/videohub/VideohubFixture.h"
#include "hostile/HostileGate.h"

#include "control/ReportBounds.h"
#include "core/TextRules.h"
#include "ui/panel/DevicePanelHost.h"
#include "ui/panel/PortSearchField.h"
#include "ui/panel/RoutingSearchFields.h"

namespace {

const BudgetTable::Entry &searchViews = BudgetTable::settingsViews;

bool everyPortRenamed(const RouterController &controller)
{
    for (const QList<Port> *side : {&controller.state().sources, &controller.state().destinations}) {
        if (side->size() != ReportBounds::ports ||
            !std::all_of(side->cbegin(), side->cend(),
                         [](const Port &port) { return port.label.size() == deviceTextLimit; }))
            return false;
    }
    return true;
}

class HostilePortSearch : public HostileApp, public ::testing::WithParamInterface<RouteViewMode> { };

} // namespace

// The inputs' search matches every renamed name, the outputs' a quarter of them (the ports whose
// number starts with 1); the operator types and takes back a letter in the inputs' field after
// every block.
TEST_P(HostilePortSearch, SearchFieldsOfAVideohubRenamingEveryPortStayWithinTheViewsShare)
{
    VideohubFixture fixture;
    fixture.inputs = fixture.outputs = int(ReportBounds::ports);
    HostileGate gate(fixture.port());
    const RouterConnection hub = RouterTestSupport::loopbackRecord(
        QStringLiteral("Searched hub"), RouterVendor::blackmagicVideohub, gate.port());
    ASSERT_NO_FATAL_FAILURE(showConnected(hub, "RoutingArea", GetParam()));
    RouterController *controller = store().controller(hub);
    RoutingSearchFields *fields = panel()->searchFields();
    ASSERT_NE(fields, nullptr);
    QTest::keyClicks(&fields->sources(), QStringLiteral("xx"));
    QTest::keyClicks(&fields->destinations(), QStringLiteral("-1"));
    settle();
    ASSERT_EQ(controller->sourceSearch(), QStringLiteral("xx"));
    // Every port renamed once first: from then on the controller holds its longest names, and
    // what grows is what the views make of them. Then a block at a time, each followed by a key
    // typed or taken back in the inputs' field, to 16 MB.
    const qint64 block = renamingHalfASide(0).size();
    gate.flood(renamingHalfASide, 4 * block, 0);
    ASSERT_TRUE(runUntil([&] { return gate.sentAll() && everyPortRenamed(*controller); }, 600'000))
        << "not every port was renamed";
    HeapRise heap;
    StallMeter stalls;
    const qint64 blocks = 16 * BudgetTable::mb / block;
    for (qint64 sent = 5; sent <= blocks; ++sent) {
        gate.flood(renamingHalfASide, sent * block, sent == blocks ? trickleBytes : 0);
        ASSERT_TRUE(runUntil([&] { return gate.sentAll(); }, 600'000)) << "the application stopped reading";
        QTest::keyClick(&fields->sources(), sent % 2 ? Qt::Key_X : Qt::Key_Backspace);
    }
    runUntil([] { return false; }, 1000);
    const Measure measured{heap.rise(), stalls.longestMs()};
    report(GetParam() == RouteViewMode::list ? "port search over the lists" : "port search over the matrix",
           measured, searchViews.heldMB, searchViews.stallMs);
    EXPECT_TRUE(controller->isConnected()) << "the session was dropped";
    EXPECT_GE(RouterController::filter(controller->visibleSources(), controller->sourceSearch()).size(),
              ReportBounds::ports / 2)
        << "the search matched many rows";
    EXPECT_LE(measured.heldBytes, searchViews.heldMB * BudgetTable::mb);
    EXPECT_TRUE(StallMeter::within(measured.stallMs, searchViews.stallMs));
}

INSTANTIATE_TEST_SUITE_P(BothViews, HostilePortSearch,
                         ::testing::Values(RouteViewMode::list, RouteViewMode::matrix),
                         [](const ::testing::TestParamInfo<RouteViewMode> &info) {
                             return info.param == RouteViewMode::list ? "lists" : "matrix";
                         });
