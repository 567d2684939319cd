// The rows' spring, pressed fade and spinner, and the dock's spring, with reduce motion on and
// off. The spring and the fade are stepped by hand; the spinner turns on fake time.
#include "CompactFixture.h"

#include "support/FakeClock.h"
#include "ui/compact/PhonePortList.h"
#include "ui/compact/PhonePortRowModel.h"
#include "ui/compact/PhoneRowMotion.h"
#include "ui/compact/PhoneTakeDock.h"
#include "ui/design/AccessibilitySettings.h"
#include "ui/design/SpringEasing.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>

namespace {

// Sets the shared reduce-motion setting for one scope. The destructor switches it off and does not
// restore an earlier value, so nested uses would not put back an outer "on".
struct ReduceMotion {
    explicit ReduceMotion(bool on) { AccessibilitySettings::shared().setReduceMotion(on); }
    ~ReduceMotion() { AccessibilitySettings::shared().setReduceMotion(false); }
};

// Builds entries whose key is the zero-based index and whose number is one more: entry 0 is number
// 1, "Out 1", fed by "In 1". The edit runs after these defaults are set, so it can override them,
// and it may be left empty.
QList<PhonePortRowModel::Entry> rows(int count, const std::function<void(int, PhonePortRow &)> &edit = {})
{
    QList<PhonePortRowModel::Entry> entries;
    for (int i = 0; i < count; ++i) {
        PhonePortRow row;
        row.number = i + 1;
        row.name = QStringLiteral("Out %1").arg(i + 1);
        row.detail = QStringLiteral("In %1").arg(i + 1);
        if (edit)
            edit(i, row);
        entries.append({i, row});
    }
    return entries;
}

// A 600-pixel-high list over 40 rows, which leaves the last rows off screen. The fake clock is
// installed before the list is made. The destructor deletes the list by hand because members are
// destroyed in reverse order: the model would go before the window, while the list still pointed
// to it. The clock is withdrawn once the list is gone.
struct ListScreen {
    ListScreen()
    {
        prepareCompactTests();
        Clock::install(&clock);
        model.setEntries(rows(40));
        list = new PhonePortList(&model, &shell.window);
        list->resize(390, 600);
        shell.window.show();
        QApplication::processEvents();
    }
    ~ListScreen()
    {
        delete list;
        Clock::install(nullptr);
    }
    PhoneRowMotion &motion() const { return list->motion(); }
    // Steps the motion's own animation time by hand, relative to where it stands. It does not move
    // the fake clock, which is what turns the spinner.
    void settle(int ms)
    {
        motion().setCurrentTime(motion().currentTime() + ms);
        QApplication::processEvents();
    }
    FakeClock clock;
    CompactWindow shell;
    PhonePortRowModel model;
    PhonePortList *list = nullptr;
};

// The spring's settling time in whole milliseconds, worked out from the same response and damping
// the rows use, so the tests follow when those are tuned.
const int settleMs =
    int(SpringEasing::settleSeconds(PhoneRowMotion::springResponse, PhoneRowMotion::springDamping) * 1000);

} // namespace

TEST(PhoneRowMotion, AStateChangeOnScreenSpringsFromTheOldLook)
{
    ListScreen screen;
    QSignalSpy frames(&screen.motion(), &PhoneRowMotion::frame);
    // One model update carries four kinds of change, so the checks below can tell which of them
    // start a spring: a highlight, a refusal, a new detail text, and a highlight on a row out of
    // sight.
    screen.model.setEntries(rows(40, [](int i, PhonePortRow &row) {
        row.isCurrent = i == 2;
        row.refusal =
            i == 3 ? std::optional<QString>(QStringLiteral("Locked by another panel.")) : std::nullopt;
        row.detail = i == 4 ? QStringLiteral("In 9") : QStringLiteral("In %1").arg(i + 1);
        row.isPending = i == 39; // off screen
    }));
    EXPECT_TRUE(screen.motion().isSettling(2));
    EXPECT_EQ(screen.motion().state(), QAbstractAnimation::Running);
    EXPECT_TRUE(screen.motion().isSettling(3)); // the refusal line fades in
    EXPECT_FALSE(screen.motion().isSettling(4)) << "a new detail alone is not animated";
    EXPECT_FALSE(screen.motion().isSettling(39)) << "rows off screen just change";
    const PhoneRowMotion::Look start = screen.motion().look(2);
    // While a row settles, the look carries the row as it was before the change. Once settled the
    // pointer is null, as checked at the end.
    ASSERT_NE(start.before, nullptr);
    EXPECT_FALSE(start.before->isCurrent);
    EXPECT_DOUBLE_EQ(start.progress, 0);

    screen.settle(250);
    const double middle = screen.motion().look(2).progress;
    EXPECT_GT(middle, 0.3);
    EXPECT_LT(middle, 1);
    EXPECT_GE(frames.size(), 1);
    // With the 250 ms already stepped, this goes past the whole settling time, so the spring must
    // have ended.
    screen.settle(settleMs);
    EXPECT_FALSE(screen.motion().isSettling(2));
    EXPECT_EQ(screen.motion().look(2).before, nullptr);
    EXPECT_EQ(screen.motion().state(), QAbstractAnimation::Stopped) << "nothing runs once settled";
    QTest::qWait(1); // the list repaints the settled rows without complaint
}

TEST(PhoneRowMotion, ThePressedRowDimsOverEightyMilliseconds)
{
    ListScreen screen;
    const QRect second = screen.list->visualRect(screen.model.index(1));
    QTest::mousePress(screen.list->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(screen.motion().pressed(), 1);
    EXPECT_EQ(screen.motion().state(), QAbstractAnimation::Running);
    // The press starts the fade but does not jump: with no time stepped the row is still fully
    // opaque.
    EXPECT_DOUBLE_EQ(screen.motion().look(1).opacity, 1);
    // Halfway through the 80 ms the opacity lies between the two ends. The next 60 ms bring the
    // total to 100 ms, past the end of the fade.
    screen.settle(40);
    const double half = screen.motion().look(1).opacity;
    EXPECT_LT(half, 1);
    EXPECT_GT(half, PhoneRowMotion::pressedOpacity);
    screen.settle(60);
    EXPECT_DOUBLE_EQ(screen.motion().look(1).opacity, PhoneRowMotion::pressedOpacity);
    QTest::mouseRelease(screen.list->viewport(), Qt::LeftButton, {}, second.center());
    // -1 stands for no pressed row. The release takes effect at once here, while the opacity still
    // has to fade back.
    EXPECT_EQ(screen.motion().pressed(), -1);
    screen.settle(100);
    EXPECT_DOUBLE_EQ(screen.motion().look(1).opacity, 1);
}

TEST(PhoneRowMotion, TheSpinnerTurnsWhileARowOnScreenIsSending)
{
    ListScreen screen;
    QSignalSpy spun(&screen.motion(), &PhoneRowMotion::spun);
    screen.model.setEntries(rows(40, [](int i, PhonePortRow &row) { row.sending = i == 1; }));
    EXPECT_TRUE(screen.motion().isSpinning());
    // The spinner runs on the installed clock, so moving it by three steps gives three signals and
    // step 3.
    screen.clock.advance(3 * PhoneRowMotion::spinnerStepMs);
    EXPECT_EQ(spun.size(), 3);
    EXPECT_EQ(screen.motion().spinnerStep(), 3);
    screen.model.setEntries(rows(40));
    EXPECT_FALSE(screen.motion().isSpinning());
    screen.model.setEntries(rows(40, [](int i, PhonePortRow &row) { row.sending = i == 39; }));
    EXPECT_FALSE(screen.motion().isSpinning()) << "a sending row off screen does not turn anything";
    // Scrolling brings row 39 into view and starts the spinner with no change to the model. Hiding
    // the list stops it again, though the row is still sending.
    screen.list->scrollToBottom();
    EXPECT_TRUE(screen.motion().isSpinning());
    screen.list->hide();
    EXPECT_FALSE(screen.motion().isSpinning());
}

TEST(PhoneRowMotion, ReduceMotionShowsEveryChangeAtOnce)
{
    ListScreen screen;
    // Despite the variable's name, true switches reduce motion on. It is declared after the
    // screen, so the setting is reset before the screen is destroyed.
    ReduceMotion off(true);
    screen.model.setEntries(rows(40, [](int i, PhonePortRow &row) {
        row.isCurrent = i == 2;
        row.sending = i == 1;
    }));
    EXPECT_FALSE(screen.motion().isSettling(2));
    EXPECT_FALSE(screen.motion().isSpinning());
    // Sets the pressed row directly, without a mouse event. The dimming is complete at once and no
    // animation is left running.
    screen.motion().setPressed(0);
    EXPECT_DOUBLE_EQ(screen.motion().look(0).opacity, PhoneRowMotion::pressedOpacity);
    EXPECT_EQ(screen.motion().state(), QAbstractAnimation::Stopped);
}

TEST(PhoneRowMotion, TurningReduceMotionOnStopsWhatRuns)
{
    ListScreen screen;
    screen.model.setEntries(rows(40, [](int i, PhonePortRow &row) {
        row.isCurrent = i == 2;
        row.sending = i == 1;
    }));
    // Both motions must be running first; otherwise the checks after the switch would pass without
    // showing anything.
    ASSERT_TRUE(screen.motion().isSettling(2));
    ASSERT_TRUE(screen.motion().isSpinning());
    // The change of the setting alone has to stop the motion: neither the model nor the clock is
    // touched after it.
    ReduceMotion off(true);
    EXPECT_FALSE(screen.motion().isSettling(2));
    EXPECT_FALSE(screen.motion().isSpinning());
}

TEST(PhoneTakeDock, StagingSpringsTheDockHeight)
{
    SimulatedRouter router(8, 8);
    router.controller->setTakeMode(TakeMode::confirm);
    CompactWindow shell;
    auto *dock = new PhoneTakeDock(*router.controller, &shell.window);
    shell.window.show();
    QApplication::processEvents();
    EXPECT_EQ(dock->minimumHeight(), 56);
    EXPECT_NE(dock->spring().state(), QAbstractAnimation::Running) << "the first look does not move";

    router.controller->focusDestination(2);
    router.settle(0);
    ASSERT_EQ(dock->spring().state(), QAbstractAnimation::Running);
    // The spring starts from the old height, so nothing has moved yet although it is running. It
    // then climbs from 56 to 76 as its time is set by hand, and reaching its duration stops it.
    EXPECT_EQ(dock->minimumHeight(), 56);
    dock->spring().setCurrentTime(dock->spring().duration() / 4);
    EXPECT_GT(dock->minimumHeight(), 56);
    dock->spring().setCurrentTime(dock->spring().duration());
    EXPECT_EQ(dock->minimumHeight(), 76);
    EXPECT_NE(dock->spring().state(), QAbstractAnimation::Running);

    // With reduce motion on, clearing the staged destination takes the dock from 76 back to 56
    // without a spring.
    ReduceMotion off(true);
    router.controller->clearPending();
    router.settle(0);
    EXPECT_NE(dock->spring().state(), QAbstractAnimation::Running);
    EXPECT_EQ(dock->minimumHeight(), 56);
}
