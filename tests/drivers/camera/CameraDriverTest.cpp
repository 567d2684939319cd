/*
 * Runs a CameraDriver, and in the last two tests a RouterController around one, against loopback
 * and simulated heads and compares the events it emits with an expected list. Time comes from an
 * installed FakeClock while sockets deliver through the real Qt event loop, so tests alternate
 * `clock.advance` with `QTest::qWaitFor`. The spy records events from before the connect, and a
 * test notes the spy's size before an action so that `events(from)` gives just what followed. The
 * clock has to be installed before a driver or controller exists and outlive it.
 */
#include "AWCameraFixture.h"
#include "SilentListener.h"
#include "VISCAHeadFixture.h"

#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/DriverFactory.h"
#include "drivers/DriverRegistry.h"
#include "drivers/camera/CameraDriver.h"
#include "drivers/camera/CameraKeys.h"
#include "drivers/camera/CameraShadingGate.h"
#include "drivers/camera/MockCameraController.h"
#include "drivers/camera/VISCAController.h"
#include "support/FakeClock.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Keys = QMap<QString, QString>;

using TestSupport::closedPort;

// The expected text has the host without padding, also for heads built by `head()`, whose host is
// padded.
QString refusal(quint16 port)
{
    return QStringLiteral("127.0.0.1:%1 refused the connection — nothing is listening on that port.")
        .arg(port);
}

// Describes one further head of a rig. An empty name is allowed: the roster is then expected to
// show "Camera 3" for number 3.
CameraEndpoint head(int number, const QString &name, quint16 port)
{
    CameraEndpoint endpoint;
    endpoint.number = number;
    endpoint.name = name;
    endpoint.host = QStringLiteral(" 127.0.0.1\t");
    endpoint.port = port;
    return endpoint;
}

// Holds the clock, the driver and the spy for one test. Nothing is built in SetUp but the clock,
// because each test calls `make()` with a row of its own.
struct CameraRigTest : ::testing::Test {
    FakeClock clock;
    std::unique_ptr<CameraDriver> driver;
    std::unique_ptr<QSignalSpy> spy;

    void SetUp() override { Clock::install(&clock); }
    void TearDown() override
    {
        // The spy watches the driver, so it goes first. The clock is uninstalled only once no
        // driver is left that could ask it for the time.
        spy.reset();
        driver.reset();
        Clock::install(nullptr);
    }

    // The row itself is head 1, with the rig's name, host and port; `further` holds the other
    // heads, which bring their own numbers.
    static RouterConnection rig(RouterVendor vendor, quint16 ownPort, QList<CameraEndpoint> further = {})
    {
        RouterConnection row;
        row.name = QStringLiteral("Rig");
        row.vendor = vendor;
        row.host = QStringLiteral("127.0.0.1");
        row.port = ownPort;
        row.cameras = std::move(further);
        return row;
    }

    // Attaches the spy before the test connects, so index 0 is the "Connecting…" status and later
    // indexes can be counted from there.
    void make(const RouterConnection &row)
    {
        driver = std::make_unique<CameraDriver>(row);
        spy = std::make_unique<QSignalSpy>(driver.get(), &RouterDriver::event);
    }

    // Copies the recorded events from index `from` to the end. With `from` equal to the spy's size
    // the list is empty, which is how tests express that nothing happened.
    QList<RouterDriverEvent> events(qsizetype from = 0) const
    {
        QList<RouterDriverEvent> all;
        for (qsizetype i = from; i < spy->size(); ++i)
            all.append(spy->at(i).at(0).value<RouterDriverEvent>());
        return all;
    }

    // Connects a rig whose head 1 answers and head 2 stays silent until its 12 s watchdog.
    void connectWithSilentHead2()
    {
        // The result isn't run to its end here: head 2's attempt ends only with the clock jump
        // below, so waiting for the whole connect first would stall.
        driver->connect();
        auto *first = qobject_cast<VISCAController *>(driver->controller(1));
        // Head 1 must be connected before the jump, or the 12 seconds could run out for it as
        // well. A failed ASSERT leaves only this helper, not the calling test.
        ASSERT_TRUE(QTest::qWaitFor([&] { return first->state().isConnected; }, 5000));
        clock.advance(12000);
    }

    // Waits up to 5 real seconds while the event loop runs. It accepts more events than `count`,
    // so callers that need an exact list compare it afterwards.
    bool eventsReach(qsizetype count)
    {
        return QTest::qWaitFor([&] { return spy->size() >= count; }, 5000);
    }

    // Sends one setting and runs the call to its end. An empty string means success, otherwise it
    // is the error's text, so both outcomes can be checked with one EXPECT_EQ.
    QString setting(const QString &key, const QString &value)
    {
        const auto result = TestSupport::run(driver->setConfiguration({{key, value}}));
        return result ? QString() : result.error().text();
    }
};

RouterDriverEvent status(const QString &text)
{
    return DriverEvent::Status{text};
}

// Maps compare by content, so the order of the pairs doesn't matter. `keys({})` is a real
// expectation too: an event that was emitted but carries no changes.
RouterDriverEvent keys(const Keys &changes)
{
    return DriverEvent::ConfigurationChanged{changes};
}

} // namespace

// With a single head nothing is left to work with, so its failure ends in an Error and the text
// gives no camera number. In a rig where another head answers, the same refusal is only a Status.
TEST_F(CameraRigTest, ASingleRefusingHeadIsAnError)
{
    const quint16 port = closedPort();
    make(rig(RouterVendor::viscaCamera, port));
    TestSupport::run(driver->connect());
    EXPECT_EQ(events(),
              (QList<RouterDriverEvent>{status("Connecting to the camera…"),
                                        DriverEvent::Error{"Couldn't reach the camera. " + refusal(port)}}));
}

// One answering head is enough for the rig to connect, and the selection goes to that head, 2,
// instead of staying on head 1.
TEST_F(CameraRigTest, OnlyTheMiddleOfThreeHeadsAnswers)
{
    VISCAHeadFixture middle;
    const quint16 first = closedPort();
    const quint16 third = closedPort();
    make(rig(RouterVendor::viscaCamera, first,
             {head(2, QStringLiteral("Middle"), middle.tcpPort()), head(3, QString(), third)}));
    TestSupport::run(driver->connect());
    // The fifth event relays what the middle head reported while connecting.
    ASSERT_EQ(spy->size(), 5);
    const QList<RouterDriverEvent> seen = events();
    EXPECT_EQ(seen.at(0), status("Connecting to 3 cameras…"));
    const auto *connected = std::get_if<DriverEvent::Connected>(&seen.at(1));
    ASSERT_TRUE(connected);
    // The device name is that of the row, not "Middle", although head 2 is the selected one.
    EXPECT_EQ(connected->state.deviceName, QStringLiteral("Rig"));
    EXPECT_EQ(connected->state.model, QStringLiteral("VISCA (TCP)"));
    EXPECT_EQ(connected->state.levels.size(), 1);
    // Both missing heads are listed by number, but the reason is quoted for the first of them
    // only.
    EXPECT_EQ(seen.at(2), status("Couldn't reach cameras 1, 3. Camera 1: " + refusal(first)));
    // Each roster entry is number|name, joined by semicolons. Head 1 takes the row's name, the
    // unnamed head 3 becomes "Camera 3", and `camera.online` lists just the head that answered.
    EXPECT_EQ(seen.at(3),
              keys({{"camera.selected", "2"},
                    {"camera.roster", "1|Rig;2|Middle;3|Camera 3"},
                    {"camera.online", "2"}}));
    EXPECT_TRUE(std::holds_alternative<DriverEvent::ConfigurationChanged>(seen.at(4)));
    EXPECT_EQ(driver->selected(), 2);

    // The selected head's readings reach the settings as its controller reports them.
    const auto focusModeShown = [this] {
        const RouterDriverEvent last = spy->last().at(0).value<RouterDriverEvent>();
        const auto *changed = std::get_if<DriverEvent::ConfigurationChanged>(&last);
        return changed && changed->changes.value("camera.focusMode") == "auto";
    };
    // The predicate runs again and again, so fake time moves in 40 ms steps with the event loop
    // running in between. One large jump would leave the head's replies no chance to arrive before
    // the timers that wait for them.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            clock.advance(40);
            return focusModeShown();
        },
        5000));
}

// Selecting a missing head is allowed: it becomes the selected one and is dialled again at once.
TEST_F(CameraRigTest, SelectingAnUnansweredHeadClearsRelaysAndRedialsOnce)
{
    VISCAHeadFixture answering;
    SilentListener silent;
    make(rig(RouterVendor::viscaCamera, answering.tcpPort(),
             {head(2, QStringLiteral("Wide"), silent.port())}));
    connectWithSilentHead2();
    ASSERT_TRUE(eventsReach(4));
    EXPECT_EQ(events().at(2),
              status(QStringLiteral("Couldn't reach camera 2. No answer from 127.0.0.1:%1 in 12 seconds.")
                         .arg(silent.port())));

    const qsizetype from = spy->size();
    // The plus sign is deliberate input: "+2" has to be read as the number 2.
    EXPECT_EQ(setting("camera.select", "+2"), QString());
    // The order matters. Head 1's readings are blanked first, then the new selection is announced,
    // then head 2's own readings follow, which are empty as it never answered. Without the
    // blanking, head 1's values would stay on show under head 2.
    EXPECT_EQ(events(from),
              (QList<RouterDriverEvent>{keys(CameraKeys::cleared()),
                                        keys({{"camera.selected", "2"}, {"camera.roster", "1|Rig;2|Wide"}}),
                                        keys({}), status("Trying camera 2 again…")}));
    // The clock stands still here, so the redial from the first selection is still pending when
    // head 2 is selected again, and that must not start a second one.
    const qsizetype redialling = spy->size();
    EXPECT_EQ(setting("camera.select", "1"), QString());
    EXPECT_EQ(setting("camera.select", "2"), QString());
    for (const RouterDriverEvent &event : events(redialling))
        EXPECT_NE(event, status("Trying camera 2 again…")) << "one redial at a time";

    const qsizetype waiting = spy->size();
    // The redial began at the current fake time, so 12 more seconds bring it exactly to its own
    // time limit. Two events follow: the roster with head 1 online, then the reason.
    clock.advance(12000);
    ASSERT_TRUE(eventsReach(waiting + 2));
    EXPECT_EQ(events(waiting),
              (QList<RouterDriverEvent>{
                  keys({{"camera.selected", "2"}, {"camera.roster", "1|Rig;2|Wide"}, {"camera.online", "1"}}),
                  status(QStringLiteral("Couldn't reach camera 2. No answer from 127.0.0.1:%1 "
                                        "in 12 seconds.")
                             .arg(silent.port()))}));
}

// Two selections overlap, and the earlier one finishes last. The heads' bodies differ, d11 and
// d10, so a relayed late answer would be a visible change.
TEST_F(CameraRigTest, AStatusAnsweredAfterTheOperatorMovedOnShowsNothing)
{
    // Head 2 answers its status only after the operator has gone back to head 1: its focus mode
    // must not land on head 1's readings.
    AWCameraFixture first;
    AWCameraFixture second;
    second.body = "d10";
    make(rig(RouterVendor::panasonicCamera, first.port(), {head(2, QStringLiteral("Wide"), second.port())}));
    TestSupport::run(driver->connect());
    ASSERT_EQ(driver->selected(), 1);

    // Set only after the connect, which would otherwise wait for an answer that needs `release()`.
    second.held = true;
    DriverResult toSecond = driver->setConfiguration({{"camera.select", "2"}});
    // The first target dates from the connect, the second is the status request of this selection.
    // Waiting for it makes sure the request is held before the operator moves back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.targets.size() == 2; }, 5000));
    EXPECT_EQ(setting("camera.select", "1"), QString());
    const qsizetype from = spy->size();
    second.release();
    // The overtaken selection still ends as a success; it just emits nothing and leaves head 1
    // selected.
    EXPECT_TRUE(TestSupport::run(std::move(toSecond)));
    EXPECT_EQ(events(from), QList<RouterDriverEvent>{});
    EXPECT_EQ(driver->selected(), 1);
}

// An AW head that did not answer may also be slow to answer its status request: the redial
// starts at the selection, not once that request has had its answer.
TEST_F(CameraRigTest, SelectingAnUnansweredHeadRedialsWithoutWaitingForItsStatus)
{
    AWCameraFixture first;
    AWCameraFixture second;
    // The head answers over HTTP, but with a body that isn't accepted as a camera's, so it counts
    // as one that didn't answer.
    second.body = "not a camera";
    make(rig(RouterVendor::panasonicCamera, first.port(), {head(2, QStringLiteral("Wide"), second.port())}));
    TestSupport::run(driver->connect());
    ASSERT_EQ(driver->selected(), 1);

    // From here the head would answer properly, but late. The redial status has to appear while
    // its answers are still held, so it can't depend on them.
    second.body = "d11";
    second.held = true;
    const qsizetype from = spy->size();
    DriverResult toSecond = driver->setConfiguration({{"camera.select", "2"}});
    const auto redialled = [&] { return events(from).contains(status("Trying camera 2 again…")); };
    EXPECT_TRUE(QTest::qWaitFor(redialled, 5000));
    second.release();
    EXPECT_TRUE(TestSupport::run(std::move(toSecond)));
    // The first `release()` answers just the requests collected by then. One from the redial may
    // have been held since, so holding is switched off and the rest are answered.
    second.held = false;
    second.release();
}

// Uses simulated heads, which need no port, hence the zeros. `simulates` chooses which vendor's
// behaviour they take on.
TEST_F(CameraRigTest, CommandsAndTheirErrors)
{
    RouterConnection row = rig(RouterVendor::simulator, 0, {head(2, QString(), 0)});
    row.simulates = RouterVendor::viscaCamera;
    make(row);
    TestSupport::run(driver->connect());
    EXPECT_EQ(setting("camera.setWhiteBalance", "sepia"),
              "Protocol error: Unknown white balance mode \"sepia\".");
    EXPECT_EQ(setting("camera.select", "9"), "Protocol error: This rig has no camera 9.");
    // Text that isn't a number, an empty value and the head already selected are accepted without
    // effect. Only a number the rig doesn't have, such as 9 above, is an error.
    for (const char *ignored : {"abc", "", "1"})
        EXPECT_EQ(setting("camera.select", ignored), QString()) << ignored;
    EXPECT_EQ(driver->selected(), 1);

    // When a selection and a command come in one call, the command goes to the head selected
    // before, 1, and the selection is dropped without an error, although `camera.select` sorts
    // first in the map.
    const auto both = TestSupport::run(
        driver->setConfiguration({{"camera.setWhiteBalance", "outdoor"}, {"camera.select", "2"}}));
    EXPECT_TRUE(both);
    EXPECT_EQ(driver->selected(), 1);
    EXPECT_EQ(static_cast<MockCameraController *>(driver->controller())->state().whiteBalance,
              CameraState::WhiteBalance::outdoor);
    EXPECT_TRUE(driver->selectedHeadSetsWhiteBalance());
    EXPECT_EQ(driver->simulatedHeads(), (QList<int>{1, 2}));

    EXPECT_EQ(TestSupport::run(driver->take(1, 1, 0)).error().text(),
              "Routing isn't supported by this device.");
}

TEST_F(CameraRigTest, ASimulatedHeadShowsWhatItReportedWhileConnecting)
{
    // A simulated head reports its whole state as it connects, before the rig's relay listens.
    RouterConnection row = rig(RouterVendor::simulator, 0, {});
    row.simulates = RouterVendor::viscaCamera;
    make(row);
    TestSupport::run(driver->connect());
    Keys reported;
    for (const RouterDriverEvent &event : events()) {
        // Inserting a map overwrites keys already there, so `reported` ends up with the latest
        // value of each key, as a listener that applies the events in turn would see it.
        if (const auto *changed = std::get_if<DriverEvent::ConfigurationChanged>(&event))
            reported.insert(changed->changes);
    }
    EXPECT_EQ(reported.value("camera.pan"), "0");
    EXPECT_EQ(reported.value("camera.color.redGain"), "127");
    EXPECT_EQ(reported.value("camera.color.hue"), "7");
    EXPECT_EQ(reported.value("camera.whiteBalance"), "auto");
}

// Two changes are made but one event is expected: the hue belongs to head 2, which isn't selected,
// and the tally to head 1, which is.
TEST_F(CameraRigTest, OnlyTheSelectedSimulatedHeadIsRelayed)
{
    RouterConnection row = rig(RouterVendor::simulator, 0, {head(2, QString(), 0)});
    row.simulates = RouterVendor::viscaCamera;
    make(row);
    TestSupport::run(driver->connect());
    const qsizetype from = spy->size();
    driver->controller(2)->setColor(ColorParameter::hue, 3);
    driver->setSimulatedTally(1, CameraState::Tally::program);
    ASSERT_EQ(spy->size(), from + 1);
    EXPECT_EQ(std::get<DriverEvent::ConfigurationChanged>(events().last()).changes.value("camera.tally"),
              "program");

    TestSupport::run(driver->disconnect());
    const qsizetype after = spy->size();
    driver->setSimulatedTally(1, CameraState::Tally::off);
    // Lets a second of timers run, so a ticker that outlived the disconnect would show up as an
    // extra event.
    clock.advance(1000);
    EXPECT_EQ(spy->size(), after);
}

// The selection starts a redial that would report its failure after 12 seconds. The disconnect has
// to end that attempt too, and the short real wait gives late socket events time to show.
TEST_F(CameraRigTest, NothingFollowsADisconnect)
{
    VISCAHeadFixture answering;
    SilentListener silent;
    make(rig(RouterVendor::viscaCamera, answering.tcpPort(), {head(2, QString(), silent.port())}));
    connectWithSilentHead2();
    ASSERT_TRUE(eventsReach(4));
    setting("camera.select", "2");
    TestSupport::run(driver->disconnect());
    const qsizetype after = spy->size();
    clock.advance(12000);
    QTest::qWait(20);
    EXPECT_EQ(spy->size(), after);
}

// In a rig of two, losing one head doesn't end the session: the roster shrinks, a reason is shown,
// and the head is dialled again by itself.
TEST_F(CameraRigTest, AHeadThatDropsIsShownMissingRefusesCommandsAndIsDialledAgainOnTheBackOff)
{
    VISCAHeadFixture first;
    VISCAHeadFixture second;
    make(
        rig(RouterVendor::viscaCamera, first.tcpPort(), {head(2, QStringLiteral("Wide"), second.tcpPort())}));
    const auto roster = [](const char *online) {
        return keys({{"camera.selected", "1"}, {"camera.roster", "1|Rig;2|Wide"}, {"camera.online", online}});
    };
    // What the rig says about its heads, without the selected head's relayed readings.
    const auto news = [&](qsizetype from) {
        QList<RouterDriverEvent> kept;
        for (const RouterDriverEvent &event : events(from)) {
            const auto *changed = std::get_if<DriverEvent::ConfigurationChanged>(&event);
            if (!changed || changed->changes.contains("camera.online"))
                kept.append(event);
        }
        return kept;
    };
    // Looks through the filtered list, so relayed readings that arrive in between don't disturb
    // the match.
    const auto reported = [&](qsizetype from, const RouterDriverEvent &expected) {
        return QTest::qWaitFor([&] { return news(from).contains(expected); }, 5000);
    };
    driver->connect();
    ASSERT_TRUE(reported(0, roster("1,2")));

    qsizetype from = spy->size();
    second.drop();
    ASSERT_TRUE(reported(from, status(QStringLiteral("Couldn't reach camera 2."))));
    // The roster without head 2 has to come before the status that explains it.
    EXPECT_EQ(news(from), (QList<RouterDriverEvent>{roster("1"), status("Couldn't reach camera 2.")}));

    from = spy->size();
    // The command goes straight to head 2's controller, while head 1 is selected. The refusal is
    // still reported by the rig.
    driver->controller(2)->move(PTZDirection::up, 5, 5);
    EXPECT_EQ(news(from),
              (QList<RouterDriverEvent>{
                  DriverEvent::CommandRefused{"Camera 2 isn't connected, so the command wasn't sent."}}));

    from = spy->size();
    // Checks the 2 second back-off at its edge: nothing at 1999 ms, a dial at 2000 ms. The real 20
    // ms wait gives a connection made too early time to reach the fixture and be counted.
    clock.advance(1999);
    QTest::qWait(20);
    EXPECT_EQ(second.accepted, 1) << "no redial before the back-off";
    EXPECT_EQ(news(from), QList<RouterDriverEvent>{});
    clock.advance(1);
    // An empty status text takes back the "Couldn't reach" message once the head has returned.
    ASSERT_TRUE(reported(from, status(QString())));
    EXPECT_EQ(second.accepted, 2);
    EXPECT_EQ(news(from), (QList<RouterDriverEvent>{roster("1,2"), status(QString())}));

    // Marks where the messages of the new connection's commands begin, so that earlier traffic
    // can't satisfy the search below.
    const qsizetype heard = second.received.size();
    driver->controller(2)->move(PTZDirection::up, 5, 5);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            clock.advance(50);
            const QList<QByteArray> all = second.messages();
            return std::any_of(all.begin() + heard, all.end(), [](const QByteArray &message) {
                // Skips the first byte, which carries the VISCA address, and compares the next
                // three, 01 06 01, the pan and tilt drive command.
                return message.mid(1, 3) == TestSupport::hex("010601");
            });
        },
        5000));
}

TEST_F(CameraRigTest, AHeadThatWasOffAtConnectIsPickedUpOnTheBackOffOnceItListens)
{
    VISCAHeadFixture first;
    // Nothing listens there until the late head takes it.
    const quint16 port = TestSupport::candidatePort();
    make(rig(RouterVendor::viscaCamera, first.tcpPort(), {head(2, QStringLiteral("Wide"), port)}));
    const RouterDriverEvent missing = status("Couldn't reach camera 2. " + refusal(port));
    driver->connect();
    ASSERT_TRUE(QTest::qWaitFor([&] { return events().contains(missing); }, 5000));

    // Takes the port only after the refusal has been reported, so the first dial is sure to have
    // failed. The next one is due 2 seconds later and must be the only one this head sees.
    VISCAHeadFixture late(port);
    const qsizetype from = spy->size();
    clock.advance(2000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return events(from).contains(status(QString())); }, 5000));
    EXPECT_TRUE(events(from).contains(
        keys({{"camera.selected", "1"}, {"camera.roster", "1|Rig;2|Wide"}, {"camera.online", "1,2"}})));
    EXPECT_EQ(late.accepted, 1);
}

// With a single head the loss ends the whole session, unlike in a rig where another head stays
// connected. Dialling again is then up to the controller.
TEST(CameraRigThroughTheController, ASingleHeadThatDropsEndsTheSessionAndTheRegistryRedialsIt)
{
    FakeClock clock;
    Clock::install(&clock);
    // The controller is given only a row, so the drivers must be registered before it can build
    // one for the row's vendor.
    DriverRegistry::registerAll();
    VISCAHeadFixture camera;
    RouterConnection row;
    row.name = QStringLiteral("Rig");
    row.vendor = RouterVendor::viscaCamera;
    row.host = QStringLiteral("127.0.0.1");
    row.port = camera.tcpPort();
    {
        RouterController controller(row, nullptr, nullptr, nullptr);
        // Moves the clock at every poll. Waiting for `camera.online` as well makes sure the roster
        // has reached the controller's settings, not just the connected state.
        const auto online = [&] {
            clock.advance(50);
            return controller.isConnected() && controller.deviceConfig().raw.contains("camera.online");
        };
        controller.connect();
        ASSERT_TRUE(QTest::qWaitFor(online, 5000));
        camera.drop();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.isConnected(); }, 5000));
        EXPECT_EQ(controller.statusMessage(), QStringLiteral("Lost the connection to the camera."));
        controller.redialIfDue(Clock::now());
        EXPECT_TRUE(QTest::qWaitFor(online, 5000));
        // One connection from the first connect and one from the redial; a third would mean the
        // head was dialled twice.
        EXPECT_EQ(camera.accepted, 2);
    }
    Clock::install(nullptr);
}

// The gate judges the selected head only: it is open while head 1 is selected, even though head 3
// is missing, and closes with a reason once head 3 is selected. The numbers 1 and 3 also show that
// a rig may have gaps.
TEST(CameraRigThroughTheController, ShadingGateFollowsTheSelectedHead)
{
    FakeClock clock;
    Clock::install(&clock);
    DriverRegistry::registerAll();
    VISCAHeadFixture answering;
    RouterConnection row;
    row.name = QStringLiteral("Rig");
    row.vendor = RouterVendor::viscaCamera;
    row.host = QStringLiteral("127.0.0.1");
    row.port = answering.tcpPort();
    row.cameras = {head(3, QString(), closedPort())};
    {
        // The inner block destroys the controller before the clock is uninstalled.
        RouterController controller(row, nullptr, nullptr, nullptr);
        EXPECT_EQ(CameraShadingGate::unavailable(controller), QStringLiteral("Not connected."));
        controller.connect();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                clock.advance(50);
                return controller.isConnected() && controller.deviceConfig().raw.contains("camera.online");
            },
            5000));
        EXPECT_EQ(CameraShadingGate::unavailable(controller), std::nullopt);
        ASSERT_TRUE(qobject_cast<CameraDriver *>(controller.driver()));
        controller.setDeviceSetting(QStringLiteral("camera.select"), QStringLiteral("3"));
        // Setting a device value returns no result to wait for, so the test polls until the new
        // selection shows in the settings before it asks the gate.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                clock.advance(50);
                return controller.deviceConfig().raw.value("camera.selected") == "3";
            },
            5000));
        EXPECT_EQ(CameraShadingGate::unavailable(controller), QStringLiteral("Camera 3 didn't answer."));
    }
    Clock::install(nullptr);
}
