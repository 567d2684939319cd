#include "drivers/router/quartz/QuartzParser.h"
#include "core/Clock.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

namespace {

using Events = QList<RouterDriverEvent>;

// The parser alone, with what it yields and sends collected; time is fake.
struct QuartzParserTest : ::testing::Test {
    FakeClock clock;
    Events events;
    QByteArray sent;
    std::unique_ptr<QuartzParser> parser;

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

    void make(int sources, int destinations)
    {
        RouterConnection record;
        record.name = QStringLiteral("Quartz");
        record.vendor = RouterVendor::evertzQuartz;
        record.simSourceCount = sources;
        record.simDestinationCount = destinations;
        parser = std::make_unique<QuartzParser>(record,
                                                [this](const RouterDriverEvent &event) { events << event; });
        parser->send = [this](const QByteArray &bytes) { sent += bytes; };
    }

    // Reads the initial answer and lets it settle; what was yielded and sent is cleared.
    void connectWith(const QByteArray &answers)
    {
        parser->ingest(answers);
        clock.advance(QuartzParser::settleMs);
        ASSERT_EQ(events.size(), 1);
        ASSERT_TRUE(std::holds_alternative<DriverEvent::Connected>(events[0]));
        events.clear();
        sent.clear();
    }
};

TEST_F(QuartzParserTest, InitialReadInterrogatesEveryDestinationAndSettlesOnce)
{
    make(2, 3);
    parser->beginInterrogation();
    EXPECT_EQ(sent, QByteArray(".IV1\r.IV2\r.IV3\r"));
    parser->ingest(".AV2,1\r\n");
    clock.advance(999);
    parser->ingest(".AV3,2\r\n"); // re-arms the settle timer
    clock.advance(999);
    EXPECT_TRUE(events.isEmpty());
    clock.advance(1);
    ASSERT_EQ(events.size(), 1);
    const RouterState state = std::get<DriverEvent::Connected>(events[0]).state;
    EXPECT_EQ(state.model, QStringLiteral("Quartz 2×3"));
    EXPECT_EQ(state.vendor, RouterVendor::evertzQuartz);
    EXPECT_EQ(state.deviceName, QStringLiteral("Quartz"));
    EXPECT_EQ(state.destinations.at(2).label, QStringLiteral("Out 3"));
    EXPECT_EQ(state.source(1, 0), 0);
    EXPECT_EQ(state.source(2, 0), 1);
    EXPECT_EQ(state.source(0, 0), std::nullopt);
    clock.advance(QuartzParser::silenceCheckMs);
    EXPECT_EQ(events.size(), 1);

    make(0, 1);
    EXPECT_EQ(parser->state().model, QStringLiteral("Quartz 2×2"));
}

TEST_F(QuartzParserTest, RouterThatNeverAnswersIsToldOnceAfterFiveSeconds)
{
    parser->beginInterrogation();
    parser->ingest("hello\r\n.UA5,4\r");
    clock.advance(QuartzParser::silenceCheckMs - 1);
    EXPECT_TRUE(events.isEmpty());
    clock.advance(60000);
    EXPECT_EQ(events, (Events{DriverEvent::Error{QuartzParser::noProtocolText}}));
}

TEST_F(QuartzParserTest, AnswersAndUpdatesAfterConnected)
{
    connectWith(".AV5,3\r");
    const struct {
        const char *bytes;
        Events yielded;
    } cases[] = {
        {".UV5,3\r", {}},
        {".UV5,4\r", {DriverEvent::RouteChanged{0, 4, 3}}},
        {".UVA5,4\r.UA5,1\r", {}},
        {".UVA5,1\r\n.AV 6 , 2\r\n",
         {DriverEvent::RouteChanged{0, 4, 0}, DriverEvent::RouteChanged{0, 5, 1}}},
        {".AV5,3,1\r.AV0,3\r.AVx,3\r", {}},
        {".AV6,,3\n", {DriverEvent::RouteChanged{0, 5, 2}}},
    };
    for (const auto &c : cases) {
        events.clear();
        parser->ingest(c.bytes);
        EXPECT_EQ(events, c.yielded) << c.bytes;
    }
}

TEST_F(QuartzParserTest, PortsBeyondTheConfiguredSizeAreNeverAppliedAndWarnedOnce)
{
    connectWith(".AV5,3\r");
    parser->ingest(".UV20,1\r.UV5,17\r.UV5,1\r");
    EXPECT_EQ(events,
              (Events{DriverEvent::CommandRefused{
                          QStringLiteral("The device reports ports beyond the configured "
                                         "16×16 — increase the matrix size in this router's "
                                         "settings.")},
                      DriverEvent::RouteChanged{0, 4, 0}}));
    EXPECT_EQ(parser->routing(), (QMap<int, int>{{4, 0}}));
}

TEST_F(QuartzParserTest, RefusalIsChargedToTheOldestSetCommand)
{
    connectWith(".AV5,3\r.AV8,8\r");
    EXPECT_EQ(parser->lineForConnect(2, 4), QStringLiteral(".SV5,3"));
    parser->lineForConnect(0, 7);
    parser->ingest(".E\r"); // the refusal real routers send
    EXPECT_EQ(events, (Events{DriverEvent::CommandRefused{QuartzParser::refusedText, 4}}));
    EXPECT_EQ(sent, QByteArray(".IV5\r"));
    EXPECT_EQ(parser->pendingConnects(), QList<int>{7});
    parser->ingest(".AV8,1\r");
    EXPECT_TRUE(parser->pendingConnects().isEmpty());

    events.clear();
    sent.clear();
    parser->ingest("?\r");
    EXPECT_EQ(events, (Events{DriverEvent::CommandRefused{QuartzParser::refusedText}}));
    EXPECT_TRUE(sent.isEmpty());
}

// The display showed the refused route meanwhile, so the router's unchanged answer must still
// come through to put it back.
TEST_F(QuartzParserTest, RefusedSetIsCorrectedEvenWhenTheAnswerIsUnchanged)
{
    connectWith(".AV5,3\r");
    parser->lineForConnect(9, 4);
    parser->ingest("?\r.AV5,3\r.AV5,3\r");
    EXPECT_EQ(events,
              (Events{DriverEvent::CommandRefused{QuartzParser::refusedText, 4},
                      DriverEvent::RouteChanged{0, 4, 2}}));
}

// A set whose route was already made gets no answer, and a re-read of a port the router lacks
// gets none either: neither waits for ever, so a later refusal is charged to the right command
// and a later unchanged answer is not taken for the re-read's.
TEST_F(QuartzParserTest, UnansweredSetsAndRereadsExpire)
{
    connectWith(".AV5,3\r.AV8,8\r");
    parser->lineForConnect(2, 4); // already routed: the router stays silent
    clock.advance(QuartzParser::answerTimeoutMs + 1);
    parser->lineForConnect(0, 7);
    parser->ingest(".E\r");
    EXPECT_EQ(sent, QByteArray(".IV8\r")) << "the refusal belongs to the set still awaited";
    EXPECT_TRUE(parser->pendingConnects().isEmpty());

    events.clear();
    clock.advance(QuartzParser::answerTimeoutMs + 1); // the re-read of 8 was never answered
    parser->ingest(".AV8,8\r");
    EXPECT_TRUE(events.isEmpty()) << "an unchanged report is no answer to an expired re-read";
}

TEST_F(QuartzParserTest, FailedSendLeavesTheQueueSoLaterAnswersMatch)
{
    parser->lineForConnect(0, 4);
    parser->lineForConnect(0, 7);
    parser->lineForConnect(1, 4);
    parser->abortPendingConnect(4);
    parser->recheck(4);
    EXPECT_EQ(parser->pendingConnects(), (QList<int>{4, 7}));
    EXPECT_EQ(sent, QByteArray(".IV5\r"));
    // The refusal that follows belongs to the first command, not the one that was never sent.
    parser->ingest("?\r?\r");
    EXPECT_EQ(sent, QByteArray(".IV5\r.IV5\r.IV8\r"));
    EXPECT_TRUE(parser->pendingConnects().isEmpty());
}

TEST_F(QuartzParserTest, PendingQueueAndReceiveBufferAreBounded)
{
    for (int i = 0; i < QuartzParser::pendingLimit + 10; ++i)
        parser->lineForConnect(0, i % 16);
    EXPECT_EQ(parser->pendingConnects().size(), QuartzParser::pendingLimit);
    EXPECT_EQ(parser->pendingConnects().first(), 10);

    parser->ingest(QByteArray(1 << 20, 'x'));
    // The runaway line ends at its CR, and is dropped with it.
    parser->ingest(".AV5,2\r.AV5,3\r");
    clock.advance(QuartzParser::settleMs);
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(std::get<DriverEvent::Connected>(events[0]).state.source(4, 0), 2);
}

} // namespace
