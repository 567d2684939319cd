#include "TransferEngineFixture.h"

#include <QElapsedTimer>
#include <QTest>

#include <QCoreApplication>

using HoldKind = TransferEngine::HoldKind;

TEST_F(TransferEngineTest, AFreshEngineHasOneQuietDeckPerSourceAndPublishesNothing)
{
    make({"Deck A", "Deck B"});
    ASSERT_EQ(engine->decks().size(), 2);
    EXPECT_EQ(deck(0)->source.name, QStringLiteral("Deck A"));
    EXPECT_EQ(deck(1)->source.name, QStringLiteral("Deck B"));
    for (const DeckPtr &d : engine->decks()) {
        EXPECT_EQ(d->status, QStringLiteral("…"));
        EXPECT_EQ(d->summary, QStringLiteral("…"));
        EXPECT_TRUE(d->files.isEmpty());
        EXPECT_EQ(d->holdKind, HoldKind::unreachable);
        EXPECT_FALSE(d->held);
    }
    EXPECT_EQ(engine->destinationStatus(), QStringLiteral("unchecked"));
    EXPECT_FALSE(engine->isReporting());
    clock.advance(5000);
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(TransferEngineTest, TheReporterPublishesByRunStateAndKeepsTheComputerAwake)
{
    make({"Deck A"});
    engine->start();
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(engine->isReporting());
    // Start-up checks the destination and lists the deck; each publishes its change.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return engine->destinationStatus() != QStringLiteral("checking…") &&
                deck(0)->status != QStringLiteral("listing…");
        },
        15000));
    reports.clear();

    clock.advance(1000);
    EXPECT_TRUE(reports.isEmpty()) << "an idle engine publishes only changes";

    setRunState(QStringLiteral("paused"));
    clock.advance(1000);
    EXPECT_EQ(reports.size(), 1) << "once a second while a run waits";
    EXPECT_FALSE(holds.held);

    deck(0)->working = true;
    reports.clear();
    clock.advance(1000);
    EXPECT_EQ(reports.size(), 4) << "four maps a second while a deck works";
    EXPECT_TRUE(holds.held);

    deck(0)->working = false;
    setRunState(QStringLiteral("idle"));
    deck(0)->formatting = true;
    clock.advance(250);
    EXPECT_TRUE(holds.held) << "an erase keeps the computer awake while idle";
    deck(0)->formatting = false;
    clock.advance(250);
    EXPECT_FALSE(holds.held);

    setRunState(QStringLiteral("running"));
    clock.advance(250);
    ASSERT_TRUE(holds.held);
    const int before = engine->generation();
    engine->shutdown();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(holds.held) << "released at once";
    EXPECT_EQ(engine->generation(), before + 1);
    EXPECT_EQ(engine->runState(), QStringLiteral("idle"));
    EXPECT_FALSE(engine->isReporting());
    reports.clear();
    setRunState(QStringLiteral("running"));
    clock.advance(5000);
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_FALSE(holds.held);
}

TEST(TransferEngineRate, CountsEverySampleButTheFirstOverTheTimeSinceIt)
{
    using S = TransferEngine::Sample;
    EXPECT_DOUBLE_EQ(TransferEngine::rate({S{10.0, 100}, S{11.0, 300}}, 12.0), 150.0);
    EXPECT_DOUBLE_EQ(TransferEngine::rate({S{10.0, 100}}, 12.0), 0.0);
    EXPECT_DOUBLE_EQ(TransferEngine::rate({S{11.6, 100}, S{11.9, 300}}, 12.0), 0.0);
    EXPECT_DOUBLE_EQ(TransferEngine::rate({}, 12.0), 0.0);
}

// A copy appends a sample for every receive: appending keeps the last 60 seconds, and its cost
// does not grow with the samples already kept (twice the samples take about twice as long).
TEST(TransferEngineSamples, AppendingKeepsTheLastMinuteAtACostThatDoesNotGrow)
{
    using S = TransferEngine::Sample;
    QList<S> samples{S{0, 1}, S{30, 2}};
    TransferEngine::appendSample(samples, 70, 3);
    EXPECT_EQ(samples, (QList<S>{S{30, 2}, S{70, 3}}));
    TransferEngine::appendSample(samples, 90, 4);
    EXPECT_EQ(samples, (QList<S>{S{30, 2}, S{70, 3}, S{90, 4}})) << "exactly 60 seconds old stays";

    const auto fastest = [](int count) {
        qint64 best = std::numeric_limits<qint64>::max();
        for (int round = 0; round < 3; ++round) {
            QList<S> list;
            QElapsedTimer clock;
            clock.start();
            for (int i = 0; i < count; ++i)
                TransferEngine::appendSample(list, i * (50.0 / count), 1);
            best = std::min(best, clock.nsecsElapsed());
        }
        return best;
    };
    const qint64 once = fastest(20'000);
    const qint64 twice = fastest(40'000);
    EXPECT_LT(twice, 3 * once + 5'000'000) << once << " ns, then " << twice << " ns";
}

TEST_F(TransferEngineTest, PauseResumeAndCancelMoveClipsAsTheirTableSays)
{
    struct Case {
        QString verb;
        Kind queuedBecomes;
        Kind activeBecomes;
        Kind verifyingBecomes;
        QString runState;
        int generationStep;
    };
    const QList<Case> cases{
        {"pause", Kind::queued, Kind::queued, Kind::verifying, "paused", 1},
        {"cancel", Kind::listed, Kind::partial, Kind::verifying, "idle", 1},
        {"resume", Kind::queued, Kind::active, Kind::verifying, "running", 0},
    };
    for (const Case &c : cases) {
        make({"Deck A"});
        connectDestination();
        deck(0)->files = {clip("/1/q.mov", 10, Kind::queued),
                          clip("/1/a.mov", 10'000'000, Kind::active, 5'000'000),
                          clip("/1/v.mov", 10, Kind::verifying, 10)};
        deck(0)->working = true;
        file(0, 1).recopy = true;
        file(0, 1).verifiedBefore = true;
        const int before = engine->generation();
        command(c.verb);
        EXPECT_EQ(file(0, 0).state, c.queuedBecomes) << c.verb.toStdString();
        EXPECT_EQ(file(0, 1).state, c.activeBecomes) << c.verb.toStdString();
        EXPECT_EQ(file(0, 2).state, c.verifyingBecomes) << c.verb.toStdString();
        EXPECT_EQ(engine->runState(), c.runState) << c.verb.toStdString();
        EXPECT_EQ(engine->generation(), before + c.generationStep) << c.verb.toStdString();
        if (c.verb != u"resume") {
            EXPECT_FALSE(file(0, 1).recopy);
            EXPECT_FALSE(file(0, 1).verifiedBefore);
        }
        EXPECT_FALSE(reports.isEmpty()) << "published at once";
        reports.clear();
    }
}

TEST_F(TransferEngineTest, APausedRunStartsNothingAndResumeStartsTheSameClipAgain)
{
    make({"Deck A"});
    connectDestination();
    deck(0)->files = {clip("/1/a.mov", 100, Kind::listed), clip("/1/b.mov", 100, Kind::listed)};
    command("transfer-all");
    ASSERT_EQ(file(0, 0).state, Kind::active);
    command("pause");
    deck(0)->working = false; // the copy noticed the new generation and stopped
    pump();
    EXPECT_EQ(file(0, 0).state, Kind::queued);
    command("resume");
    EXPECT_EQ(file(0, 0).state, Kind::active);
    EXPECT_EQ(file(0, 1).state, Kind::queued);
}

TEST_F(TransferEngineTest, OneClipStreamsAtATimeAcrossDecks)
{
    make({"Deck A", "Deck B"});
    connectDestination();
    deck(0)->files = {clip("/1/a1.mov", 10, Kind::listed), clip("/1/a2.mov", 10, Kind::listed)};
    deck(1)->files = {clip("/1/b1.mov", 10, Kind::listed)};
    command("transfer-all");
    EXPECT_EQ(file(0, 0).state, Kind::active);
    EXPECT_EQ(file(1, 0).state, Kind::queued);
    EXPECT_TRUE(deck(0)->working);
    EXPECT_EQ(deck(0)->checkSeq, 1);

    const auto waiting = last().value(key(1, ".status"));
    EXPECT_EQ(waiting, QStringLiteral("waiting — Deck A is copying"));

    // A's copy ends; its next clip goes before B's.
    file(0, 0).state = Kind::done;
    deck(0)->working = false;
    pump();
    EXPECT_EQ(file(0, 1).state, Kind::active);
    EXPECT_EQ(file(1, 0).state, Kind::queued);

    // A only reads its last copy back: B may stream.
    file(0, 1).state = Kind::verifying;
    deck(0)->working = false;
    pump();
    EXPECT_EQ(file(1, 0).state, Kind::active);

    // Everything finished: the run ends.
    file(0, 1).state = Kind::verified;
    file(1, 0).state = Kind::failed;
    deck(1)->working = false;
    pump();
    EXPECT_EQ(engine->runState(), QStringLiteral("idle"));
}

TEST_F(TransferEngineTest, AHeldDeckKeepsTheRunWaitingAndAFreshPressReleasesIt)
{
    make({"Deck A"});
    connectDestination();
    deck(0)->files = {clip("/1/a.mov", 10, Kind::queued)};
    deck(0)->held = true;
    deck(0)->holdStreak = 3;
    deck(0)->summary = QStringLiteral("3 clips");
    deck(0)->status = QStringLiteral("Recording — held.");
    deck(0)->loggedHold = TransferEngine::LoggedHold{QStringLiteral("Recording — held."), 0};
    setRunState(QStringLiteral("running"));
    pump();
    EXPECT_EQ(file(0, 0).state, Kind::queued);
    EXPECT_EQ(engine->runState(), QStringLiteral("running"));

    releaseHolds();
    EXPECT_FALSE(deck(0)->held);
    EXPECT_EQ(deck(0)->holdStreak, 0);
    EXPECT_EQ(deck(0)->status, QStringLiteral("3 clips"));
    EXPECT_TRUE(deck(0)->loggedHold.has_value()) << "the same hold is not logged twice";
}

TEST_F(TransferEngineTest, TheSameHoldSentenceReachesTheLogOnceIn15Minutes)
{
    make({"Deck A"});
    const QString silent = QStringLiteral("This deck did not answer its control port.");
    const QString recording = QStringLiteral("Recording — transfers held.");
    noteHold(0, HoldKind::unreachable, silent);
    clock.advance(10 * 60 * 1000);
    noteHold(0, HoldKind::unreachable, silent);
    EXPECT_EQ(log->entries(false).size(), 1);
    noteHold(0, HoldKind::recording, recording);
    noteHold(0, HoldKind::unreachable, silent);
    const auto entries = log->entries(false);
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[1].kind, ActivityLogEntry::Kind::deckRecording);
    EXPECT_EQ(entries[1].subject, QStringLiteral("recording"));
    EXPECT_EQ(entries[0].kind, ActivityLogEntry::Kind::deckHeld);
    EXPECT_EQ(entries[0].phase, ActivityLogEntry::Phase::probe);
    clock.advance(15 * 60 * 1000);
    noteHold(0, HoldKind::unreachable, silent);
    EXPECT_EQ(log->entries(false).size(), 4);
}
