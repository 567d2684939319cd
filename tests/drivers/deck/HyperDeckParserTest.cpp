// The reply parser fed the deck's bytes directly: framing, dispatch, follow-up questions and
// the format follow-up, on fake time.
#include "drivers/deck/HyperDeckParser.h"
#include "core/Clock.h"
#include "core/TextRules.h"
#include "support/FakeClock.h"
#include "support/TestSupport.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

struct HyperDeckParserTest : ::testing::Test {
    FakeClock clock;
    std::vector<RouterDriverEvent> events;
    QStringList sent;
    std::unique_ptr<HyperDeckParser> parser;

    void SetUp() override
    {
        Clock::install(&clock);
        parser = std::make_unique<HyperDeckParser>(
            QStringLiteral("Saved name"),
            [this](const RouterDriverEvent &event) { events.push_back(event); });
        // As the session does: every line written is noted for the answer that will come.
        parser->send = [this](const QString &line) {
            sent << line;
            parser->noteSent(line);
        };
    }
    void TearDown() override
    {
        parser.reset();
        Clock::install(nullptr);
    }

    // Deck text with "\n" sent as CR LF.
    void feed(QByteArray text)
    {
        text.replace("\n", "\r\n");
        parser->ingest(text);
    }

    template <typename T>
    std::vector<T> all() const
    {
        std::vector<T> found;
        for (const RouterDriverEvent &event : events) {
            if (const T *match = std::get_if<T>(&event))
                found.push_back(*match);
        }
        return found;
    }

    QString key(const QString &name) const { return parser->config().value(name); }
    QString outcome() const { return key("format.outcome"); }
    qsizetype publications() const { return all<DriverEvent::ConfigurationChanged>().size(); }
};

} // namespace

TEST_F(HyperDeckParserTest, GreetingStartsTheInterrogationAndTheDeckIsAnnouncedOnce)
{
    feed("500 connection info:\nprotocol version: 1.11\n\n");
    EXPECT_EQ(key("device.protocol version"), "1.11");
    EXPECT_EQ(
        sent,
        (QStringList{"notify: transport: true slot: true remote: true configuration: true display "
                     "timecode: true timeline position: true",
                     "device info", "transport info", "configuration", "remote", "clips get", "commands",
                     "nas discovered", "nas selected", "external drive list", "external drive selected"}));
    sent.clear();
    feed("208 transport info:\nstatus: play\nslot id: 1\n\n");
    EXPECT_TRUE(all<DriverEvent::Connected>().empty()) << "no model known yet";
    feed("204 device info:\nmodel: HyperDeck Studio Mini\nname:  \nslot count: 2\n\n");
    ASSERT_EQ(all<DriverEvent::Connected>().size(), 1u);
    const RouterState state = all<DriverEvent::Connected>().front().state;
    EXPECT_EQ(state.deviceName, "Saved name");
    EXPECT_EQ(state.model, "HyperDeck Studio Mini");
    ASSERT_EQ(state.levels.size(), 1);
    EXPECT_EQ(sent,
              (QStringList{"slot info: slot id: 1", "slot info: slot id: 2", "slot info: slot id: 3",
                           "slot info: slot id: 4"}));
    // A deck without the storage commands answers each of the interrogation's probes first.
    for (int probe = 0; probe < 5; ++probe)
        feed("102 unsupported\n");
    ASSERT_TRUE(all<DriverEvent::CommandRefused>().empty());
    feed("202 slot info:\nslot id: 1\nstatus: mounted\n\n202 slot info:\nslot id: 2\nstatus: empty\n\n"
         "102 unsupported\n102 unsupported\n");
    EXPECT_TRUE(all<DriverEvent::CommandRefused>().empty()) << "answers to slot questions are swallowed";
    feed("102 unsupported\n");
    EXPECT_EQ(all<DriverEvent::CommandRefused>().size(), 1u) << "every slot question has had its answer";
    feed("204 device info:\nmodel: HyperDeck Studio Mini\nslot count: 99\n\n");
    EXPECT_EQ(all<DriverEvent::Connected>().size(), 1u);
    EXPECT_EQ(sent.filter("slot info: slot id: ").count(), 4 + 34);
}

TEST_F(HyperDeckParserTest, LinesAreWholeAcrossReadsAndCharactersSplitBetweenThem)
{
    const QByteArray reply =
        "205 clips info:\r\nclip count: 1\r\n3: Caf\xc3\xa9 take.mov 00:00:10:00 00:00:05:00\r\n\r\n";
    const qsizetype insideE = reply.indexOf("\xc3") + 1;
    const qsizetype betweenCRLF = reply.indexOf("\r\n") + 1;
    for (const qsizetype cut : {insideE, betweenCRLF}) {
        parser->ingest(reply.left(cut));
        parser->ingest(reply.mid(cut));
    }
    EXPECT_EQ(key("clips"), QString::fromUtf8("3\tCaf\xc3\xa9 take.mov\t00:00:10:00\t00:00:05:00"));
    EXPECT_EQ(key("clips.reads"), "2");
}

TEST_F(HyperDeckParserTest, RefusalsInTheDecksWords)
{
    feed("102 unsupported\n100\n111 remote control disabled\n");
    const auto refused = all<DriverEvent::CommandRefused>();
    ASSERT_EQ(refused.size(), 3u);
    EXPECT_EQ(refused[0].text, "The deck refused the last command: unsupported.");
    EXPECT_EQ(refused[1].text, "The deck refused the last command.");
    EXPECT_EQ(refused[2].text, HyperDeckParser::remoteOffText);

    parser->interrogate();
    feed("100 syntax error\n");
    EXPECT_EQ(all<DriverEvent::CommandRefused>().size(), 3u) << "an unanswerable probe is not a refusal";
}

// The deck answers each command in turn; notifications (5xx) answer nothing. A refusal names the
// command it answers, and falls back to "the last command" when nothing is unanswered.
TEST_F(HyperDeckParserTest, ARefusalNamesTheCommandItAnswers)
{
    for (const char *line : {"play: single clip: false", "goto: clip id: 9", "slot select: slot id: 2"})
        parser->noteSent(QString::fromLatin1(line));
    feed("200 ok\n508 transport info:\nstatus: play\n\n109 out of range\n502 slot info:\nslot id: 2\n\n"
         "105 no disk\n102 unsupported\n");
    const auto refused = all<DriverEvent::CommandRefused>();
    ASSERT_EQ(refused.size(), 3u);
    EXPECT_EQ(refused[0].text, "The deck refused the goto command: out of range.");
    EXPECT_EQ(refused[1].text, "The deck refused the slot select command: no disk.");
    EXPECT_EQ(refused[2].text, "The deck refused the last command: unsupported.");

    // A new session answers nothing written on the one before.
    parser->noteSent(QStringLiteral("record"));
    parser->forgetSent();
    feed("100\n");
    EXPECT_EQ(all<DriverEvent::CommandRefused>().back().text, "The deck refused the last command.");
}

TEST_F(HyperDeckParserTest, TimelineFollowsDiskAndRecordingChanges)
{
    feed("208 transport info:\nstatus: stopped\nslot id: 1\n\n");
    EXPECT_TRUE(sent.isEmpty());
    feed("508 transport info:\nstatus: record\n\n");
    EXPECT_TRUE(sent.isEmpty()) << "starting to record asks nothing";
    feed("508 transport info:\nstatus: stopped\n\n");
    EXPECT_EQ(sent, QStringList{"clips get"});
    feed("508 transport info:\nslot id: 2\n\n");
    EXPECT_EQ(sent.count(), 2);

    feed("107 timeline empty\n");
    EXPECT_EQ(key("clips"), QString());
    EXPECT_EQ(key("clips.slot"), "2");
    EXPECT_EQ(key("clips.reads"), "1");
    parser->noteTimelineRead();
    feed("205 clips info:\nclip count: 2\n1: A.mov 00:00:00:00 00:00:10:00\n4: short.mov 00:00:05:00\n\n");
    EXPECT_EQ(key("clips"), "1\tA.mov\t00:00:00:00\t00:00:10:00");
    EXPECT_EQ(key("clips.reads"), "1") << "a background re-read is no new read";

    feed("502 slot info:\nslot id: two\nstatus: mounted\n\n");
    EXPECT_FALSE(parser->config().contains("slot.two.status"));
}

TEST_F(HyperDeckParserTest, TimecodeNotificationsPublishOnlyChanges)
{
    feed("513 display timecode:\ndisplay timecode: 00:00:06:02\n\n");
    EXPECT_EQ(key("transport.display timecode"), "00:00:06:02");
    feed("513 display timecode:\ndisplay timecode: 00:00:06:02\n\n");
    feed("514 timeline position:\ntimeline: 566\n\n");
    EXPECT_EQ(key("transport.timeline"), "566");
    EXPECT_EQ(publications(), 2);
}

TEST_F(HyperDeckParserTest, StorageAnswersByName)
{
    parser->interrogate();
    feed("212 commands:\n<commands>\n</commands>\n\n"
         "224 nas info:\nnas one\nnas two\n\n"
         "225 nas host info:\nstudio-nas\n\n"
         "226 external drive info:\n/dev/sda\n\n"
         "226 external drive info:\n/dev/sdb\n\n");
    EXPECT_EQ(key("device.commands xml"), "<commands>\n</commands>");
    EXPECT_EQ(key("storage.nas discovered"), "nas one\nnas two");
    EXPECT_EQ(key("storage.nas selected"), "studio-nas");
    EXPECT_EQ(key("storage.external drive list"), "/dev/sda");
    EXPECT_EQ(key("storage.external drive selected"), "/dev/sdb");
}

TEST_F(HyperDeckParserTest, OversizedLineIsDroppedAndReported)
{
    parser->ingest(QByteArray(HyperDeckParser::lineLimit + 1, 'x'));
    ASSERT_EQ(all<DriverEvent::Error>().size(), 1u);
    EXPECT_EQ(all<DriverEvent::Error>().front().text, HyperDeckParser::longLineText);
    feed("\n");
    feed("208 transport info:\nstatus: play\n\n");
    EXPECT_EQ(key("transport.status"), "play") << "the stream is read normally again";
}

// A block that never ends is dropped before what its lines hold grows large, whatever their
// length: one-character lines cost far more to hold than to send, and 32 MB of them once held
// half a gigabyte.
TEST_F(HyperDeckParserTest, OpenBlockIsDroppedBeforeItsLinesHoldMuchMemory)
{
    constexpr qint64 heldBound = 48 * 1024 * 1024;
    for (const QByteArray &line : QByteArrayList{QByteArray(1000, 'y') + "\n", "y\n"}) {
        events.clear();
        feed("205 clips info:\n");
        QByteArray chunk;
        while (chunk.size() < 256 * 1024)
            chunk += line;
        const qint64 before = TestSupport::heapInUse();
        qint64 held = 0;
        for (qint64 sent = 0;
             all<DriverEvent::Error>().empty() && sent < 32 * 1024 * 1024 && held < heldBound;
             sent += chunk.size()) {
            parser->ingest(chunk);
            held = std::max(held, TestSupport::heapInUse() - before);
        }
        ASSERT_EQ(all<DriverEvent::Error>().size(), 1u) << line.size() << "-byte lines held " << held;
        EXPECT_EQ(all<DriverEvent::Error>().front().text, HyperDeckParser::longBlockText);
        EXPECT_LT(held, heldBound);
        feed("\n208 transport info:\nstatus: play\n\n");
        EXPECT_EQ(key("transport.status"), "play") << "the stream is read normally again";
        feed("208 transport info:\nstatus: stopped\n\n");
    }
}

// The rest of a block past its bound goes with it, whatever its lines look like: read on as
// one-line replies, each of its lines was a refusal of its own.
TEST_F(HyperDeckParserTest, AClipNameIsKeptAsANameIs)
{
    feed("205 clips info:\nclip count: 1\n3: " + QByteArray(100'000, 'c') + " 00:00:10:00 00:00:05:00\n\n");
    EXPECT_EQ(key("clips"),
              QStringLiteral("3\t") + QString(deviceTextLimit - 1, u'c') + QChar(0x2026) +
                  "\t00:00:10:00\t00:00:05:00");
}

TEST_F(HyperDeckParserTest, TheRestOfABlockPastItsBoundIsDroppedWithIt)
{
    QByteArray block = "205 clips info:\n";
    const QByteArray line = "102 invalid value " + QByteArray(1000, 'v') + "\n";
    while (block.size() <= HyperDeckParser::blockLimit + 4 * line.size())
        block += line;
    feed(block);
    ASSERT_EQ(all<DriverEvent::Error>().size(), 1u);
    for (int more = 0; more < 100; ++more)
        feed(line);
    feed("\n");
    EXPECT_EQ(all<DriverEvent::Error>().size(), 1u) << "one sentence for the block";
    EXPECT_TRUE(all<DriverEvent::CommandRefused>().empty()) << "its lines were read as replies";
    feed("102 invalid value\n");
    EXPECT_EQ(all<DriverEvent::CommandRefused>().size(), 1u) << "the stream is read normally again";
}

TEST_F(HyperDeckParserTest, RandomAndTruncatedInputNeverBreaksIt)
{
    const QByteArray sample =
        "500 connection info:\nmodel: X\n\n204 device info:\nslot count: 3\nmodel: X\n\n"
        "208 transport info:\nstatus: record\nslot id: 1\n\n205 clips info:\n1: a 1 2\n\n"
        "216 format ready\nabc123\n102\n502 slot info:\nslot id: 1\n\n";
    QRandomGenerator random(42);
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes = sample.left(random.bounded(sample.size() + 1));
        for (int flips = random.bounded(8); flips > 0; --flips) {
            if (!bytes.isEmpty())
                bytes[random.bounded(bytes.size())] = char(random.bounded(256));
        }
        parser->ingest(bytes);
    }
    SUCCEED();
}

// The format conversation the session supervises, ---------------------------------------------

TEST_F(HyperDeckParserTest, TokenInTimeIsConfirmedAndTheEmptyDiskChecked)
{
    feed("208 transport info:\nstatus: stopped\nslot id: 1\n\n");
    parser->noteFormatSent("format: slot id: 1 prepare: exFAT");
    EXPECT_EQ(outcome(), "Prepare sent — waiting for a token");
    feed("508 transport info:\nstatus: stopped\n\n");
    EXPECT_TRUE(parser->formatInProgress()) << "a notification is not the answer";
    feed("216 format ready:\ntoken: a1b2\n\n");
    EXPECT_EQ(sent.last(), "format: confirm: a1b2");
    EXPECT_EQ(key("format.token"), "a1b2");
    EXPECT_EQ(outcome(), "Confirm sent — waiting for the deck");
    feed("200 ok\n");
    EXPECT_EQ(outcome(), "The deck confirmed the erase (200 ok) — checking the disk…");
    EXPECT_FALSE(parser->formatInProgress());
    sent.clear();
    clock.advance(1500);
    EXPECT_EQ(sent, QStringList{"clips get"});
    clock.advance(2500);
    EXPECT_EQ(sent.count(), 2);
    feed("205 clips info:\nclip count: 0\n\n");
    EXPECT_EQ(outcome(), "Erased — the deck's clip list for slot 1 is empty.");
    EXPECT_EQ(key("format.log").split('\n').first(), "→ format: slot id: 1 prepare: exFAT");
    EXPECT_TRUE(key("format.log").contains("← token: a1b2\n→ format: confirm: a1b2"));
}

TEST_F(HyperDeckParserTest, BareTokenFramedWhetherItComesInOneReadOrTwo)
{
    for (const QByteArray &reply :
         {QByteArray("216 format ready\r\n123abc\r\n"), QByteArray("216 format ready:\r\n123abc\r\n\r\n")}) {
        sent.clear();
        events.clear();
        parser->noteFormatSent("format: slot id: 1 prepare: exFAT");
        const qsizetype cut = reply.indexOf('\n') + 1;
        parser->ingest(reply.left(cut));
        parser->ingest(reply.mid(cut));
        EXPECT_EQ(sent, QStringList{"format: confirm: 123abc"});
        EXPECT_TRUE(all<DriverEvent::CommandRefused>().empty()) << "the token is no reply of its own";
        feed("200 ok\n");
    }
}

// A token longer than a field is kept is no token a deck sends: it is neither kept nor sent back
// to confirm an erase, and no setting holds it whole, the transcript included.
TEST_F(HyperDeckParserTest, TokenPastTheFieldBoundIsNeitherKeptNorConfirmed)
{
    for (const qsizetype length :
         {HyperDeckParser::fieldValueLimit, HyperDeckParser::fieldValueLimit + 1, qsizetype(900'000)}) {
        sent.clear();
        parser->noteFormatSent("format: slot id: 1 prepare: exFAT");
        const QByteArray token(length, 't');
        feed("216 format ready:\ntoken: " + token + "\n\n");
        const bool kept = length <= HyperDeckParser::fieldValueLimit;
        EXPECT_EQ(key("format.token") == QString::fromLatin1(token), kept) << length;
        EXPECT_EQ(sent, kept ? QStringList{QString::fromLatin1("format: confirm: " + token)} : QStringList{})
            << length;
        for (const QString &value : parser->config())
            EXPECT_LT(value.size(), HyperDeckParser::replyTextLimit) << length;
        feed("200 ok\n");
    }
}

TEST_F(HyperDeckParserTest, LateTokenAndRefusalEraseNothing)
{
    parser->noteFormatSent("format: slot id: 1 prepare: exFAT");
    clock.advance(21000);
    feed("216 format ready:\ntoken: late\n\n");
    EXPECT_EQ(outcome(),
              "The deck's token arrived too late to be used, so nothing was erased. Press Erase again.");
    EXPECT_TRUE(sent.isEmpty());

    parser->noteFormatSent("format: slot id: 1 prepare: exFAT");
    feed("102 unsupported\n");
    EXPECT_EQ(outcome(), "The deck refused: Unsupported. Nothing was erased.");
    EXPECT_FALSE(parser->formatInProgress());

    parser->noteFormatSent("format: slot id: 1 prepare: exFAT");
    feed("200 ok\n");
    EXPECT_EQ(outcome(),
              "The deck answered the prepare with “200 ok” and no token, so nothing can be confirmed "
              "and nothing was erased.");
}

TEST_F(HyperDeckParserTest, VerdictOfAListThatStillHoldsClips)
{
    feed("208 transport info:\nslot id: 1\n\n");
    parser->noteFormatSent("format: confirm: abc");
    feed("200 ok\n");
    const QByteArray three = "205 clips info:\n1: a 0 1\n2: b 0 1\n3: c 0 1\n\n";
    feed(three);
    EXPECT_TRUE(parser->formatVerdictPending()) << "the first list after the confirm decides nothing";
    feed(three);
    EXPECT_EQ(outcome(),
              "The deck answered 200 ok, but its clip list still has 3 clips — the disk was NOT "
              "erased. Copy the log and send it.");
}

TEST_F(HyperDeckParserTest, ConfirmOfAnotherSlotAndAVerdictThatNeverComes)
{
    feed("208 transport info:\nslot id: 2\n\n");
    parser->noteFormatSent("format: slot id: 1 prepare: exFAT");
    feed("216 format ready:\ntoken: t0k\n\n200 ok\n");
    EXPECT_EQ(outcome(),
              "The deck confirmed erasing slot 1 (200 ok). The clip list shown is slot 2's, so it does "
              "not change.");
    EXPECT_FALSE(parser->formatVerdictPending());

    feed("508 transport info:\nslot id: 1\n\n");
    parser->noteFormatSent("format: confirm: again");
    feed("200 ok\n");
    ASSERT_TRUE(parser->formatVerdictPending());
    clock.advance(HyperDeckParser::verdictGiveUpMs);
    EXPECT_FALSE(parser->formatVerdictPending());
    EXPECT_EQ(outcome(),
              "The deck confirmed the erase, but its clip list for slot 1 could not be read to check it.");
}
