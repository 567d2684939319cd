// The compact source sheet on the simulated router: what a choice does in each mode, the
// operator's signal preference and the opening scroll.
#include "CompactFixture.h"

#include "ui/compact/PhonePortFilterField.h"
#include "ui/compact/PhonePortList.h"
#include "ui/compact/PhonePortRowModel.h"
#include "ui/compact/PhoneSourceSheet.h"
#include "ui/design/Prefs.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollBar>

namespace {
// Holds a window with the sheet open in it. The window owns the sheet as its Qt parent, so the
// bare pointer can still be read after the sheet closes and dies with the struct.
struct OpenSheet {
    OpenSheet(RouterController &controller, std::optional<int> destination)
    {
        shell.window.show();
        sheet = new PhoneSourceSheet(controller, destination, &shell.window);
        sheet->open();
        QApplication::processEvents();
        // A second round picks up work that handlers queued during the first.
        QApplication::processEvents();
    }
    const PhonePortRowModel &rows() const { return *sheet->list()->rows(); }
    bool choose(int source) { return sheet->list()->press(source); }
    CompactWindow shell;
    PhoneSourceSheet *sheet;
};
} // namespace

TEST(PhoneSourceSheet, ConfirmModeStagesAndCloses)
{
    SimulatedRouter router(8, 8);
    RouterController &controller = *router.controller;
    controller.setTakeMode(TakeMode::confirm);
    // Read before the choice, to prove that staging leaves the route alone. Destination 2 must
    // already be fed, as the value is dereferenced below.
    const auto before = controller.state().source(2, 0);
    OpenSheet open(controller, 2);
    ASSERT_TRUE(open.choose(5));
    EXPECT_FALSE(open.sheet->isVisible());
    EXPECT_EQ(controller.pendingSource(), 5);
    EXPECT_EQ(controller.pendingDestination(), 2);
    EXPECT_EQ(controller.state().source(2, 0), before);

    // Opened again for the same destination: the staged source and the current one are marked.
    OpenSheet again(controller, 2);
    EXPECT_TRUE(again.rows().rowAt(5).isPending);
    EXPECT_EQ(again.rows().rowAt(5).trailing.kind, PhonePortRow::Trailing::Kind::staged);
    EXPECT_TRUE(again.rows().rowAt(*before).isCurrent);
    EXPECT_EQ(again.rows().rowAt(*before).trailing.kind, PhonePortRow::Trailing::Kind::check);
}

TEST(PhoneSourceSheet, ImmediateChoiceRoutesOnlyTheFocusedDestinationOfAGang)
{
    SimulatedRouter router(8, 8);
    RouterController &controller = *router.controller;
    controller.setTakeMode(TakeMode::immediate);
    // With multi-select on, the second focus call adds destination 4 to the gang instead of
    // replacing 1. The ASSERT on both targets matters: with no gang, the later check on
    // destination 1 would prove nothing.
    controller.setMultiSelect(true);
    controller.focusDestination(1);
    controller.focusDestination(4);
    ASSERT_EQ(controller.xyTargets(), (QList<int>{1, 4}));
    const auto one = controller.state().source(1, 0);
    // Counted relative to the start, so that steps already on the stack do not matter; the choice
    // must add exactly one.
    const qsizetype undo = controller.undoStack().size();
    OpenSheet open(controller, 4);
    ASSERT_TRUE(open.choose(6));
    EXPECT_FALSE(controller.multiSelectMode());
    EXPECT_EQ(controller.state().source(4, 0), 6);
    EXPECT_EQ(controller.state().source(1, 0), one);
    ASSERT_EQ(controller.undoStack().size(), undo + 1);
    EXPECT_EQ(controller.undoStack().last().label,
              controller.state().sources[6].label + QStringLiteral(" → ") +
                  controller.state().destinations[4].label);
}

TEST(PhoneSourceSheet, WithoutADestinationChoosesTheSourceToSend)
{
    SimulatedRouter router(8, 8);
    RouterController &controller = *router.controller;
    controller.setDirection(RoutingDirection::sourceLed);
    controller.focusSource(3);
    OpenSheet open(controller, std::nullopt);
    EXPECT_TRUE(open.rows().rowAt(3).isPending);
    // A current mark needs a destination whose source can be looked up, and here there is none, so
    // the focused source carries just the pending mark.
    for (int i = 0; i < open.rows().rowCount(); ++i)
        EXPECT_FALSE(open.rows().rowAt(i).isCurrent);
    ASSERT_TRUE(open.choose(6));
    EXPECT_EQ(controller.selectedSource(), 6);
    EXPECT_FALSE(controller.hasStaging());
}

TEST(PhoneSourceSheet, SignalPreferenceOffHidesSignalMarksOnly)
{
    PrefsGuard guard;
    SimulatedRouter router(8, 8);
    RouterController &controller = *router.controller;
    OpenSheet open(controller, 2);
    // Both marks are checked while the preference is on; otherwise the loop below could pass on
    // rows that had nothing to hide.
    EXPECT_EQ(open.rows().rowAt(0).detail, QStringLiteral("1920x1080p59.94"));
    EXPECT_EQ(open.rows().rowAt(4).trailing, PhonePortRow::Trailing::signal(false));
    // The sheet is already open and no events are processed afterwards, so its rows have to follow
    // the change at once.
    Prefs::shared().setFlag(QStringLiteral("showSignalStatus"), false);
    for (int i = 0; i < open.rows().rowCount(); ++i) {
        const PhonePortRow &row = open.rows().rowAt(i);
        EXPECT_FALSE(row.detail) << i;
        EXPECT_NE(row.trailing.kind, PhonePortRow::Trailing::Kind::signal) << i;
    }
    // Destination 2 is fed by source 2. The check mark says what is routed, not whether a signal
    // is present, so it stays.
    EXPECT_EQ(open.rows().rowAt(2).trailing.kind, PhonePortRow::Trailing::Kind::check);
}

TEST(PhoneSourceSheet, FilterFromThirteenAndOpensCentredOnTheMarkedSource)
{
    SimulatedRouter small(12, 4);
    OpenSheet twelve(*small.controller, 0);
    EXPECT_FALSE(twelve.sheet->filterField()->isVisibleTo(twelve.sheet));

    SimulatedRouter router(200, 200);
    OpenSheet open(*router.controller, 120); // fed by source 120
    EXPECT_TRUE(open.sheet->filterField()->isVisibleTo(open.sheet));
    EXPECT_TRUE(open.sheet->didOpenAtCurrent());
    PhonePortList &list = *open.sheet->list();
    // visualRect() answers in viewport coordinates with the scroll offset applied, so a row
    // scrolled out of sight gives a rectangle outside the viewport. Row and source number agree at
    // 120 because no filter is set yet.
    const QRect marked = list.visualRect(list.model()->index(120, 0));
    EXPECT_TRUE(list.viewport()->rect().contains(marked.center())) << marked.top();
    const int scrolled = list.verticalScrollBar()->value();
    EXPECT_GT(scrolled, 0);

    // Later changes do not move it; a filter that matches nothing says so.
    open.sheet->filterField()->setText(QStringLiteral("nothing here"));
    // Read straight after setText(), so the filter has to apply without waiting for the event
    // loop.
    EXPECT_EQ(open.rows().rowCount(), 0);
    EXPECT_TRUE(open.sheet->emptyLine()->isVisibleTo(open.sheet));
    EXPECT_EQ(open.sheet->emptyLine()->text(), QStringLiteral("No source matches “nothing here”"));
}
