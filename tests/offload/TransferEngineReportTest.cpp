/*
 * Pins down the flat map of text values that the transfer engine reports: run totals, per-deck
 * entries, speeds, status sentences and details of the destination. Each test builds an engine
 * through the fixture's make(), writes deck, clip, run or surroundings state straight into it,
 * then reads the map back with last(). Nothing is really copied, so the expected strings depend
 * only on the state set up beforehand. A map fetched earlier does not follow later changes, which
 * is why last() is called again after each change of state.
 */
#include "TransferEngineFixture.h"

#include "support/ServerAddressCases.h"

TEST_F(TransferEngineTest, AnEngineWithoutDecksPublishesZeroTotals)
{
    make({});
    const auto map = last();
    EXPECT_EQ(map.value("xfer.decks"), QString());
    // Totals must be present as "0" even with no decks; a missing key would give an empty string
    // and fail here.
    for (const char *name :
         {"xfer.bytes total", "xfer.bytes done", "xfer.files total", "xfer.check total", "xfer.check done",
          "xfer.run files done", "xfer.files done", "xfer.files failed"})
        EXPECT_EQ(map.value(name), QStringLiteral("0")) << name;
    for (auto it = map.begin(); it != map.end(); ++it)
        EXPECT_FALSE(it.key().startsWith(QStringLiteral("xfer.deck."))) << it.key().toStdString();
}

TEST_F(TransferEngineTest, RunTotalsCountEachStateOfTheCurrentRun)
{
    const qint64 big = 100 * 1024 * 1024;
    // One row is one clip in one state, with the eight totals it must produce on its own. An
    // active clip of 100 MiB adds only 25165824 to the check total, while a 10-byte verified clip
    // adds 10, so the read-back amount is the clip's size up to that ceiling. A queued clip that
    // already has 40 of 100 bytes adds nothing to the check total, whereas an untouched one adds
    // its full 100.
    struct Case {
        Kind state;
        qint64 size;
        qint64 done;
        bool inRun;
        // bytes total, bytes done, files total, check total, check done, run files done, files done, failed
        std::array<qint64, 8> totals;
    };
    // Two rows are easy to misread. An already present clip counts its whole size as done although
    // its own done is 0, and it raises the run's finished files but not the files done. A failed
    // clip keeps its 30 bytes and still counts as finished for the run.
    const QList<Case> cases{
        {Kind::listed, 100, 0, true, {0, 0, 0, 0, 0, 0, 0, 0}},
        {Kind::queued, 100, 0, true, {100, 0, 1, 100, 0, 0, 0, 0}},
        {Kind::queued, 100, 40, true, {100, 40, 1, 0, 0, 0, 0, 0}},
        {Kind::active, big, 5, true, {big, 5, 1, 25165824, 0, 0, 0, 0}},
        {Kind::done, 100, 100, true, {100, 100, 1, 0, 0, 1, 1, 0}},
        {Kind::verified, big, big, true, {big, big, 1, 25165824, 25165824, 1, 1, 0}},
        {Kind::verified, 10, 10, true, {10, 10, 1, 10, 10, 1, 1, 0}},
        {Kind::already, 100, 0, true, {100, 100, 1, 0, 0, 1, 0, 0}},
        {Kind::partial, 100, 30, true, {100, 30, 1, 0, 0, 0, 0, 0}},
        {Kind::failed, 100, 30, true, {100, 30, 1, 0, 0, 1, 0, 1}},
        {Kind::failed, 100, 30, false, {0, 0, 0, 0, 0, 0, 0, 1}},
        {Kind::verified, 100, 100, false, {0, 0, 0, 0, 0, 0, 1, 0}},
    };
    // The order must match the totals array, because the loop pairs the two by index.
    const char *names[] = {"xfer.bytes total", "xfer.bytes done",  "xfer.files total",
                           "xfer.check total", "xfer.check done",  "xfer.run files done",
                           "xfer.files done",  "xfer.files failed"};
    for (const Case &c : cases) {
        make({"Deck A"});
        setRunSeq(2);
        deck(0)->files = {clip("/1/a.mov", c.size, c.state, c.done)};
        // The current run is 2, so a clip marked 1 belongs to an earlier run. It drops out of the
        // byte, check and run counts but still shows in files done or files failed.
        file(0, 0).run = c.inRun ? 2 : 1;
        const auto map = last();
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(map.value(names[i]), QString::number(c.totals[i]))
                << names[i] << " for state " << int(c.state);
    }
}

TEST_F(TransferEngineTest, ReadBackProgressCountsTheFirstVerifyingClipOfADeck)
{
    make({"Deck A"});
    setRunSeq(1);
    deck(0)->files = {clip("/1/a.mov", 1000, Kind::verifying, 1000),
                      clip("/1/b.mov", 1000, Kind::verifying, 1000)};
    file(0, 0).run = file(0, 1).run = 1;
    // Progress of 300 out of 600 is half, and half of the first clip's 1000 bytes gives 500.
    // Counting both verifying clips would give 1000.
    deck(0)->checking = TransferEngine::Progress{300, 600};
    EXPECT_EQ(last().value("xfer.check done"), QStringLiteral("500"));
    // Progress past its own total is capped at the clip's size in the run total, while the deck's
    // own key passes on the raw 900 and 600.
    deck(0)->checking = TransferEngine::Progress{900, 600};
    EXPECT_EQ(last().value("xfer.check done"), QStringLiteral("1000"));
    EXPECT_EQ(last().value(key(0, ".checking")), QStringLiteral("900\t600\t0"));
    // A full check lifts the ceiling on the read-back amount: 50000000 for the first clip plus
    // 1000 for the second, where a capped first clip would add only 25165824.
    deck(0)->checkingInFull = true;
    file(0, 0).size = 50'000'000;
    EXPECT_EQ(last().value("xfer.check total"), QStringLiteral("50001000"));
}

TEST_F(TransferEngineTest, DeckKeysCarryHoldsIdleTimesErasesAndClips)
{
    make({"Deck A"});
    connectDestination();
    deck(0)->folder = QStringLiteral("Deck A");
    auto &d = *deck(0);
    d.held = true;
    d.holdKind = TransferEngine::HoldKind::mismatch;
    const double now = TransferEngine::now();
    d.activeSince = now - 30;
    d.formatting = true;
    // Start times are reported with 978307200 added, so a stored 0 is a real time and must not be
    // treated as unset.
    d.formatStartedAt = 0;
    // Tabs separate the fields of a clip line, so a tab inside the name or path has to come out as
    // a space or the later fields would shift.
    d.files = {clip("/1/a\tb.mov", 5, Kind::queued)};
    auto map = last();
    EXPECT_EQ(map.value(key(0, ".held")), QStringLiteral("mismatch"));
    EXPECT_EQ(map.value(key(0, ".idle")), QStringLiteral("30"));
    EXPECT_EQ(map.value(key(0, ".formatStarted")), QStringLiteral("978307200.0"));
    EXPECT_EQ(map.value(key(0, ".folder")), dir.filePath(QStringLiteral("media/Deck A")));
    EXPECT_EQ(map.value(key(0, ".clips")), QStringLiteral("a b.mov\t5\tqueued\t0\t\t/1/a b.mov\t\t"));
    EXPECT_EQ(map.value(key(0, ".landing")), QString());
    // The later movement takes over from activeSince, so idle drops from 30 to 4 seconds.
    d.movedAt = now - 4;
    d.formatting = false;
    // A start time left behind must not be reported once formatting is off.
    d.formatStartedAt = 12.25;
    // The landing time is shifted in the same way and cut to whole seconds: 10.9 becomes
    // 978307210. Detail lines are joined with a newline under their own key.
    d.landingCheck = TransferEngine::LandingCheck{3, 1, 0, 2, 10.9, {"x", "y"}};
    map = last();
    EXPECT_EQ(map.value(key(0, ".idle")), QStringLiteral("4"));
    EXPECT_EQ(map.value(key(0, ".formatStarted")), QString());
    EXPECT_EQ(map.value(key(0, ".landing")), QStringLiteral("3\t1\t0\t2\t978307210"));
    EXPECT_EQ(map.value(key(0, ".landingDetail")), QStringLiteral("x\ny"));
    EXPECT_EQ(map.value("xfer.decks"), d.idText() + QStringLiteral("\tDeck A\tdeck a.local"));
}

TEST_F(TransferEngineTest, SpeedsUseTheLastFourAndSixtySecondsAndPruneOlderSamples)
{
    make({"Deck A"});
    const double now = TransferEngine::now();
    // The oldest sample in each window marks its start and its bytes are left out. Over four
    // seconds that leaves 2000 bytes in 3 seconds, or 666; over sixty it leaves 6999 bytes in 50
    // seconds, or 139. The 90-second-old sample is outside both, and its million bytes would swamp
    // the result if counted.
    addSample(now - 90, 1'000'000);
    addSample(now - 50, 100);
    addSample(now - 10, 4000);
    addSample(now - 3, 999);
    addSample(now - 1, 2000);
    const auto map = last();
    EXPECT_EQ(map.value("xfer.speed"), QStringLiteral("666"));
    EXPECT_EQ(map.value("xfer.speed.long"), QString::number(qint64((4000 + 999 + 2000) / 50.0)));
}

TEST_F(TransferEngineTest, TheWaitingSentenceOnlyReplacesAStandingStatusInARunningRun)
{
    make({"Deck A", "Deck B"});
    deck(0)->files = {clip("/1/a.mov", 10, Kind::active)};
    deck(0)->working = true;
    deck(1)->files = {clip("/1/b.mov", 10, Kind::queued)};
    // With the run paused the placeholder stays, although another deck is busy.
    setRunState(QStringLiteral("paused"));
    EXPECT_EQ(last().value(key(1, ".status")), QStringLiteral("…"));
    setRunState(QStringLiteral("running"));
    EXPECT_EQ(last().value(key(1, ".status")), QStringLiteral("waiting — Deck A is copying"));
    // A status that tells the user something specific wins over the waiting sentence, even while
    // the run is going.
    deck(1)->status = QStringLiteral("could not find x on this deck — press Refresh");
    EXPECT_EQ(last().value(key(1, ".status")), deck(1)->status);
}

TEST_F(TransferEngineTest, ServerKeysDescribeTheDestinationKindAndItsLinks)
{
    make({"Deck A"});
    setAddress(QStringLiteral("/srv/media"));
    auto map = last();
    for (const char *name :
         {"xfer.server url", "xfer.server host", "xfer.server kind", "xfer.server kind badge",
          "xfer.server mount", "xfer.link warning", "xfer.server link"})
        EXPECT_EQ(map.value(name), QString()) << name;
    EXPECT_EQ(map.value("xfer.server mountable"), QStringLiteral("false"));

    // A plain path that lies on a network volume has a mount to report but still no server URL,
    // since the address itself names no server.
    surroundings().facts = std::make_shared<TransferTarget::VolumeFacts>(
        TransferTarget::VolumeFacts{QStringLiteral("/mnt/nas"), QStringLiteral("cifs"), false});
    map = last();
    EXPECT_EQ(map.value("xfer.server url"), QString());
    EXPECT_EQ(map.value("xfer.server mountable"), QStringLiteral("true"));
    EXPECT_EQ(map.value("xfer.server mount"), QStringLiteral("/mnt/nas"));

    setAddress(QStringLiteral("smb://nas.local/Media/Clips"));
    // Clearing the volume facts leaves the separately set mount path as the source of the reported
    // mount.
    surroundings().facts.reset();
    surroundings().mount = QStringLiteral("/run/user/1000/gvfs/smb-share:server=nas.local,share=media");
    surroundings().serverLink = NetworkLink::Link{QStringLiteral("wlan0"), QStringLiteral("Wi-Fi"), 0};
    surroundings().deckLink =
        NetworkLink::Link{QStringLiteral("eth0"), QStringLiteral("Ethernet"), 1'000'000'000};
    map = last();
    // URL and kind are only required to be non-empty, so their exact wording can change without
    // breaking this test.
    EXPECT_FALSE(map.value("xfer.server url").isEmpty());
    EXPECT_EQ(map.value("xfer.server host"), QStringLiteral("nas.local"));
    EXPECT_FALSE(map.value("xfer.server kind").isEmpty());
    EXPECT_EQ(map.value("xfer.server mountable"), QStringLiteral("true"));
    EXPECT_EQ(map.value("xfer.server mount"), surroundings().mount);
    EXPECT_EQ(map.value("xfer.link warning"), QStringLiteral("wireless"));
    EXPECT_EQ(map.value("xfer.server link bits"), QStringLiteral("0"));
    EXPECT_EQ(map.value("xfer.server link"), QStringLiteral("Wi-Fi · wlan0"));
    EXPECT_EQ(map.value("xfer.deck link bits"), QStringLiteral("1000000000"));

    setAddress(QStringLiteral("ftp://media.example.net/clips"));
    map = last();
    EXPECT_EQ(map.value("xfer.server host"), QStringLiteral("media.example.net"));
    EXPECT_EQ(map.value("xfer.server mountable"), QStringLiteral("false"));
    EXPECT_EQ(map.value("xfer.server mount"), QString());
}

// What the page shows of the destination holds no password typed into its address, and names the
// server that was typed.
TEST_F(TransferEngineTest, NoReportedValueHoldsAPasswordTypedIntoTheAddress)
{
    make({"Deck A"});
    for (const ServerAddressCases::Case &c : ServerAddressCases::all()) {
        setAddress(c.typed);
        const TransferEngine::Report map = last();
        const QString gone = ServerAddressCases::removed(c);
        // Removed text of one character or none is skipped: every string contains the empty
        // string, and a single character would turn up by chance.
        for (auto value = map.cbegin(); gone.size() > 1 && value != map.cend(); ++value) {
            // The decks' own random identifiers may hold the same digits by chance.
            QString shown = value.value();
            for (const auto &deck : engine->decks())
                shown.remove(deck->idText());
            EXPECT_FALSE(shown.contains(gone)) << qPrintable(c.typed) << " in " << qPrintable(value.key());
        }
        // The expected host comes from parsing the address with the password already taken out. It
        // is empty when the reading is a different one, when parsing yields nothing, or when the
        // scheme is file; kept is tested before it is dereferenced.
        const auto kept = TransferTarget::parse(c.kept);
        const bool server = c.reading == ServerPassword::Reading::one && kept && kept->scheme != u"file";
        EXPECT_EQ(map.value(QStringLiteral("xfer.server host")), server ? kept->host : QString())
            << qPrintable(c.typed);
    }
}
