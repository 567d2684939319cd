// The Ki Pro driver against a unit's HTTP interface on loopback; polls and time-outs on fake
// time.
#include "KiProFixture.h"

#include "core/Clock.h"
#include "core/HttpAnswer.h"
#include "core/HttpBounds.h"
#include "drivers/deck/AJAConfigClient.h"
#include "drivers/deck/KiProDriver.h"
#include "drivers/router/RouterTestSupport.h"
#include "drivers/runtime/NotKept.h"
#include "support/FakeClock.h"
#include "support/HostileHttpPeer.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs a real driver against the unit on a loopback socket, with two kinds of time: answers travel
// in real time, while polls and time-outs move when a test advances the fake clock. What the
// driver tells is read back from the signal spy, and what reached the unit from `commands` and the
// unit's own request list.
struct KiProDriverTest : ::testing::Test {
    FakeClock clock;
    KiProFixture unit;
    std::unique_ptr<KiProDriver> driver;
    std::unique_ptr<QSignalSpy> spy;
    QStringList commands;

    void SetUp() override
    {
        Clock::install(&clock);
        unit.onCommand = [this](const QString &value) { commands << value; };
    }
    void TearDown() override
    {
        // The driver goes first, while the fake clock is still installed and the unit still
        // listens, so its end doesn't meet another clock than its life did.
        driver.reset();
        Clock::install(nullptr);
    }

    // Replaces the driver and the spy together, so each call starts with an empty event list and
    // firstError() tells of the latest driver alone. `commands` and the unit's request list aren't
    // cleared and keep adding up over a test. An empty host gives a record without an address.
    void make(const QString &host = QStringLiteral("127.0.0.1"))
    {
        RouterConnection record =
            RouterTestSupport::loopbackRecord("Saved Ki Pro", RouterVendor::ajaKiPro, unit.port());
        record.host = host;
        driver = std::make_unique<KiProDriver>(record);
        spy = std::make_unique<QSignalSpy>(driver.get(), &RouterDriver::event);
    }

    // Connects and waits until the connect sequence has ended with `connected` or an error.
    void connectUnit()
    {
        make();
        TestSupport::run(driver->connect());
    }

    // An empty string means no error event so far, which lets tests compare with QString() to
    // assert that the session is alive.
    QString firstError() const
    {
        const auto errors = TestSupport::eventsOf<DriverEvent::Error>(*spy);
        return errors.empty() ? QString() : errors.front().text;
    }
    // The published value of a key, merged over every change event so far.
    QString shown(const QString &key) const
    {
        // Looks at changed values and not at keys that went, so a key taken away still gives its
        // last value here. A test about keys going away needs held() instead.
        QString value;
        for (const auto &change : TestSupport::eventsOf<DriverEvent::ConfigurationChanged>(*spy)) {
            if (change.changes.contains(key))
                value = change.changes.value(key);
        }
        return value;
    }
    // The key as the controller holds it after every change event so far: none once it went.
    std::optional<QString> held(const QString &key) const
    {
        std::optional<QString> value;
        for (const auto &change : TestSupport::eventsOf<DriverEvent::ConfigurationChanged>(*spy)) {
            // Removal comes before the new value, so a key named in both lists of one event ends
            // up held with its new value.
            if (change.gone.contains(key))
                value.reset();
            if (change.changes.contains(key))
                value = change.changes.value(key);
        }
        return value;
    }
    // Runs one verb to its end and gives the error's text, or an empty string when the driver
    // accepted it. The verb goes under the "command" key, so a refusal of another key needs
    // setConfiguration() directly.
    QString refusalOf(const QString &verb)
    {
        const auto result = TestSupport::run(driver->setConfiguration({{"command", verb}}));
        return result ? QString() : result.error().text();
    }
    // True once the poll loop waits on fake time for its next pass, or the session has ended.
    // Answers arrive in real time while fake time stands still, so a read cannot time out
    // however slowly the machine runs.
    bool settledAfterPass()
    {
        return QTest::qWaitFor(
            [&] {
                // The exact match works because fake time stands still during this wait: a pause
                // begun now must end at now plus pollPauseMs. The pause that advance() has just
                // used up ends at now, so it can't be taken for the next one. An ended session may
                // begin no further pause, hence the check for an error; the 5000 is real
                // milliseconds.
                return clock.nextDeadline() == clock.monotonicMs() + KiProDriver::pollPauseMs ||
                    !firstError().isEmpty();
            },
            5000);
    }
    // One timed pass: the pause, then its three reads, answered.
    void pass()
    {
        // Counted before time moves, so requests from the connect or an earlier pass don't satisfy
        // the wait. With 7 requests so far, the wait ends at 10.
        const qsizetype before = unit.requests.size();
        clock.advance(KiProDriver::pollPauseMs);
        ASSERT_TRUE(QTest::qWaitFor([&] { return unit.requests.size() >= before + 3; }, 5000));
        ASSERT_TRUE(settledAfterPass());
    }
    // A pass the unit reads but never answers: its first read times out on fake time.
    void silentPass()
    {
        // Stays set after this helper returns, so a test must clear it before it calls pass(),
        // which needs answers.
        unit.silent = true;
        const qsizetype before = unit.requests.size();
        clock.advance(KiProDriver::pollPauseMs);
        // The request has to reach the unit before time moves again. Otherwise the jump by
        // readTimeoutMs could be over before the read had begun its time-out, and the read would
        // then wait on fake time that no longer moves.
        ASSERT_TRUE(QTest::qWaitFor([&] { return unit.requests.size() > before; }, 5000));
        clock.advance(KiProDriver::readTimeoutMs);
        ASSERT_TRUE(settledAfterPass());
    }
};

} // namespace

TEST_F(KiProDriverTest, ConnectsWithItsFamilyNameAndState)
{
    connectUnit();
    // Three events in a fixed order: the first two are checked by type below, and exactly one
    // `Connected` is found among the three, so it must be the last. A listener thus has the
    // configuration before it hears of the connection.
    ASSERT_EQ(spy->size(), 3);
    EXPECT_TRUE(std::holds_alternative<DriverEvent::Status>(spy->at(0).at(0).value<RouterDriverEvent>()));
    EXPECT_TRUE(std::holds_alternative<DriverEvent::ConfigurationChanged>(
        spy->at(1).at(0).value<RouterDriverEvent>()));
    const auto connected = TestSupport::eventsOf<DriverEvent::Connected>(*spy);
    ASSERT_EQ(connected.size(), 1u);
    // The unit sends this name with two spaces on either side, so the match also shows that the
    // driver trims it.
    EXPECT_EQ(connected.front().state.deviceName, "Studio Ki Pro");
    EXPECT_EQ(connected.front().state.model, "AJA Ki Pro GO or GO2");
    EXPECT_EQ(unit.requests.first(), "desc.json");
    EXPECT_EQ(shown("kipro.family"), "Ki Pro GO or GO2");
    EXPECT_EQ(shown("kipro.offered"), "eParamID_TransportState,eParamID_DisplayTimecode,eParamID_MediaState");
    EXPECT_EQ(shown("kipro.state"), "Recording") << "the state's number read through the parameter list";
    EXPECT_EQ(shown("transport.status"), "record");
    EXPECT_EQ(shown("transport.timecode"), "01:00:00:00");
    EXPECT_EQ(shown("kipro.data lan"), "false");

    // One reading changes and the other two stay. The pass must give a single event holding just
    // the two keys drawn from the timecode; publishing unchanged readings again would fail the
    // comparison.
    unit.parameters["eParamID_DisplayTimecode"] = {"01:00:01:00", ""};
    const qsizetype events = spy->size();
    pass();
    ASSERT_EQ(spy->size(), events + 1);
    EXPECT_EQ(spy->last().at(0).value<RouterDriverEvent>(),
              RouterDriverEvent(DriverEvent::ConfigurationChanged{
                  {{"transport.display timecode", "01:00:01:00"}, {"transport.timecode", "01:00:01:00"}}}));
}

TEST_F(KiProDriverTest, ConnectFailuresAreTold)
{
    // An empty host has to fail before any network traffic, so the unit's request list is checked
    // too.
    make(QString());
    TestSupport::run(driver->connect());
    EXPECT_EQ(firstError(), KiProDriver::noAddressText);
    EXPECT_TRUE(unit.requests.isEmpty());

    // A 500 ends the connect at once, unlike the 404 below, which makes the driver try the older
    // path before it gives up.
    unit.listStatus = 500;
    connectUnit();
    EXPECT_EQ(firstError(), "The Ki Pro at 127.0.0.1 didn't answer: HTTP 500");

    unit.listStatus = 404;
    connectUnit();
    EXPECT_TRUE(firstError().startsWith("The Ki Pro at 127.0.0.1 answered 404 for its parameter list."))
        << firstError().toStdString();
    // Both list paths answer 404 here, and the last two targets show the order in which they are
    // tried.
    EXPECT_EQ(unit.requests.mid(unit.requests.size() - 2),
              (QStringList{"desc.json", "descriptors?paramid=*"}));

    // This list is a bare array, while the default one is an object with a "descriptors" key.
    // Getting as far as the complaint about the transport command shows that the driver reads both
    // shapes.
    unit.listStatus = 200;
    unit.descriptors = R"([{"param_id": "eParamID_MediaState"}])";
    connectUnit();
    EXPECT_EQ(firstError(),
              "127.0.0.1 answered, but describes no transport command (eParamID_TransportCommand). Is "
              "this a Ki Pro?");

    // A transport command whose descriptor alone passes the bound of a whole read says so.
    QByteArray values;
    // Adds entries of 37 bytes until the values alone are longer than the limit, so the descriptor
    // around them is longer still. The last entry, added below without a comma, keeps the JSON
    // valid, so the size is what is refused and not the syntax.
    while (values.size() <= KiProConfig::wholeReadLimit)
        values += R"({"value": 1, "text": "Play Command"},)";
    unit.descriptors = R"([{"param_id": "eParamID_MediaState"}, {"param_id": "eParamID_TransportCommand", )"
                       R"("enum_values": [)" +
        values + R"({"value": 4, "text": "Stop Command"}]}])";
    connectUnit();
    EXPECT_EQ(firstError(),
              "127.0.0.1 answered, but its description of the transport command (eParamID_TransportCommand) "
              "runs past 64 KB, more than this app reads of one parameter, so it was not read.");

    unit.descriptors = "not json";
    connectUnit();
    EXPECT_EQ(firstError(),
              "The Ki Pro at 127.0.0.1 didn't answer: an answer that was not a parameter list (desc.json)");

    // A list past its bound is worded as a sentence; another status than 200 stays that status,
    // however long its body.
    unit.descriptors = QByteArray(AJAConfigClient::listLimit + 1, ' ');
    connectUnit();
    EXPECT_EQ(firstError(),
              "The Ki Pro at 127.0.0.1 didn't answer: " +
                  HttpAnswer::bodyTooLargeSentence(AJAConfigClient::listLimit));
    // The body is still the one past the limit; the status must win over the complaint about its
    // size.
    unit.listStatus = 500;
    connectUnit();
    EXPECT_EQ(firstError(), "The Ki Pro at 127.0.0.1 didn't answer: HTTP 500");
    unit.listStatus = 200;

    // A usable list is needed again, now served at the older path while "desc.json" answers 404.
    unit.descriptors = KiProFixture::defaultDescriptors();
    unit.olderListPath = true;
    connectUnit();
    EXPECT_EQ(firstError(), QString()) << "older units serve the list under another path";
    EXPECT_EQ(TestSupport::eventsOf<DriverEvent::Connected>(*spy).size(), 1u);
}

TEST_F(KiProDriverTest, GuardsWhileRecordingAndInDataLAN)
{
    connectUnit();
    // The unit starts in state 2, Recording, so a clip jump is refused while a stop still goes
    // through as 4, the number its list gives for "Stop Command".
    EXPECT_EQ(refusalOf("goto:clip:+1"), "Protocol error: " + KiProDriver::recordingText);
    EXPECT_EQ(refusalOf("stop"), QString());
    EXPECT_EQ(commands, QStringList{"4"});

    // State 3 comes with its own name, "Playing Forward", where the list says "Forward"; the
    // driver must still publish "play". Media state 1 switches the other guard on in the same
    // reading.
    unit.parameters["eParamID_TransportState"] = {"3", "Playing Forward"};
    unit.parameters["eParamID_MediaState"] = {"1", ""};
    // Fake time stands still here, so the new readings can come only from this refresh and not
    // from a timed pass.
    EXPECT_EQ(refusalOf("refresh"), QString());
    EXPECT_EQ(shown("transport.status"), "play");
    EXPECT_EQ(shown("kipro.data lan"), "true");
    EXPECT_EQ(refusalOf("play"), "Protocol error: " + KiProDriver::dataLANText);
    EXPECT_EQ(refusalOf("stop"), QString());
    // Two stops and nothing else: neither of the refused verbs was sent to the unit.
    EXPECT_EQ(commands, (QStringList{"4", "4"}));
}

TEST_F(KiProDriverTest, CommandsAndWhatIsRefused)
{
    // State 1 is Idle, which keeps the guard for recording out of the way, so each refusal below
    // is about the command itself.
    unit.parameters["eParamID_TransportState"] = {"1", ""};
    connectUnit();
    // A negative shuttle speed becomes 6, "Fast Reverse" in the unit's list; the 50 isn't sent.
    EXPECT_EQ(refusalOf("shuttle:-50"), QString());
    EXPECT_EQ(commands, QStringList{"6"});
    const struct {
        const char *key;
        const char *value;
        QString sentence;
    } refusals[] = {
        {"command", "shuttle:0", "That command on a Ki Pro isn't supported by this device."},
        {"command", "record:name:Take 1",
         "Naming a clip from this app on a Ki Pro isn't supported by this device."},
        {"command", "goto:clip:3", "Jumping to a clip by name on a Ki Pro isn't supported by this device."},
        {"config.record prefix", "A",
         "Changing a Ki Pro's settings from this app isn't supported by this device."},
    };
    for (const auto &row : refusals) {
        const auto result = TestSupport::run(driver->setConfiguration({{row.key, row.value}}));
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().text(), row.sentence);
    }
    // The fixture answers a failed write without calling onCommand, so `commands` keeps its one
    // entry although the request went out.
    unit.setStatus = 500;
    EXPECT_EQ(refusalOf("play"), "HTTP 500");
    EXPECT_EQ(commands, QStringList{"6"});

    unit.setStatus = 200;
    // A change of one letter's case is enough for the driver to refuse the command, so the text in
    // the unit's list must match exactly. The driver has to connect again because the list is read
    // during the connect.
    unit.descriptors.replace("Next Clip", "Next clip");
    connectUnit();
    EXPECT_EQ(refusalOf("goto:clip:+1"),
              "“Next Clip” on this Ki Pro (its own list of commands does not match AJA's "
              "documents, so nothing was sent) isn't supported by this device.");
}

TEST_F(KiProDriverTest, ThreeUnansweredPassesInARowEndTheSession)
{
    unit.parameters["eParamID_TransportState"] = {"1", ""};
    connectUnit();
    silentPass();
    silentPass();
    // Two passes have failed by now. The answered pass must bring the count back to zero: without
    // that, the next silent pass would be the third and end the session too early.
    unit.silent = false;
    pass();
    silentPass();
    silentPass();
    // Four silent passes in all, but no more than two in a row. The next one makes three and ends
    // the session.
    EXPECT_EQ(firstError(), QString()) << "the count starts over after an answer";
    silentPass();
    EXPECT_EQ(firstError(), "The Ki Pro at 127.0.0.1 stopped answering.");
}

TEST_F(KiProDriverTest, APassOverlappingACommandPublishesNothing)
{
    unit.parameters["eParamID_TransportState"] = {"1", ""};
    connectUnit();
    // Holding stops the pass in the middle: its first read has reached the unit, and the driver
    // can't go on to the second without an answer.
    unit.holding = true;
    const qsizetype before = unit.requests.size();
    clock.advance(KiProDriver::pollPauseMs);
    ASSERT_TRUE(RouterTestSupport::waitForSize(
        &unit, &KiProFixture::requested, [&] { return unit.requests.size(); }, before + 1));
    // The held answer was built when its request arrived, so it still says state 1. The values set
    // here reach only reads that arrive later.
    unit.parameters["eParamID_TransportState"] = {"3", "Forward"};
    unit.parameters["eParamID_DisplayTimecode"] = {"02:00:00:00", ""};
    // The task starts running at this call and is awaited further down, so the command overlaps
    // the pass that is still waiting for its answer.
    auto command = driver->setConfiguration({{"command", "play"}});
    // Taken before the held answer is let go, so an event published by the interrupted pass would
    // make the count too high.
    const qsizetype events = spy->size();
    unit.release(); // the pass's first read still carries the old state
    ASSERT_TRUE(TestSupport::run(std::move(command)));
    EXPECT_EQ(commands, QStringList{"1"});
    const auto changes = TestSupport::eventsOf<DriverEvent::ConfigurationChanged>(*spy);
    ASSERT_EQ(spy->size(), events + 1) << "only the command's own pass publishes";
    EXPECT_EQ(changes.back().changes.value("transport.status"), "play");
    EXPECT_EQ(changes.back().changes.value("transport.timecode"), "02:00:00:00");
}

// An answer past the bound of one parameter's answer takes the older reading away, with every
// key drawn from it, and says so, while the other readings of the pass stay. The same reading
// answered within the bound is shown again.
TEST_F(KiProDriverTest, AnAnswerPastItsBoundTakesTheOlderReadingAway)
{
    connectUnit();
    // The reading must have been held first, or its absence later would prove nothing.
    ASSERT_EQ(held("transport.timecode"), "01:00:00:00");
    // The value alone is as long as the limit, so the JSON around it takes the whole answer past
    // it.
    unit.parameters["eParamID_DisplayTimecode"] = {QString(AJAConfigClient::answerLimit, u'1'), ""};
    pass();
    // The second pass meets the same oversized answer again. It is there for the count below,
    // which allows one event with removed keys and not one for each pass.
    pass();
    EXPECT_EQ(held("transport.display timecode"), std::nullopt);
    EXPECT_EQ(held("transport.timecode"), std::nullopt);
    EXPECT_EQ(held("transport.status"), "record") << "the other readings stay";
    const auto told = TestSupport::eventsOf<DriverEvent::Status>(*spy);
    ASSERT_FALSE(told.empty());
    // The sentence names the reading that was too long, and not "transport.timecode", which is
    // drawn from it and goes with it.
    EXPECT_EQ(
        told.back().text,
        NotKept::sentence("Saved Ki Pro", {"transport.display timecode"}, AJAConfigClient::answerLimit));
    EXPECT_EQ(firstError(), QString());
    const auto gone = TestSupport::eventsOf<DriverEvent::ConfigurationChanged>(*spy);
    EXPECT_EQ(std::ranges::count_if(gone, [](const auto &change) { return !change.gone.isEmpty(); }), 1)
        << "what is gone is said gone once";

    unit.parameters["eParamID_DisplayTimecode"] = {"01:00:02:00", ""};
    pass();
    EXPECT_EQ(held("transport.timecode"), "01:00:02:00");
}

// A unit that never ends its answer, in its headers or its body, ends the connect at the bound
// with the driver's sentence, on fake time that stands still, and has no more of it read.
TEST_F(KiProDriverTest, AnEndlessAnswerEndsTheConnectAtItsBound)
{
    const struct {
        HostileHttpPeer::Kind kind;
        QString error;
    } rows[] = {
        {HostileHttpPeer::Kind::endlessChunkedBody,
         "The Ki Pro at 127.0.0.1 didn't answer: " +
             HttpAnswer::bodyTooLargeSentence(AJAConfigClient::listLimit)},
        {HostileHttpPeer::Kind::endlessHeaders,
         "The Ki Pro at 127.0.0.1 didn't answer: The answer's headers ran past 64 KB or 100 lines, more "
         "than this app reads of them, so it was dropped."},
    };
    for (const auto &row : rows) {
        HostileHttpPeer peer(row.kind);
        // Built here and not through make(), which would connect to the fixture's port and not to
        // this peer's.
        driver = std::make_unique<KiProDriver>(
            RouterTestSupport::loopbackRecord("Saved Ki Pro", RouterVendor::ajaKiPro, peer.port()));
        spy = std::make_unique<QSignalSpy>(driver.get(), &RouterDriver::event);
        std::optional<bool> ended;
        // The driver and the flag are parameters and not captures, because a coroutine keeps its
        // parameters in its own frame, while captures stay in the lambda object. Setting the flag
        // after the await tells the loop below that connect() has returned.
        const auto connecting = [](KiProDriver &unit, std::optional<bool> *done) -> QCoro::Task<> {
            co_await unit.connect();
            *done = true;
        };
        connecting(*driver, &ended);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended.has_value(); }, 10000));
        EXPECT_EQ(firstError(), row.error);
        // A peer that sends without end would pass any figure if it were still being read, so a
        // total below 96 MiB shows that the driver stopped taking data.
        EXPECT_LT(peer.bytesSent(), 96 * 1024 * 1024);
        // The driver goes before the peer, which is destroyed at the end of each round.
        driver.reset();
    }
}

TEST(AJAConfigClient, WritesEncodeTheirValue)
{
    // A bare "&" would end the value at "a" and begin another query item, so it must become %26.
    // The space becomes %20 and not "+", and the slash below is encoded as well.
    EXPECT_EQ(AJAConfigClient::setPath("eParamID_X", "a&b c"),
              "config?action=set&paramid=eParamID_X&value=a%26b%20c");
    EXPECT_EQ(AJAConfigClient::setPath("eParamID_X", "1/2"),
              "config?action=set&paramid=eParamID_X&value=1%2F2");
}
