#include "ATEMSessionHarness.h"
#include "ATEMSwitcherFixture.h"
#include "AllocationCount.h"

#include "drivers/switcher/ATEMConfig.h"
#include "drivers/switcher/ATEMModel.h"
#include "support/TestSupport.h"

#include <limits>

namespace {

using Fixture = ATEMSwitcherFixture;

QByteArray block(const char *name, const char *hexBody)
{
    return ATEMPacket::command(name, QByteArray::fromHex(hexBody));
}

struct SessionTest : ATEMSessionHarness {
    // Live, named and announced through InCm, with the events of getting there dropped.
    void announce()
    {
        goLive();
        feed(Fixture::inputProperties(1, QStringLiteral("Camera 1")) + Fixture::initComplete());
        events.clear();
    }
};

struct Reading {
    const char *hexBlock; // name and body
    QMap<QString, QString> written;
};

} // namespace

TEST_F(SessionTest, EachCommandWritesItsKeysAndShortBodiesWriteNothing)
{
    announce();
    const std::pair<QByteArray, QMap<QString, QString>> rows[] = {
        {block("_ver", "00020027"), {{"device.protocol", "2.39"}}},
        {block("FtbS", "000100"), {{"ftb.active", "true"}, {"ftb.transitioning", "false"}}},
        {block("DskS", "0301"), {}},
        {block("DskS", "030100"), {{"dsk.4.onair", "true"}, {"dsk.count", "4"}}},
        {block("DskP", "0101"), {{"dsk.2.tie", "true"}}},
        {block("DskP", "01000001 01F4 0064 0000"),
         {{"dsk.2.tie", "false"},
          {"dsk.2.premultiplied", "true"},
          {"dsk.2.clip", "500"},
          {"dsk.2.gain", "100"}}},
        {block("DskB", "0000 03E8 0002"), {{"dsk.1.fill", "1000"}, {"dsk.1.cut", "2"}}},
        {block("KeOn", "010201"), {{"me.1.usk.3.onair", "true"}, {"me.count", "2"}}},
        {block("KeOn", "000001"),
         {{"me.0.usk.1.onair", "true"}, {"usk.1.onair", "true"}, {"usk.count", "1"}}},
        {block("KeBP", "00010200 0000 0005 0006 0000"),
         {{"usk.2.type", "2"}, {"usk.2.fill", "5"}, {"usk.2.cut", "6"}}},
        {block("TrSS", "000203"), {{"transition.style", "2"}, {"transition.next", "3"}}},
        {block("TrPr", "0001"), {{"transition.preview", "true"}}},
        {block("TrPs", "0001 0000 1388"), {{"transition.active", "true"}, {"transition.position", "5000"}}},
        {block("TMxP", "0019"), {{"transition.rate.0", "25"}, {"transition.rate", "25"}}},
        {block("TDpP", "0000"), {{"transition.rate.1", "0"}}},
        {block("TWpP", "00001E"), {{"transition.rate.2", "30"}}},
        {block("TDvP", "000032"), {{"transition.rate.3", "50"}}},
        {block("MvPr", "0205"), {{"mv.2.layout", "5"}, {"mv.count", "3"}}},
        {block("MvIn", "01030BB9"), {{"mv.1.window.3", "3001"}}},
        {block("KeBP", "0001020000000005000600"), {}},
        {block("TrPs", "0001000013"), {}},
        {block("MvIn", "010300"), {}},
        {block("prgi", "00000005"), {}},
    };
    for (const auto &[payload, written] : rows) {
        const QMap<QString, QString> before = session->config();
        events.clear();
        feed(payload);
        QMap<QString, QString> changed;
        for (auto it = session->config().cbegin(); it != session->config().cend(); ++it) {
            if (before.value(it.key()) != it.value() || !before.contains(it.key()))
                changed.insert(it.key(), it.value());
        }
        QMap<QString, QString> expected;
        for (auto it = written.cbegin(); it != written.cend(); ++it) {
            if (before.value(it.key()) != it.value() || !before.contains(it.key()))
                expected.insert(it.key(), it.value());
        }
        EXPECT_EQ(changed, expected) << payload.toHex(' ').constData();
        if (payload.mid(4, 4) != "_ver") {
            const QMap<QString, QString> published = lastConfig();
            for (auto it = changed.cbegin(); it != changed.cend(); ++it)
                EXPECT_EQ(published.value(it.key()), it.value())
                    << "published: " << payload.toHex(' ').constData();
        }
    }
}

TEST_F(SessionTest, VersionDecidesTheSuperSourceLayoutAndTheDownstreamAutoLayout)
{
    goLive();
    const std::tuple<int, int, bool, const char *> versions[] = {
        {2, 27, false, "2.27"}, {2, 28, true, "2.28"}, {3, 0, true, "3.0"}};
    for (const auto &[major, minor, modern, text] : versions) {
        feed(Fixture::version(major, minor));
        EXPECT_EQ(session->modernSuperSourceLayout(), modern) << text;
        EXPECT_EQ(session->config().value(QStringLiteral("device.protocol")), QString::fromLatin1(text));
    }
    EXPECT_TRUE(session->protocolAtLeast(2, 29));
    feed(Fixture::version(2, 28));
    EXPECT_FALSE(session->protocolAtLeast(2, 29));
}

TEST_F(SessionTest, TransitionFadeAndKeyerStateFollowTheDrivenBlock)
{
    announce();
    feed(block("TrSS", "000101") + block("FtbS", "000000") + block("TrPs", "0000 0000 0000"));
    feed(block("TrSS", "010203") + block("FtbS", "010100") + block("TrPs", "0101 0000 1388") +
         block("KeOn", "010001") + block("KeBP", "01000100 0000 0007 0008 0000"));
    const auto &config = session->config();
    EXPECT_EQ(config.value("transition.style"), "1") << "another block's report leaves the shown one";
    EXPECT_EQ(config.value("transition.next"), "1");
    EXPECT_EQ(config.value("ftb.active"), "false");
    EXPECT_EQ(config.value("transition.position"), "0");
    EXPECT_FALSE(config.contains("usk.1.onair"));

    events.clear();
    session->selectME(1);
    const auto published = std::get<DriverEvent::ConfigurationChanged>(events[0]).changes;
    const std::pair<const char *, const char *> expected[] = {
        {"me.selected", "1"},    {"transition.style", "2"},     {"transition.next", "3"},
        {"ftb.active", "true"},  {"transition.active", "true"}, {"transition.position", "5000"},
        {"usk.1.onair", "true"}, {"usk.1.type", "1"},           {"usk.1.fill", "7"},
    };
    for (const auto &[key, value] : expected)
        EXPECT_EQ(published.value(key), value) << key;

    session->selectME(0);
    EXPECT_EQ(session->config().value("transition.style"), "1");
    EXPECT_EQ(session->config().value("ftb.active"), "false");
}

TEST_F(SessionTest, NothingIsReportedUntilTheInitialStateIsComplete)
{
    goLive();
    events.clear();
    feed(Fixture::topology({}) + Fixture::inputProperties(3, QStringLiteral("Three")) +
         Fixture::inputProperties(1, QStringLiteral("One")) + Fixture::inputProperties(2, {}) +
         Fixture::bus("PrgI", 0, 5) + Fixture::bus("PrgI", 1, 7) + Fixture::bus("AuxS", 4, 3) +
         Fixture::tally({{5, 3}}));
    session->selectME(1);
    EXPECT_TRUE(events.empty());
    feed(Fixture::initComplete());
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(std::get<DriverEvent::PartsUnknown>(events[2]).count, 1) << "aux 4, told once announced";
    const RouterState state = std::get<DriverEvent::Connected>(events[0]).state;
    QList<int> sources;
    for (const Port &port : state.sources)
        sources.append(port.index);
    EXPECT_EQ(sources, (QList<int>{1, 3})) << "ordered by id; an empty name is no source";
    EXPECT_EQ(state.destinations.size(), 4);
    EXPECT_EQ(state.destinations[3].label, QStringLiteral("AUX 2"));
    EXPECT_EQ(state.source(0, 0), 7) << "the selected M/E's program";
    EXPECT_EQ(state.source(6, 0), std::nullopt) << "aux 4 of a switcher that reported two is not kept";
    const auto config = std::get<DriverEvent::ConfigurationChanged>(events[1]).changes;
    EXPECT_EQ(config.value(QStringLiteral("tally.program")), QStringLiteral("5"));
    EXPECT_EQ(config.value(QStringLiteral("tally.preview")), QStringLiteral("5"));
    EXPECT_EQ(config.value(QStringLiteral("me.selected")), QStringLiteral("1"));

    events.clear();
    session->selectME(0);
    const auto routes = eventsOf<DriverEvent::RouteChanged>();
    ASSERT_EQ(routes.size(), 2u);
    EXPECT_EQ(routes[0], (DriverEvent::RouteChanged{0, 0, 5}));
    EXPECT_EQ(std::get<DriverEvent::ConfigurationChanged>(events[0]).changes.value("me.selected"), "0");
}

TEST_F(SessionTest, WithoutInitCompleteTheFirstPacketThreeSecondsAfterTheFirstNameAnnounces)
{
    goLive();
    feed(Fixture::bus("PrgI", 0, 1));
    clock.advance(10000);
    feed({});
    EXPECT_TRUE(eventsOf<DriverEvent::Connected>().empty()) << "never without a named input";
    feed(Fixture::inputProperties(1, QStringLiteral("One")));
    clock.advance(2999);
    feed({});
    EXPECT_TRUE(eventsOf<DriverEvent::Connected>().empty());
    clock.advance(1);
    feed({});
    EXPECT_EQ(eventsOf<DriverEvent::Connected>().size(), 1u);
}

TEST_F(SessionTest, AfterTheAnnouncementChangesAreReportedAsTheyCome)
{
    announce();
    feed(Fixture::bus("PrgI", 0, 9));
    EXPECT_EQ(eventsOf<DriverEvent::RouteChanged>().size(), 2u) << "every destination";
    events.clear();
    feed(Fixture::bus("PrvI", 1, 9));
    EXPECT_TRUE(eventsOf<DriverEvent::RouteChanged>().empty()) << "another M/E";
    EXPECT_EQ(lastConfig().value(QStringLiteral("me.count")), QStringLiteral("2"));
    events.clear();
    feed(Fixture::inputProperties(1, QStringLiteral("Renamed")));
    EXPECT_TRUE(events.empty()) << "a known input's new name waits for the next whole state";
    feed(Fixture::inputProperties(4, QStringLiteral("Four")));
    ASSERT_EQ(eventsOf<DriverEvent::StateReplaced>().size(), 1u);
    EXPECT_EQ(eventsOf<DriverEvent::StateReplaced>()[0].state.sources.size(), 2);
    events.clear();
    feed(Fixture::bus("PrgI", 3, 1));
    feed(Fixture::bus("PrgI", 0, 9));
    EXPECT_EQ(session->config().value(QStringLiteral("me.count")), QStringLiteral("4"));
    EXPECT_EQ(session->config().value(QStringLiteral("mv.count")), QString());
}

TEST_F(SessionTest, TallyAndSuperSourceInputs)
{
    announce();
    feed(Fixture::inputProperties(6000, {}, 6, 0x04) +
         Fixture::inputProperties(6001, QStringLiteral("SS 2"), 6, 0x08) +
         Fixture::inputProperties(2, QStringLiteral("Cam"), 0, 0x0C));
    EXPECT_EQ(session->config().value(QStringLiteral("ssrc.0.inputid")), QStringLiteral("6000"));
    EXPECT_EQ(session->config().value(QStringLiteral("ssrc.1.inputid")), QStringLiteral("6001"));
    EXPECT_EQ(session->config().value(QStringLiteral("ssrc.sources.box")), QStringLiteral("2,6001"));
    EXPECT_EQ(session->config().value(QStringLiteral("ssrc.sources.art")), QStringLiteral("2,6000"));
    const QByteArray shortInput = ATEMPacket::command("InPr", QByteArray(21, 'x'));
    feed(shortInput);

    events.clear();
    feed(Fixture::tally({{6001, 1}, {2, 2}, {3, 3}}));
    EXPECT_EQ(lastConfig().value(QStringLiteral("tally.program")), QStringLiteral("3,6001"));
    EXPECT_EQ(lastConfig().value(QStringLiteral("tally.preview")), QStringLiteral("2,3"));
    EXPECT_EQ(lastConfig().value(QStringLiteral("ssrc.0.onprogram")), QStringLiteral("0"));
    EXPECT_EQ(lastConfig().value(QStringLiteral("ssrc.1.onprogram")), QStringLiteral("1"));
    events.clear();
    feed(Fixture::tally({{6001, 1}, {2, 2}, {3, 3}}));
    EXPECT_TRUE(events.empty()) << "a repeat publishes nothing";
    QByteArray lying = Fixture::tally({{1, 1}, {2, 1}, {3, 1}});
    lying.chop(1);
    ATEMPacket::writeBigEndian(lying, quint16(lying.size()), 0);
    feed(lying);
    EXPECT_TRUE(events.empty()) << "a count the body cannot hold";

    feed(Fixture::inputProperties(5999, {}, 6, 0));
    EXPECT_EQ(session->config().value(QStringLiteral("ssrc.0.inputid")), QStringLiteral("5999"));
    EXPECT_EQ(session->config().value(QStringLiteral("ssrc.0.onprogram")), QStringLiteral("0"));
    EXPECT_EQ(session->config().value(QStringLiteral("ssrc.2.onprogram")), QStringLiteral("1"))
        << "a SuperSource's program flag moves with it when a lower one arrives";
}

TEST_F(SessionTest, ModelProfileFollowsTheReportedName)
{
    goLive();
    const auto modelKeys = [this] {
        QMap<QString, QString> keys;
        for (auto it = session->config().cbegin(); it != session->config().cend(); ++it) {
            if (it.key().startsWith(QLatin1String("model.")))
                keys.insert(it.key(), it.value());
        }
        return keys;
    };
    feed(Fixture::productName(QStringLiteral("atem 4 m/e   constellation\t4K")));
    EXPECT_EQ(modelKeys(),
              (QMap<QString, QString>{{"model.me.count", "4"},
                                      {"model.input.count", "40"},
                                      {"model.usk.perme", "4"},
                                      {"model.dsk.count", "4"}}));
    feed(Fixture::productName(QStringLiteral("ATEM 2 ME Constellation HD")));
    EXPECT_TRUE(modelKeys().isEmpty());
    EXPECT_EQ(session->config().value(QStringLiteral("device.model")),
              QStringLiteral("ATEM 2 ME Constellation HD"));
    EXPECT_EQ(
        ATEMModel::profile(QStringLiteral("ATEM 1 M/E Constellation HD") + QChar(u'\0') + "junk")->inputs,
        10);
    EXPECT_EQ(ATEMModel::profile(QString()), std::nullopt);
}

// A datagram is published once, with what it changed, however many records it holds.
TEST_F(SessionTest, EachDatagramIsPublishedOnceWithWhatItChanged)
{
    announce();
    QByteArray windows;
    for (int window = 0; window < 16; ++window)
        windows += block("MvIn", QByteArray::number(0x01000000 + window * 0x10000 + 3001, 16).constData());
    feed(windows);
    ASSERT_EQ(events.size(), 1u);
    const auto published = std::get<DriverEvent::ConfigurationChanged>(events[0]).changes;
    EXPECT_EQ(published.size(), 17) << "sixteen windows and the count of multiviewers";
    EXPECT_EQ(published.value(QStringLiteral("mv.1.window.15")), QStringLiteral("3001"));

    events.clear();
    feed(windows);
    EXPECT_TRUE(events.empty()) << "nothing changed";
    QByteArray inputs;
    for (int id = 10; id < 30; ++id)
        inputs += Fixture::inputProperties(id, QStringLiteral("In ") + QString::number(id), 6, 0x0C);
    feed(inputs);
    ASSERT_EQ(eventsOf<DriverEvent::StateReplaced>().size(), 1u);
    EXPECT_EQ(eventsOf<DriverEvent::StateReplaced>()[0].state.sources.size(), 21);
    EXPECT_EQ(session->config().value(QStringLiteral("ssrc.19.inputid")), QStringLiteral("29"));
    EXPECT_EQ(session->config().value(QStringLiteral("ssrc.sources.box")).count(u','), 19);
}

// Records past what the largest switcher has are not kept, and a switcher that sends one input
// record after another costs little for each.
TEST_F(SessionTest, InputsAndWindowsAreBoundedAndCheapToAdd)
{
    announce();
    const double started = TestSupport::threadCpuMs();
    for (int id = 100; id < 4100; ++id)
        feed(Fixture::inputProperties(id, QStringLiteral("In ") + QString::number(id), 6, 0x0C));
    EXPECT_LT(TestSupport::threadCpuMs() - started, 2000.0); // 6 s when each record republished it all
    const auto states = eventsOf<DriverEvent::StateReplaced>();
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back().state.sources.size(), qsizetype(ATEMSession::inputLimit));
    EXPECT_FALSE(session->config().contains(QStringLiteral("ssrc.511.inputid")));
    EXPECT_TRUE(session->config().contains(QStringLiteral("ssrc.510.inputid")));

    events.clear();
    feed(block("MvIn", "04000BB9") + block("MvIn", "00100BB9") + block("MvPr", "0405"));
    EXPECT_EQ(events, std::vector<RouterDriverEvent>{DriverEvent::PartsUnknown{3}});
    EXPECT_FALSE(session->config().contains(QStringLiteral("mv.4.layout")));
}

// The session is the one the switcher assigned in its answer to this side's hello. A datagram of
// another session, even the first to arrive after the answer, is neither read nor acknowledged,
// does not fix the session and is no sign of the switcher's life; nor is an answer to a hello
// this side never sent.
TEST_F(SessionTest, DatagramsOfAnotherSessionAreIgnored)
{
    session->beginHandshake();
    const QByteArray answer = helloAnswer();
    QByteArray foreignAnswer = answer;
    ATEMPacket::writeBigEndian(foreignAnswer, 0x0777, 2);
    session->ingest(foreignAnswer);
    EXPECT_FALSE(session->isConnected());
    session->ingest(answer);
    ASSERT_TRUE(session->isConnected());
    EXPECT_EQ(session->session(), 0x8123);

    transmitted.clear();
    const QByteArray dump = Fixture::inputProperties(1, QStringLiteral("Camera 1")) + Fixture::initComplete();
    const quint16 helloId = ATEMPacket::readBigEndian(answer, 2);
    for (const quint16 other : {quint16(0x8124), helloId})
        session->ingest(ATEMPacket::header(ATEMPacket::Flags::ackRequest, 12 + dump.size(), other, 0, 1) +
                        dump);
    EXPECT_TRUE(transmitted.isEmpty()) << "not even acknowledged";
    EXPECT_TRUE(eventsOf<DriverEvent::Connected>().empty());
    feed(dump);
    EXPECT_EQ(eventsOf<DriverEvent::Connected>().size(), 1u);
    EXPECT_EQ(ATEMPacket::readBigEndian(transmitted.last(), 2), 0x8123);

    const QByteArray stranger = ATEMPacket::acknowledgement(0x8124, 1);
    for (int second = 0; second < 9; ++second) {
        clock.advance(1000);
        session->ingest(stranger);
        session->ingest(foreignAnswer);
    }
    EXPECT_TRUE(session->giveUpIfSilent()) << "nine seconds without a word of its own";
}

// A hello is accepted once: the same acceptance again is acknowledged again and changes nothing,
// and any other answer carrying the hello's id is ignored, until the next hello.
TEST_F(SessionTest, AHelloFixesTheSessionOnce)
{
    session->beginHandshake();
    const QByteArray answer = helloAnswer();
    const QByteArray full = helloAnswer(ATEMPacket::helloFull);
    QByteArray moved = answer;
    ATEMPacket::writeBigEndian(moved, 0x0456, ATEMPacket::assignedSessionOffset);
    session->ingest(answer);
    ASSERT_EQ(session->session(), 0x8123);
    transmitted.clear();
    events.clear();
    for (const QByteArray &again : {moved, full, answer})
        session->ingest(again);
    EXPECT_EQ(session->session(), 0x8123);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(transmitted,
              (QList<QByteArray>{ATEMPacket::acknowledgement(ATEMPacket::readBigEndian(answer, 2), 0)}));

    session->beginHandshake();
    ASSERT_NE(session->session(), 0x8123);
    session->ingest(helloAnswer());
    EXPECT_EQ(session->session(), 0x8123) << "a new hello is accepted anew";
}

namespace {

// Unnamed SuperSource records, both eligibility bits set, one a datagram's worth at a time.
QList<QByteArray> superSourceRecords(int first, int count)
{
    QList<QByteArray> datagrams{QByteArray()};
    for (int id = first; id < first + count; ++id) {
        const QByteArray record = Fixture::inputProperties(id, {}, 6, 0x0C);
        if (datagrams.last().size() + record.size() > ATEMPacket::maxPayload)
            datagrams.append(QByteArray());
        datagrams.last() += record;
    }
    return datagrams;
}

} // namespace

// Every input record counts toward the bound, named or not; an unnamed one past it enters neither
// the SuperSource list nor the eligibility lists.
TEST_F(SessionTest, RecordsWithoutANameCountTowardTheBound)
{
    announce();
    for (const QByteArray &datagram : superSourceRecords(6000, 4000))
        feed(datagram);
    EXPECT_TRUE(session->config().contains(QStringLiteral("ssrc.510.inputid")));
    EXPECT_FALSE(session->config().contains(QStringLiteral("ssrc.511.inputid")));
    EXPECT_EQ(session->config().value(QStringLiteral("ssrc.sources.box")).count(u',') + 1, 511);
    EXPECT_EQ(session->config().value(QStringLiteral("ssrc.sources.art")).count(u',') + 1, 511);
    events.clear();
    feed(Fixture::inputProperties(2, QStringLiteral("Camera 2")));
    EXPECT_EQ(events, std::vector<RouterDriverEvent>{DriverEvent::PartsUnknown{1}})
        << "a named one past the bound is not kept either";
    events.clear();
    feed(Fixture::inputProperties(1, QStringLiteral("Renamed")));
    feed(Fixture::inputProperties(6000, {}, 6, 0x0C));
    EXPECT_TRUE(events.empty()) << "records already held are taken again without a change";
}

// What a datagram costs does not grow with the records held before it: tallies and repeated
// records make as many allocations with twice as many SuperSources held. A key rewritten for
// every record held would allocate its text each time, so the count shows the fault whatever the
// machine's load.
TEST_F(SessionTest, DatagramsCostTheSameWithTwiceTheRecordsHeld)
{
    QList<QByteArray> probe;
    for (int round = 0; round < 100; ++round) {
        QByteArray tallies;
        for (int i = 0; tallies.size() < 1800; ++i)
            tallies += Fixture::tally({{6000 + (round + i) % 8, 1}, {2, 2}});
        probe.append(tallies);
        probe.append(superSourceRecords(6000, 39).first());
    }
    const auto probeAllocations = [&](int held) {
        session.reset();
        events.clear();
        transmitted.clear();
        SetUp();
        announce();
        for (const QByteArray &datagram : superSourceRecords(6000, held))
            feed(datagram);
        events.reserve(2 * probe.size());
        const std::int64_t before = AllocationCount::made();
        for (const QByteArray &datagram : probe)
            feed(datagram);
        return AllocationCount::made() - before;
    };
    const std::int64_t fewer = probeAllocations(255);
    const std::int64_t more = probeAllocations(510);
    EXPECT_GT(fewer, 0);
    EXPECT_LE(more, fewer + fewer / 20) << fewer << " allocations with 255 held, " << more << " with 510";
    EXPECT_EQ(session->config().value(QStringLiteral("ssrc.509.onprogram")), QStringLiteral("0"));
    feed(Fixture::tally({{6509, 1}}));
    EXPECT_EQ(session->config().value(QStringLiteral("ssrc.509.onprogram")), QStringLiteral("1"));
    EXPECT_EQ(session->config().value(QStringLiteral("ssrc.0.onprogram")), QStringLiteral("0"));
}

TEST(ATEMConfigTest, KeysAndValueTypes)
{
    using namespace ATEMConfig;
    EXPECT_EQ(NextTransition::key(0).raw, 2);
    EXPECT_EQ(NextTransition::key(1).raw, 2);
    EXPECT_EQ(NextTransition::key(7).raw, 16);
    EXPECT_TRUE((NextTransition::background() | NextTransition::key(2)).contains(NextTransition::key(2)));
    EXPECT_TRUE(((NextTransition::background() | NextTransition::key(2)) - NextTransition::key(2)).raw == 1);
    EXPECT_EQ(rate(Style::sting), QStringLiteral("transition.rate.4"));
    EXPECT_EQ(styleFromRaw(5), std::nullopt);
    EXPECT_EQ(keyTypeFromRaw(4), std::nullopt);
    EXPECT_EQ(multiViewWindowCommand(1, 3, 2001), QStringLiteral("mv:1:window:3:2001"));
    EXPECT_EQ(uskOnAir(1, 2), QStringLiteral("me.1.usk.2.onair"));
    EXPECT_EQ(superSourceBoxKey(0, 3), QStringLiteral("ssrc.0.box.3"));
}
