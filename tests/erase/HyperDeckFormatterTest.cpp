/*
 * Runs the erase session end to end against a loopback deck and checks what it returns, which
 * commands the deck received, which phases it announced and what its transcript holds. erase()
 * points an order at the fixture and runs eraseAllMedia through offMain, which keeps the calling
 * thread's event loop turning so that the fixture can answer. Tests set the fixture's fields
 * before that call and read its records after it. The text helpers are called directly, with no
 * deck.
 */
#include "erase/HyperDeckFormatter.h"
#include "support/HyperDeckFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <future>

using namespace HyperDeckFormatter;

namespace {

// The session blocks, so it runs on a thread of its own while the fixture answers on this one.
template <typename F>
auto offMain(F work)
{
    // The async policy is needed: deferred work would never report ready to the loop below, and
    // would then run inside get() on this thread, where it would block the fixture.
    auto future = std::async(std::launch::async, std::move(work));
    QElapsedTimer waited;
    waited.start();
    // A zero wait only polls, so nearly all the time goes to the fixture's events. The 20 s limit
    // ends the pumping, not the work.
    while (future.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready &&
           waited.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Waits for the work to finish even after the limit above, and rethrows here whatever
    // exception it threw.
    return future.get();
}

// One transcript entry can hold several lines, because a reply is kept as a single block with
// newlines in it. Tests therefore compare whole entries.
struct SessionRun {
    Result<Erasure> result;
    QStringList transcript;
    QStringList phases;
};

// Silences are scaled down twentyfold: a 4 s ask waits 200 ms.
constexpr Timings quick{0.05};

// The order is taken by value: host, port and timings are overwritten here, while the caller's
// other choices are kept and its own copy stays unchanged.
SessionRun erase(HyperDeckFixture &deck, EraseOrder order = {})
{
    order.host = QStringLiteral("127.0.0.1");
    order.port = deck.port();
    order.timings = quick;
    auto transcript = std::make_shared<Transcript>();
    QStringList phases;
    // Capturing the locals by reference works because offMain returns only once the session has
    // ended, so nothing appends to phases while it is being read below.
    Result<Erasure> result = offMain([&] {
        return eraseAllMedia(order, transcript, [&](const Phase &phase) { phases << phase.sentence(); });
    });
    return {result, transcript->lines(), phases};
}

} // namespace

TEST(FormatSession, ErasesEveryMountedSlotWithTheTwoStepFormat)
{
    HyperDeckFixture deck;
    const SessionRun run = erase(deck);
    ASSERT_TRUE(run.result.has_value()) << run.result.error().description().toStdString();
    // The first list is what the session claims and the second what the fixture carried out;
    // checking both catches a claim without a format and the reverse.
    EXPECT_EQ(run.result->erased, (QList<int>{1, 2}));
    EXPECT_EQ(deck.formatted, (QList<int>{1, 2}));
    EXPECT_EQ(
        run.phases,
        (QStringList{QStringLiteral("Taking control of the deck…"),
                     QStringLiteral("Asking the deck which disks are in it…"),
                     QStringLiteral("Erasing slot 1 — disk 1 of 2…"),
                     QStringLiteral("Erasing slot 2 — disk 2 of 2…"), QStringLiteral("Checking the deck…")}));
    // The order names neither filesystem nor volume, so this also pins the defaults: exFAT, and a
    // name made from the slot number.
    EXPECT_TRUE(deck.lines.contains(QStringLiteral("format: slot id: 1 prepare: exFAT name: Disk 1")));
    EXPECT_TRUE(deck.lines.contains(QStringLiteral("format: confirm: a1b2c3")));
    // The deck speaks first, so its greeting comes before any command in the transcript.
    EXPECT_EQ(run.transcript.first(),
              QStringLiteral("← 500 connection info:\n← protocol version: 1.11\n"
                             "← model: HyperDeck Studio HD Plus"));
}

TEST(FormatSession, TakesTheTokenInEveryFormTheDecksSendIt)
{
    using Form = HyperDeckFixture::TokenForm;
    struct Case {
        Form form;
        qsizetype cutAt; // where the prepare's answer is cut into two reads; -1 keeps it whole
        QString token;
    };
    // Decks hand out letters, digits only, and hexadecimal that may begin with a digit, even with
    // what could pass for a notification's code.
    const QList<Case> cases{
        {Form::keyed, -1, "a1b2c3"},   {Form::bare, -1, "a1b2c3"},    {Form::bareOld, -1, "a1b2c3"},
        {Form::bareOld, 18, "a1b2c3"}, {Form::bareOld, 21, "a1b2c3"}, {Form::bare, 22, "a1b2c3"},
        {Form::bareOld, -1, "abcdef"}, {Form::bareOld, -1, "123456"}, {Form::bareOld, 18, "123456"},
        {Form::bareOld, -1, "1a2b3c"}, {Form::bareOld, 18, "1a2b3c"}, {Form::bareOld, -1, "512abc"},
        {Form::bare, -1, "123456"},    {Form::keyed, -1, "123456"}};
    for (const Case &c : cases) {
        HyperDeckFixture deck;
        deck.slotCount = 1;
        deck.tokenForm = c.form;
        deck.token = c.token;
        // Only the answer to the prepare starts with 216, so every other reply arrives whole
        // whatever the case asks for.
        deck.cut = [&](const QByteArray &bytes) { return bytes.startsWith("216") ? c.cutAt : -1; };
        const SessionRun run = erase(deck);
        const std::string what = std::to_string(int(c.form)) + " cut " + std::to_string(c.cutAt) + " token " +
            c.token.toStdString() + ": " + run.transcript.join(u'|').toStdString();
        ASSERT_TRUE(run.result.has_value()) << what;
        EXPECT_EQ(deck.formatted, QList<int>{1}) << what << " deck: " << deck.lines.join(u'|').toStdString();
        // The token must go back exactly as it came: 512abc may lose neither its leading digits
        // nor its letters.
        EXPECT_TRUE(deck.lines.contains(QStringLiteral("format: confirm: ") + c.token)) << what;
    }
}

TEST(FormatSession, FailuresGiveTheirSentences)
{
    // setUp may change the deck, the order or both before the run; sentence is the complete text
    // expected, not a part of it.
    struct Case {
        const char *what;
        std::function<void(HyperDeckFixture &, EraseOrder &)> setUp;
        QString sentence;
    };
    const QList<Case> cases{
        {"second confirm refused", [](HyperDeckFixture &deck, EraseOrder &) { deck.refusedConfirm = 2; },
         QStringLiteral("Erased slot 1, then stopped: The deck refused: 102 unsupported")},
        {"remote disabled at the prepare",
         [](HyperDeckFixture &deck, EraseOrder &) { deck.remoteEnabled = false; },
         QStringLiteral(
             "This deck's remote is switched off, so it refuses every command that would change it — "
             "including the format. Nothing was erased. Turn Remote on at the deck and press Erase "
             "again. It said: 111 remote control disabled")},
        {"another unit",
         [](HyperDeckFixture &, EraseOrder &order) { order.expected = QStringLiteral("hyperdeck-uid:0000"); },
         QStringLiteral("The deck at this address answers as hyperdeck-uid:7C2E0D0A1B2C, not the "
                        "hyperdeck-uid:0000 this entry was confirmed against. Nothing was erased.")},
        {"a unit that does not say",
         [](HyperDeckFixture &deck, EraseOrder &order) {
             // A deck that gives no identity is refused as firmly as one that gives the wrong
             // identity.
             deck.uniqueID.clear();
             // Given without its prefix, yet the sentence shows hyperdeck-uid:0000, so the
             // expected identity is normalised before it is reported.
             order.expected = QStringLiteral("0000");
         },
         QStringLiteral("The deck at this address did not say which unit it is, and this entry is confirmed "
                        "against hyperdeck-uid:0000, so nothing was erased.")},
        {"no slots", [](HyperDeckFixture &deck, EraseOrder &) { deck.slotCount = 0; },
         QStringLiteral(
             "The deck did not hand back a format token, so nothing was erased. It said: 204 device "
             "info:\nmodel: HyperDeck Studio HD Plus\nname: Deck A\nprotocol version: 1.11\nslot "
             "count: 0\nunique id: 7C2E0D0A1B2C")},
        {"nothing mounted",
         [](HyperDeckFixture &deck, EraseOrder &) {
             deck.slotStatus = {{1, QStringLiteral("empty")}, {2, QStringLiteral("empty")}};
         },
         QStringLiteral(
             "The deck reports no mounted media in any of its first 2 slots, so there was nothing to "
             "erase.")},
        {"clips listed but no slot",
         [](HyperDeckFixture &deck, EraseOrder &order) {
             deck.slotStatus = {{1, QStringLiteral("empty")}, {2, QStringLiteral("empty")}};
             // The slots are as empty as in the case before; this one listed clip alone turns
             // "nothing to erase" into a report of a disk that cannot be addressed.
             order.listedClips = 1;
         },
         QStringLiteral(
             "This app listed 1 clip on this deck, but the deck named no mounted disk in any of its "
             "first 2 slots — so there is a disk this app can read over the network and cannot "
             "address to erase. Nothing was erased. Send the Log entry on.")},
        {"only mounting",
         [](HyperDeckFixture &deck, EraseOrder &) {
             deck.slotStatus = {{1, QStringLiteral("mounting")}, {2, QStringLiteral("error")}};
         },
         QStringLiteral(
             "Nothing was erased: slot 1 is still mounting, slot 2 reports an error. Wait for the disk "
             "to finish mounting, or check the deck.")},
        {"a slot that is not mounted",
         [](HyperDeckFixture &deck, EraseOrder &order) {
             // Only slot 2 is overridden, so slot 1 keeps the fixture's mounted status and the
             // sentence can offer it.
             deck.slotStatus = {{2, QStringLiteral("mounting")}};
             // A QSet has no order of its own, so "slots 3, 4" in the sentence also shows that the
             // numbers are sorted.
             order.only = QSet<int>{4, 3};
         },
         QStringLiteral(
             "The deck does not report slots 3, 4 as mounted, so nothing was erased. It reports slot "
             "1 mounted. slot 2 is still mounting.")},
    };
    for (const Case &c : cases) {
        HyperDeckFixture deck;
        EraseOrder order;
        c.setUp(deck, order);
        const SessionRun run = erase(deck, order);
        ASSERT_FALSE(run.result.has_value()) << c.what;
        EXPECT_EQ(run.result.error().description().toStdString(), c.sentence.toStdString()) << c.what;
        // The expected count comes from the sentence's first word, so a new case that starts with
        // "Erased" must leave exactly one slot formatted.
        EXPECT_EQ(deck.formatted.size(), c.sentence.startsWith(u"Erased") ? 1 : 0) << c.what;
    }
}

TEST(FormatSession, MatchesTheExpectedUnitWithOrWithoutItsPrefixInEitherCase)
{
    for (const QString &expected : {QStringLiteral("7C2E0D0A1B2C"), QStringLiteral("7c2e0d0a1b2c"),
                                    QStringLiteral("hyperdeck-uid:7c2e0d0a1b2c")}) {
        HyperDeckFixture deck;
        EraseOrder order;
        order.expected = expected;
        EXPECT_TRUE(erase(deck, order).result.has_value()) << expected.toStdString();
    }
}

TEST(FormatSession, SurveyNotesOddSlotsAndErasesEachDiskOnce)
{
    HyperDeckFixture deck;
    deck.slotCount = 3;
    // The question about slot 2 is answered as slot 1. Trusting the answer's number without
    // remembering it would format the same disk twice.
    deck.slotAnswersAs = {{2, 1}};
    deck.slotStatus = {{3, QStringLiteral("busy")}};
    const SessionRun run = erase(deck);
    ASSERT_TRUE(run.result.has_value());
    EXPECT_EQ(run.result->erased, QList<int>{1});
    // Odd slots are noted beside a successful result; they do not make the run fail.
    EXPECT_EQ(run.result->notReady,
              (QStringList{QStringLiteral("slot 2 answered with slot 1, which has already been surveyed"),
                           QStringLiteral("slot 3 reports a status this app does not recognise (busy)")}));
    // Slots past the count are asked until one refuses.
    EXPECT_EQ(deck.count(QStringLiteral("slot info: slot id: 4")), 1);
    // With three slots, the refusal for slot 4 ends the search.
    EXPECT_EQ(deck.count(QStringLiteral("slot info: slot id: 5")), 0);
}

TEST(FormatSession, SilenceAndNotificationsGoToTheTranscript)
{
    HyperDeckFixture deck;
    deck.ignored = {QStringLiteral("device info")};
    // The notice arrives just ahead of the reply to this command, so the session has to set it
    // aside and go on waiting for the 200.
    deck.noticesBefore.insert(QStringLiteral("remote: override: true"),
                              "508 transport info:\nstatus: stopped\n\n");
    const SessionRun run = erase(deck);
    ASSERT_FALSE(run.result.has_value());
    EXPECT_EQ(run.result.error().kind, Failure::Kind::noToken);
    const qsizetype asked = run.transcript.indexOf(QStringLiteral("→ device info"));
    // Must stop the test here, since the next check reads the entry after this index.
    ASSERT_GE(asked, 0);
    // The entry names the unscaled 4 s, although the quick timings waited only 200 ms.
    EXPECT_EQ(run.transcript.value(asked + 1), QStringLiteral("← (nothing within 4 s)"));
    EXPECT_TRUE(run.transcript.contains(
        QStringLiteral("← (unsolicited) 508 transport info:\n← (unsolicited) status: stopped")));
    EXPECT_TRUE(run.transcript.contains(QStringLiteral("← 200 ok")));
}

TEST(FormatSession, RefusesBadPortsAndUnknownHostsBeforeTalking)
{
    // The range has to be checked on the int: cut down to 16 bits, 65536 would become 0 and -1
    // would become 65535. No fixture has to answer, so open() can block this thread.
    for (int port : {0, 65536, -1}) {
        auto opened = Session::open(QStringLiteral("127.0.0.1"), port, nullptr, quick);
        ASSERT_FALSE(opened.has_value());
        EXPECT_EQ(opened.error().kind, Failure::Kind::unreachable);
    }
    // Port 1 is in range, so this gets as far as dialling and relies on nothing listening there.
    auto opened = Session::open(QStringLiteral("127.0.0.1"), 1, nullptr, quick);
    ASSERT_FALSE(opened.has_value());
    EXPECT_EQ(opened.error().description(),
              QStringLiteral("The deck did not answer: 127.0.0.1:1 refused or timed out"));
}

TEST(FormatSessionText, ParsesRepliesTotally)
{
    EXPECT_EQ(code(u"200 ok"), 200);
    EXPECT_EQ(code(u"\r\n216 format ready"), 216);
    EXPECT_EQ(code(u"ok 200"), std::nullopt);
    EXPECT_EQ(code(u""), std::nullopt);
    const QString info = QStringLiteral("204 device info:\r\n  UNIQUE ID  :  ab:cd \r\nslot count:\r\n\r\n");
    // The key matches in either case with spaces around it, and only the first colon separates, so
    // ab:cd survives whole.
    EXPECT_EQ(value(QStringLiteral("unique id"), info), QStringLiteral("ab:cd"));
    EXPECT_EQ(value(QStringLiteral("slot count"), info), std::nullopt);
    // A line that begins with a code opens a new block, and other lines join the one before: "b:
    // c" belongs to 508, while the stray x stands alone.
    EXPECT_EQ(blocks(QStringLiteral("x\n508 a:\nb: c\n200 ok\n")),
              (QStringList{QStringLiteral("x"), QStringLiteral("508 a:\nb: c"), QStringLiteral("200 ok")}));
    struct Token {
        QString reply;
        std::optional<QString> token;
    };
    // A bare token is a single line after a 216: six characters with a hyphen and an underscore
    // pass, while 2 or 65 characters, a dot, a second line or another code give none.
    const QList<Token> tokens{
        {QStringLiteral("216 format ready\nab-c_9"), QStringLiteral("ab-c_9")},
        {QStringLiteral("216 format ready:\nabc\ndef"), std::nullopt},
        {QStringLiteral("216 format ready\nab"), std::nullopt},
        {QStringLiteral("216 format ready\n") + QString(65, u'a'), std::nullopt},
        {QStringLiteral("216 format ready\nab.cd"), std::nullopt},
        {QStringLiteral("120 nope\nabcdef"), std::nullopt},
    };
    for (const Token &t : tokens)
        EXPECT_EQ(bareToken(t.reply), t.token) << t.reply.toStdString();
    EXPECT_EQ(Phase::erasing(2, 0, 1).sentence(), QStringLiteral("Erasing slot 2…"));
    // The middle argument counts from zero, so 0 of 2 reads "disk 1 of 2"; with a total of one,
    // the count is left out.
    EXPECT_EQ(Phase::erasing(1, 0, 2).sentence(), QStringLiteral("Erasing slot 1 — disk 1 of 2…"));
    EXPECT_EQ(filesystemFrom(u"HFS+"), Filesystem::hfs);
    EXPECT_EQ(filesystemFrom(u"exfat"), std::nullopt);
}

TEST(FormatSession, CleansTheVolumeName)
{
    HyperDeckFixture deck;
    deck.slotCount = 1;
    EraseOrder order;
    // Outer spaces are trimmed, and the colon and newline are dropped without a space in their
    // place, which gives "Day 1A".
    order.volumeName = QStringLiteral(" Day: 1\nA ");
    order.filesystem = Filesystem::hfs;
    ASSERT_TRUE(erase(deck, order).result.has_value());
    EXPECT_TRUE(deck.lines.contains(QStringLiteral("format: slot id: 1 prepare: HFS+ name: Day 1A")));
    HyperDeckFixture blank;
    blank.slotCount = 1;
    // Nothing is left after cleaning, so the prepare must omit its name part altogether.
    order.volumeName = QStringLiteral(":\n");
    ASSERT_TRUE(erase(blank, order).result.has_value());
    // The list is searched for a whole equal line, so a prepare that still carried a name would
    // not match.
    EXPECT_TRUE(blank.lines.contains(QStringLiteral("format: slot id: 1 prepare: HFS+")));
}
