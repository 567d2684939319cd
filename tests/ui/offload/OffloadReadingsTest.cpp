#include "core/TransferSource.h"
#include "ui/offload/ClipCache.h"
#include "ui/offload/OffloadSnapshot.h"
#include "ui/offload/OffloadTexts.h"

#include <gtest/gtest.h>

#include <climits>

using HyperDeckTransferConfig::ClipRow;
using namespace OffloadTexts;

namespace {

using Settings = QMap<QString, QString>;

QString clipLine(const QString &name, qint64 size, const QString &state, qint64 done = 0,
                 const QString &proof = QString())
{
    return QStringList{name,      QString::number(size), state,     QString::number(done),
                       QString(), "/ssd1/" + name,       QString(), proof}
        .join(u'\t');
}

// One deck "A" with the given clip lines and extra keys.
Settings oneDeck(const QStringList &clips, const Settings &extra = {})
{
    Settings s{{"xfer.decks", "A\tDeck A\t10.0.0.1"}, {"xfer.deck.A.clips", clips.join(u'\n')}};
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        s.insert(it.key(), it.value());
    return s;
}

OffloadSnapshot snap(const Settings &settings, ClipCache *cache = nullptr)
{
    ClipCache local;
    return OffloadReadings::snapshot(settings, {}, cache ? *cache : local, {});
}

} // namespace

TEST(OffloadReadings, NumbersAreReadStrictly)
{
    struct Case {
        QString text;
        std::optional<qint64> value;
    };
    const QList<Case> cases{{"42", 42},           {"+42", 42},
                            {"-7", -7},           {"4 2", std::nullopt},
                            {"", std::nullopt},   {"+", std::nullopt},
                            {"-", std::nullopt},  {"+-3", std::nullopt},
                            {"٣", std::nullopt},  {"99999999999999999999", std::nullopt},
                            {"1.0", std::nullopt}};
    for (const Case &c : cases)
        EXPECT_EQ(OffloadReadings::integer(c.text), c.value) << c.text.toStdString();
    EXPECT_EQ(OffloadReadings::unsignedInteger(u"-0"), std::nullopt);
    EXPECT_EQ(OffloadReadings::decimal(u"1e3"), 1000.0);
    EXPECT_EQ(OffloadReadings::decimal(u" 1"), std::nullopt);

    const auto s = snap({{"xfer.bytes total", "1 000"},
                         {"xfer.bytes done", "+5"},
                         {"xfer.server link bits", "-0"},
                         {"xfer.state", ""}});
    EXPECT_EQ(s.bytesTotal, 0);
    EXPECT_EQ(s.bytesDone, 5);
    EXPECT_EQ(s.serverLinkBits, 0u);
    EXPECT_EQ(s.runState, "") << "an empty state is not idle";
    EXPECT_EQ(snap({}).runState, "idle");
    EXPECT_EQ(snap({}).destinationStatus, "unchecked");
}

TEST(OffloadReadings, DrawnOrderPutsNumberedDecksFirstByRackAndNumber)
{
    using Key = std::pair<int, std::optional<int>>;
    EXPECT_EQ(
        OffloadReadings::drawnOrder({Key{1, 2}, Key{0, 5}, Key{INT_MAX, std::nullopt}, Key{0, 5}, Key{1, 1}}),
        (QList<int>{1, 3, 4, 0, 2}));
    EXPECT_EQ(OffloadReadings::drawnOrder({Key{0, std::nullopt}, Key{INT_MAX, std::nullopt}}),
              (QList<int>{0, 1}));
    EXPECT_EQ(OffloadReadings::drawnOrder({Key{INT_MAX, 1}, Key{3, 9}}), (QList<int>{1, 0}))
        << "a numbered deck in no rack follows every racked deck";
}

TEST(OffloadReadings, TheCacheDecodesOnlyChangedLists)
{
    ClipCache cache;
    const Settings settings = oneDeck({clipLine("a.mov", 100, "listed")});
    snap(settings, &cache);
    const qint64 first = cache.decodes();
    EXPECT_EQ(first, 2) << "the deck list and one clip list";
    snap(settings, &cache);
    EXPECT_EQ(cache.decodes(), first) << "an unchanged report decodes nothing";

    Settings changed = settings;
    changed["xfer.deck.A.clips"] = clipLine("a.mov", 100, "queued");
    EXPECT_EQ(snap(changed, &cache).decks.first().rows.first().state, "queued");
    EXPECT_EQ(cache.decodes(), first + 1);
    // Freed rows are handed back to the system only when a listing replaced another.
    EXPECT_EQ(cache.trims(), 0) << "a first listing and a copy's progress free no rows";
    changed["xfer.deck.A.clips"] =
        QStringList{clipLine("a.mov", 100, "queued"), clipLine("b.mov", 1, "listed")}.join(u'\n');
    snap(changed, &cache);
    EXPECT_EQ(cache.trims(), 1) << "the deck listed again";

    ClipCache big;
    for (int i = 0; i < 65; ++i)
        big.rows(QString::number(i), "x");
    EXPECT_EQ(big.size(), 65);
    big.rows("new", "x");
    EXPECT_EQ(big.size(), 1) << "a full memo starts over";
    big.rows("new", "x");
    EXPECT_EQ(big.decodes(), 66);
}

TEST(OffloadReadings, TheCacheForgetsDecksNoLongerListedInsteadOfClearingAtLargeRigs)
{
    ClipCache cache;
    QStringList decks;
    Settings settings;
    for (int i = 0; i < 80; ++i) {
        decks << QStringLiteral("D%1\tDeck %1\t").arg(i);
        settings.insert(QStringLiteral("xfer.deck.D%1.clips").arg(i), clipLine("a.mov", 1, "listed"));
    }
    settings["xfer.decks"] = decks.join(u'\n');
    snap(settings, &cache);
    EXPECT_EQ(cache.trims(), 0) << "eighty decks listed at start-up walk the heap not once";
    const qint64 decoded = cache.decodes();
    snap(settings, &cache);
    EXPECT_EQ(cache.decodes(), decoded) << "eighty listed decks stay cached";
    settings["xfer.decks"] = decks.mid(0, 3).join(u'\n');
    snap(settings, &cache);
    EXPECT_EQ(cache.size(), 3);
}

TEST(OffloadReadings, SavedSourcesStandInForAnEmptyDeckList)
{
    ClipCache cache;
    const TransferSource source{QUuid("{6f9619ff-8b86-d011-b42d-00cf4fc964ff}"), "Deck S", "10.1.1.1", {}};
    const auto s = OffloadReadings::snapshot({}, {source}, cache, {});
    ASSERT_EQ(s.decks.size(), 1);
    EXPECT_EQ(s.decks.first().row.id, "6F9619FF-8B86-D011-B42D-00CF4FC964FF");
    EXPECT_FALSE(s.allDecksListed());
}

TEST(OffloadReadings, RunReadingsFollowTheRows)
{
    auto s = snap(oneDeck({clipLine("a", 100, "active", 40), clipLine("b", 50, "done"),
                           clipLine("c", 10, "verified", 10, "sampled")},
                          {{"xfer.deck.A.status", "3 clips"}, {"xfer.state", "running"}}));
    const OffloadDeck &deck = s.decks.first();
    EXPECT_EQ(deck.safe, 100);
    EXPECT_EQ(deck.total, 160);
    EXPECT_TRUE(s.anyClipMoving());
    EXPECT_FALSE(s.checkingOnly());
    EXPECT_TRUE(s.anythingToVerify());
    EXPECT_TRUE(s.allDecksListed());
    EXPECT_EQ(s.verifiedCount(), 1);

    s = snap(oneDeck({clipLine("c", 10, "verified", 10, "whole")}));
    EXPECT_FALSE(s.anythingToVerify()) << "a clip read back in full waits for nothing";
    s = snap(oneDeck({}, {{"xfer.deck.A.status", "listing…"}}));
    EXPECT_EQ(s.listingDecks(), QList<int>{0});
    EXPECT_FALSE(s.allDecksListed());
}

TEST(OffloadReadings, StallNeedsEveryBusyDeckIdleTenSeconds)
{
    const QString active = clipLine("a", 100, "active", 10);
    EXPECT_EQ(snap(oneDeck({active}, {{"xfer.deck.A.idle", "9"}})).stalledSeconds(), std::nullopt);
    EXPECT_EQ(snap(oneDeck({active}, {{"xfer.deck.A.idle", "10"}})).stalledSeconds(), 10);
    EXPECT_EQ(snap(oneDeck({active}, {{"xfer.deck.A.idle", "10"}, {"xfer.speed", "5"}})).stalledSeconds(),
              std::nullopt);
    Settings two = oneDeck({active}, {{"xfer.deck.A.idle", "30"}});
    two["xfer.decks"] += "\nB\tDeck B\t";
    two["xfer.deck.B.clips"] = active;
    EXPECT_EQ(snap(two).stalledSeconds(), std::nullopt) << "a busy deck without an idle time";
}

TEST(OffloadReadings, LinksAndDestinationName)
{
    auto s = snap({{"xfer.server link bits", "10000000000"}, {"xfer.deck link bits", "0"}});
    EXPECT_TRUE(s.everyLinkIsTenGig());
    s = snap({{"xfer.server link bits", "10000000000"}, {"xfer.deck link bits", "1000000000"}});
    EXPECT_FALSE(s.everyLinkIsTenGig());
    EXPECT_EQ(snap({{"xfer.destination path", "/media/x/Shoot/"}}).destinationName(), "Shoot");
    EXPECT_EQ(snap({{"xfer.destination path", "//"}}).destinationName(), "the server");
    EXPECT_EQ(snap({{"xfer.deck link", "Ethernet"}, {"xfer.server link", "Ethernet"}}).linkPhrase(),
              "This computer → decks and server: Ethernet");
    EXPECT_EQ(snap({{"xfer.deck link", "A"}, {"xfer.server link", "B"}}).linkPhrase(),
              "This computer → decks: A · → server: B");
    EXPECT_EQ(snap({{"xfer.server link", "B"}}).linkPhrase(), "→ server: B");
}

TEST(OffloadReadings, NoMediaNeedsAnEmptySlotAndNoOtherMedia)
{
    struct Case {
        Settings deck;
        std::optional<bool> expected;
    };
    const QList<Case> cases{
        {{{"device.slot count", "2"}, {"slot.1.status", "empty"}}, true},
        {{{"device.slot count", "2"}, {"slot.1.status", "empty"}, {"slot.2.status", "error"}}, false},
        {{{"device.slot count", "0"}, {"slot.1.status", "empty"}}, std::nullopt},
        {{{"slot.1.status", "empty"}}, std::nullopt},
        {{{"device.slot count", "2"}, {"slot.1.status", "empty"}, {"slot.3.status", "mounted"}}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OffloadReadings::noMedia(true, c.deck), c.expected);
    EXPECT_EQ(OffloadReadings::noMedia(false, cases.first().deck), std::nullopt) << "a deck still connecting";
}

TEST(OffloadReadings, UnreadableOrSeparatorPathsAreNotSendable)
{
    ClipRow row;
    row.state = "listed";
    row.path = "/ssd1/a.mov";
    EXPECT_TRUE(OffloadReadings::pathSendable(row));
    for (const QString &bad : QStringList{"/a\tb", "/a\nb", QString("/a") + QChar(1) + "b"}) {
        row.path = bad;
        EXPECT_FALSE(OffloadReadings::pathSendable(row));
    }
    const auto decoded = HyperDeckTransferConfig::decodeRows(QStringLiteral("garbage line"));
    ASSERT_EQ(decoded.size(), 1);
    EXPECT_FALSE(OffloadReadings::pathSendable(decoded.first()));
}

TEST(OffloadEstimate, WorkedNumbers)
{
    Settings settings = oneDeck({clipLine("a", 1'000'000'000, "active", 400'000'000)},
                                {{"xfer.state", "running"}, {"xfer.deck.A.speed.long", "100000000"}});
    auto seconds = secondsRemaining(snap(settings));
    ASSERT_TRUE(seconds);
    EXPECT_NEAR(*seconds, 6.2516, 0.001);
    EXPECT_EQ(remainingPhrase(seconds), "A few seconds");

    settings["xfer.deck.A.checking"] = "0\t0\t50000000";
    seconds = secondsRemaining(snap(settings));
    ASSERT_TRUE(seconds);
    EXPECT_NEAR(*seconds, 6.503, 0.001);

    EXPECT_EQ(readBackSize(25'165'824), 25'165'824);
    EXPECT_EQ(readBackSize(25'165'825), 25'165'824);
    EXPECT_EQ(readBackSize(0), 0);
    EXPECT_EQ(readBackSize(1000), 1000);
}

TEST(OffloadEstimate, SlowLaneIsTimedAtTheFloorRate)
{
    Settings settings = oneDeck({clipLine("a", 100'000'000, "queued", 1)},
                                {{"xfer.state", "running"}, {"xfer.deck.A.speed.long", "100000000"}});
    settings["xfer.decks"] += "\nB\tDeck B\t";
    settings["xfer.deck.B.clips"] = clipLine("b", 100'000'000, "queued", 1);
    settings["xfer.deck.B.speed.long"] = "5000000";
    EXPECT_NEAR(*secondsRemaining(snap(settings)), 1.0, 0.001);
    settings["xfer.state"] = "paused";
    EXPECT_EQ(secondsRemaining(snap(settings)), std::nullopt);
    EXPECT_EQ(estimateLegend(snap(settings)), "WAITING FOR A RATE");
}

TEST(OffloadEstimate, ReadBackOnlyTimeAndDeckReadings)
{
    // Every deck held: no copy lanes, so the time is the read-back the decks are doing.
    Settings settings = oneDeck({clipLine("a", 100, "queued")},
                                {{"xfer.state", "running"},
                                 {"xfer.deck.A.held", "recording"},
                                 {"xfer.deck.A.checking", "0\t100000000\t50000000"}});
    auto seconds = secondsRemaining(snap(settings));
    ASSERT_TRUE(seconds);
    EXPECT_NEAR(*seconds, 2.0, 1e-9);
    settings.remove("xfer.deck.A.checking");
    EXPECT_EQ(secondsRemaining(snap(settings)), std::nullopt) << "no deck reading back";

    const auto checking = [](const QString &raw) {
        OffloadDeck deck;
        deck.checking = raw;
        return deckChecking(deck);
    };
    const auto shifted = checking("5\t\t10\t3");
    ASSERT_TRUE(shifted) << "the empty piece is dropped";
    EXPECT_EQ(shifted->read, 5);
    EXPECT_EQ(shifted->total, 10);
    EXPECT_EQ(shifted->rate, 3.0);
    EXPECT_FALSE(checking("5\t\t10"));
    EXPECT_FALSE(checking("0\t0\t3")) << "nothing to read back in all";

    OffloadDeck erasing;
    erasing.format = "working: Checking this deck is not recording…";
    EXPECT_EQ(erasingSeconds(erasing, 1010), std::nullopt) << "no start time";
    erasing.formatStarted = 1000.25;
    EXPECT_EQ(erasingSeconds(erasing, 1010.9), 10);
    EXPECT_EQ(erasingSeconds(erasing, 900), 0) << "a start in the future";
    erasing.format = "done";
    EXPECT_EQ(erasingSeconds(erasing, 1010), std::nullopt);
}

TEST(OffloadEstimate, PhrasesAndLegend)
{
    struct Case {
        double seconds;
        std::optional<QString> phrase;
    };
    const QList<Case> cases{{14.9, "A few seconds"},    {15, "About a minute"},  {90, "About 2 minutes"},
                            {3599, "About 60 minutes"}, {3600, "About an hour"}, {5760, "About 2 hours"},
                            {86'399, "About 24 hours"}, {86'400, std::nullopt}};
    for (const Case &c : cases)
        EXPECT_EQ(remainingPhrase(c.seconds), c.phrase) << c.seconds;

    Settings settings = oneDeck({clipLine("a", 1'000'000'000, "active", 0)},
                                {{"xfer.state", "running"},
                                 {"xfer.deck.A.speed.long", "100000000"},
                                 {"xfer.bytes total", "10"},
                                 {"xfer.bytes done", "5"},
                                 {"xfer.check total", "4"}});
    settings["xfer.decks"] += "\nB\tDeck B\t";
    settings["xfer.deck.B.held"] = "recording";
    EXPECT_EQ(estimateLegend(snap(settings)), "REMAINING · COPY + READ-BACK · ON 1 OF 2 DECKS");
    settings["xfer.deck.A.speed.long"] = "1";
    EXPECT_EQ(estimateLegend(snap(settings)), "WAITING FOR A RATE");
}

TEST(OffloadTexts, Headlines)
{
    struct Case {
        Settings settings;
        bool stopping;
        QString expected;
    };
    const QString listed = clipLine("a", 10, "listed");
    const QList<Case> cases{
        {{}, false, "No decks chosen"},
        {oneDeck({listed}, {{"xfer.state", "paused"}}), true, "Stopping…"},
        {oneDeck({listed},
                 {{"xfer.state", "paused"}, {"xfer.files total", "10"}, {"xfer.run files done", "12"}}),
         false, "Paused — 0 clips left"},
        {oneDeck({listed}, {{"xfer.state", "paused"}}), false, "Paused — 1 clip left"},
        {oneDeck({clipLine("a", 10, "active")}, {{"xfer.state", "running"}, {"xfer.deck.A.idle", "119"}}),
         false, "Nothing has moved for 119 seconds"},
        {oneDeck({clipLine("a", 10, "active")}, {{"xfer.state", "running"}, {"xfer.deck.A.idle", "125"}}),
         false, "Nothing has moved for 2 minutes"},
        {oneDeck({clipLine("a", 10, "active")},
                 {{"xfer.state", "running"}, {"xfer.destination path", "/m/Shoot"}}),
         false, "Copying 1 clip to Shoot"},
        {oneDeck({clipLine("a", 10, "verifying")}, {{"xfer.state", "running"}}), false,
         "Checking copies on the server"},
        {oneDeck({listed}, {{"xfer.state", "running"}}), false, "Starting…"},
        {oneDeck({listed}, {{"xfer.state", "running"}, {"xfer.deck.A.held", "recording"}}), false,
         "Waiting for Deck A to stop recording"},
        {oneDeck({listed}, {{"xfer.state", "running"}, {"xfer.deck.A.held", "mismatch"}}), false,
         "Another unit is answering for Deck A — fix its entry"},
        {oneDeck({listed}, {{"xfer.destination status", "checking…"}, {"xfer.deck.A.status", "1 clips"}}),
         false, "Not connected to the server"},
        {oneDeck({clipLine("a", 10, "done")}, {{"xfer.deck.A.status", "1 clips"}}), false,
         "All clips are on the server"},
        {oneDeck({}, {{"xfer.deck.A.status", "no clips"}}), false, "Nothing recorded on the deck"},
        {oneDeck({listed, listed}, {{"xfer.files done", "1"}}), false, "Stopped — 2 clips still to move"},
        {oneDeck({listed, listed}, {{"xfer.server url", "ftp://nas/shoot"}}), false, "2 clips ready to move"},
        // What can happen now: nothing, without a destination or with a deck that was not read.
        {oneDeck({listed, listed}, {{"xfer.deck.A.status", "2 clips"}}), false, "No destination set"},
        {oneDeck({}, {{"xfer.server url", "ftp://nas/shoot"}, {"xfer.deck.A.status", "Connection refused"}}),
         false, "Nothing to move — Deck A was not read"},
        {oneDeck({}, {{"xfer.deck.A.status", "listing…"}}), false, "Listing clips on Deck A…"},
        {oneDeck({listed}, {{"xfer.files failed", "3"}}), false, "Finished — 3 failed"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(headline(snap(c.settings), c.stopping), c.expected);

    Settings notListed = oneDeck({clipLine("a", 10, "done")},
                                 {{"xfer.server url", "ftp://nas/shoot"}, {"xfer.deck.A.status", "1 clip"}});
    notListed["xfer.decks"] += "\nB\tDeck B\t10.0.0.2\nC\tDeck C\t10.0.0.3";
    notListed["xfer.deck.B.status"] = "The deck did not answer.";
    EXPECT_EQ(headline(snap(notListed), false), "Nothing to move — 2 decks were not read")
        << "a deck that has not answered yet is not read either";

    Settings held = oneDeck({listed}, {{"xfer.state", "running"}, {"xfer.deck.A.held", "recording"}});
    held["xfer.decks"] += "\nB\tDeck B\t";
    held["xfer.deck.B.held"] = "unreachable";
    EXPECT_EQ(headline(snap(held), false), "Waiting on 2 decks");

    auto unread = snap(oneDeck({clipLine("a", 10, "done")}, {{"xfer.deck.A.status", "1 clips"}}));
    unread.unreadDecks = {"Other"};
    EXPECT_EQ(headline(unread, false), "All clips from this deck are on the server");
}

TEST(OffloadTexts, SupportLine)
{
    const auto running = snap(oneDeck({clipLine("a", 10, "active")},
                                      {{"xfer.state", "running"},
                                       {"xfer.bytes total", "2000000"},
                                       {"xfer.bytes done", "1000000"},
                                       {"xfer.speed", "0"}}));
    EXPECT_EQ(supportLine(running), "1 MB of 2 MB copied");
    EXPECT_EQ(supportLine(snap(oneDeck({clipLine("a", 10, "listed")}))), std::nullopt) << "not listed yet";
    EXPECT_EQ(supportLine(snap(oneDeck({clipLine("a", 3'000'000, "already"), clipLine("b", 0, "listed")},
                                       {{"xfer.deck.A.status", "2 clips"}}))),
              "3 MB on 1 deck · 1 already on the server");
}

TEST(OffloadTexts, BannerRules)
{
    using A = Exception::Action;
    auto e = exception(
        snap(oneDeck({}, {{"xfer.destination status", "checking…"}, {"xfer.files failed", "2"}})), false);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->action, A::failed);
    EXPECT_TRUE(e->title.startsWith("2 clips"));

    e = exception(snap(oneDeck({}, {{"xfer.destination status", "no route"}, {"xfer.files failed", "2"}})),
                  false);
    EXPECT_EQ(e->action, A::connect);
    EXPECT_EQ(e->detail, "no route");

    e = exception(snap(oneDeck({clipLine("a", 8'000'000'000, "queued", 1'000'000'000)},
                               {{"xfer.state", "paused"}, {"xfer.destination free", "5000000000"}})),
                  false);
    EXPECT_EQ(e->title, "The server has 5 GB free and this run still needs 7 GB. Some clips will not fit.");
    EXPECT_EQ(e->symbol, std::nullopt);
    EXPECT_EQ(
        exception(snap(oneDeck({clipLine("a", 8, "queued", 1)}, {{"xfer.destination free", "1"}})), false),
        std::nullopt)
        << "an idle run never warns of space";

    Settings held = oneDeck({}, {{"xfer.deck.A.held", "recording"}, {"xfer.deck.A.status", "recording now"}});
    held["xfer.decks"] += "\nB\tDeck B\t";
    held["xfer.deck.B.held"] = "unreachable";
    e = exception(snap(held), false);
    EXPECT_EQ(e->title, "2 decks are held. Deck A: recording now");
    EXPECT_EQ(e->action, A::none);
    held["xfer.deck.A.held"] = "unreachable";
    EXPECT_EQ(exception(snap(held), false)->action, A::retry)
        << "a deck that may answer again can be retried";

    const auto failed = snap(
        oneDeck({clipLine("a", 10, "active")}, {{"xfer.files failed", "1"}, {"xfer.deck.A.idle", "12"}}));
    EXPECT_EQ(exception(failed, false)->title, "1 clip did not make it. Open the deck below to see which.");
    EXPECT_EQ(exception(failed, true)->title, "No bytes have moved for 12 seconds.");

    auto lists = snap({});
    lists.unreadDecks = {"Deck 4"};
    lists.doubledHosts = {"10.0.0.1", "10.0.0.2"};
    e = exception(lists, false);
    EXPECT_EQ(e->symbol, "externaldrive.badge.questionmark");
    EXPECT_EQ(e->action, A::addMissing);
    EXPECT_EQ(e->title,
              "Deck 4 is in this rack's group and not on this list, so nothing has been read from it. 2 "
              "addresses are listed twice, including 10.0.0.1. Each is read once, so decks may be missing. "
              "Check the list.");
}

TEST(OffloadTexts, DeckVerdictsChipsAndMarks)
{
    struct Case {
        QStringList clips;
        Settings extra;
        QString verdict;
        QString chip;
        QString mark;
    };
    const QList<Case> cases{
        {{clipLine("a", 10, "listed")},
         {{"xfer.deck.A.held", "recording"}, {"xfer.deck.A.status", "listing…"}},
         "Recording — held · listing…",
         "Recording",
         "Recording, held"},
        {{},
         {{"xfer.deck.A.held", "unreachable"}},
         "Cannot reach this deck — held",
         "Offline",
         "Cannot reach this deck, held"},
        {{clipLine("a", 10, "verifying"), clipLine("b", 10, "failed disk full")},
         {},
         "1 failed · b — disk full · reading back a",
         "Checking",
         "Has failures"},
        {{}, {{"xfer.deck.A.status", "no clips"}}, "No clips", "Answered", "Waiting"},
        {{}, {{"xfer.deck.A.status", "login refused"}}, "login refused", "Waiting", "Waiting"},
        {{clipLine("a", 10, "done"), clipLine("b", 10, "done"), clipLine("c", 1'000'000'000, "listed")},
         {{"xfer.deck.A.status", "3 clips"}},
         "2 of 3 done · 1 GB to move",
         "Answered",
         "Waiting"},
        {{clipLine("a", 1, "verified", 1, "whole"), clipLine("b", 1, "verified", 1, "sampled")},
         {},
         "All 2 verified by size and sample",
         "Waiting",
         "All verified on the server, by size and sample or in full"},
        {{clipLine("a", 1, "verified", 1, "whole")},
         {},
         "All 1 verified in full",
         "Waiting",
         "All verified on the server, by size and sample or in full"},
        {{clipLine("a", 1, "verified", 1, "whole"), clipLine("b", 1, "done")},
         {},
         "All 2 on the server",
         "Waiting",
         "All on the server"},
    };
    for (const Case &c : cases) {
        const auto s = snap(oneDeck(c.clips, c.extra));
        const OffloadDeck &deck = s.decks.first();
        EXPECT_EQ(verdictLine(deck).text, c.verdict);
        EXPECT_EQ(deckChip(deck).label, c.chip) << c.verdict.toStdString();
        EXPECT_EQ(deckMark(deck).label, c.mark) << c.verdict.toStdString();
    }
    // A deck whose own session is live: the chip says so only while its clips can be read.
    const struct {
        QString status;
        QString chip;
    } online[]{{QStringLiteral("127.0.0.1:21 refused or timed out."), QStringLiteral("Not read")},
               {QStringLiteral("3 clips"), QStringLiteral("Online")},
               {QStringLiteral("listing…"), QStringLiteral("Listing")},
               {QString(), QStringLiteral("Online")}};
    for (const auto &c : online) {
        auto s =
            snap(oneDeck({}, c.status.isEmpty() ? Settings{} : Settings{{"xfer.deck.A.status", c.status}}));
        OffloadDeck &deck = s.decks.first();
        deck.registry.online = true;
        EXPECT_EQ(deckChip(deck).label, c.chip) << c.status.toStdString();
    }
}

TEST(OffloadTexts, VerdictLineParts)
{
    struct Case {
        QStringList clips;
        Settings extra;
        QString text;
        Tone tone;
    };
    const QList<Case> cases{
        {{clipLine("a", 10, "failed"), clipLine("b", 10, "failed")},
         {},
         "2 failed · a — failed",
         Tone::fault},
        {{clipLine("a", 10, "listed")},
         {{"xfer.deck.A.held", "mismatch"}, {"xfer.deck.A.status", "answers as B"}},
         "Answering as another deck — held · answers as B",
         Tone::warning},
        {{clipLine("a", 10, "active")},
         {{"xfer.deck.A.idle", "9"}, {"xfer.deck.A.speed", "1.0"}},
         "0 of 1 done · 10 bytes to move · copying a",
         Tone::quiet},
        {{clipLine("a", 10, "active")},
         {{"xfer.deck.A.idle", "10"}},
         "0 of 1 done · 10 bytes to move · copying a · no bytes for 10 s",
         Tone::warning},
        {{clipLine("a", 10, "partial"), clipLine("b", 10, "partial")},
         {},
         "0 of 2 done · 20 bytes to move · 2 stopped half-way",
         Tone::quiet},
        {{clipLine("a", 10, "done")},
         {{"xfer.deck.A.landing", "0\t1\t0\t0\t1700000000"}},
         "All 1 on the server · 1 not as expected on the server",
         Tone::fault},
        {{clipLine("a", 10, "done")},
         {{"xfer.deck.A.format", "done"}},
         "All 1 on the server · Erased",
         Tone::quiet},
        {{clipLine("a", 10, "listed"), clipLine("b", 10, "listed")},
         {{"xfer.deck.A.status",
           "2 clips — the deck's names would take more than 32 MB to hold, so the listing stopped there"}},
         "0 of 2 done · 20 bytes to move · the deck's names would take more than 32 MB to hold, so the "
         "listing stopped there",
         Tone::warning},
        {{clipLine("a", 10, "done")},
         {{"xfer.deck.A.format", "the deck refused"}},
         "All 1 on the server · the deck refused",
         Tone::fault},
    };
    for (const Case &c : cases) {
        const auto s = snap(oneDeck(c.clips, c.extra));
        EXPECT_EQ(verdictLine(s.decks.first()), (Verdict{c.text, c.tone}));
    }
    EXPECT_EQ(deckBarSpoken("D", 5, 1000), "D, 1 percent of it is on the server");
    EXPECT_EQ(deckBarSpoken("D", 0, 0), "D, nothing to copy");
}

TEST(OffloadTexts, LandingAndMessages)
{
    EXPECT_FALSE(landingCheck("1\t2\t3\t4"));
    EXPECT_FALSE(landingCheck("1\tx\t3\t4\t5"));
    const auto landing = landingCheck("12\t0\t0\t0\t1700000000.5\textra");
    ASSERT_TRUE(landing);
    EXPECT_EQ(landing->here, 12);
    EXPECT_EQ(landingExceptions("m\t/a\ta\tmissing\nshort\n\nx\t/b\tb\tshort\tmore").size(), 2);

    const auto s = snap(oneDeck({}));
    EXPECT_EQ(
        recopyMessage(s, nullptr),
        "Every clip on this deck is sent from the deck again — 0 clips, 0 bytes. Anything already on the "
        "server "
        "is left exactly as it is — a new copy lands beside it under the recording's own date and time. The "
        "footage on the decks is not touched.");
    EXPECT_TRUE(confirmAddPhrase(2).startsWith("2 clips are verified"));
    EXPECT_TRUE(confirmAddPhrase(1).startsWith("1 clip is verified"));
    EXPECT_EQ(foldedLabel({ClipRow{"a", 1'000'000}}), "1 clip · 1 MB");
}

TEST(OffloadTexts, RenameRules)
{
    struct Case {
        QString draft;
        bool sendable;
    };
    const QList<Case> cases{{"Deck 1 (10.0.0.1)", true},
                            {"  spaced  ", true},
                            {"   ", false},
                            {"Current", false},
                            {".", false},
                            {"..", false},
                            {".hidden", false},
                            {"a/b", false},
                            {"a:b", false},
                            {"a\tb", false},
                            {"a\nb", false},
                            {QString(QString("a") + QChar(0) + "b"), false},
                            {QString(QString("a") + QChar(0x7f)), false}};
    for (const Case &c : cases)
        EXPECT_EQ(!renameProblem(c.draft, "Current").has_value(), c.sendable) << c.draft.toStdString();
}

TEST(OffloadTexts, DestinationFacts)
{
    auto s = snap({{"xfer.server url", "/media/x"},
                   {"xfer.destination status", "reachable"},
                   {"xfer.destination free", "200000000000"},
                   {"xfer.destination total", "1000000000000"}});
    EXPECT_EQ(destinationState(s).label, "Connected");
    EXPECT_EQ(freeSpaceInk(s), Ink::warning);
    EXPECT_EQ(freeSpaceText(s), "200 GB free");
    EXPECT_EQ(freeSpaceTip(s), "80% of 1 TB used");
    s.destinationFree = 100'000'000'000;
    EXPECT_EQ(freeSpaceInk(s), Ink::fault) << "exactly nine tenths used";
    s.destinationTotal.reset();
    EXPECT_EQ(freeSpaceTip(s), "The server did not say how big the volume is");
    EXPECT_EQ(destinationState(snap({{"xfer.destination status", "reachable"}})).label, "No destination set");
    EXPECT_EQ(destinationState(
                  snap({{"xfer.destination path", "/srv/clips"}, {"xfer.destination status", "reachable"}}))
                  .label,
              "Connected")
        << "a local folder has no server address, only its path";
    EXPECT_EQ(destinationState(snap({{"xfer.server url", "smb://nas/x"},
                                     {"xfer.server mountable", "true"},
                                     {"xfer.destination status", "login refused"}}))
                  .label,
              "Not mounted");
    s.destinationFree = 999'600;
    s.destinationTotal = 1'000'000;
    EXPECT_EQ(freeSpaceTip(s), "<0.1% of 1 MB used");
}

TEST(OffloadTexts, DaysBeforeToday)
{
    const QDate today = QDate::currentDate();
    const QDateTime lateYesterday(today.addDays(-1), QTime(23, 59));
    const QString stamp = lateYesterday.toUTC().toString("yyyyMMddHHmmss");
    EXPECT_EQ(daysBefore(stamp, today), 1);
    EXPECT_EQ(daysBefore("2024-01-01", today), std::nullopt);
    EXPECT_EQ(queueLabel(2), "Transfer 2 Selected");
    EXPECT_EQ(queueHelp(1), "Queue the 1 clip you have selected");
}
