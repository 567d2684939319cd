#include "drivers/router/videohub/VideohubParser.h"
#include "core/Clock.h"
#include "core/TextRules.h"
#include "support/FakeClock.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

const QByteArray device = "VIDEOHUB DEVICE:\nVideo inputs: 12\nVideo outputs: 6\n\n";
const QByteArray routing = "VIDEO OUTPUT ROUTING:\n0 5\n1 4\n7 2\n\n";

struct VideohubParserTest : ::testing::Test {
    FakeClock clock;
    QList<RouterDriverEvent> events;
    int resyncs = 0;
    std::unique_ptr<VideohubParser> parser;

    void SetUp() override
    {
        Clock::install(&clock);
        parser = std::make_unique<VideohubParser>(QStringLiteral("Rack Hub"),
                                                  [this](const RouterDriverEvent &e) { events << e; });
        parser->onResyncNeeded = [this] { ++resyncs; };
    }
    void TearDown() override
    {
        parser.reset();
        Clock::install(nullptr);
    }

    void feed(const QByteArray &bytes) { parser->ingest(bytes); }

    template <typename T>
    QList<T> only() const
    {
        QList<T> found;
        for (const RouterDriverEvent &event : events)
            if (const T *e = std::get_if<T>(&event))
                found << *e;
        return found;
    }
    RouterState connectedState() const
    {
        const auto connected = only<DriverEvent::Connected>();
        return connected.isEmpty() ? RouterState{} : connected.first().state;
    }
};

} // namespace

TEST_F(VideohubParserTest, DumpWithEndPreludeConnectsAtOnceWithTheWholeState)
{
    feed(device + "INPUT LABELS:\n0 Cam 1\n20 Far\n\nOUTPUT LABELS:\n1 Wall\n\n" + routing +
         "VIDEO OUTPUT LOCKS:\n3 O\n4 L\n5 U\n\nEND PRELUDE:\n\n");
    const RouterState state = connectedState();
    ASSERT_EQ(only<DriverEvent::Connected>().size(), 1);
    EXPECT_EQ(state.deviceName, QStringLiteral("Rack Hub"));
    EXPECT_EQ(state.model, QStringLiteral("Blackmagic Videohub"));
    EXPECT_EQ(state.vendor, RouterVendor::blackmagicVideohub);
    ASSERT_EQ(state.sources.size(), 12);
    EXPECT_EQ(state.sources.at(0).label, QStringLiteral("Cam 1"));
    EXPECT_EQ(state.sources.at(11).label, QStringLiteral("In 12"));
    EXPECT_EQ(state.destinations.at(1).label, QStringLiteral("Wall"));
    EXPECT_EQ(state.destinations.at(5).label, QStringLiteral("Out 6"));
    EXPECT_EQ(state.levels, (QList<RouterLevel>{RouterLevel{0, QStringLiteral("Video"), LevelKind::video}}));
    EXPECT_EQ(state.source(0, 0), 5);
    EXPECT_EQ(state.source(7, 0), 2); // beyond the output count, kept all the same
    EXPECT_TRUE(state.isLocked(3) && state.isLocked(4) && !state.isLocked(5));
    EXPECT_TRUE(state.isLockedByOther(4) && !state.isLockedByOther(3));
    // Lines read during the dump are part of the state, not events of their own.
    EXPECT_TRUE(only<DriverEvent::RouteChanged>().isEmpty());
    EXPECT_TRUE(only<DriverEvent::LabelChanged>().isEmpty());
    EXPECT_TRUE(only<DriverEvent::LockChanged>().isEmpty());
}

TEST_F(VideohubParserTest, DumpWithoutEndPreludeConnectsAfterQuietAndAckDoesNotDelayIt)
{
    feed(device + routing);
    clock.advance(1000);
    feed("ACK\n\n");
    clock.advance(199);
    EXPECT_TRUE(only<DriverEvent::Connected>().isEmpty());
    clock.advance(1);
    EXPECT_EQ(only<DriverEvent::Connected>().size(), 1);
}

TEST_F(VideohubParserTest, EndPreludeBeforeAnyRoutingWaitsForTheRouting)
{
    feed(device + "END PRELUDE:\n\n");
    EXPECT_TRUE(only<DriverEvent::Connected>().isEmpty());
    clock.advance(5000);
    feed(routing);
    clock.advance(1199);
    EXPECT_TRUE(only<DriverEvent::Connected>().isEmpty());
    clock.advance(1);
    EXPECT_EQ(only<DriverEvent::Connected>().size(), 1);
}

// The dump ends (END PRELUDE, or the quiet rule) without what the state needs: the operator is
// told what is missing, once per gap, and the session carries on.
TEST_F(VideohubParserTest, DumpMissingCountsOrRoutingSaysWhatTheDeviceLeftOut)
{
    const QString start = QStringLiteral("The device finished its status dump without saying ");
    const QString end = QStringLiteral(", so its routes can't be shown.");
    struct Case {
        QByteArray dump;
        bool endPrelude;
        QString missing;
    };
    const Case cases[] = {
        {"VIDEOHUB DEVICE:\nVideo inputs: 41Video processing units: 0\n\n", true,
         QStringLiteral("how many video inputs it has, how many video outputs it has or its routing")},
        {device, true, QStringLiteral("its routing")},
        {"VIDEOHUB DEVICE:\nVideo outputs: 6\n\n" + routing, false,
         QStringLiteral("how many video inputs it has")},
    };
    for (const Case &c : cases) {
        SetUp();
        events.clear();
        feed(c.dump + (c.endPrelude ? QByteArray("END PRELUDE:\n\n") : QByteArray()));
        clock.advance(VideohubParser::finalizeDelayMs);
        EXPECT_EQ(only<DriverEvent::Error>(), QList<DriverEvent::Error>{{start + c.missing + end}})
            << c.dump.data();
        feed("ACK\n\n");
        clock.advance(VideohubParser::finalizeDelayMs);
        EXPECT_EQ(only<DriverEvent::Error>().size(), 1) << "said once";
        EXPECT_TRUE(only<DriverEvent::Connected>().isEmpty());
    }
    feed("VIDEOHUB DEVICE:\nVideo inputs: 2\n\nEND PRELUDE:\n\n");
    EXPECT_EQ(only<DriverEvent::Connected>().size(), 1) << "the state follows once the gap is filled";
}

TEST_F(VideohubParserTest, LongLabelsAndNamesAreCutNotRefused)
{
    const QByteArray longText(100'000, 'x');
    feed("VIDEOHUB DEVICE:\nFriendly name: " + longText +
         "\nVideo inputs: 2\nVideo outputs: 2\n\nINPUT LABELS:\n0 " + longText + "\n\n" + routing +
         "END PRELUDE:\n\n");
    feed("OUTPUT LABELS:\n1 " + longText + "\n\n");
    EXPECT_EQ(connectedState().deviceName, QString(deviceTextLimit, u'x'));
    EXPECT_EQ(connectedState().sources.at(0).label, QString(deviceTextLimit, u'x'));
    EXPECT_EQ(only<DriverEvent::LabelChanged>(),
              (QList<DriverEvent::LabelChanged>{{PortKind::destination, 1, QString(deviceTextLimit, u'x')}}));
}

// The presence word is read in lower case, which can lengthen it: it is held within its bound
// as lowered, not as sent.
TEST_F(VideohubParserTest, PresenceIsHeldWithinItsBoundInLowerCase)
{
    const QString dotted = QString(QChar(0x0130)).toLower(); // "İ" lowers to two units
    ASSERT_EQ(dotted.size(), 2);
    const struct {
        QString sent;
        QString held;
    } cases[] = {
        {QString(300, QChar(0x0130)), dotted.repeated(deviceTextLimit / 2)},
        {QString(1000, u'X'), QString(deviceTextLimit, u'x')},
        {QStringLiteral("Needs_Update"), QStringLiteral("needs_update")},
    };
    for (const auto &c : cases) {
        feed("VIDEOHUB DEVICE:\nDevice present: " + c.sent.toUtf8() + "\n\n");
        EXPECT_EQ(parser->devicePresence(), c.held) << c.sent.size();
    }
}

TEST_F(VideohubParserTest, CrLfAndByteByByteReadLikeOneChunk)
{
    QByteArray stream = device + routing + "END PRELUDE:\n\nVIDEO OUTPUT ROUTING:\n2 9\n\n";
    stream.replace("\n", "\r\n");
    for (const char byte : stream)
        feed(QByteArray(1, byte));
    EXPECT_EQ(connectedState().source(1, 0), 4);
    EXPECT_EQ(only<DriverEvent::RouteChanged>(),
              (QList<DriverEvent::RouteChanged>{DriverEvent::RouteChanged{0, 2, 9}}));
}

TEST_F(VideohubParserTest, LiveLinesBecomeEventsInOrder)
{
    feed(device + routing + "END PRELUDE:\n\n");
    events.clear();
    feed("VIDEO OUTPUT ROUTING:\n3 1\n3 1\n3 x\n\nINPUT LABELS:\n2 Deck\n\nVIDEO OUTPUT LOCKS:\n0 L\n1 "
         "O\n2\n\n"
         "CONFIGURATION:\nLayout: 2x2\nLayout: 3x3\nSolo:\n\n");
    EXPECT_EQ(events,
              (QList<RouterDriverEvent>{
                  DriverEvent::RouteChanged{0, 3, 1}, DriverEvent::RouteChanged{0, 3, 1},
                  DriverEvent::LabelChanged{PortKind::source, 2, QStringLiteral("Deck")},
                  DriverEvent::LockChanged{0, true, true}, DriverEvent::LockChanged{1, true, false},
                  DriverEvent::LockChanged{2, false, false},
                  DriverEvent::ConfigurationChanged{{{QStringLiteral("Layout"), QStringLiteral("3x3")}}}}));
    EXPECT_EQ(parser->lockFlag(0), QLatin1Char('L'));
    EXPECT_EQ(parser->lockFlag(99), QLatin1Char('U'));
}

TEST_F(VideohubParserTest, DeviceBlockReportsIdentityPresenceAndClampedCounts)
{
    feed("VIDEOHUB DEVICE:\nUnique ID: 7c2e\nDevice present: FALSE\nVideo inputs: 5000\nVideo outputs: "
         "many\n\n");
    feed("VIDEOHUB DEVICE:\nDevice present: needs_update\n\n");
    const QMap<QString, QString> identity{{QStringLiteral("device.unique id"), QStringLiteral("7c2e")}};
    EXPECT_EQ(events,
              (QList<RouterDriverEvent>{
                  DriverEvent::ConfigurationChanged{identity},
                  DriverEvent::Error{
                      QStringLiteral("The Videohub Server is running, but no router is attached to it.")},
                  DriverEvent::ConfigurationChanged{identity},
                  DriverEvent::Error{QStringLiteral(
                      "This Videohub's firmware is too old for the Videohub Server it's "
                      "attached to. Update it in Blackmagic Videohub Setup, then reconnect.")}}));
    feed("VIDEOHUB DEVICE:\nDevice present: true\n\n" + routing + "END PRELUDE:\n\n");
    EXPECT_TRUE(only<DriverEvent::Connected>().isEmpty()); // no outputs: the dump never completes
    feed("VIDEOHUB DEVICE:\nVideo outputs: 2\n\nEND PRELUDE:\n\n");
    EXPECT_EQ(connectedState().sources.size(), 4096);
}

TEST_F(VideohubParserTest, UnreadBlocksAreReportedOnceInTheirOwnCase)
{
    for (int i = 0; i < 10; ++i)
        feed("Serial Port Routing:\n0 1\n\n");
    EXPECT_EQ(events,
              QList<RouterDriverEvent>{DriverEvent::Status{
                  QStringLiteral("Rack Hub sent a block this app does not read: Serial Port Routing:")}});
}

// A header is kept and told as long as a name: a peer inventing headers of a line's length once
// made the set of those seen hold half a gigabyte.
TEST_F(VideohubParserTest, UnreadBlocksOfTheLongestHeadersHoldLittle)
{
    const qint64 before = TestSupport::heapInUse();
    for (qsizetype block = 0; block < VideohubParser::unknownBlocksLimit; ++block)
        feed(QByteArray::number(block) + QByteArray(100'000, 'h') + ":\n0 1\n\n");
    EXPECT_LT(TestSupport::heapInUse() - before, 4 * 1024 * 1024);
    const QList<DriverEvent::Status> told = only<DriverEvent::Status>();
    ASSERT_EQ(told.size(), VideohubParser::unknownBlocksLimit);
    EXPECT_EQ(told.first().text,
              QStringLiteral("Rack Hub sent a block this app does not read: 0") +
                  QString(deviceTextLimit - 2, u'h') + QChar(0x2026));
}

TEST_F(VideohubParserTest, RefusalAsksForOneResyncEveryTwoSeconds)
{
    feed("NAK\n\nNAK\n\n");
    EXPECT_EQ(only<DriverEvent::CommandRefused>().size(), 2);
    EXPECT_EQ(resyncs, 2);
    EXPECT_EQ(parser->resyncQuery(), QByteArray("VIDEO OUTPUT ROUTING:\n\n"));
    clock.advance(1999);
    EXPECT_FALSE(parser->resyncQuery());
    clock.advance(1);
    feed("VIDEO OUTPUT LOCKS:\n\n");
    EXPECT_EQ(parser->resyncQuery(), QByteArray("VIDEO OUTPUT ROUTING:\n\nVIDEO OUTPUT LOCKS:\n\n"));
}

TEST_F(VideohubParserTest, MoreThanAMegabyteWithoutAnEndIsDropped)
{
    feed(QByteArray(VideohubProtocol::pendingLimit, 'x'));
    EXPECT_TRUE(events.isEmpty());
    feed("y");
    EXPECT_EQ(events, QList<RouterDriverEvent>{DriverEvent::Error{VideohubParser::overflowText}});
    // The dropped block goes on to its empty line; reading goes on after it.
    feed("tail\n\n" + device + routing + "END PRELUDE:\n\n");
    EXPECT_EQ(only<DriverEvent::Connected>().size(), 1);
    EXPECT_EQ(only<DriverEvent::Error>().size(), 1) << "the tail is no block of its own";
}
