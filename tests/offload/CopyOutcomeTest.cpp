#include "TransferEngineFixture.h"

using HoldKind = TransferEngine::HoldKind;
using Phase = ActivityLogEntry::Phase;

// Settling copies: the deck stays held so no new copy starts between the outcomes a test feeds.
class CopyOutcomeTest : public TransferEngineTest {
protected:
    void SetUp() override
    {
        TransferEngineTest::SetUp();
        make({QStringLiteral("Deck A")});
        deck(0)->files << clip(QStringLiteral("/1/A001.mov"), 20, Kind::active);
        deck(0)->held = true;
        deck(0)->working = true;
        setRunState(QStringLiteral("running"));
    }

    TransferEngine::CopyOutcome outcome(std::optional<QString> failure = std::nullopt) const
    {
        TransferEngine::CopyOutcome made;
        made.deck = deck(0);
        made.clip = deck(0)->files.value(0, clip(QStringLiteral("/1/A001.mov"), 20, Kind::active));
        made.failure = std::move(failure);
        made.generation = engine->generation();
        made.source = deck(0)->source;
        made.failedIn = Phase::streaming;
        return made;
    }
    TransferEngine::CopyOutcome transportFailure() const
    {
        auto made = outcome(QStringLiteral("The data connection was reset mid-read."));
        made.transportFailure = true;
        made.retryable = true;
        return made;
    }
};

TEST_F(CopyOutcomeTest, ATransportFailureIsRetriedTwiceSilentlyThenFails)
{
    for (int attempt = 1; attempt <= 2; ++attempt) {
        settle(transportFailure());
        EXPECT_EQ(file(0, 0).stateText(), u"queued");
        EXPECT_EQ(file(0, 0).attempts, attempt);
        file(0, 0).state = Kind::active;
    }
    EXPECT_TRUE(log->entries(false).isEmpty());
    settle(transportFailure());
    EXPECT_EQ(file(0, 0).stateText(), u"failed The data connection was reset mid-read. Tried 3 times.");
    const auto entries = log->entries(false);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].kind, ActivityLogEntry::Kind::clipFailed);
    EXPECT_EQ(entries[0].reason, u"The data connection was reset mid-read.");
    EXPECT_EQ(entries[0].detail, u"Deck path /1/A001.mov\nTried 3 times.");
    EXPECT_FALSE(deck(0)->working);
}

TEST_F(CopyOutcomeTest, ATransportFailureAfterAPauseFailsAtOnce)
{
    const auto late = transportFailure();
    command(QStringLiteral("pause"));
    file(0, 0).state = Kind::active;
    settle(late);
    EXPECT_EQ(file(0, 0).stateText(), u"failed The data connection was reset mid-read.");
    EXPECT_FALSE(file(0, 0).contentMismatched);
}

// Failures after the file was written: never again taken as already there.
TEST_F(CopyOutcomeTest, FailuresAfterTheWriteMarkTheContentMismatched)
{
    auto mismatch =
        outcome(QStringLiteral("the copy on the server does not match the deck at the clip — deck "
                               "0000000000000001, server 0000000000000000"));
    mismatch.contentMismatch = true;
    mismatch.bytesDone = 0;
    mismatch.failedIn = Phase::verify;
    file(0, 0).done = 20;
    settle(mismatch);
    EXPECT_TRUE(file(0, 0).contentMismatched);
    EXPECT_EQ(file(0, 0).done, 0);
    const auto entries = log->entries(false);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].kind, ActivityLogEntry::Kind::clipMismatch);
    EXPECT_EQ(entries[0].phase, Phase::verify);

    file(0, 0).state = Kind::active;
    file(0, 0).contentMismatched = false;
    auto shortArrival = outcome(QStringLiteral("arrived 10 of 20 bytes"));
    shortArrival.bytesDone = 10;
    shortArrival.failedIn = Phase::confirm;
    settle(shortArrival);
    EXPECT_EQ(file(0, 0).done, 10);
    EXPECT_TRUE(file(0, 0).contentMismatched);
}

TEST_F(CopyOutcomeTest, SuccessesSettleTheClipByHowItWasProved)
{
    struct Case {
        bool alreadyThere;
        bool proved;
        bool verifiedBefore;
        Kind state;
        ClipProof proof;
    };
    const QList<Case> cases{
        {false, true, false, Kind::verified, ClipProof::sampled},
        {false, false, false, Kind::done, ClipProof::unstated},
        {true, false, false, Kind::already, ClipProof::whole},
        {true, false, true, Kind::verified, ClipProof::whole},
    };
    for (const Case &each : cases) {
        file(0, 0).state = Kind::active;
        file(0, 0).proof = ClipProof::whole;
        file(0, 0).verifiedBefore = each.verifiedBefore;
        file(0, 0).recopy = true;
        auto made = outcome();
        made.alreadyThere = each.alreadyThere;
        made.proved = each.proved;
        made.proofKind = ClipProof::sampled;
        settle(made);
        EXPECT_EQ(file(0, 0).state, each.state);
        EXPECT_EQ(file(0, 0).proof, each.proof);
        EXPECT_EQ(file(0, 0).done, 20);
        EXPECT_FALSE(file(0, 0).recopy);
        EXPECT_FALSE(file(0, 0).verifiedBefore);
    }
}

TEST_F(CopyOutcomeTest, ASecondCopysPlaceIsKeptThroughLaterPlainCopies)
{
    auto recopy = outcome();
    recopy.landedAt = QStringLiteral("/srv/Deck A/A001 (recorded 20261216-211300).mov");
    settle(recopy);
    file(0, 0).state = Kind::active;
    settle(outcome());
    EXPECT_EQ(file(0, 0).landedAs, recopy.landedAt);
}

// A clip that left the deck's list: its failure is still logged, its success changes nothing.
TEST_F(CopyOutcomeTest, OutcomesOfAVanishedClip)
{
    const auto failed = outcome(QStringLiteral("550 No such file."));
    const auto fine = outcome();
    deck(0)->files.clear();
    settle(fine);
    EXPECT_TRUE(log->entries(false).isEmpty());
    settle(failed);
    ASSERT_EQ(log->entries(false).size(), 1);
    EXPECT_EQ(log->entries(false)[0].subject, u"A001.mov");
}

TEST_F(CopyOutcomeTest, ADepartedDeckLeavesWhenItsCopyEnds)
{
    deck(0)->departed = true;
    settle(outcome());
    EXPECT_TRUE(engine->decks().isEmpty());
}

// Release after 15, 30, then 60 seconds as the holds pile up; the wrong unit is never released.
TEST_F(CopyOutcomeTest, HoldsAreReleasedOnAGrowingTimerButNeverForTheWrongUnit)
{
    // As the readiness gate leaves it: the clip queued again, the run going on.
    const auto gateHolds = [&](HoldKind kind, const QString &sentence) {
        file(0, 0).state = Kind::queued;
        setRunState(QStringLiteral("running"));
        holdDeck(0, kind, sentence);
    };
    deck(0)->held = false;
    for (const qint64 seconds : {15, 30, 60}) {
        gateHolds(HoldKind::unreachable, QStringLiteral("Silent."));
        ASSERT_TRUE(deck(0)->held);
        clock.advance(seconds * 1000 - 1);
        EXPECT_TRUE(deck(0)->held) << seconds;
        clock.advance(1);
        EXPECT_FALSE(deck(0)->held) << seconds;
    }
    EXPECT_EQ(log->entries(false).size(), 1) << "the same sentence is logged once";

    gateHolds(HoldKind::recording, QStringLiteral("Recording."));
    command(QStringLiteral("pause"));
    clock.advance(300 * 1000);
    EXPECT_TRUE(deck(0)->held) << "a release after a pause does nothing";

    gateHolds(HoldKind::mismatch, QStringLiteral("Another unit."));
    clock.advance(3600 * 1000);
    EXPECT_TRUE(deck(0)->held);
    EXPECT_EQ(deck(0)->status, u"Another unit.");
}
