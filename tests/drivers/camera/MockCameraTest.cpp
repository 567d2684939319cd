/*
 * Exercises the simulated head on its own, with a fake clock driving its ticker. Commands such as
 * `move` and `zoom` only set a motion; the position changes when ticks pass, while presets,
 * exposure and colour take effect at once. Expected positions are therefore speed times ticks
 * times a fixed step, cut off at the ends of the range.
 */
#include "core/Clock.h"
#include "drivers/camera/MockCameraController.h"
#include "support/FakeClock.h"
#include "support/TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Gives each test a head that is already connected. The clock is installed before the head is made
// and uninstalled after it is gone.
struct MockHead : ::testing::Test {
    FakeClock clock;
    std::unique_ptr<MockCameraController> head;

    void SetUp() override
    {
        Clock::install(&clock);
        head = std::make_unique<MockCameraController>();
        ASSERT_TRUE(TestSupport::run(head->connect()));
    }
    void TearDown() override
    {
        head.reset();
        Clock::install(nullptr);
    }

    // Advances by all ticks in one jump. The expected positions rely on each tick within that jump
    // being run, not just one.
    void ticks(int count) { clock.advance(count * MockCameraController::tickMs); }
    const CameraState &state() const { return head->state(); }
};

} // namespace

TEST_F(MockHead, ConnectFillsWhatTheCapabilitiesAllow)
{
    EXPECT_EQ(state().model, QStringLiteral("Simulated PTZ (demo)"));
    EXPECT_EQ(state().iris, 6);
    EXPECT_EQ(state().shutter, 6);
    EXPECT_EQ(state().color.size(), 7);
    EXPECT_EQ(state().color.value(QStringLiteral("hue")), 7);
    EXPECT_EQ(state().color.value(QStringLiteral("sharpness")), 127);

    // A head without a feature leaves its values unset, and commands for that feature are ignored
    // instead of creating a value.
    CameraCapabilities bare;
    bare.supportsIris = bare.supportsGain = bare.supportsShutter = false;
    bare.supportsWhiteBalance = bare.supportsColorCorrection = false;
    MockCameraController plain(bare);
    ASSERT_TRUE(TestSupport::run(plain.connect()));
    EXPECT_EQ(plain.state().iris, std::nullopt);
    EXPECT_EQ(plain.state().whiteBalance, std::nullopt);
    EXPECT_TRUE(plain.state().color.isEmpty());
    plain.adjustIris(Adjustment::up);
    plain.setColor(ColorParameter::hue, 3);
    EXPECT_EQ(plain.state().iris, std::nullopt);
    EXPECT_TRUE(plain.state().color.isEmpty());
}

TEST_F(MockHead, TickerMovesAndClamps)
{
    head->move(PTZDirection::right, 10, 0);
    ticks(10);
    // Speed 10 moves 3 * 10 = 30 a tick, so 10 ticks give 300. Another 200 would reach 6300, but
    // pan stops at 2448.
    EXPECT_EQ(state().pan, 300);
    EXPECT_EQ(state().focus, 2048) << "a step writes all four values";
    ticks(200);
    EXPECT_EQ(state().pan, 2448);
    head->move(PTZDirection::downLeft, 5, 5);
    ticks(1);
    EXPECT_EQ(state().pan, 2433);
    EXPECT_EQ(state().tilt, -15);

    // Speed 0 still zooms, by 12 a tick.
    head->zoom(ZoomDirection::tele, 0);
    head->stop();
    const int zoomed = *state().zoom;
    ticks(1);
    EXPECT_EQ(state().zoom, zoomed + 12);
    EXPECT_EQ(state().tilt, -15) << "stop halts pan and tilt, not zoom";
    // 400 ticks are far more than needed to reach the wide end, so this checks that zoom stops at
    // 0.
    head->zoom(ZoomDirection::wide, 7);
    ticks(400);
    EXPECT_EQ(state().zoom, 0);
}

TEST_F(MockHead, FocusMovesOnlyInManualMode)
{
    head->focus(FocusDirection::far, 1);
    ticks(3);
    // In the initial mode the focus command causes no step at all, so focus stays unset. In manual
    // mode speed 1 adds 16 a tick to the middle value 2048.
    EXPECT_EQ(state().focus, std::nullopt);
    head->setFocusMode(CameraState::FocusMode::manual);
    head->focus(FocusDirection::far, 1);
    ticks(2);
    EXPECT_EQ(state().focus, 2048 + 32);
}

TEST_F(MockHead, PresetsComeBackAndMotionLeavesThem)
{
    head->move(PTZDirection::up, 1, 10);
    ticks(2);
    head->stop();
    head->storePreset(3);
    head->move(PTZDirection::left, 20, 0);
    ticks(5);
    QSignalSpy updates(head.get(), &CameraController::updated);
    head->recallPreset(3);
    EXPECT_EQ(state().pan, 0);
    // Two ticks at speed 10 made the tilt 2 * 30 = 60 before the preset was stored. Recall jumps
    // there at once, without ticks.
    EXPECT_EQ(state().tilt, 60);
    EXPECT_EQ(state().activePreset, 3);
    // The leftward motion from before the recall is still on, so the next tick moves the head off
    // the preset and clears its number.
    ticks(1);
    EXPECT_EQ(state().activePreset, std::nullopt);
    head->stop();
    head->recallPreset(9);
    EXPECT_EQ(updates.size(), 4) << "recall, tick, stop and the unknown recall each publish";
}

TEST_F(MockHead, ExposureAndColourStayInRange)
{
    for (int i = 0; i < 20; ++i)
        head->adjustIris(Adjustment::up);
    EXPECT_EQ(state().iris, 17);
    for (int i = 0; i < 20; ++i)
        head->adjustShutter(Adjustment::down);
    EXPECT_EQ(state().shutter, 0);
    // Reset gives 8, which isn't the 6 the head starts with after connecting.
    head->adjustIris(Adjustment::reset);
    EXPECT_EQ(state().iris, 8);
    head->adjustGain(Adjustment::up);
    EXPECT_EQ(state().gain, 1);
    head->setColor(ColorParameter::hue, 20);
    head->setColor(ColorParameter::redGain, -5);
    EXPECT_EQ(state().color.value(QStringLiteral("hue")), 14);
    EXPECT_EQ(state().color.value(QStringLiteral("redGain")), 0);
    head->triggerOnePushWhiteBalance();
    EXPECT_EQ(state().whiteBalance, CameraState::WhiteBalance::onePush);
    head->setTally(CameraState::Tally::preview);
    EXPECT_EQ(state().tally, CameraState::Tally::preview);
}

// After a reconnect the head goes on moving without a new command: speed 1 for one tick gives 3.
TEST_F(MockHead, DisconnectStopsTheTickerButKeepsTheMotion)
{
    head->move(PTZDirection::right, 1, 0);
    head->disconnect();
    EXPECT_FALSE(state().isConnected);
    ticks(5);
    EXPECT_EQ(state().pan, 0);
    ASSERT_TRUE(TestSupport::run(head->connect()));
    ticks(1);
    EXPECT_EQ(state().pan, 3);
}
