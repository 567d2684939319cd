#include "drivers/router/extron/ExtronSISParser.h"
#include "core/Clock.h"
#include "support/FakeClock.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace DriverEvent;

// The parser alone, fed the matrix's lines by hand, on fake time.
struct ExtronSISParserTest : ::testing::Test {
    FakeClock clock;
    QList<RouterDriverEvent> events;
    QByteArrayList sent;
    std::unique_ptr<ExtronSISParser> parser;

    void SetUp() override { Clock::install(&clock); }

    void TearDown() override
    {
        parser.reset();
        Clock::install(nullptr);
    }

    void make(int sources = 4, int destinations = 4)
    {
        RouterConnection record;
        record.name = QStringLiteral("Matrix A");
        record.simSourceCount = sources;
        record.simDestinationCount = destinations;
        parser =
            std::make_unique<ExtronSISParser>(record, [this](const RouterDriverEvent &e) { events << e; });
        parser->send = [this](const QByteArray &bytes) { sent << bytes; };
    }

    void feed(const QByteArray &lines) { parser->ingest(lines); }

    // Connected on a 4 × 4 matrix with nothing tied; events and commands cleared.
    void connect()
    {
        make();
        parser->begin();
        feed("0\r\n");
        clock.advance(ExtronSISParser::settleDelayMs);
        ASSERT_TRUE(parser->connectedEmitted());
        events.clear();
        sent.clear();
    }

    QByteArrayList queries(const QList<int> &outputs, char kind) const
    {
        QByteArrayList list;
        for (int output : outputs)
            list << QByteArray::number(output) + kind;
        return list;
    }
};

TEST_F(ExtronSISParserTest, IdentifiesThenPollsThenReportsOnceSettled)
{
    make(1, 1);
    parser->begin();
    EXPECT_EQ(sent,
              (QByteArrayList{"\x1b"
                              "3CV\r",
                              "I", "N", "Q"}));
    sent.clear();
    clock.advance(ExtronSISParser::initialPollDelayMs);
    EXPECT_EQ(sent, queries({1, 2}, '%') + queries({1, 2}, '$')); // 1 × 1 is raised to 2 × 2

    sent.clear();
    feed("Vrb3\r\nV8X4 A8X4\r\n");
    EXPECT_EQ(sent, queries({1, 2, 3, 4}, '%') + queries({1, 2, 3, 4}, '$'));
    sent.clear();
    feed("V8X4\r\n60-1547-01\r\n1.23\r\n");
    EXPECT_TRUE(sent.isEmpty()); // the size is known: the part number gives only the model
    feed("3\r\nIn2\r\n0\r\n");
    clock.advance(ExtronSISParser::settleDelayMs - 1);
    feed("4\r\n");
    clock.advance(ExtronSISParser::settleDelayMs - 1);
    EXPECT_TRUE(events.isEmpty());
    clock.advance(1);
    ASSERT_EQ(events.size(), 1);
    const RouterState state = std::get<Connected>(events.front()).state;
    EXPECT_EQ(state.deviceName, QStringLiteral("XTP II CP 6400"));
    EXPECT_EQ(state.model, QStringLiteral("XTP II CP 6400"));
    EXPECT_EQ(state.vendor, RouterVendor::extronXTP);
    EXPECT_EQ(state.sources.size(), 8);
    EXPECT_EQ(state.destinations.size(), 4);
    EXPECT_EQ(state.sources.at(7).label, QStringLiteral("IN 8"));
    EXPECT_EQ(state.destinations.at(0).label, QStringLiteral("OUT 1"));
    EXPECT_EQ(state.levels.size(), 2);
    EXPECT_EQ(state.source(0, 0), 2);
    EXPECT_EQ(state.source(1, 0), 1);
    EXPECT_EQ(state.source(2, 0), std::nullopt);
    EXPECT_EQ(state.source(3, 0), 3);
    clock.advance(10000);
    EXPECT_EQ(events.size(), 1); // it answered: no "said nothing" error
}

TEST_F(ExtronSISParserTest, SizesFromTheInformationAnswerAndTheModelTable)
{
    const struct {
        QByteArray lines;
        int sources;
        int destinations;
        qsizetype polled;
        QString deviceName;
    } cases[] = {
        {"V12X8 A16X4\r", 16, 8, 16, QStringLiteral("Matrix A")},
        {"V4X4 A4X4\r", 4, 4, 0, QStringLiteral("Matrix A")},
        {"V0X8\r60-1547-01\r", 4, 4, 0, QStringLiteral("XTP II CP 6400")},
        {"60-1547-01\r", 64, 64, 128, QStringLiteral("XTP II CP 6400")},
        {"XTP II CP 3200\r", 32, 32, 64, QStringLiteral("XTP II CP 3200")},
        {"V5000X8\r", 4, 4, 0, QStringLiteral("Matrix A")},
        // Only the answer to the request counts: a size stated again is not believed.
        {"V8X8\rV16X16 A16X16\r", 8, 8, 16, QStringLiteral("Matrix A")},
        {"60-1545-01\r60-1547-01\r", 16, 16, 32, QStringLiteral("XTP II CP 1600")},
    };
    for (const auto &c : cases) {
        make();
        parser->begin();
        sent.clear();
        feed(c.lines);
        EXPECT_EQ(parser->sourceCount(), c.sources) << c.lines.constData();
        EXPECT_EQ(parser->destinationCount(), c.destinations) << c.lines.constData();
        EXPECT_EQ(sent.size(), c.polled) << c.lines.constData();
        feed("0\r");
        clock.advance(ExtronSISParser::settleDelayMs);
        ASSERT_FALSE(events.isEmpty());
        EXPECT_EQ(std::get<Connected>(events.back()).state.deviceName, c.deviceName) << c.lines.constData();
        events.clear();
    }
}

// A matrix that states a size unasked, or says over and over that its ties changed, gets at most
// one poll under way at a time: the lines a router sends never multiply the queries.
TEST_F(ExtronSISParserTest, ChangeNoticesNeverMultiplyThePolls)
{
    make();
    parser->begin();
    constexpr int largest = ExtronSIS::largestSize;
    const QByteArray size = QByteArray::number(largest);
    feed("V" + size + "X" + size + " A" + size + "X" + size + "\r\n");
    ASSERT_EQ(parser->destinationCount(), largest);
    ASSERT_EQ(sent.size(), 4 + 2 * largest);
    sent.clear();
    feed("V16X16\r\n60-1547-01\r\n");
    EXPECT_EQ(parser->destinationCount(), largest) << "stated again unasked";

    const QByteArray notices = QByteArray("Qik\r\n").repeated(64 * 1024 / 5);
    const double start = TestSupport::threadCpuMs();
    feed(notices);
    EXPECT_LT(TestSupport::threadCpuMs() - start, 500.0); // 10.6 s when every notice polled
    EXPECT_TRUE(sent.isEmpty()) << "a poll is under way";
    EXPECT_TRUE(TestSupport::costGrowsLinearly(
        [this](qsizetype bytes) { feed(QByteArray("Qik\r\n").repeated(bytes / 5)); }, 64 * 1024));

    // The answers of the poll under way; then exactly one more poll for all the notices.
    feed(QByteArray("0\r\n").repeated(2 * largest - 1));
    EXPECT_TRUE(sent.isEmpty());
    feed("0\r\n");
    EXPECT_EQ(sent.size(), 2 * largest);
    sent.clear();
    feed(QByteArray("0\r\n").repeated(2 * largest));
    EXPECT_TRUE(sent.isEmpty());
    feed("Qik\r\n");
    EXPECT_EQ(sent.size(), 2 * largest) << "with no poll under way, a notice polls at once";
}

TEST_F(ExtronSISParserTest, TieLinesOnceConnected)
{
    connect();
    const struct {
        const char *line;
        QList<RouterDriverEvent> expected;
    } cases[] = {
        {"Out3 In2 Aud", {RouteChanged{1, 2, 1}}},
        {"Out3 In0 Aud", {RouteChanged{1, 2, std::nullopt}}},
        {"Out3 In0 Aud", {}},
        {"Out03 In04 All", {RouteChanged{0, 2, 3}, RouteChanged{1, 2, 3}}},
        {"Out9 In1 Vid", {}},
        {"Out1 In9 Vid", {}},
        {"In2 RGB",
         {RouteChanged{0, 0, 1}, RouteChanged{0, 1, 1}, RouteChanged{0, 2, 1}, RouteChanged{0, 3, 1}}},
        {"In0 All",
         {RouteChanged{0, 0, std::nullopt}, RouteChanged{0, 1, std::nullopt},
          RouteChanged{0, 2, std::nullopt}, RouteChanged{1, 2, std::nullopt},
          RouteChanged{0, 3, std::nullopt}}},
        {"E01", {CommandRefused{QStringLiteral("Matrix A: that input number is out of range (E01).")}}},
        {"E26",
         {Error{QStringLiteral("Matrix A has as many control connections as it accepts (E26). Close another "
                               "controller's session and try again.")}}},
        {"Login Administrator", {}},
        {"hello", {}},
        {"Password:",
         {Error{
             QStringLiteral("Matrix A is asking for a password. This app cannot send one to an Extron matrix "
                            "yet — clear the password on the unit, or say so and it can be added.")}}},
    };
    for (const auto &c : cases) {
        events.clear();
        feed(QByteArray(c.line) + "\r\n");
        EXPECT_EQ(events, c.expected) << c.line;
    }
    EXPECT_TRUE(parser->needsPassword());
}

// Only the matrix's prompt, "Password:" opening a line with no line end after it, asks for a
// password; the word anywhere else is text, and the line it stands in is read whole.
TEST_F(ExtronSISParserTest, OnlyThePromptAsksForAPassword)
{
    connect();
    feed("Login password accepted\r\nEnter password Out3 In2 Aud\r\nOut3 In2 Aud\r\nEnter password");
    EXPECT_EQ(events, (QList<RouterDriverEvent>{RouteChanged{1, 2, 1}}));
    EXPECT_FALSE(parser->needsPassword());
    events.clear();
    feed("\r\nPassword:");
    EXPECT_EQ(events,
              QList<RouterDriverEvent>{Error{QStringLiteral(
                  "Matrix A is asking for a password. This app cannot send one to an Extron matrix yet — "
                  "clear the password on the unit, or say so and it can be added.")}});
    EXPECT_TRUE(parser->needsPassword());
}

TEST_F(ExtronSISParserTest, ErrorCodesAnswerPollQueriesWhenNoTieWaits)
{
    connect();
    parser->pollTies();
    feed("E12\r\n2\r\n");
    EXPECT_EQ(events,
              (QList<RouterDriverEvent>{
                  Status{QStringLiteral("Matrix A: that output number is out of range (E12).")},
                  RouteChanged{0, 1, 1}}));
}

TEST_F(ExtronSISParserTest, RefusedTieIsChargedToTheTieAndItsOutputsReadBack)
{
    connect();
    parser->tie(1, 2, {0, 1});
    parser->pollTies(); // a poll goes out behind the tie
    EXPECT_EQ(sent.front(), QByteArray("2*3!"));
    sent.clear();

    // In order: the tie's refusal, then the eight poll answers. Nothing shifts, and the refused
    // tie's output is reported on both levels although nothing changed here: the display showed it.
    feed("E22\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n");
    EXPECT_EQ(sent, (QByteArrayList{"3%", "3$"}));
    EXPECT_EQ(events,
              (QList<RouterDriverEvent>{CommandRefused{QStringLiteral("Matrix A: it is busy (E22).")},
                                        RouteChanged{0, 0, 0}, RouteChanged{0, 2, std::nullopt},
                                        RouteChanged{1, 2, std::nullopt}}));
    events.clear();
    feed("0\r\n0\r\n");
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(ExtronSISParserTest, EchoedTieIsNoLongerWaiting)
{
    connect();
    parser->tie(1, 2, {1});
    EXPECT_EQ(sent, QByteArrayList{"2*3$"});
    feed("Out3 In2 Aud\r\n");
    events.clear();
    parser->pollTies();
    feed("E12\r\n");
    EXPECT_EQ(events,
              QList<RouterDriverEvent>{
                  Status{QStringLiteral("Matrix A: that output number is out of range (E12).")}});
}

TEST_F(ExtronSISParserTest, UnsentTiesAreReadBack)
{
    connect();
    EXPECT_FALSE(parser->tiesUnsent());
    parser->tie(0, 0, {0});
    parser->tie(3, 1, {0, 1});
    sent.clear();
    EXPECT_TRUE(parser->tiesUnsent());
    EXPECT_EQ(sent, (QByteArrayList{"1%", "2%", "2$"}));
    feed("0\r\n0\r\n0\r\n");
    EXPECT_EQ(events.size(), 3);
}

TEST_F(ExtronSISParserTest, SilentMatrixIsToldAboutAfterSixSeconds)
{
    make();
    parser->begin();
    feed("Login Administrator\r\n");
    clock.advance(ExtronSISParser::noAnswerDelayMs);
    EXPECT_EQ(
        events,
        QList<RouterDriverEvent>{Error{QStringLiteral("Matrix A answered on this port but said nothing an "
                                                      "Extron matrix would say. Check the address and "
                                                      "that SIS is on port 23.")}});
}

} // namespace
