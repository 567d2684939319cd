#include "EraseRunnerSupport.h"

#include "erase/runner/ErasePlan.h"

#include <QScopeGuard>
#include <QSemaphore>
#include <QThreadPool>

using Outcome = HyperDeckEraseRunner::Outcome;
using StateKind = EraseState::Kind;

namespace {

struct Outcomes {
    QList<Outcome> seen;
    HyperDeckEraseRunner::Completion completion()
    {
        return [this](const Outcome &outcome) { seen << outcome; };
    }
    QStringList texts() const
    {
        QStringList all;
        for (const Outcome &o : seen)
            all << o.text;
        return all;
    }
};

} // namespace

TEST_F(EraseRunnerTest, RefusesBeforeTouchingTheDeck)
{
    struct Case {
        RouterConnection deck;
        QString refusal;
    };
    const QList<Case> cases{
        {addDeck(QStringLiteral("Ki Pro"), stopped(), true, RouterVendor::ajaKiPro),
         QStringLiteral("this is an AJA Ki Pro, and the app erases only HyperDecks. Nothing was erased.")},
        {addDeck(QStringLiteral("Demo"), stopped(), true, RouterVendor::simulator,
                 RouterVendor::blackmagicHyperDeck),
         QStringLiteral(
             "This is a demo deck. There is no box at its address to erase; its own panel runs the "
             "demo's two-step instead. Nothing was erased.")},
        {addDeck(QStringLiteral("Offline"), stopped(), false),
         QStringLiteral(
             "this deck is not connected, so the app cannot tell whether it is recording. Nothing was "
             "erased. Connect it and press Erase again.")},
        {addDeck(QStringLiteral("Silent"), {}),
         QStringLiteral(
             "this deck has not said whether it is recording, so nothing was erased. Wait for it to "
             "report, then press Erase again.")},
        {addDeck(QStringLiteral("Recording"),
                 {{QStringLiteral("transport.status"), QStringLiteral("record")}}),
         QStringLiteral(
             "this deck is recording. Nothing was erased. Stop the recording and press Erase again.")},
    };
    for (const Case &c : cases) {
        Outcomes outcomes;
        EXPECT_FALSE(runner.erase(request(c.deck), {}, outcomes.completion()));
        EXPECT_EQ(outcomes.texts(), QStringList{c.refusal});
        const auto job = runner.job(c.deck.id);
        ASSERT_TRUE(job);
        EXPECT_EQ(job->verdict, c.refusal);
        EXPECT_EQ(job->phase, QString());
        EXPECT_EQ(job->startedAt, job->finishedAt);
        EXPECT_FALSE(runner.holdsDeckController(c.deck.id));
        EXPECT_EQ(entries().last().reason, c.refusal);
        EXPECT_EQ(entries().last().kind, ActivityLogEntry::Kind::eraseFailed);
        EXPECT_TRUE(fixtures.value(c.deck.id)->lines.isEmpty()) << c.deck.name.toStdString();
    }
}

TEST_F(EraseRunnerTest, ASecondPressWhileErasingChangesNothing)
{
    const RouterConnection deck = addDeck(QStringLiteral("Deck"));
    const RouterConnection offload = addOffload({deck});
    auto first = request(deck);
    first.route = DeckSeal::read(deck.host, *store).route;
    Outcomes outcomes;
    ASSERT_TRUE(runner.erase(first, {}, outcomes.completion()));
    const auto running = runner.job(deck.id);
    EXPECT_FALSE(runner.erase(request(deck), {}, outcomes.completion()));
    EXPECT_EQ(outcomes.texts(),
              QStringList{QStringLiteral("an erase is already running on this deck — the one in "
                                         "flight is the answer to this press")});
    EXPECT_EQ(runner.job(deck.id)->startedAt, running->startedAt);
    EXPECT_TRUE(runner.isErasing(deck.id));
    EXPECT_EQ(entries().last().detail, QString());
    EXPECT_EQ(devices[offload.id]->sent.size(), 1);
}

// A caller that follows the erase through the runner's jobs alone passes no completion; a
// refusal and a second press still answer through the job and the activity log.
TEST_F(EraseRunnerTest, ACallerWithoutACompletionIsAnsweredThroughTheJob)
{
    const RouterConnection offline = addDeck(QStringLiteral("Offline"), stopped(), false);
    EXPECT_FALSE(runner.erase(request(offline), {}, {}));
    ASSERT_TRUE(runner.job(offline.id));
    EXPECT_TRUE(runner.job(offline.id)->verdict->startsWith(u"this deck is not connected"));

    const RouterConnection deck = addDeck(QStringLiteral("Deck"));
    addOffload({deck});
    auto first = request(deck);
    first.route = DeckSeal::read(deck.host, *store).route;
    ASSERT_TRUE(runner.erase(first, {}, {}));
    EXPECT_FALSE(runner.erase(request(deck), {}, {}));
    EXPECT_TRUE(runner.isErasing(deck.id));
    EXPECT_EQ(entries().last().kind, ActivityLogEntry::Kind::eraseFailed);
}

TEST_F(EraseRunnerTest, ADirectEraseIsReadAgainToConfirmOrRetract)
{
    struct Case {
        const char *what;
        std::function<void(HyperDeckFixture &, ScriptedDevice &)> setUp;
        QString revised;
        Outcome::Kind second;
    };
    const QString said = QStringLiteral("done — 2 disks (slots 1, 2) as exFAT");
    const QList<Case> cases{
        {"confirmed", [](HyperDeckFixture &, ScriptedDevice &) {},
         said + QStringLiteral(" · the deck now lists no clips"), Outcome::Kind::erased},
        {"silent about its clips",
         [](HyperDeckFixture &, ScriptedDevice &device) { device.answersClips = false; },
         said + QStringLiteral(" — the deck said so, nothing re-checked"), Outcome::Kind::erased},
        {"offline", [](HyperDeckFixture &, ScriptedDevice &) {},
         said + QStringLiteral(" — the deck said so, nothing re-checked"), Outcome::Kind::erased},
    };
    for (const Case &c : cases) {
        const RouterConnection deck = addDeck(QString::fromLatin1(c.what));
        c.setUp(*fixtures.value(deck.id), *devices[deck.id]);
        Outcomes outcomes;
        QStringList phases;
        ASSERT_TRUE(runner.erase(
            request(deck), [&](const QString &p) { phases << p; }, outcomes.completion()));
        ASSERT_TRUE(waitReal([&] { return !outcomes.seen.isEmpty(); }));
        EXPECT_EQ(outcomes.texts(), QStringList{said});
        EXPECT_EQ(phases.first(), QStringLiteral("Taking control of the deck…"));
        EXPECT_EQ(entries().last().kind, ActivityLogEntry::Kind::erase);
        if (QByteArray(c.what) == "offline")
            devices[deck.id]->say(DriverEvent::Disconnected{std::nullopt});
        clock.advance(8100);
        LoopbackWire::settle();
        ASSERT_EQ(outcomes.seen.size(), 2) << c.what;
        EXPECT_EQ(outcomes.seen.last().text, c.revised) << c.what;
        EXPECT_EQ(outcomes.seen.last().kind, c.second);
    }
}

TEST_F(EraseRunnerTest, AClaimTheDeckDoesNotBearOutIsRetracted)
{
    const RouterConnection deck = addDeck(QStringLiteral("Deck"));
    // The deck answers the format but keeps its clips.
    HyperDeckFixture keeping;
    devices[deck.id]->deck = &keeping;
    Outcomes outcomes;
    ASSERT_TRUE(runner.erase(request(deck), {}, outcomes.completion()));
    ASSERT_TRUE(waitReal([&] { return !outcomes.seen.isEmpty(); }));
    clock.advance(8100);
    ASSERT_EQ(outcomes.seen.size(), 2);
    EXPECT_EQ(outcomes.seen.last().kind, Outcome::Kind::failed);
    EXPECT_EQ(outcomes.seen.last().text,
              QStringLiteral("the deck answered “done — 2 disks (slots 1, 2) as exFAT” "
                             "and still lists 2 clips — the media was NOT erased"));
    EXPECT_EQ(runner.job(deck.id)->reread, QStringLiteral("still lists 2 clips — the media was NOT erased"));
    EXPECT_EQ(entries().last().kind, ActivityLogEntry::Kind::eraseDidNotTake);
    EXPECT_EQ(devices[deck.id]->reads, 2);
}

// A list the deck gives for another slot than the one erased says nothing about that slot: the
// claim stands unchecked. A list of the erased slot still decides.
TEST_F(EraseRunnerTest, AListOfAnotherSlotNeitherConfirmsNorRetracts)
{
    struct Case {
        QString listedSlot;
        QString revised;
        Outcome::Kind kind;
    };
    const QString said = QStringLiteral("done — slot 2 as exFAT");
    const QList<Case> cases{
        {QStringLiteral("1"), said + QStringLiteral(" — the deck said so, nothing re-checked"),
         Outcome::Kind::erased},
        {QStringLiteral(" 2 "),
         QStringLiteral("the deck answered “done — slot 2 as exFAT” and still lists 2 clips — the media "
                        "was NOT erased"),
         Outcome::Kind::failed},
    };
    for (const Case &c : cases) {
        const RouterConnection deck = addDeck(QStringLiteral("Deck ") + c.listedSlot.trimmed());
        fixtures.value(deck.id)->slotStatus.insert(1, QStringLiteral("empty"));
        // The deck keeps its clips whatever it answers.
        HyperDeckFixture keeping;
        devices[deck.id]->deck = &keeping;
        devices[deck.id]->clipsSlot = c.listedSlot;
        Outcomes outcomes;
        ASSERT_TRUE(runner.erase(request(deck), {}, outcomes.completion()));
        ASSERT_TRUE(waitReal([&] { return !outcomes.seen.isEmpty(); }));
        ASSERT_EQ(outcomes.texts(), QStringList{said});
        clock.advance(8100);
        LoopbackWire::settle();
        ASSERT_EQ(outcomes.seen.size(), 2) << c.listedSlot.toStdString();
        EXPECT_EQ(outcomes.seen.last().text, c.revised);
        EXPECT_EQ(outcomes.seen.last().kind, c.kind);
        EXPECT_EQ(devices[deck.id]->reads, 2) << "the deck was asked again all the same";
    }
}

TEST_F(EraseRunnerTest, AFailedDirectEraseIsNotReadAgain)
{
    const RouterConnection deck = addDeck(QStringLiteral("Deck"));
    fixtures.value(deck.id)->remoteEnabled = false;
    Outcomes outcomes;
    ASSERT_TRUE(runner.erase(request(deck), {}, outcomes.completion()));
    ASSERT_TRUE(waitReal([&] { return !outcomes.seen.isEmpty(); }));
    clock.advance(10'000);
    EXPECT_EQ(outcomes.seen.size(), 1);
    EXPECT_EQ(outcomes.seen.first().kind, Outcome::Kind::failed);
    EXPECT_TRUE(outcomes.seen.first().text.startsWith(u"This deck's remote is switched off"));
    EXPECT_FALSE(runner.holdsFollowUp(deck.id));
    EXPECT_EQ(devices[deck.id]->reads, 0);
    EXPECT_TRUE(fixtures.value(deck.id)->formatted.isEmpty());
}

TEST_F(EraseRunnerTest, AnEraseRunsWhileQtsSharedPoolIsBusy)
{
    // On a two-processor machine the shared pool has two threads; two sessions on it held up
    // whatever else needed it until their deadlines passed. Here the whole pool is taken.
    QThreadPool &shared = *QThreadPool::globalInstance();
    const int threads = shared.maxThreadCount();
    shared.setMaxThreadCount(1);
    QSemaphore release;
    shared.start([&release] { release.acquire(); });
    const auto restore = qScopeGuard([&] {
        release.release();
        shared.waitForDone();
        shared.setMaxThreadCount(threads);
    });

    const RouterConnection deck = addDeck(QStringLiteral("Deck"));
    Outcomes outcomes;
    ASSERT_TRUE(runner.erase(request(deck), {}, outcomes.completion()));
    ASSERT_TRUE(waitReal([&] { return !outcomes.seen.isEmpty(); }));
    EXPECT_EQ(outcomes.seen.first().kind, Outcome::Kind::erased) << outcomes.texts().join(u'|').toStdString();
    EXPECT_FALSE(fixtures.value(deck.id)->formatted.isEmpty());
}

TEST_F(EraseRunnerTest, TheOffloadRouteFollowsTheEnginesKeys)
{
    const RouterConnection deck = addDeck(QStringLiteral("Deck"));
    const RouterConnection offload = addOffload({deck});
    auto asked = request(deck);
    asked.route = DeckSeal::read(deck.host, *store).route;
    asked.force = true;
    asked.filesystem = HyperDeckFormatter::Filesystem::hfs;
    Outcomes outcomes;
    ASSERT_TRUE(runner.erase(asked, {}, outcomes.completion()));
    EXPECT_EQ(devices[offload.id]->sent.first().value(QStringLiteral("xfer.command")),
              QStringLiteral("format-force ") + deckID(deck) + QStringLiteral(" HFS+"));
    EXPECT_EQ(runner.job(deck.id)->phase, QStringLiteral("Asking Offload…"));
    offloadSays(offload, deck, u".format", QStringLiteral("working: Checking this deck is not recording…"));
    clock.advance(500);
    EXPECT_EQ(runner.job(deck.id)->phase, QStringLiteral("Checking this deck is not recording…"));
    offloadSays(offload, deck, u".format", QStringLiteral("working: "));
    clock.advance(500);
    EXPECT_EQ(runner.job(deck.id)->phase, QStringLiteral("Asking Offload…"));
    offloadSays(offload, deck, u".formatLog", QStringLiteral("→ format"));
    offloadSays(offload, deck, u".format", QStringLiteral("done — slot 1 as HFS+"));
    clock.advance(500);
    ASSERT_EQ(outcomes.seen.size(), 1);
    EXPECT_EQ(runner.job(deck.id)->transcript, QStringLiteral("→ format"));
    // The engine corrects itself within the window.
    clock.advance(100'000);
    offloadSays(offload, deck, u".format", QStringLiteral("Erased slot 1, then stopped: no"));
    clock.advance(1000);
    ASSERT_EQ(outcomes.seen.size(), 2);
    EXPECT_EQ(outcomes.seen.last().kind, Outcome::Kind::failed);
    EXPECT_FALSE(runner.holdsFollowUp(deck.id));
}

TEST_F(EraseRunnerTest, AnOffloadAnswerFromAnEarlierEraseIsNotAnOutcome)
{
    const RouterConnection deck = addDeck(QStringLiteral("Deck"));
    const RouterConnection offload = addOffload({deck});
    offloadSays(offload, deck, u".format", QStringLiteral("done — slot 1 as exFAT"));
    auto asked = request(deck);
    asked.route = DeckSeal::read(deck.host, *store).route;
    Outcomes outcomes;
    ASSERT_TRUE(runner.erase(asked, {}, outcomes.completion()));
    clock.advance(2500);
    EXPECT_TRUE(outcomes.seen.isEmpty());
    clock.advance(500);
    ASSERT_EQ(outcomes.seen.size(), 1);
    EXPECT_EQ(outcomes.seen.first().kind, Outcome::Kind::failed);
    EXPECT_EQ(
        outcomes.seen.first().text,
        QStringLiteral("Offload did not report an outcome for this erase: it showed no sign of taking it up, "
                       "and its last answer is from an earlier erase. Look at its panel and the Log before "
                       "pressing Erase again."));
    EXPECT_EQ(entries().last().kind, ActivityLogEntry::Kind::eraseFailed);
}

TEST_F(EraseRunnerTest, AnOffloadThatNeverAnswersTimesOutAfterTenMinutes)
{
    const RouterConnection deck = addDeck(QStringLiteral("Deck"));
    const RouterConnection offload = addOffload({deck});
    auto asked = request(deck);
    asked.route = DeckSeal::read(deck.host, *store).route;
    Outcomes outcomes;
    ASSERT_TRUE(runner.erase(asked, {}, outcomes.completion()));
    offloadSays(offload, deck, u".formatStarted", QStringLiteral("1700000000"));
    clock.advance(599'000);
    EXPECT_TRUE(outcomes.seen.isEmpty());
    clock.advance(1'500);
    ASSERT_EQ(outcomes.seen.size(), 1);
    EXPECT_EQ(outcomes.seen.first().text,
              QStringLiteral("Offload did not report an outcome within ten minutes. "
                             "Look at its panel and the Log before pressing Erase "
                             "again."));
}

TEST_F(EraseRunnerTest, TheSealNamesTheOffloadThatCanVouchForTheDeck)
{
    using SealKind = DeckSeal::Verdict::Kind;
    // An offload device that reads `reads`, listing the deck at `listed` with clips in `states`.
    const auto offload = [this](const QString &name, const QString &reads, const QString &listed,
                                const QList<std::pair<QString, QString>> &states, bool online) {
        RouterConnection record;
        record.name = name;
        record.vendor = RouterVendor::hyperDeckTransport;
        record.transferSources << TransferSource{QUuid::createUuid(), name, reads, std::nullopt};
        QList<HyperDeckTransferConfig::ClipRow> rows;
        for (const auto &[state, proof] : states)
            rows << HyperDeckTransferConfig::ClipRow{QStringLiteral("C"),  10,   state, 10, {}, {},
                                                     QStringLiteral("/C"), proof};
        const QString id = QStringLiteral("D-") + name;
        add(record,
            {{QStringLiteral("xfer.decks"),
              HyperDeckTransferConfig::encodeDecks({HyperDeckTransferConfig::DeckRow{id, name, listed}})},
             {HyperDeckTransferConfig::deckKey(id, u".clips"), HyperDeckTransferConfig::encodeRows(rows)}},
            online);
        return record;
    };
    const QList<std::pair<QString, QString>> clips{
        {QStringLiteral("verified"), QStringLiteral("whole")},
        {QStringLiteral("verified"), QStringLiteral("sampled")},
        {QStringLiteral("verified"), QString()},
        {QStringLiteral("done"), QStringLiteral("whole")},
        {QStringLiteral("queued"), QString()},
    };
    offload(QStringLiteral("Asleep"), QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.1"), clips, false);
    offload(QStringLiteral("Away"), QStringLiteral("10.0.0.2"), QStringLiteral("10.0.0.2"), clips, false);
    const RouterConnection counting = offload(QStringLiteral("Counting"), QStringLiteral("10.0.0.2"),
                                              QStringLiteral("10.0.0.2"), clips, true);
    offload(QStringLiteral("Other case"), QStringLiteral("deck.local"), QStringLiteral("DECK.local"), clips,
            true);
    const RouterConnection empty =
        offload(QStringLiteral("Empty"), QStringLiteral("10.0.0.4"), QStringLiteral("10.0.0.4"), {}, true);
    offload(QStringLiteral("First"), QStringLiteral("10.0.0.5"), QStringLiteral("elsewhere"), {}, true);
    offload(QStringLiteral("Second"), QStringLiteral("10.0.0.5"), QStringLiteral("10.0.0.5"), {}, true);

    const struct {
        QString host;
        DeckSeal::Verdict verdict;
        std::optional<QUuid> routeThrough;
    } rows[] = {
        {QStringLiteral("10.0.0.9"), {SealKind::untracked}, std::nullopt},
        {QStringLiteral("  "), {SealKind::untracked}, std::nullopt},
        {QStringLiteral("10.0.0.1"), {SealKind::transportOffline, QStringLiteral("Asleep")}, std::nullopt},
        // A connected device that counts the clips wins over a disconnected one before it.
        {QStringLiteral(" 10.0.0.2\t"),
         {SealKind::counted, QStringLiteral("Counting"), 3, 2, 1, 1},
         counting.id},
        {QStringLiteral("deck.local"), {SealKind::unlisted, QStringLiteral("Other case")}, std::nullopt},
        {QStringLiteral("10.0.0.4"), {SealKind::unlisted, QStringLiteral("Empty")}, empty.id},
        {QStringLiteral("10.0.0.5"), {SealKind::unlisted, QStringLiteral("First")}, std::nullopt},
    };
    for (const auto &row : rows) {
        const DeckSeal seal = DeckSeal::read(row.host, *store);
        EXPECT_EQ(seal.verdict, row.verdict) << row.host.toStdString();
        ASSERT_EQ(seal.route.has_value(), row.routeThrough.has_value()) << row.host.toStdString();
        if (seal.route) {
            EXPECT_EQ(seal.route->controller->connection().id, *row.routeThrough);
        }
    }
    EXPECT_EQ(
        DeckSeal::read(QStringLiteral("10.0.0.9"), *store).headline(),
        QStringLiteral("No offload is tracking this deck — nothing here can say what is on the server, and "
                       "nothing will check the card afterwards."));
    EXPECT_EQ(
        DeckSeal::read(QStringLiteral("10.0.0.1"), *store).headline(),
        QStringLiteral("Asleep reads this deck but is not connected — nothing here can say what is on the "
                       "server."));
}

// A deck's panel finds the newest erase of the address it shows, whichever entry made it; spaces
// and tabs around the address do not count, and an empty address finds nothing.
TEST_F(EraseRunnerTest, TheNewestEraseOfAnAddressIsFoundByThatAddress)
{
    RouterConnection first;
    first.id = QUuid::createUuid();
    first.name = QStringLiteral("Deck A");
    first.host = QStringLiteral("10.0.0.5");
    RouterConnection renewed = first;
    renewed.id = QUuid::createUuid();
    renewed.host = QStringLiteral(" 10.0.0.5\t");
    RouterConnection elsewhere = first;
    elsewhere.id = QUuid::createUuid();
    elsewhere.host = QStringLiteral("10.0.0.6");
    RouterConnection unaddressed = first;
    unaddressed.id = QUuid::createUuid();
    unaddressed.host = QString();

    runner.recordNotSent(renewed, QStringLiteral("Second"));
    clock.advance(1000);
    runner.recordNotSent(first, QStringLiteral("Third"));
    clock.advance(1000);
    runner.recordNotSent(elsewhere, QStringLiteral("Other"));
    runner.recordNotSent(unaddressed, QStringLiteral("Nowhere"));
    clock.advance(1000);

    const struct {
        QString host;
        std::optional<QUuid> found;
    } cases[] = {
        {QStringLiteral("10.0.0.5"), first.id},
        {QStringLiteral("\t10.0.0.5 "), first.id},
        {QStringLiteral("10.0.0.6"), elsewhere.id},
        {QStringLiteral("10.0.0.7"), std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral("  "), std::nullopt},
    };
    for (const auto &c : cases) {
        const auto job = runner.job(c.host);
        EXPECT_EQ(job ? std::optional(job->id) : std::nullopt, c.found) << c.host.toStdString();
    }

    // A later erase of the renewed entry is the newest again.
    runner.recordNotSent(renewed, QStringLiteral("Fourth"));
    ASSERT_TRUE(runner.job(QStringLiteral("10.0.0.5")));
    EXPECT_EQ(runner.job(QStringLiteral("10.0.0.5"))->verdict, QStringLiteral("Fourth — not sent."));
}

// A deck's panel reads its seal on every redraw: the offload's deck list and the deck's clip text
// are decoded once, and again only once the text changes.
TEST_F(EraseRunnerTest, TheSealDecodesEachTextOnceUntilItChanges)
{
    const RouterConnection deck = addDeck(QStringLiteral("Deck 1"));
    const RouterConnection offload = addOffload({deck}, 2);
    const auto decodesOverRedraws = [&](qint64 verified) {
        const qint64 before = DeckSeal::Decoded::shared().decodes();
        for (int i = 0; i < 50; ++i)
            EXPECT_EQ(DeckSeal::read(deck.host, *store).verdict.verified, verified);
        return DeckSeal::Decoded::shared().decodes() - before;
    };
    EXPECT_EQ(decodesOverRedraws(2), 2) << "the deck list and the clip text";
    EXPECT_EQ(decodesOverRedraws(2), 0);

    QList<HyperDeckTransferConfig::ClipRow> three;
    for (int i = 0; i < 3; ++i)
        three << HyperDeckTransferConfig::ClipRow{QStringLiteral("N") + QString::number(i),
                                                  10,
                                                  QStringLiteral("verified"),
                                                  10,
                                                  QString(),
                                                  QString(),
                                                  QStringLiteral("/N") + QString::number(i),
                                                  QStringLiteral("whole")};
    offloadSays(offload, deck, u".clips", HyperDeckTransferConfig::encodeRows(three));
    EXPECT_EQ(decodesOverRedraws(3), 1) << "only the changed clip text";
}
