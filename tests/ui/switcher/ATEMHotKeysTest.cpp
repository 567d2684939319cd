/*
 * Checks ATEMHotKeys along two paths: events sent through the application decide whether a lone
 * Ctrl tap latches hot switching, and direct calls to handle() turn keys into sources, cuts and
 * autos. The paths meet in the latch, which a tap toggles and handle() reads to choose whether a
 * source goes to program. Callbacks set in SetUp record the results in the fixture. start() and
 * stop() govern only the watching for taps; handle() answers either way.
 */
#include "ui/switcher/ATEMHotKeys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace {
// Events go through the application, so the hot keys' filter sees them as it would on screen.
struct HotKeysTest : ::testing::Test {
    QWidget target;
    ATEMHotKeys keys;
    // Source number, and whether it was sent to program.
    QList<std::pair<int, bool>> sources;
    int cuts = 0;
    int autos = 0;

    void SetUp() override
    {
        keys.onSource = [this](int source, bool program) { sources.append({source, program}); };
        keys.onCut = [this] { ++cuts; };
        keys.onAuto = [this] { ++autos; };
        keys.start();
    }

    void key(QEvent::Type type, int code, Qt::KeyboardModifiers modifiers)
    {
        // sendEvent delivers before it returns, so checks can follow at once. It does not trigger
        // action shortcuts, which is why the shortcut test uses QTest::keyClick.
        QKeyEvent event(type, code, modifiers);
        QApplication::sendEvent(&target, &event);
    }
    void controlDown() { key(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier); }
    void controlUp() { key(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier); }
};
} // namespace

TEST_F(HotKeysTest, LoneControlTapTogglesAndUseWithAnythingElseDoesNot)
{
    controlDown();
    controlUp();
    EXPECT_TRUE(keys.hotSwitching());
    controlDown();
    controlUp();
    EXPECT_FALSE(keys.hotSwitching());

    // The sent press only marks Ctrl as used; the source comes from handle(), hence a single
    // entry. It goes to program because Ctrl is held, though the latch is off.
    controlDown();
    key(QEvent::KeyPress, Qt::Key_3, Qt::ControlModifier);
    EXPECT_TRUE(keys.handle(Qt::Key_3, Qt::ControlModifier));
    controlUp();
    EXPECT_FALSE(keys.hotSwitching()) << "Ctrl+3 is use";
    EXPECT_EQ(sources, (QList<std::pair<int, bool>>{{3, true}}));

    // The press alone is enough to count as use. Each round leaves the latch off, so the next one
    // starts from the same state.
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        controlDown();
        QTest::mousePress(&target, button, Qt::ControlModifier);
        controlUp();
        EXPECT_FALSE(keys.hotSwitching()) << int(button);
    }
    controlDown();
    // An angle delta of 120 is one notch of an ordinary wheel.
    QWheelEvent wheel(QPointF(1, 1), QPointF(1, 1), {}, QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&target, &wheel);
    controlUp();
    EXPECT_FALSE(keys.hotSwitching()) << "scrolling is use";

    controlDown();
    key(QEvent::KeyPress, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
    key(QEvent::KeyRelease, Qt::Key_Shift, Qt::ControlModifier);
    controlUp();
    EXPECT_TRUE(keys.hotSwitching()) << "another modifier is not use";
}

// A Ctrl shortcut that an action takes (Settings is Ctrl+,) never reaches anyone as a key press:
// the shortcut still counts as use of Ctrl, so opening the settings does not latch hot switching.
TEST_F(HotKeysTest, AControlShortcutTakenByAnActionIsUseNotATap)
{
    QAction settings(&target);
    settings.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    target.addAction(&settings);
    target.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
    QSignalSpy opened(&settings, &QAction::triggered);
    // Sends Ctrl's own press and release around the comma, which would be a lone tap if the
    // shortcut went unnoticed.
    QTest::keyClick(&target, Qt::Key_Comma, Qt::ControlModifier);
    // Without proof that the action took the shortcut, the check below would say nothing about
    // this case.
    ASSERT_EQ(opened.count(), 1);
    EXPECT_FALSE(keys.hotSwitching());
}

TEST_F(HotKeysTest, KeysMapToSourcesCutsAndAutos)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        quint32 scanCode;
        int source;
    };
    // Shift adds ten, and 0 counts as ten: Shift+5 gives 15. Where Shift turns the digit into a
    // symbol, the scan code tells which digit it was: 14 is the 5 key, so again 15, and 19 is the
    // 0 key, so 20. Alt alongside Shift changes nothing.
    const Case cases[] = {
        {Qt::Key_1, Qt::NoModifier, 0, 1},
        {Qt::Key_0, Qt::NoModifier, 0, 10},
        {Qt::Key_5, Qt::ShiftModifier, 0, 15},
        {Qt::Key_ParenRight, Qt::ShiftModifier, 19, 20},
        {Qt::Key_Exclam, Qt::ShiftModifier, 10, 11},
        {Qt::Key_Percent, Qt::ShiftModifier | Qt::AltModifier, 14, 15},
    };
    for (const Case &c : cases) {
        sources.clear();
        EXPECT_TRUE(keys.handle(c.key, c.modifiers, c.scanCode)) << c.source;
        EXPECT_EQ(sources, (QList<std::pair<int, bool>>{{c.source, false}})) << c.source;
    }
    // False tells the caller that the key was not used; the scan code 30 belongs to none of the
    // digits.
    for (const int other : {int(Qt::Key_A), int(Qt::Key_F1), int(Qt::Key_Left)}) {
        sources.clear();
        EXPECT_FALSE(keys.handle(other, Qt::NoModifier, 30));
        EXPECT_TRUE(sources.isEmpty());
    }
    // Space cuts, while Return and the keypad's Enter both run an auto, hence one cut and two
    // autos.
    EXPECT_TRUE(keys.handle(Qt::Key_Space, Qt::NoModifier));
    EXPECT_TRUE(keys.handle(Qt::Key_Return, Qt::NoModifier));
    EXPECT_TRUE(keys.handle(Qt::Key_Enter, Qt::KeypadModifier));
    EXPECT_EQ(cuts, 1);
    EXPECT_EQ(autos, 2);

    controlDown();
    controlUp();
    sources.clear();
    keys.handle(Qt::Key_4, Qt::NoModifier);
    EXPECT_EQ(sources, (QList<std::pair<int, bool>>{{4, true}})) << "latched hot switching goes to program";
}

TEST_F(HotKeysTest, StoppingForgetsAHeldControl)
{
    // SetUp has already started the keys, so this also covers a second start while running.
    keys.start();
    controlDown();
    keys.stop();
    EXPECT_FALSE(keys.isMonitoring());
    keys.start();
    // A tap needs its press and release within one run. This release follows a press from before
    // the stop, so it must not latch.
    controlUp();
    EXPECT_FALSE(keys.hotSwitching());
    keys.stop();
    controlDown();
    controlUp();
    EXPECT_FALSE(keys.hotSwitching()) << "stopped, taps change nothing";
    EXPECT_TRUE(keys.handle(Qt::Key_Space, Qt::NoModifier)) << "keys still work while stopped";
}
