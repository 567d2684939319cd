/*
 * Tests KumoDriver alone against an HTTP router on the loopback address, watching the events it
 * emits and the requests it sends. KumoSession holds the shared setup: a fake clock, a preloaded 4
 * by 3 router, a driver and a spy on its events. Most tests connect first, clear the spy, change
 * how the router behaves, then act or advance time. Socket traffic still needs the real event
 * loop, so fake time alone never completes a request.
 */
#include "KumoFixture.h"

#include "core/HttpAnswer.h"
#include "core/HttpBounds.h"
#include "drivers/router/kumo/KumoDriver.h"
#include "drivers/router/kumo/KumoProtocol.h"
#include "support/FakeClock.h"
#include "support/HostileHttpPeer.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using TestSupport::eventsOf;

// Gives each test a fresh router whose labels and crosspoints cover the different forms a value
// can take: text, number, empty and absent. Nothing is sent until a test connects, so a test may
// still change the router or `record` first. A changed `record` is meant for a driver the test
// builds itself, since `driver` was already constructed from the earlier one.
class KumoSession : public ::testing::Test {
protected:
    KumoSession()
    {
        // Members are initialised before this body runs, so the driver already exists here, but it
        // has not connected yet.
        Clock::install(&clock);
        fixture.params.insert(QStringLiteral("eParamID_XPT_Source1_Line_1"), QStringLiteral("Cam 1"));
        fixture.params.insert(QStringLiteral("eParamID_XPT_Source2_Line_1"), QStringLiteral("Cam 2"));
        // Source 3 has an empty label and source 4 none at all; both must end up with a default
        // name.
        fixture.params.insert(QStringLiteral("eParamID_XPT_Source3_Line_1"), QStringLiteral(""));
        fixture.params.insert(QStringLiteral("eParamID_XPT_Destination1_Line_1"), 7);
        // Crosspoints come as text or as numbers, and 0 names no source.
        fixture.params.insert(QStringLiteral("eParamID_XPT_Destination1_Status"), QStringLiteral("2"));
        fixture.params.insert(QStringLiteral("eParamID_XPT_Destination2_Status"), 0);
        fixture.params.insert(QStringLiteral("eParamID_XPT_Destination3_Status"), 4);
    }
    ~KumoSession() override { Clock::install(nullptr); }

    // Static because a member initialiser calls it while the object is still being built; it
    // depends only on the router passed in, which must already be listening for the port to be
    // real.
    static RouterConnection recordFor(const KumoFixture &router)
    {
        RouterConnection connection;
        connection.name = QStringLiteral("Rack KUMO");
        connection.vendor = RouterVendor::ajaKumo;
        connection.host = QStringLiteral("127.0.0.1");
        connection.port = router.port();
        return connection;
    }

    // A failed ASSERT in here leaves only this helper; the calling test carries on.
    void connectDriver()
    {
        TestSupport::run(driver->connect());
        ASSERT_EQ(eventsOf<DriverEvent::Connected>(spy).size(), 1u);
    }

    // Moves fake time a poll interval at a time until the router has been asked for `param`
    // `count` times in all; a pass starts only once the previous one has ended.
    bool pollUntilAsked(const QString &param, int count)
    {
        // The spy only cuts the wait short when a request arrives; the decision rests on the
        // fixture's own count. That count includes the reads made while connecting, so after
        // `connectDriver` a count of 2 for a crosspoint means its first poll read.
        QSignalSpy asked(&fixture, &KumoFixture::requested);
        for (int round = 0; round < 50 && fixture.countOf(param) < count; ++round) {
            clock.advance(KumoDriver::pollIntervalMs);
            asked.wait(100);
        }
        // Checked again because the loop also ends when its 50 rounds run out.
        return fixture.countOf(param) >= count;
    }

    // Declaration order matters: `record` needs the fixture's port, `driver` needs `record`, and
    // `spy` needs `driver`.
    FakeClock clock;
    KumoFixture fixture{4, 3};
    RouterConnection record = recordFor(fixture);
    std::unique_ptr<KumoDriver> driver = std::make_unique<KumoDriver>(record);
    QSignalSpy spy{driver.get(), &RouterDriver::event};
};

TEST_F(KumoSession, ConnectReadsCountsLabelsAndRoutingInOrder)
{
    connectDriver();
    const auto statuses = eventsOf<DriverEvent::Status>(spy);
    ASSERT_EQ(statuses.size(), 2u);
    EXPECT_EQ(statuses[0].text, QStringLiteral("Contacting KUMO at 127.0.0.1…"));
    EXPECT_EQ(statuses[1].text, QStringLiteral("Reading routing and labels…"));

    const RouterState state = eventsOf<DriverEvent::Connected>(spy).front().state;
    EXPECT_EQ(state.deviceName, QStringLiteral("Rack KUMO"));
    EXPECT_EQ(state.model, QStringLiteral("KUMO 4\u00D73"));
    EXPECT_EQ(state.vendor, RouterVendor::ajaKumo);
    ASSERT_EQ(state.sources.size(), 4);
    EXPECT_EQ(state.sources[0], (Port{0, PortKind::source, QStringLiteral("Cam 1"), std::nullopt}));
    // An empty label and a missing one both fall back to the one-based default, here for indexes 2
    // and 3.
    EXPECT_EQ(state.sources[2].label, QStringLiteral("In 3"));
    EXPECT_EQ(state.sources[3].label, QStringLiteral("In 4"));
    ASSERT_EQ(state.destinations.size(), 3);
    // The router gave the number 7, which is taken as text.
    EXPECT_EQ(state.destinations[0].label, QStringLiteral("7"));
    EXPECT_EQ(state.destinations[2], (Port{2, PortKind::destination, QStringLiteral("Out 3"), std::nullopt}));
    EXPECT_EQ(state.levels, (QList<RouterLevel>{{0, QStringLiteral("Video"), LevelKind::video}}));
    // The stored values "2", 0 and 4 become source 1, no source and source 3.
    EXPECT_EQ(state.source(0, 0), 1);
    EXPECT_EQ(state.source(1, 0), std::nullopt);
    EXPECT_EQ(state.source(2, 0), 3);
    // 2 counts, 4 source names, 3 destination names, 3 crosspoints, one at a time.
    EXPECT_EQ(fixture.targets.size(), 2 + 4 + 2 * 3);
    // The size has to be known before any port can be asked for.
    EXPECT_EQ(fixture.targets.first(), QStringLiteral("/config?action=get&paramid=eParamID_NumberOfSources"));
}

TEST_F(KumoSession, AnEmptyHostGivesOnlyTheErrorAndSendsNothing)
{
    record.host.clear();
    // A second driver is needed because the fixture's own was built while the host was still set.
    KumoDriver bare(record);
    QSignalSpy events(&bare, &RouterDriver::event);
    TestSupport::run(bare.connect());
    // One event in all: not even the status line about contacting the router comes before the
    // error.
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(eventsOf<DriverEvent::Error>(events).front().text,
              QStringLiteral("No address for this device. Edit it and set a host."));
    EXPECT_TRUE(fixture.targets.isEmpty());
}

TEST_F(KumoSession, ConnectFailuresAreReportedAsErrors)
{
    const QString sources = QStringLiteral("eParamID_NumberOfSources");
    const QString destinations = QStringLiteral("eParamID_NumberOfDestinations");
    // A status of 0 means the row replaces the parameter's value; any other status makes the
    // router answer that parameter with it. Each row spoils one of the two counts and leaves the
    // other at 4 or 3, which is why 65 sources are reported as 65×3.
    const struct {
        QString param;
        QJsonValue value;
        int status;
        QString text;
    } cases[] = {
        {sources, QStringLiteral("16 "), 0,
         QStringLiteral("KUMO didn't answer: Protocol error: eParamID_NumberOfSources returned no number")},
        {destinations, 0, 0, QStringLiteral("KUMO reported a zero-sized matrix.")},
        {sources, 65, 0,
         QStringLiteral(
             "The device at 127.0.0.1 reported a 65\u00D73 matrix, which no KUMO is. Check the address.")},
        {destinations, {}, 503, QStringLiteral("KUMO didn't answer: Connection error: HTTP 503")},
    };
    for (const auto &c : cases) {
        // A new router for each row, so that one row's bad count cannot reach the next.
        KumoFixture router(4, 3);
        if (c.status)
            router.statusFor.insert(c.param, c.status);
        else
            router.params.insert(c.param, c.value);
        record.port = router.port();
        KumoDriver kumo(record);
        QSignalSpy events(&kumo, &RouterDriver::event);
        TestSupport::run(kumo.connect());
        const auto errors = eventsOf<DriverEvent::Error>(events);
        ASSERT_EQ(errors.size(), 1u) << c.text.toStdString();
        EXPECT_EQ(errors.front().text, c.text);
        // An error during connect must not be followed by a connected event.
        EXPECT_TRUE(eventsOf<DriverEvent::Connected>(events).empty());
    }
}

TEST_F(KumoSession, ARouterThatIsNotListeningIsNamedInTheError)
{
    // Only listening stops. `record` took the port number at construction, so the driver still
    // dials a port where nobody answers.
    fixture.close();
    TestSupport::run(driver->connect());
    const auto errors = eventsOf<DriverEvent::Error>(spy);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front().text,
              QStringLiteral("KUMO didn't answer: 127.0.0.1:") % QString::number(record.port) %
                  QStringLiteral(" refused the connection — nothing is listening on that port."));
}

TEST_F(KumoSession, ATakeIsSentAndConfirmedByItsReadBack)
{
    connectDriver();
    spy.clear();
    // A take on level 1 goes to the router's only level.
    const auto result = TestSupport::run(driver->takeAll({Route{1, 1, 2}}));
    ASSERT_TRUE(result);
    // The write carries source 2 as the one-based 3, and the read of the same parameter comes
    // straight after it.
    EXPECT_EQ(
        fixture.targets.mid(fixture.targets.size() - 2),
        (QStringList{QStringLiteral("/config?action=set&paramid=eParamID_XPT_Destination2_Status&value=3"),
                     QStringLiteral("/config?action=get&paramid=eParamID_XPT_Destination2_Status")}));
    // Nothing but the route is reported, and on level 0 although the take named level 1.
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(eventsOf<DriverEvent::RouteChanged>(spy).front(), (DriverEvent::RouteChanged{0, 1, 2}));
}

TEST_F(KumoSession, TakesTheRouterDidNotFollowAreRefused)
{
    connectDriver();
    spy.clear();
    // The router keeps its own source.
    fixture.ignoredSets.insert(QStringLiteral("eParamID_XPT_Destination1_Status"));
    // The take itself succeeds, because both requests were answered; that the router did not
    // follow arrives as an event.
    ASSERT_TRUE(TestSupport::run(driver->take(3, 0, 0)));
    // The route event carries what the router kept, source 1 from its "2", so a display that
    // already showed source 3 is put right.
    EXPECT_EQ(eventsOf<DriverEvent::RouteChanged>(spy).front(), (DriverEvent::RouteChanged{0, 0, 1}));
    EXPECT_EQ(eventsOf<DriverEvent::CommandRefused>(spy).front().text,
              QStringLiteral("KUMO kept Out 1 on In 2."));

    // The read-back names no source.
    spy.clear();
    fixture.ignoredSets.insert(QStringLiteral("eParamID_XPT_Destination2_Status"));
    ASSERT_TRUE(TestSupport::run(driver->take(0, 1, 0)));
    // Destination 2 still reads 0, which is no source, so there is no route to report and only the
    // refusal is emitted.
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(
        eventsOf<DriverEvent::CommandRefused>(spy).front().text,
        QStringLiteral(
            "The take to Out 2 was sent, but KUMO didn't confirm it — the route shown may be out of date."));

    // The request itself fails: the error is the result and nothing is reported.
    spy.clear();
    // This status applies to writes as well as reads, so the take fails at its first request and
    // there is no read-back.
    fixture.statusFor.insert(QStringLiteral("eParamID_XPT_Destination3_Status"), 500);
    const auto failed = TestSupport::run(driver->take(0, 2, 0));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().text(), QStringLiteral("Connection error: HTTP 500"));
    EXPECT_EQ(spy.size(), 0);
}

TEST_F(KumoSession, WritesBeforeConnectingAndUnsupportedOperationsAreRefused)
{
    EXPECT_EQ(TestSupport::run(driver->take(0, 0, 0)).error(), DriverError::notConnected());
    EXPECT_EQ(TestSupport::run(driver->setLabel(QStringLiteral("x"), 0, PortKind::source)).error(),
              DriverError::notConnected());
    // Unsupported operations give their own error even without a connection, not the one for being
    // disconnected.
    EXPECT_EQ(TestSupport::run(driver->setLock(0, 0, true)).error().text(),
              QStringLiteral("Locking isn't supported by this device."));
    EXPECT_EQ(TestSupport::run(driver->setConfiguration({})).error().text(),
              QStringLiteral("Device settings isn't supported by this device."));
    EXPECT_TRUE(fixture.targets.isEmpty());
}

TEST_F(KumoSession, LabelsAreSentPercentEncodedAndReportedAsTyped)
{
    connectDriver();
    spy.clear();
    // Sent raw, `&` would begin another parameter; the accented letter takes two bytes in UTF-8,
    // hence `%C3%A9`.
    const QString name = QStringLiteral("Cam&Mix=1 é");
    ASSERT_TRUE(TestSupport::run(driver->setLabel(name, 1, PortKind::destination)));
    EXPECT_EQ(
        fixture.targets.last(),
        QStringLiteral(
            "/config?action=set&paramid=eParamID_XPT_Destination2_Line_1&value=Cam%26Mix%3D1%20%C3%A9"));
    // Decoding on the router's side gives back the typed name, so nothing was lost or encoded
    // twice.
    EXPECT_EQ(fixture.queries.last().value(QStringLiteral("value")), name);
    EXPECT_EQ(eventsOf<DriverEvent::LabelChanged>(spy).front(),
              (DriverEvent::LabelChanged{PortKind::destination, 1, name}));

    // A name with no UTF-8 form is never sent as it is.
    const int sent = fixture.targets.size();
    // A lone surrogate is valid inside a QString but cannot be written as UTF-8.
    const auto refused = TestSupport::run(driver->setLabel(QString(QChar(0xDC00)), 0, PortKind::source));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text(), QStringLiteral("Protocol error: That name couldn't be encoded."));
    // The refusal comes before any request, so the router's count stays where it was.
    EXPECT_EQ(fixture.targets.size(), sent);
}

TEST_F(KumoSession, PollingReportsOnlyChangedCrosspoints)
{
    connectDriver();
    spy.clear();
    const QString last = QStringLiteral("eParamID_XPT_Destination3_Status");
    // Destination 1 unchanged, destination 2 reads 0 (keeps nothing), destination 3 moves.
    fixture.params.insert(last, QStringLiteral("1"));
    // Destination 3 is the last one read in a pass, so its second read (the first was during
    // connect) means the poll has got through all three.
    ASSERT_TRUE(pollUntilAsked(last, 2));
    // The request is counted before its answer reaches the driver, so the event still has to be
    // waited for.
    ASSERT_TRUE(TestSupport::waitFor(spy));
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(eventsOf<DriverEvent::RouteChanged>(spy).front(), (DriverEvent::RouteChanged{0, 2, 0}));
}

TEST_F(KumoSession, ThreeFailedPollReadsInARowEndTheSession)
{
    connectDriver();
    spy.clear();
    // Two failures, then an answer: the count starts again.
    fixture.failStatusReads = 2;
    const QString last = QStringLiteral("eParamID_XPT_Destination3_Status");
    ASSERT_TRUE(pollUntilAsked(last, 2));
    // Now every read fails; the third in a row, whichever pass it falls in, ends the session.
    fixture.failAll = 500;
    ASSERT_TRUE(pollUntilAsked(last, 3));
    ASSERT_TRUE(TestSupport::waitFor(spy));
    // The earlier failures were not reported; the end of the session is the only event.
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(eventsOf<DriverEvent::Disconnected>(spy).front().reason,
              QStringLiteral("The KUMO stopped answering."));
    // Once the session has ended, a take is refused just as it is before the first connect.
    EXPECT_EQ(TestSupport::run(driver->take(0, 0, 0)).error(), DriverError::notConnected());

    // Polling has ended.
    const int asked = fixture.targets.size();
    // Ten intervals at once would set off any timer still running.
    clock.advance(10 * KumoDriver::pollIntervalMs);
    QCoreApplication::processEvents();
    EXPECT_EQ(fixture.targets.size(), asked);
}

TEST_F(KumoSession, APollAnswerRequestedBeforeATakeIsDropped)
{
    connectDriver();
    spy.clear();
    const QString first = QStringLiteral("eParamID_XPT_Destination1_Status");
    // Holding this read keeps the poll pass waiting at its first destination while the take runs.
    fixture.held.insert(first);
    ASSERT_TRUE(pollUntilAsked(first, 2));
    // Affects later reads only; the one already waiting stays unanswered until `release()`.
    fixture.held.clear();

    // The take goes out while the poll read waits for its answer.
    ASSERT_TRUE(TestSupport::run(driver->take(2, 1, 0)));
    // Set while the read is held, and the fixture builds the answer on release, so the stale
    // answer will carry 4 and would look like a change if it were used.
    fixture.params.insert(first, QStringLiteral("4"));
    // Counted after the take, whose own read-back asks for this same parameter.
    const int second = fixture.countOf(QStringLiteral("eParamID_XPT_Destination2_Status"));
    fixture.release();

    // The pass ended on the stale answer: the next pass starts over without reading on.
    ASSERT_TRUE(pollUntilAsked(first, 3));
    // An unchanged count shows that the pass stopped at destination 1 instead of going on to
    // destination 2.
    EXPECT_EQ(fixture.countOf(QStringLiteral("eParamID_XPT_Destination2_Status")), second);
    const auto routes = eventsOf<DriverEvent::RouteChanged>(spy);
    ASSERT_GE(routes.size(), 1u);
    // The take's confirmation has to come first. A stale answer put to use could only add an event
    // for destination 0.
    EXPECT_EQ(routes.front(), (DriverEvent::RouteChanged{0, 1, 2}));
    // The fresh read may already have reported destination 0 moving to source 3, so later events
    // are allowed for that destination alone.
    for (size_t i = 1; i < routes.size(); ++i)
        EXPECT_EQ(routes[i].destination, 0);
}

TEST_F(KumoSession, DisconnectDuringConnectEndsItWithoutAConnectedEvent)
{
    // Stops the connect halfway through the source names, after the counts have been read.
    fixture.held.insert(QStringLiteral("eParamID_XPT_Source2_Line_1"));
    QSignalSpy asked(&fixture, &KumoFixture::requested);
    auto connecting = driver->connect();
    while (fixture.countOf(QStringLiteral("eParamID_XPT_Source2_Line_1")) == 0)
        ASSERT_TRUE(asked.wait(5000));
    // Disconnecting comes before the release, so the held answer arrives when the session is
    // already over.
    TestSupport::run(driver->disconnect());
    fixture.release();
    // The connect task still has to finish; one left suspended would show up here.
    TestSupport::run(std::move(connecting));
    EXPECT_TRUE(eventsOf<DriverEvent::Connected>(spy).empty());
    const int sent = fixture.targets.size();
    // No poll may have been started by the abandoned connect.
    clock.advance(10 * KumoDriver::pollIntervalMs);
    QCoreApplication::processEvents();
    EXPECT_EQ(fixture.targets.size(), sent);
}

// A peer that never ends its answer, in its headers or its body, ends the connect with the
// driver's own sentence once the answer passes its bound, and the driver neither reads on nor
// waits for anything when it goes.
TEST_F(KumoSession, AnEndlessAnswerEndsTheConnectAtItsBound)
{
    const std::pair<HostileHttpPeer::Kind, QString> rows[] = {
        {HostileHttpPeer::Kind::endlessHeaders, HttpAnswer::headersTooLargeSentence()},
        {HostileHttpPeer::Kind::endlessChunkedBody, HttpAnswer::bodyTooLargeSentence(HttpBounds::kumoAnswer)},
    };
    for (const auto &[kind, sentence] : rows) {
        HostileHttpPeer peer(kind);
        record.port = peer.port();
        auto kumo = std::make_unique<KumoDriver>(record);
        QSignalSpy events(kumo.get(), &RouterDriver::event);
        std::optional<bool> ended;
        // The driver and the flag are passed as parameters, which the coroutine keeps in its own
        // frame across the suspension.
        const auto connecting = [](KumoDriver &driver, std::optional<bool> *done) -> QCoro::Task<> {
            co_await driver.connect();
            *done = true;
        };
        connecting(*kumo, &ended);
        // Waiting on a flag with a limit makes a connect that never ends fail the test instead of
        // hanging it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended.has_value(); }, 10000));
        const auto errors = eventsOf<DriverEvent::Error>(events);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors.front().text, QStringLiteral("KUMO didn't answer: Protocol error: ") + sentence);
        // A loose ceiling of 64 MiB: it shows that the driver stopped reading, not the exact point
        // where it did.
        EXPECT_LT(peer.bytesSent(), 64 * 1024 * 1024);
        QElapsedTimer took;
        // Times the destruction alone, with the peer still alive.
        took.start();
        kumo.reset();
        EXPECT_LT(took.elapsed(), 500);
    }
}

} // namespace
