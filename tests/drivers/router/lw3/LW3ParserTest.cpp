#include "drivers/router/lw3/LW3Parser.h"
#include "core/Clock.h"
#include "core/TextRules.h"
#include "support/FakeClock.h"
#include "support/TestSupport.h"

#include <malloc.h>

#include <gtest/gtest.h>

namespace {

using namespace DriverEvent;

// Heap in use, blocks the allocator maps on their own (every large text) included.
qint64 heapHeld()
{
    if constexpr (!TestSupport::heldAsReleased)
        return TestSupport::heapInUse();
    const struct mallinfo2 info = ::mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

// The parser alone, fed the router's lines by hand, on fake time.
struct LW3ParserTest : ::testing::Test {
    FakeClock clock;
    QList<RouterDriverEvent> events;
    QStringList sent;
    std::unique_ptr<LW3Parser> parser;

    void SetUp() override
    {
        Clock::install(&clock);
        parser = std::make_unique<LW3Parser>(QStringLiteral("Stage MX"),
                                             [this](const RouterDriverEvent &e) { events << e; });
        parser->send = [this](const QString &command) { sent << command; };
    }

    void TearDown() override
    {
        parser.reset();
        Clock::install(nullptr);
    }

    void feed(const QString &lines) { parser->ingest(lines.toUtf8()); }

    // Four inputs and two outputs named, routed and settled into the initial state.
    void connect()
    {
        feed(QStringLiteral("pw /MEDIA/NAMES/VIDEO.I1=HDMI;Cam 1\npw /MEDIA/NAMES/VIDEO.I4=In 4\n"
                            "pw /MEDIA/NAMES/VIDEO.O1=Mon\npw /MEDIA/NAMES/VIDEO.O2=Rec\n"
                            "pr /MEDIA/XP/VIDEO.DestinationConnectionStatus=I1;0\n"));
        clock.advance(LW3Parser::finalizeDelayMs);
        ASSERT_TRUE(parser->connectedEmitted());
        events.clear();
        sent.clear();
    }

    template <typename T>
    QList<T> only() const
    {
        QList<T> found;
        for (const RouterDriverEvent &event : events) {
            if (const T *match = std::get_if<T>(&event))
                found << *match;
        }
        return found;
    }
};

TEST_F(LW3ParserTest, InitialStateWaitsForNamesAndRoutingThenForQuiet)
{
    parser->ingest("pr /.ProductName=MX2-8x8\r");
    parser->ingest("\npr /MEDIA/XP/VIDEO.DestinationConnectionStatus=I2;\rI1\r\n");
    clock.advance(5000);
    EXPECT_TRUE(events.isEmpty()); // routing alone is not a picture of the router

    feed(QStringLiteral("pw /MEDIA/NAMES/VIDEO.I1=DVI;Cam \\#1\npw /MEDIA/NAMES/VIDEO.O2=Rec\n"));
    clock.advance(LW3Parser::finalizeDelayMs - 1);
    EXPECT_TRUE(events.isEmpty());
    clock.advance(1);
    ASSERT_EQ(events.size(), 1);
    const RouterState state = std::get<Connected>(events.front()).state;
    EXPECT_EQ(state.model, QStringLiteral("MX2-8x8"));
    EXPECT_EQ(state.deviceName, QStringLiteral("Stage MX"));
    EXPECT_EQ(state.sources.size(), 1);
    EXPECT_EQ(state.sources.front().label, QStringLiteral("Cam #1"));
    EXPECT_EQ(state.destinations.at(0).label, QStringLiteral("Out 1"));
    EXPECT_EQ(state.source(0, 0), 1);
    EXPECT_EQ(state.source(1, 0), 0);
    EXPECT_EQ(parser->connectorType(QStringLiteral("I1")), QStringLiteral("DVI"));
}

TEST_F(LW3ParserTest, StatusQueriesGoOutOnceAfterTheNamesGoQuiet)
{
    feed(QStringLiteral("pw /MEDIA/NAMES/VIDEO.I1=A\npw /MEDIA/NAMES/VIDEO.O1=B\n"));
    clock.advance(200);
    feed(QStringLiteral("pw /MEDIA/NAMES/VIDEO.I2=C\n"));
    clock.advance(200);
    EXPECT_TRUE(sent.isEmpty());
    clock.advance(100);
    EXPECT_EQ(sent,
              (QStringList{
                  "OPEN /MEDIA/XP/VIDEO", "OPEN /MEDIA/NAMES/VIDEO",
                  "GET /MEDIA/PORTS/VIDEO/I1/STATUS.SignalPresent",
                  "GET /MEDIA/PORTS/VIDEO/I1/STATUS.ActiveResolution", "OPEN /MEDIA/PORTS/VIDEO/I1/STATUS",
                  "GET /MEDIA/PORTS/VIDEO/I2/STATUS.SignalPresent",
                  "GET /MEDIA/PORTS/VIDEO/I2/STATUS.ActiveResolution", "OPEN /MEDIA/PORTS/VIDEO/I2/STATUS"}));
    feed(QStringLiteral("pw /MEDIA/NAMES/VIDEO.I3=D\n"));
    clock.advance(1000);
    EXPECT_EQ(sent.size(), 8);
}

TEST_F(LW3ParserTest, LiveChangesOfTheRouter)
{
    connect();
    const struct {
        const char *line;
        QList<RouterDriverEvent> expected;
    } cases[] = {
        {"CHG /MEDIA/XP/VIDEO.DestinationConnectionStatus= I3 ;I2",
         {RouteChanged{0, 0, 2}, RouteChanged{0, 1, 1}}},
        {"CHG /MEDIA/XP/VIDEO.DestinationConnectionStatus=I0;0",
         {RouteChanged{0, 0, std::nullopt}, RouteChanged{0, 1, std::nullopt}}},
        {"CHG /MEDIA/XP/VIDEO.DestinationConnectionStatus=;", {}},
        {"CHG /MEDIA/XP/VIDEO.DestinationConnectionStatus=I5000;Ix", {}},
        {"CHG /MEDIA/XP/VIDEO.DestinationPortStatus=LM;X", {LockChanged{0, true, false}}},
        {"CHG /MEDIA/XP/VIDEO.DestinationPortStatus=U;M", {MuteChanged{0, true}, MuteChanged{1, true}}},
        {"CHG /MEDIA/XP/VIDEO.DestinationPortStatus=T;",
         {MuteChanged{0, false}, LockChanged{0, false, false}}},
        {"CHG /MEDIA/PORTS/VIDEO/I2/STATUS.ActiveResolution=1080p50",
         {InputStatusChanged{1, InputSignalStatus{false, "1080p50"}}}},
        {"CHG /MEDIA/PORTS/VIDEO/I2/STATUS.SignalPresent=TRUE",
         {InputStatusChanged{1, InputSignalStatus{true, "1080p50"}}}},
        {"CHG /MEDIA/PORTS/VIDEO/I2/STATUS.SignalPresent=FALSE",
         {InputStatusChanged{1, InputSignalStatus{false, std::nullopt}}}},
        {"CHG /MEDIA/PORTS/VIDEO/I2/STATUS.SignalPresent=no", {}},
        {"CHG /MEDIA/PORTS/VIDEO/I0/STATUS.SignalPresent=true", {}},
        {"CHG /MEDIA/PORTS/VIDEO/I2/STATUS.Other=1", {}},
        {"CHG /MEDIA/NAMES/VIDEO.I12=Late", {LabelChanged{PortKind::source, 11, "Late"}}},
        {"CHG /MEDIA/NAMES/VIDEO.I12=Late", {}},
        {"CHG /MEDIA/NAMES/VIDEO.I4097=Beyond", {}},
        {"CHG /MEDIA/NAMES/VIDEO.O2=;Re\\(c", {LabelChanged{PortKind::destination, 1, "Re(c"}}},
        {"pr /MEDIA/XP/VIDEO.Unknown=1", {}},
        {"mE /MEDIA/XP/VIDEO:switch %E007:outside any group", {}},
    };
    for (const auto &c : cases) {
        events.clear();
        feed(QString::fromUtf8(c.line) + u'\n');
        EXPECT_EQ(events, c.expected) << c.line;
    }
    EXPECT_EQ(parser->inputCount(), 12);
    EXPECT_EQ(parser->connectorType(QStringLiteral("O2")), QStringLiteral(""));
}

// A router repeating megabyte values for every port makes the parser keep no more than its
// bounds: a signal format is kept cut as a name is, and a connector type past its bound not at
// all, so that a rename sends the name alone rather than a type the router never reported.
TEST_F(LW3ParserTest, ValuesPastTheirBoundAreKeptWithinIt)
{
    connect();
    const QString huge(900'000, u'r');
    feed("CHG /MEDIA/PORTS/VIDEO/I2/STATUS.ActiveResolution=" + huge + '\n');
    // The status reported next is built from the parser's own copy.
    feed(QStringLiteral("CHG /MEDIA/PORTS/VIDEO/I2/STATUS.SignalPresent=true\n"));
    const QList<InputStatusChanged> statuses = only<InputStatusChanged>();
    ASSERT_EQ(statuses.size(), 2);
    EXPECT_EQ(statuses.last().status, (InputSignalStatus{true, huge.left(deviceTextLimit)}));

    const struct {
        QString type;
        std::optional<QString> kept;
    } types[] = {
        {huge, std::nullopt},
        {QString(deviceTextLimit, u't'), QString(deviceTextLimit, u't')},
        {QString(deviceTextLimit + 1, u't'), std::nullopt},
    };
    for (const auto &c : types) {
        feed("CHG /MEDIA/NAMES/VIDEO.I1=" + c.type + ";Cam 1\n");
        EXPECT_EQ(parser->connectorType(QStringLiteral("I1")), c.kept) << c.type.size();
    }
}

TEST_F(LW3ParserTest, RefusedRouteIsWordedAndTheRoutingReadAgain)
{
    connect();
    const QString signature = parser->registerCommand(LW3::Intents::Route{0, 1});
    EXPECT_EQ(signature, QStringLiteral("0001"));
    feed(QStringLiteral("{0001\nmE /MEDIA/XP/VIDEO:switch %E007:Output locked\n}\n"));
    EXPECT_EQ(
        events,
        QList<RouterDriverEvent>{CommandRefused{QStringLiteral(
            "Cam 1 → Rec: Output locked (E007) — the router refuses any route onto a locked output.")}});
    EXPECT_EQ(sent, QStringList{"GET /MEDIA/XP/VIDEO.*"});

    // The answer restates every output once, changed or not; later lists report changes only.
    events.clear();
    feed(QStringLiteral("pr /MEDIA/XP/VIDEO.DestinationConnectionStatus=I1;0\n"
                        "pr /MEDIA/XP/VIDEO.DestinationPortStatus=T;T\n"));
    EXPECT_EQ(events,
              (QList<RouterDriverEvent>{RouteChanged{0, 0, 0}, RouteChanged{0, 1, std::nullopt},
                                        MuteChanged{0, false}, LockChanged{0, false, false},
                                        MuteChanged{1, false}, LockChanged{1, false, false}}));
    events.clear();
    feed(QStringLiteral("CHG /MEDIA/XP/VIDEO.DestinationConnectionStatus=I1;0\n"));
    EXPECT_TRUE(events.isEmpty());

    // The group is over: a late error line of it is no longer anyone's refusal.
    feed(QStringLiteral("{0001\nmE x\n}\n"));
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(LW3ParserTest, RefusedRenameShowsTheOldNameAgain)
{
    const QString early = parser->registerCommand(LW3::Intents::Rename{PortKind::source, 0});
    feed(QStringLiteral("pw /MEDIA/NAMES/VIDEO.I1=Cam 1\n{") + early +
         QStringLiteral("\npE x %E004:Read-only\n}\n"));
    EXPECT_EQ(events,
              QList<RouterDriverEvent>{CommandRefused{QStringLiteral("Rename Cam 1: Read-only (E004)")}});

    connect();
    const QString signature = parser->registerCommand(LW3::Intents::Rename{PortKind::source, 0});
    feed(QStringLiteral("{") + signature + QStringLiteral("\npE x %E004:Read-only\n}\n"));
    EXPECT_EQ(events,
              (QList<RouterDriverEvent>{CommandRefused{QStringLiteral("Rename Cam 1: Read-only (E004)")},
                                        LabelChanged{PortKind::source, 0, QStringLiteral("Cam 1")}}));
    EXPECT_TRUE(sent.isEmpty());
}

// A group opened under a text no command here was signed with is no command's answer: nothing of
// it is held, however long, and an error line in it refuses nothing.
TEST_F(LW3ParserTest, GroupOfNoSignatureSentHereHoldsNothing)
{
    connect();
    const QString signature = parser->registerCommand(LW3::Intents::Lock{0});
    const QString huge(900'000, u's');
    // An ignored line as long first: what the reader holds of a line is then held already.
    feed(QStringLiteral("x") + huge + QStringLiteral("\n"));
    const qint64 before = heapHeld();
    feed(QStringLiteral("{") + huge + QStringLiteral("\n"));
    EXPECT_LT(heapHeld() - before, 64 * 1024);
    feed(QStringLiteral("mE x %E001:Syntax error\n}\n"));
    EXPECT_TRUE(events.isEmpty());

    // The command's own group is still its answer.
    feed(QStringLiteral("{") + signature + QStringLiteral("\nmE x %E001:Syntax error\n}\n"));
    EXPECT_EQ(only<CommandRefused>().size(), 1);
}

TEST_F(LW3ParserTest, SignaturesWrapAtSixteenBits)
{
    QString last;
    for (int i = 0; i < 65536; ++i)
        last = parser->registerCommand(LW3::Intents::Lock{0});
    EXPECT_EQ(last, QStringLiteral("0000"));
}

TEST_F(LW3ParserTest, EndlessLineIsDiscardedWithAnError)
{
    parser->ingest(QByteArray(1'000'001, 'x'));
    EXPECT_EQ(events, QList<RouterDriverEvent>{Error{LW3Parser::overflowText}});
}

} // namespace
