#include "UtahRCP3Fixture.h"

#include "core/Clock.h"
#include "drivers/router/rcp3/UtahRCP3Parser.h"
#include "support/FakeClock.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using TestSupport::hex;

// A matrix reply of consecutive outputs; each row gives the sources of levels 0 and 1 (-1: none).
QByteArray matrixRows(int start, const QList<std::pair<int, int>> &rows)
{
    QByteArray data = word16(start) + word16(int(rows.size()));
    for (const auto &[level0, level1] : rows) {
        data += word16(level0 < 0 ? 0x0FFF : level0) + word16(level1 < 0 ? 0xFFFF : level1);
        data += QByteArray(60, '\0');
    }
    return controllerFrame(0x12, 0x17, data);
}

QByteArray lockBlock(int destination, quint32 mask)
{
    return controllerFrame(0x12, 0x31,
                           word16(destination) + word16(1) + QByteArray(4, '\0') + word32(mask) +
                               QByteArray(64, '\0'));
}

// The parser alone, on fake time, fed the controller's bytes by hand; what it sends and
// reports is collected.
struct UtahRCP3ParserTest : ::testing::Test {
    FakeClock clock;
    std::unique_ptr<UtahRCP3Parser> parser;
    QList<RouterDriverEvent> events;
    QList<QByteArray> sent;

    void SetUp() override
    {
        Clock::install(&clock);
        make();
    }

    void TearDown() override
    {
        parser.reset();
        Clock::install(nullptr);
    }

    void make(std::optional<int> levels = 2, int port = 5001)
    {
        RouterConnection record;
        record.name = QStringLiteral("Core");
        record.vendor = RouterVendor::utahScientific;
        record.port = port;
        record.levelCountRaw = levels;
        parser =
            std::make_unique<UtahRCP3Parser>(record, [this](const RouterDriverEvent &e) { events << e; });
        parser->send = [this](const QByteArray &bytes) { sent << bytes; };
        events.clear();
        sent.clear();
    }

    // Begins, and answers the status request with 16 sources by 8 destinations.
    void sized()
    {
        parser->begin();
        parser->ingest(controllerFrame(0x12, 0x0F, word16(16) + word16(8)));
    }

    // Sized, every output routed from input 1 on both levels, and the state reported.
    void connected()
    {
        sized();
        parser->ingest(matrixRows(0, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}));
        clock.advance(UtahRCP3Parser::settleCoveredMs);
        ASSERT_TRUE(std::holds_alternative<DriverEvent::Connected>(events.last()));
        events.clear();
        sent.clear();
    }

    template <typename T>
    QList<T> only() const
    {
        QList<T> found;
        for (const RouterDriverEvent &event : events) {
            if (const T *e = std::get_if<T>(&event))
                found << *e;
        }
        return found;
    }

    std::optional<RouterState> reported() const
    {
        const QList<DriverEvent::Connected> connected = only<DriverEvent::Connected>();
        return connected.isEmpty() ? std::nullopt : std::optional(connected.first().state);
    }
};

} // namespace

TEST_F(UtahRCP3ParserTest, StatusReplySizesTheRouterAndAsksForItsRoutingAndLocks)
{
    sized();
    EXPECT_EQ(sent,
              (QList<QByteArray>{hex("04 00 02 00 00 02 00 02"), hex("12 0E 00 00 00 00"),
                                 hex("12 16 08 00 00 04 00 00 00 08"), hex("12 30 00 00 00 00")}));
    EXPECT_EQ(events,
              (QList<RouterDriverEvent>{DriverEvent::Status{text("Reading 8 outputs on 2 levels…")}}));
    parser->ingest(controllerFrame(0x12, 0x0F, word16(99) + word16(99))); // a second reply is ignored
    EXPECT_EQ(sent.size(), 4);

    make(1);
    parser->begin();
    parser->ingest(controllerFrame(0x12, 0x0F, word16(5000) + word16(5000)));
    EXPECT_EQ(events,
              (QList<RouterDriverEvent>{DriverEvent::Status{text("Reading 4096 outputs on 1 level…")}}));
    EXPECT_EQ(sent.at(2), hex("12 16 10 00 00 04 00 00 10 00"));
}

TEST_F(UtahRCP3ParserTest, StateIsReportedOnceTheRoutingSettles)
{
    sized();
    parser->ingest(matrixRows(0, {{3, -1}, {1, 2}, {0, 0}, {0, 0}}));
    parser->ingest(matrixRows(4, {{0, 0}, {0, 0}, {0, 0}, {5, 6}}));
    clock.advance(UtahRCP3Parser::settleCoveredMs - 1);
    EXPECT_FALSE(reported());
    clock.advance(1);
    const std::optional<RouterState> state = reported();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->model, text("Utah Scientific 16×8"));
    EXPECT_EQ(state->vendor, RouterVendor::utahScientific);
    EXPECT_EQ(state->sources.size(), 16);
    EXPECT_EQ(state->destinations.at(7).label, QStringLiteral("Output 8"));
    EXPECT_EQ(state->levels,
              (QList<RouterLevel>{{0, QStringLiteral("Level 1"), LevelKind::video},
                                  {1, QStringLiteral("Level 2"), LevelKind::audio}}));
    EXPECT_EQ(state->source(0, 0), 3);
    EXPECT_EQ(state->source(0, 1), std::nullopt); // 0xFFFF: no source
    EXPECT_EQ(state->source(7, 1), 6);
}

TEST_F(UtahRCP3ParserTest, PartialRoutingWaitsLongerAndSaysWhatIsMissing)
{
    sized();
    parser->ingest(matrixRows(0, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {-1, 0}}));
    clock.advance(UtahRCP3Parser::settlePartialMs - 1);
    EXPECT_FALSE(reported());
    clock.advance(1);
    ASSERT_TRUE(reported());
    EXPECT_EQ(reported()->source(5, 0), std::nullopt); // 0x0FFF: no source
    EXPECT_EQ(events.last(),
              RouterDriverEvent(DriverEvent::Status{
                  text("Core reported 6 of 8 outputs; the rest show as unknown until they change.")}));
}

TEST_F(UtahRCP3ParserTest, StartCheckNamesWhatTheControllerNeverSaid)
{
    const struct {
        const char *name;
        QByteArray answer;
        const char *error;
    } cases[] = {
        {"silence",
         {},
         "Core accepted the connection but sent no RCP-3 reply. SC-4, SC-40, SC-400 and UDS controllers "
         "listen on port 5001; a UTAH-200 on 5002."},
        {"only bad checksums", controllerFrame(0x12, 0x0F, word16(16) + word16(8), 1),
         "Core answered, but every reply failed its RCP-3 checksum. Check this is a Utah Scientific "
         "controller."},
        {"no size", controllerFrame(0x03, 0xFF, {}),
         "Core answered but never said how big the router is (RCP-3 Status). Nothing is drawn rather than a "
         "guessed size."},
        {"no routing", controllerFrame(0x12, 0x0F, word16(16) + word16(8)),
         "Core said it has 16 sources and 8 destinations, then didn't answer the request for its routing."},
        {"a zero size", controllerFrame(0x12, 0x0F, word16(0) + word16(8)),
         "Core answered but never said how big the router is (RCP-3 Status). Nothing is drawn rather than a "
         "guessed size."},
    };
    for (const auto &c : cases) {
        make();
        parser->begin();
        parser->ingest(c.answer);
        clock.advance(UtahRCP3Parser::startCheckMs);
        const QList<DriverEvent::Error> errors = only<DriverEvent::Error>();
        ASSERT_FALSE(errors.isEmpty()) << c.name;
        EXPECT_EQ(errors.last().text, text(c.error)) << c.name;
    }
    EXPECT_EQ(only<DriverEvent::Error>().first().text,
              text("Core reported a router with no sources or destinations."));
}

TEST_F(UtahRCP3ParserTest, ChangesAreSilentUntilConnectedThenReportedOncePerChange)
{
    sized();
    parser->ingest(controllerFrame(0x12, 0x5F, UtahRCP3Fixture::crosspoint(4, 2, 1)));
    parser->ingest(matrixRows(0, {{0, 0}, {0, 0}})); // partial coverage: the change stays
    clock.advance(UtahRCP3Parser::settlePartialMs);
    ASSERT_TRUE(reported());
    EXPECT_TRUE(only<DriverEvent::RouteChanged>().isEmpty());
    events.clear();

    parser->ingest(controllerFrame(0x12, 0x5F, UtahRCP3Fixture::crosspoint(0, 1, 3))); // same source
    parser->ingest(controllerFrame(0x12, 0x5F, UtahRCP3Fixture::crosspoint(7, 1, 2))); // level 1 only
    parser->ingest(controllerFrame(0x12, 0x5F, UtahRCP3Fixture::crosspoint(0x0FFF, 0, 1))); // no source
    parser->ingest(controllerFrame(0x12, 0x5F, UtahRCP3Fixture::crosspoint(20, 3, 1))); // beyond 16
    parser->ingest(controllerFrame(0x12, 0x5F, UtahRCP3Fixture::crosspoint(21, 3, 1)));
    parser->ingest(controllerFrame(0x12, 0x5F, UtahRCP3Fixture::crosspoint(1, 9, 1))); // beyond 8
    EXPECT_EQ(events,
              (QList<RouterDriverEvent>{
                  DriverEvent::RouteChanged{1, 1, 7},
                  DriverEvent::RouteChanged{0, 0, std::nullopt},
                  DriverEvent::Status{text("Core reported source 21 on output 4, beyond the 16 it said it "
                                           "has. That crosspoint is not shown.")},
              }));
}

TEST_F(UtahRCP3ParserTest, ARereadRestatesTheOutputEvenWhenNothingChanged)
{
    connected();
    parser->ingest(controllerFrame(0x12, 0x5F, UtahRCP3Fixture::crosspoint(2, 4, 0))); // no levels
    EXPECT_EQ(sent, QList<QByteArray>{hex("12 16 05 00 00 04 00 04 00 01")});
    // The display may still show a take the router did not make; the answer puts it right.
    parser->ingest(matrixRows(4, {{0, -1}}));
    EXPECT_EQ(events,
              (QList<RouterDriverEvent>{DriverEvent::RouteChanged{0, 4, 0},
                                        DriverEvent::RouteChanged{1, 4, std::nullopt}}));
}

TEST_F(UtahRCP3ParserTest, TakesEndConfirmedRefusedOrTimedOut)
{
    connected();
    const QList<UtahRCP3Parser::PreparedTake> takes =
        parser->preparedTakes({{0, 1, 0}, {1, 1, 0}, {0, 4, 2}, {0, 5, 3}});
    ASSERT_EQ(takes.size(), 3);
    EXPECT_EQ(takes.at(0).bytes, hex("12 00 04 00 00 08 00 00 00 01 00 00 00 03"));
    EXPECT_EQ(parser->pendingTakeIDs(), (QList<int>{0, 1, 2}));

    // A change notice that covers one of the take's levels confirms it too.
    parser->ingest(controllerFrame(0x12, 0x5F, UtahRCP3Fixture::crosspoint(3, 5, 1)));
    EXPECT_EQ(parser->pendingTakeIDs(), (QList<int>{0, 1}));
    // A take reply must echo the mask exactly.
    parser->ingest(controllerFrame(0x12, 0x01, UtahRCP3Fixture::crosspoint(2, 4, 3)));
    EXPECT_EQ(parser->pendingTakeIDs(), (QList<int>{0, 1}));
    parser->ingest(controllerFrame(0x12, 0x01, UtahRCP3Fixture::crosspoint(2, 4, 1)));
    EXPECT_EQ(parser->pendingTakeIDs(), (QList<int>{0}));

    // An error of the U-Net interface is charged to the oldest take.
    events.clear();
    sent.clear();
    parser->preparedTakes({{0, 6, 9}});
    parser->ingest(controllerFrame(0x0A, 0x0A, {}));
    EXPECT_EQ(
        events,
        (QList<RouterDriverEvent>{DriverEvent::CommandRefused{text(
            "Core refused the take of input 1 to output 2: Destination / Level already Locked (0A/0A).")}}));
    EXPECT_EQ(sent.last(), hex("12 16 02 00 00 04 00 01 00 01"));
    EXPECT_EQ(parser->pendingTakeIDs(), (QList<int>{3}));

    events.clear();
    sent.clear();
    clock.advance(UtahRCP3Parser::takeTimeoutMs);
    EXPECT_EQ(events,
              (QList<RouterDriverEvent>{DriverEvent::CommandRefused{text(
                  "Core didn't confirm the take of input 10 to output 7. Reading that output again.")}}));
    EXPECT_EQ(sent, QList<QByteArray>{hex("12 16 07 00 00 04 00 06 00 01")});
    EXPECT_TRUE(parser->pendingTakeIDs().isEmpty());
}

TEST_F(UtahRCP3ParserTest, EachTakeTimesOutThreeSecondsAfterItWasMade)
{
    connected();
    parser->preparedTakes({{0, 0, 1}});
    clock.advance(1000);
    parser->preparedTakes({{0, 1, 1}});
    clock.advance(2000);
    EXPECT_EQ(only<DriverEvent::CommandRefused>().size(), 1);
    parser->takeFailed(1); // the driver could not send it: dropped and re-read, quietly
    EXPECT_EQ(sent.last(), hex("12 16 02 00 00 04 00 01 00 01"));
    clock.advance(5000);
    EXPECT_EQ(only<DriverEvent::CommandRefused>().size(), 1);
}

TEST_F(UtahRCP3ParserTest, RoutesOnLevelsTheRouterLacksAreRefusedAndCleared)
{
    connected();
    const QList<UtahRCP3Parser::PreparedTake> takes = parser->preparedTakes({{0, 3, 2}, {5, 3, 2}});
    ASSERT_EQ(takes.size(), 1);
    EXPECT_EQ(takes.first().bytes, hex("12 00 06 00 00 08 00 02 00 03 00 00 00 01"));
    EXPECT_EQ(events,
              (QList<RouterDriverEvent>{
                  DriverEvent::CommandRefused{text("Core has 2 levels, so the take of input 3 to output 4 on "
                                                   "level 6 was not sent. Reading that output again.")},
                  DriverEvent::RouteChanged{5, 3, std::nullopt},
              }));
    EXPECT_EQ(sent, QList<QByteArray>{hex("12 16 04 00 00 04 00 03 00 01")});

    events.clear();
    sent.clear();
    EXPECT_TRUE(parser->preparedTakes({{2, 0, 1}, {2, 1, 1}, {40, 1, 1}}).isEmpty());
    EXPECT_EQ(events.first(),
              RouterDriverEvent(DriverEvent::CommandRefused{
                  text("Core has 2 levels, so 3 routes on levels it lacks were not sent, among them input 2 "
                       "to output 1 on level 3. Reading those outputs again.")}));
    EXPECT_EQ(sent.size(), 2); // outputs 1 and 2, each once
}

TEST_F(UtahRCP3ParserTest, ErrorReportsAreWordedForTheOperator)
{
    const struct {
        quint8 interface;
        quint8 code;
        RouterDriverEvent event;
    } cases[] = {
        {0x0D, 0x21,
         DriverEvent::Error{
             text("Core has no control connection free (Maximum Remote Communication Socket Connections "
                  "used, 0D/21). Close another controller's session and try again.")}},
        {0x0D, 0x04,
         DriverEvent::Error{text("Core has no control connection free (Unavailable socket slot, 0D/04). "
                                 "Close another controller's session and try again.")}},
        {0x0C, 0x0C, DriverEvent::Status{text("Core: Over Temperature (0C/0C).")}},
        {0x0A, 0x22, DriverEvent::Status{text("Core: Output out of range (0A/22).")}}, // no take pending
    };
    for (const auto &c : cases) {
        events.clear();
        parser->ingest(controllerFrame(c.interface, c.code, {}));
        EXPECT_EQ(events, QList<RouterDriverEvent>{c.event}) << int(c.code);
    }
}

TEST_F(UtahRCP3ParserTest, LocksFollowTheLastRoundOfLockReplies)
{
    make(1);
    parser->begin();
    parser->ingest(controllerFrame(0x12, 0x0F, word16(16) + word16(8)));
    parser->ingest(lockBlock(3, 1));
    parser->ingest(lockBlock(4, 2)); // level 2 only, on a one-level router: unlocked
    parser->ingest(matrixRows(0, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}));
    clock.advance(UtahRCP3Parser::settleCoveredMs);
    ASSERT_TRUE(reported());
    EXPECT_TRUE(reported()->isLockedByOther(3));
    EXPECT_FALSE(reported()->isLocked(4));
    clock.advance(UtahRCP3Parser::lockRoundMs);

    // A burst of change notices asks once; the round that no longer names output 4 unlocks it.
    events.clear();
    sent.clear();
    for (int i = 0; i < 3; ++i) {
        parser->ingest(controllerFrame(0x12, 0x62, {}));
        clock.advance(100);
    }
    clock.advance(UtahRCP3Parser::lockRereadMs);
    EXPECT_EQ(sent, QList<QByteArray>{hex("12 30 00 00 00 00")});
    parser->ingest(lockBlock(5, 1));
    clock.advance(UtahRCP3Parser::lockRoundMs - 1);
    EXPECT_EQ(events, (QList<RouterDriverEvent>{DriverEvent::LockChanged{5, true, true}}));
    clock.advance(1);
    EXPECT_EQ(events.last(), RouterDriverEvent(DriverEvent::LockChanged{3, false, true}));
}

TEST_F(UtahRCP3ParserTest, FramesSplitAnywhereAndBadChecksumsAreReportedOnce)
{
    const QByteArray stream = controllerFrame(0x12, 0x99, {}, 1) +
        controllerFrame(0x12, 0x0F, word16(16) + word16(8)) + controllerFrame(0x12, 0x5F, "\x01\x02", 1);
    parser->begin();
    for (const char byte : stream)
        parser->ingest(QByteArray(1, byte));
    EXPECT_EQ(events,
              (QList<RouterDriverEvent>{
                  DriverEvent::Status{
                      text("Core sent a reply (12/99) whose checksum didn't add up; it was ignored.")},
                  DriverEvent::Status{text("Reading 8 outputs on 2 levels…")},
              }));
}

TEST_F(UtahRCP3ParserTest, TheUtah200PortPutsTheSyncPrefixBeforeEveryPacket)
{
    make(2, 5002);
    sized();
    parser->preparedTakes({{0, 1, 1}});
    ASSERT_EQ(sent.size(), 4);
    for (const QByteArray &bytes : sent)
        EXPECT_TRUE(bytes.startsWith(hex("A5 55 54 32"))) << bytes.toHex(' ').constData();
    EXPECT_TRUE(parser->preparedTakes({{0, 1, 1}}).first().bytes.startsWith(hex("A5 55 54 32")));
}
