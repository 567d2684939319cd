/*
 * Runs group erases through the real runner against a simulated offload device and a fake clock,
 * checking how many start, in what order, and what is recorded for decks that do not. A press
 * draws plan rows from the store and hands them to the runner; an answer fed through the offload
 * followed by a clock step then finishes a deck. Progress is read back from the run's rows, the
 * per-deck jobs and the sleep hold. Order matters throughout, because a deck's state can change
 * between drawing the plan and beginning the run.
 */
#include "EraseRunnerSupport.h"

#include "erase/runner/DeckEraseAction.h"
#include "erase/runner/ErasePlan.h"

using StateKind = EraseState::Kind;

namespace {

// Ten decks read by one offload device, so every erase waits on fake time for its outcome.
struct GroupEraseTest : EraseRunnerTest {
    void SetUp() override
    {
        EraseRunnerTest::SetUp();
        for (int i = 0; i < 10; ++i) {
            RouterConnection record;
            record.name = QStringLiteral("Deck ") + QString::number(i + 1);
            record.vendor = RouterVendor::blackmagicHyperDeck;
            record.host = QStringLiteral("10.0.0.") + QString::number(i + 1);
            decks << add(record, stopped(), true);
        }
        // Added after the loop because it takes the finished deck list.
        offload = addOffload(decks);
    }

    QUuid press(const QList<RouterConnection> &members, QSet<QUuid> included = {})
    {
        // An empty set means every member is ticked, so a press with nothing ticked cannot be made
        // through this helper.
        if (included.isEmpty())
            for (const RouterConnection &deck : members)
                included.insert(deck.id);
        // The same list serves as the current members and as those already listed, so no row is
        // marked as having come online late.
        const QList<ErasePlanRow> rows = ErasePlan::rows(members, members, {}, *store);
        return runner.begin(QUuid(), QStringLiteral("Erase"), rows, included, {},
                            HyperDeckFormatter::Filesystem::exfat, QStringLiteral("ERASE"), *store);
    }

    // The run must still be kept by the runner: its result is used without a check, and older runs
    // are dropped as new presses arrive.
    QList<StateKind> kinds(const QUuid &run) const
    {
        QList<StateKind> found;
        for (const EraseEntry &entry : runner.run(run)->rows())
            found << entry.state.kind;
        return found;
    }

    qsizetype running(const QUuid &run) const
    {
        // Preflight already takes up one of the three places, so counting only erasing decks would
        // miss a breach of the limit.
        const QList<StateKind> all = kinds(run);
        return all.count(StateKind::preflight) + all.count(StateKind::erasing);
    }

    void done(const RouterConnection &deck)
    {
        // The answer only takes effect once fake time moves on, so the clock step belongs to
        // finishing a deck.
        offloadSays(offload, deck, u".format", QStringLiteral("done — slot 1 as exFAT"));
        clock.advance(500);
    }

    QList<RouterConnection> decks;
    RouterConnection offload;
};

} // namespace

TEST_F(GroupEraseTest, ErasesAtMostThreeAtATimeInPressOrder)
{
    const QUuid run = press(decks);
    EXPECT_EQ(running(run), 3);
    EXPECT_EQ(runner.run(run)->rows().at(3).phase, QStringLiteral("Waiting — at most 3 at a time"));
    EXPECT_EQ(awake.holds, 1);
    // The offload engine gives the same reason, so erasing while copying stays one hold.
    EXPECT_EQ(awake.reason, QStringLiteral("Vantrel is copying, checking or erasing deck media."));
    // Finishing deck 0 lets deck 3 in, so deck i is always running when its turn comes. The bound
    // is "at most" because the queue runs dry: at i = 8 only two decks are left.
    for (int i = 0; i < 10; ++i) {
        EXPECT_LE(running(run), 3);
        EXPECT_EQ(runner.run(run)->rows().at(i).state.kind, StateKind::preflight) << i;
        done(decks.at(i));
    }
    // The helper supplies the deck's own answer and no later clip listing, so each erase ends
    // unchecked.
    EXPECT_EQ(kinds(run), QList<StateKind>(10, StateKind::erasedUnchecked));
    EXPECT_EQ(runner.run(run)->headline(), QStringLiteral("10 erased — of 10"));
    EXPECT_EQ(awake.holds, 0);
}

TEST_F(GroupEraseTest, ARefusalAtTheStartMovesTheQueueOnWithoutPassingTheLimit)
{
    // Two decks begin recording after the plan was drawn: their starts are refused at once.
    const QUuid run = [&] {
        // The rows must be drawn before the decks report recording; otherwise the plan itself
        // would block them and the refusal at the start would go untested.
        const QList<ErasePlanRow> rows = ErasePlan::rows(decks, decks, {}, *store);
        say(decks.at(0), QStringLiteral("transport.status"), QStringLiteral("record"));
        say(decks.at(2), QStringLiteral("transport.status"), QStringLiteral("record"));
        QSet<QUuid> all;
        for (const RouterConnection &deck : decks)
            all.insert(deck.id);
        return runner.begin(std::nullopt, QStringLiteral("Erase"), rows, all, {},
                            HyperDeckFormatter::Filesystem::exfat, QStringLiteral("DELETE"), *store);
    }();
    EXPECT_EQ(running(run), 3);
    // Decks 0 and 2 are refused within begin and give up their places at once, so decks 1, 3 and 4
    // run and deck 5 waits, with no clock step needed.
    const QList<StateKind> first = kinds(run);
    EXPECT_EQ(first.mid(0, 6),
              (QList<StateKind>{StateKind::refused, StateKind::preflight, StateKind::refused,
                                StateKind::preflight, StateKind::preflight, StateKind::waiting}));
    // Each deck was asked once.
    EXPECT_EQ(devices[offload.id]->sent.size(), 3);
}

TEST_F(GroupEraseTest, StoppingTheQueueLeavesRunningErasesAlone)
{
    // Six decks give three running and three queued, so the stop has both kinds to tell apart.
    const QUuid run = press(decks.mid(0, 6));
    runner.stopQueued(run);
    EXPECT_FALSE(runner.hasQueued(run));
    EXPECT_EQ(kinds(run),
              (QList<StateKind>{StateKind::preflight, StateKind::preflight, StateKind::preflight,
                                StateKind::notSent, StateKind::notSent, StateKind::notSent}));
    EXPECT_EQ(runner.job(decks.at(4).id)->verdict,
              QStringLiteral("stopped by the operator before it was sent — not sent."));
    EXPECT_FALSE(runner.job(decks.at(4).id)->sent);
    // The stop is also written to the log with the same sentence.
    EXPECT_EQ(entries().last().reason,
              QStringLiteral("stopped by the operator before it was sent — not sent."));
    done(decks.at(0));
    EXPECT_EQ(runner.run(run)->rows().at(0).state.kind, StateKind::erasedUnchecked);
    // One of three has finished and the count falls to two: a freed place is not given to a
    // stopped deck.
    EXPECT_EQ(running(run), 2);
}

TEST_F(GroupEraseTest, ASixthPressStopsTheOldestRunsWaitingDecks)
{
    // Decks 0 to 2 start, 3 and 4 wait. The five single presses below make six runs, one more than
    // the five kept.
    const QUuid oldest = press(decks.mid(0, 5));
    for (int i = 0; i < 5; ++i)
        press({decks.at(5 + i)});
    EXPECT_EQ(runner.runOrder().size(), 5);
    EXPECT_FALSE(runner.run(oldest));
    // The waiting decks lose their row along with the dropped run, but their job keeps the verdict
    // that explains what happened.
    for (int i = 3; i < 5; ++i) {
        EXPECT_EQ(runner.job(decks.at(i).id)->verdict,
                  QStringLiteral("not sent — newer erase presses took its place"));
        EXPECT_FALSE(runner.entry(decks.at(i).id));
    }
    // Erases already running go on.
    EXPECT_TRUE(runner.isErasing(decks.at(0).id));
}

TEST_F(GroupEraseTest, BlockedAndUntickedRowsAreRecordedAsNotSent)
{
    // Three situations in one plan: deck 0 is listed but will be left unticked, deck 1 is missing
    // from the listed members and so came online late, and deck 2 carries a given reason.
    const QList<ErasePlanRow> rows = ErasePlan::rows(decks.mid(0, 3), {decks.at(0), decks.at(2)},
                                                     {{decks.at(2), QStringLiteral("recording")}}, *store);
    EXPECT_EQ(rows.at(1).block, (EraseBlock{EraseBlock::Kind::cameOnline, {}}));
    // Decks 1 and 2 are ticked, yet their blocks win over the tick.
    const QUuid run =
        runner.begin(std::nullopt, QStringLiteral("Erase"), rows, {decks.at(1).id, decks.at(2).id}, {},
                     HyperDeckFormatter::Filesystem::hfs, QStringLiteral("x"), *store);
    const QList<EraseEntry> entries = runner.run(run)->rows();
    EXPECT_EQ(entries.at(0).state,
              (EraseState{StateKind::notSent,
                          QStringLiteral("left out — the offload cannot "
                                         "vouch for what is on it and it "
                                         "was not ticked")}));
    EXPECT_EQ(
        entries.at(1).state.text,
        QStringLiteral("came online while this sheet was open, so it is not on the list being confirmed"));
    EXPECT_EQ(entries.at(2).state, (EraseState{StateKind::notSent, QStringLiteral("recording")}));
    // The seal is recorded at the press even for a deck that is not sent.
    EXPECT_EQ(entries.at(0).sealAtPress,
              QStringLiteral("2 verified in full · 0 on the server, unverified · 0 not "
                             "on the server"));
    EXPECT_TRUE(entries.at(0).verifiedAtPress);
    EXPECT_EQ(entries.at(0).filesystem, QStringLiteral("HFS+"));
    EXPECT_EQ(awake.holds, 0);
    // The earlier unsent row counts as an attempt, so this press is the second.
    const QUuid again = press({decks.at(0)});
    EXPECT_EQ(runner.run(again)->rows().first().attempt, 2);
}

TEST_F(GroupEraseTest, MemberRefusalsReadBackAsBlocks)
{
    const RouterConnection demo = add(
        [] {
            RouterConnection r;
            r.vendor = RouterVendor::simulator;
            r.simulates = RouterVendor::blackmagicHyperDeck;
            return r;
        }(),
        stopped(), true);
    const RouterConnection kiPro = add(
        [] {
            RouterConnection r;
            r.vendor = RouterVendor::ajaKiPro;
            return r;
        }(),
        stopped(), true);
    // Starts with a stored identity but no reports, so the refusal is about the unknown recording
    // state. The two reports below settle that and then give BB where AA is expected, which
    // changes the reason to a wrong unit.
    const RouterConnection silent = add(
        [] {
            RouterConnection r;
            r.vendor = RouterVendor::blackmagicHyperDeck;
            r.hardwareID = QStringLiteral("hyperdeck-uid:AA");
            return r;
        }(),
        {}, true);
    const auto refusal = [&](const RouterConnection &r) {
        return DeckEraseAction::memberRefusal(*store->controller(r), &runner);
    };
    EXPECT_EQ(refusal(demo), QStringLiteral("demo — nothing on it to erase"));
    EXPECT_EQ(refusal(kiPro), QStringLiteral("Ki Pro — erase is HyperDeck only"));
    EXPECT_EQ(refusal(silent), QStringLiteral("has not said whether it is recording"));
    say(silent, QStringLiteral("transport.status"), QStringLiteral("stopped"));
    say(silent, QStringLiteral("device.unique id"), QStringLiteral("BB"));
    EXPECT_EQ(refusal(silent), QStringLiteral("answering as another unit"));
    EXPECT_EQ(refusal(decks.at(0)), std::nullopt);
    // The same deck had no refusal a moment ago; the running erase is what blocks it, which is why
    // the runner is passed in.
    press({decks.at(0)});
    EXPECT_EQ(refusal(decks.at(0)), QStringLiteral("already being erased"));
    // Ties the writer of the reasons to their reader: rewording one without the other would turn a
    // known block into other. The Ki Pro sentence is exempt because it has no kind of its own.
    for (const auto &r : {demo, kiPro, silent, decks.at(0)}) {
        const std::optional<QString> reason = refusal(r);
        if (reason && !reason->endsWith(u"HyperDeck only")) {
            EXPECT_NE(EraseBlock::read(*reason).kind, EraseBlock::Kind::other) << reason->toStdString();
        }
    }
    const GroupAction action =
        DeckEraseAction::make(QStringLiteral("erase"), QStringLiteral("Erase"), QString());
    EXPECT_EQ(action.symbol, QStringLiteral("trash"));
    EXPECT_EQ(action.tint, GroupTint::fault);
    EXPECT_TRUE(action.erasesMedia && action.isDestructive && action.needsConnection);
}
