#include "SWP08Fixture.h"

#include "core/Clock.h"
#include "drivers/router/swp08/SWP08Message.h"
#include "drivers/router/swp08/SWP08Parser.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

namespace {

using Pending = QList<SWP08Parser::PendingCommand>;
using Connect = SWP08Parser::Connect;
using Interrogate = SWP08Parser::Interrogate;

const QByteArray ackBytes("\x10\x06", 2);
const QByteArray nakBytes("\x10\x15", 2);

QByteArray interrogate(int destination)
{
    return SWP08Message::frame(*SWP08Message::interrogatePayload(destination));
}

QByteArray tally(int destination, int source, int level = 0, char command = 0x03)
{
    return SWP08Fixture::frame(SWP08Fixture::crosspoint(command, level, destination, source));
}

// The parser alone, with what it yields and sends collected; time is fake.
struct SWP08ParserTest : ::testing::Test {
    FakeClock clock;
    QList<RouterDriverEvent> events;
    QByteArray sent;
    std::unique_ptr<SWP08Parser> parser;

    void SetUp() override
    {
        Clock::install(&clock);
        make(16, 16);
    }

    void TearDown() override
    {
        parser.reset();
        Clock::install(nullptr);
    }

    void make(int sources, int destinations, RouterVendor vendor = RouterVendor::genericSWP08)
    {
        RouterConnection record;
        record.name = QStringLiteral("Ultrix");
        record.vendor = vendor;
        record.simSourceCount = sources;
        record.simDestinationCount = destinations;
        parser = std::make_unique<SWP08Parser>(record,
                                               [this](const RouterDriverEvent &event) { events << event; });
        parser->send = [this](const QByteArray &bytes) { sent += bytes; };
    }

    // Reads the initial tallies and lets them settle; what was yielded and sent is cleared.
    void connectWith(const QMap<int, int> &routing)
    {
        for (auto it = routing.cbegin(); it != routing.cend(); ++it)
            parser->ingest(tally(it.key(), it.value()));
        clock.advance(SWP08Parser::settleMs);
        ASSERT_TRUE(parser->connectedEmitted());
        events.clear();
        sent.clear();
    }

    // The refusal, naming the destination of the connect it answers when it answers one.
    QList<RouterDriverEvent> refused(const QString &text, std::optional<int> destination = std::nullopt) const
    {
        return {DriverEvent::CommandRefused{text, destination}};
    }
};

TEST_F(SWP08ParserTest, InitialReadInterrogatesEveryDestinationAndSettlesOnce)
{
    make(1, 1); // handled as 2 × 2
    parser->beginInterrogation();
    EXPECT_EQ(sent, interrogate(0) + interrogate(1));
    EXPECT_EQ(parser->pendingCommands(), (Pending{Interrogate{}, Interrogate{}}));

    parser->ingest(QByteArray(ackBytes + tally(1, 0)));
    EXPECT_EQ(parser->pendingCommands(), (Pending{Interrogate{}}));
    clock.advance(999);
    parser->ingest(tally(0, 1)); // re-arms the settle timer
    clock.advance(999);
    EXPECT_TRUE(events.isEmpty());
    clock.advance(1);
    ASSERT_EQ(events.size(), 1);
    const RouterState state = std::get<DriverEvent::Connected>(events[0]).state;
    EXPECT_EQ(state.model, QStringLiteral("SW-P-08 2×2"));
    EXPECT_EQ(state.vendor, RouterVendor::rossUltrix);
    EXPECT_EQ(state.deviceName, QStringLiteral("Ultrix"));
    EXPECT_EQ(state.sources.at(1).label, QStringLiteral("In 2"));
    EXPECT_EQ(state.destinations.at(0).label, QStringLiteral("Out 1"));
    EXPECT_EQ(state.levels.size(), 1);
    EXPECT_EQ(state.source(0, 0), 1);
    EXPECT_EQ(state.source(1, 0), 0);
    clock.advance(SWP08Parser::silenceCheckMs);
    EXPECT_EQ(events.size(), 1);
}

TEST_F(SWP08ParserTest, RouterThatNeverTalliesIsToldOnceAfterFiveSeconds)
{
    parser->beginInterrogation();
    parser->ingest(QByteArray(ackBytes + ackBytes));
    clock.advance(SWP08Parser::silenceCheckMs - 1);
    EXPECT_TRUE(events.isEmpty());
    clock.advance(60000);
    EXPECT_EQ(events, (QList<RouterDriverEvent>{DriverEvent::Error{SWP08Parser::noProtocolText}}));
}

TEST_F(SWP08ParserTest, LargerMatrixIsReadUpToTheProtocolsLimitWithOneWarning)
{
    make(2000, 1100);
    parser->beginInterrogation();
    EXPECT_EQ(parser->pendingCommands().size(), 1024);
    EXPECT_TRUE(sent.endsWith(interrogate(1023)));
    EXPECT_EQ(sent.count(QByteArray("\x10\x02\x01", 3)), 1024);
    parser->ingest(tally(1023, 1000));
    clock.advance(SWP08Parser::settleMs + SWP08Parser::silenceCheckMs);
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(std::get<DriverEvent::Connected>(events[0]).state.destinations.size(), 1100);
    EXPECT_EQ(events[1],
              RouterDriverEvent(DriverEvent::CommandRefused{QStringLiteral(
                  "This router is set to 2000×1100, but SW-P-08 reaches only 1024 ports — only the first "
                  "1024 are read and routed.")}));
}

TEST_F(SWP08ParserTest, AcknowledgementsMatchTheOldestOutstandingCommand)
{
    // pending before, what arrives, pending after, what is yielded, what is sent
    const struct {
        const char *name;
        Pending before;
        QByteArray arriving;
        Pending after;
        QList<RouterDriverEvent> yielded;
        QByteArray sent;
    } cases[] = {
        {"NAK of a connect re-interrogates it",
         {Connect{3}, Interrogate{}},
         nakBytes,
         {Interrogate{}, Interrogate{}},
         refused(SWP08Parser::routeRefusedText, 3),
         interrogate(3)},
        {"NAK of an interrogate is dropped",
         {Interrogate{}, Interrogate{}},
         nakBytes,
         {Interrogate{}},
         {},
         {}},
        {"NAK with nothing outstanding", {}, nakBytes, {}, refused(SWP08Parser::commandRefusedText), {}},
        {"ACK with nothing outstanding", {}, ackBytes, {}, {}, {}},
        {"ACK takes the oldest", {Connect{3}, Connect{4}}, ackBytes, {Connect{4}}, {}, {}},
        {"acknowledgement inside a message",
         {Connect{3}, Connect{4}},
         QByteArray("\x10\x02\x03\x10\x06", 5),
         {Connect{4}},
         {},
         {}},
    };
    for (const auto &c : cases) {
        make(16, 16);
        events.clear();
        sent.clear();
        for (const SWP08Parser::PendingCommand &command : c.before) {
            if (const auto *connect = std::get_if<Connect>(&command))
                parser->queueConnect(connect->destination);
            else
                parser->reinterrogate(0);
        }
        sent.clear();
        parser->ingest(c.arriving);
        EXPECT_EQ(parser->pendingCommands(), c.after) << c.name;
        EXPECT_EQ(events, c.yielded) << c.name;
        EXPECT_EQ(sent, c.sent) << c.name;
    }
}

TEST_F(SWP08ParserTest, FailedSendLeavesTheQueueSoLaterAnswersMatch)
{
    parser->reinterrogate(0);
    parser->queueConnect(7);
    parser->queueConnect(7);
    sent.clear();
    parser->abortPendingConnect(7);
    parser->recheck(7);
    EXPECT_EQ(parser->pendingCommands(), (Pending{Interrogate{}, Connect{7}, Interrogate{}}));
    EXPECT_EQ(sent, interrogate(7));
    parser->abortPendingConnect(9);
    EXPECT_EQ(parser->pendingCommands().size(), 3);
}

TEST_F(SWP08ParserTest, PendingQueueIsBounded)
{
    for (int i = 0; i < SWP08Parser::pendingLimit + 10; ++i)
        parser->queueConnect(i % 16);
    EXPECT_EQ(parser->pendingCommands().size(), SWP08Parser::pendingLimit);
    EXPECT_EQ(parser->pendingCommands().first(), SWP08Parser::PendingCommand(Connect{10}));
}

// Each level is a table of its own, and a level the router speaks of is one of its levels: the
// state names it before its first route change is told, once.
TEST_F(SWP08ParserTest, ReportsAfterConnectedChangeCrosspointsOnlyOnceOnTheirOwnLevel)
{
    connectWith({{3, 5}});
    parser->ingest(tally(3, 6, 2, 0x04));
    parser->ingest(tally(3, 6, 2, 0x04));
    parser->ingest(tally(3, 6));
    parser->ingest(tally(3, 6));
    ASSERT_EQ(events.size(), 3);
    const RouterState state = std::get<DriverEvent::StateReplaced>(events[0]).state;
    EXPECT_EQ(state.levels,
              (QList<RouterLevel>{{0, QStringLiteral("Video"), LevelKind::video},
                                  {2, QStringLiteral("Level 3"), LevelKind::data}}));
    EXPECT_EQ(state.routing.routes(), (QList<Route>{{0, 3, 5}}));
    EXPECT_EQ(
        events.mid(1),
        (QList<RouterDriverEvent>{DriverEvent::RouteChanged{2, 3, 6}, DriverEvent::RouteChanged{0, 3, 6}}));
    EXPECT_EQ(parser->routing(2), (QMap<int, int>{{3, 6}}));
    EXPECT_EQ(sent, ackBytes + ackBytes + ackBytes + ackBytes);
}

TEST_F(SWP08ParserTest, LevelsReportedBeforeTheStateAreInIt)
{
    parser->ingest(QByteArray(tally(1, 4, 1) + tally(1, 2)));
    clock.advance(SWP08Parser::settleMs);
    ASSERT_EQ(events.size(), 1);
    const RouterState state = std::get<DriverEvent::Connected>(events[0]).state;
    EXPECT_EQ(state.levels.size(), 2);
    EXPECT_EQ(state.levels.at(1).name, QStringLiteral("Level 2"));
    EXPECT_EQ(state.source(1, 1), 4);
    EXPECT_EQ(state.source(1, 0), 2);
}

TEST_F(SWP08ParserTest, PortsBeyondTheConfiguredSizeAreNeverAppliedAndWarnedOnce)
{
    connectWith({{3, 5}});
    parser->ingest(QByteArray(tally(300, 1) + tally(3, 16) + tally(3, 1)));
    EXPECT_EQ(events,
              (QList<RouterDriverEvent>{DriverEvent::CommandRefused{QStringLiteral(
                                            "The device reports ports beyond the configured 16×16 "
                                            "— increase the matrix size in this router's settings.")},
                                        DriverEvent::RouteChanged{0, 3, 1}}));
    EXPECT_EQ(parser->routing(), (QMap<int, int>{{3, 1}}));
}

// The display showed the refused route meanwhile, so the router's unchanged answer must still
// come through to put it back.
TEST_F(SWP08ParserTest, RefusedConnectIsCorrectedEvenWhenTheAnswerIsUnchanged)
{
    connectWith({{3, 5}});
    parser->queueConnect(3);
    parser->ingest(QByteArray(nakBytes + tally(3, 5)));
    EXPECT_EQ(events,
              (QList<RouterDriverEvent>{DriverEvent::CommandRefused{SWP08Parser::routeRefusedText, 3},
                                        DriverEvent::RouteChanged{0, 3, 5}}));
    events.clear();
    parser->ingest(tally(3, 5));
    EXPECT_TRUE(events.isEmpty());
}

} // namespace
