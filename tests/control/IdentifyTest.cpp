/*
 * Runs a controller's identify against a scripted driver and a hand-moved clock, and judges it by
 * the settings the driver recorded. A start sends the on command and begins a countdown; the off
 * command follows when the countdown ends. Losing the session ends the identify at once and leaves
 * a stop owed, which is paid on the next connection. Reconnecting without a loss keeps the
 * countdown going. The driver pointer moves to a new driver with a new session, so what was sent
 * is counted per session.
 */
#include "ControllerFixture.h"

namespace {

const QString commandKey = QStringLiteral("command");
const QString identifyOn = QStringLiteral("identify:true");
const QString identifyOff = QStringLiteral("identify:false");

class IdentifyTest : public ControllerFixture {
protected:
    // The vendor goes into the record before the rebuild, because the controller decides from it
    // whether the deck can identify.
    void SetUp() override
    {
        ControllerFixture::SetUp();
        record.simulates = RouterVendor::blackmagicHyperDeck;
        rebuild();
    }

    // Reads the current driver alone, so after a second connectWith the list starts empty and
    // holds just what the new session was sent. Settings without the command key are passed over.
    QList<QString> sentCommands() const
    {
        QList<QString> commands;
        for (const QMap<QString, QString> &settings : driver->sentSettings) {
            if (settings.contains(commandKey))
                commands.append(settings.value(commandKey));
        }
        return commands;
    }
};

TEST_F(IdentifyTest, RunsThirtySecondsThenStopsByItself)
{
    connectWith();
    controller->identify(true);
    EXPECT_TRUE(controller->isIdentifying());
    EXPECT_EQ(controller->identifyAskedAt(), Clock::now());
    EXPECT_EQ(sentCommands(), QList<QString>{identifyOn});

    // The end is exact: at identifyMs - 1 the identify still runs, and the next millisecond both
    // ends it and sends the stop.
    clock.advance(RouterController::identifyMs - 1);
    EXPECT_TRUE(controller->isIdentifying());
    clock.advance(1);
    EXPECT_FALSE(controller->isIdentifying());
    EXPECT_EQ(sentCommands(), (QList<QString>{identifyOn, identifyOff}));
}

TEST_F(IdentifyTest, AskingAgainRestartsTheThirtySeconds)
{
    connectWith();
    controller->identify(true);
    clock.advance(20'000);
    controller->identify(true);
    // This is 40,000 ms after the first start but 20,000 after the second. Had the first countdown
    // survived, it would have ended 10,000 ms into this step; the last 10,000 below complete the
    // second one.
    clock.advance(20'000);
    EXPECT_TRUE(controller->isIdentifying());
    clock.advance(10'000);
    EXPECT_FALSE(controller->isIdentifying());
    // The restart sends the on command again, yet one stop serves both starts.
    EXPECT_EQ(sentCommands(), (QList<QString>{identifyOn, identifyOn, identifyOff}));
}

TEST_F(IdentifyTest, AStopOwedAfterADropIsSentOnceWhenTheDeviceIsBack)
{
    connectWith();
    controller->identify(true);
    driver->say(DriverEvent::Disconnected{QStringLiteral("The device stopped responding.")});
    EXPECT_FALSE(controller->isIdentifying());
    // The whole period passes while the device is away, which must neither send the stop nor
    // cancel the debt.
    clock.advance(RouterController::identifyMs);
    EXPECT_EQ(sentCommands(), QList<QString>{identifyOn}) << "nothing can reach the device while it is away";

    driver->say(DriverEvent::Connected{routerState()});
    EXPECT_EQ(sentCommands(), (QList<QString>{identifyOn, identifyOff}));
    // Fresh state within the same session is not a new connection, and the stop already sent must
    // not go out again.
    driver->say(DriverEvent::StateReplaced{routerState()});
    EXPECT_EQ(sentCommands(), (QList<QString>{identifyOn, identifyOff})) << "the debt is settled once";
}

TEST_F(IdentifyTest, AFailedSessionAlsoOwesTheStop)
{
    connectWith();
    controller->identify(true);
    // No Disconnected news is given here: an error on its own has to end the identify and leave
    // the stop owed.
    driver->say(DriverEvent::Error{QStringLiteral("Connection refused.")});
    EXPECT_FALSE(controller->isIdentifying());
    driver->say(DriverEvent::Connected{routerState()});
    EXPECT_EQ(sentCommands(), (QList<QString>{identifyOn, identifyOff}));
}

TEST_F(IdentifyTest, OperatorDisconnectStopsAtOnceAndOwesNothing)
{
    connectWith();
    controller->identify(true);
    // Kept because connectWith below points driver at another object, while the stop has to be
    // looked for on this one.
    ScriptedDriver *first = driver;
    first->answer = ScriptedDriver::Answer::hold; // the unanswered stop keeps the old driver alive
    controller->disconnect();
    EXPECT_FALSE(controller->isIdentifying());
    EXPECT_EQ(first->sentSettings.last(), (QMap<QString, QString>{{commandKey, identifyOff}}));
    // Answering the held stop removes what kept the old driver alive, so first is not to be used
    // after this line.
    first->release(true);

    connectWith();
    EXPECT_TRUE(sentCommands().isEmpty()) << "the new session owes no stop";
}

// A new session does not stop a running identify: its timer keeps its time, and the stop goes to the
// driver of the session that is up when the time runs out.
TEST_F(IdentifyTest, AReconnectLeavesTheIdentifyRunningAndItsStopGoesToTheNewSession)
{
    connectWith();
    controller->identify(true);
    clock.advance(10'000);
    connectWith();
    EXPECT_TRUE(controller->isIdentifying());
    EXPECT_TRUE(sentCommands().isEmpty()) << "the new session owes nothing and starts nothing";

    // 10,000 ms ran in the old session, so this brings the total to 29,999 and the next step to
    // 30,000. A countdown restarted by the reconnect would still be running then.
    clock.advance(RouterController::identifyMs - 10'000 - 1);
    EXPECT_TRUE(controller->isIdentifying());
    clock.advance(1);
    EXPECT_FALSE(controller->isIdentifying());
    EXPECT_EQ(sentCommands(), QList<QString>{identifyOff});
}

TEST_F(IdentifyTest, AStartWithoutASessionIsRefusedAndChangesNothing)
{
    controller->identify(true);
    EXPECT_FALSE(controller->isIdentifying());
    EXPECT_FALSE(controller->identifyAskedAt().has_value());
    EXPECT_EQ(controller->lastError(), QStringLiteral("Not connected to the device."));

    connectWith();
    // Waiting out a full period after connecting shows that the refused start left neither a
    // countdown nor a debt behind.
    clock.advance(RouterController::identifyMs);
    EXPECT_TRUE(sentCommands().isEmpty()) << "no stop is sent for an identify that never started";
}

TEST_F(IdentifyTest, OnlyDecksThatCanBlinkAreAsked)
{
    struct Case {
        std::optional<RouterVendor> simulates;
        bool identifies;
    };
    const Case cases[] = {
        {RouterVendor::blackmagicHyperDeck, true},
        {RouterVendor::ajaKiPro, false},
        {std::nullopt, false},
    };
    for (const Case &test : cases) {
        // The rebuild gives each case a controller made for its own record, so the identify
        // started in the first case cannot make a later one pass or fail.
        record.simulates = test.simulates;
        rebuild();
        connectWith();
        controller->identify(true);
        // The fallback vendor only words the failure message for the case that simulates nothing;
        // the controller still sees no vendor.
        EXPECT_EQ(controller->isIdentifying(), test.identifies)
            << RouterVendors::displayName(record.simulates.value_or(RouterVendor::simulator)).toStdString();
        EXPECT_EQ(sentCommands().isEmpty(), !test.identifies);
    }
}

} // namespace
