#include "DeckCopyFixture.h"

#include <QSemaphore>

// The landing check compares names and lengths in the deck's folder; the full verification reads
// every landed clip again from the deck and compares digests.
class LandedChecksTest : public DeckCopyTest {
protected:
    void check()
    {
        checkLanding(0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return deck(0)->landingCheck || deck(0)->landingSkip; }, 10000));
    }
    void verify()
    {
        command(QStringLiteral("verify-deck ") + deck(0)->idText());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !deck(0)->working; }, 60000));
    }
    QList<ActivityLogEntry> loggedOf(ActivityLogEntry::Kind kind)
    {
        QList<ActivityLogEntry> found;
        for (const ActivityLogEntry &entry : logged()) {
            if (entry.kind == kind)
                found << entry;
        }
        return found;
    }
};

TEST_F(LandedChecksTest, TheLandingCheckCountsAndListsWhatIsNotThere)
{
    landOn(std::make_shared<VolumeDestination>(media));
    deck(0)->files << clip(QStringLiteral("/1/gone.mov"), 100, Kind::done)
                   << clip(QStringLiteral("/1/short.mov"), 100, Kind::done)
                   << clip(QStringLiteral("/1/long\tname\nhere.mov"), 100, Kind::done)
                   << clip(QStringLiteral("/1/wrong.mov"), 100, Kind::failed)
                   << clip(QStringLiteral("/1/good.mov"), 100, Kind::done);
    file(0, 3).contentMismatched = true;
    const auto put = [&](const QString &name, qint64 size) {
        QDir().mkpath(landed(QString()));
        QFile out(landed(name));
        out.open(QIODevice::WriteOnly);
        out.write(QByteArray(size, 'c'));
    };
    put(QStringLiteral("short.mov"), 99);
    put(QStringLiteral("long\tname\nhere.mov"), 101);
    put(QStringLiteral("wrong.mov"), 100);
    put(QStringLiteral("good.mov"), 100);
    put(QStringLiteral("stranger.mov"), 5);
    check();
    ASSERT_TRUE(deck(0)->landingCheck);
    const auto &result = *deck(0)->landingCheck;
    EXPECT_EQ(result.here, 1);
    EXPECT_EQ(result.missing, 1);
    EXPECT_EQ(result.shortCount, 2);
    EXPECT_EQ(result.knownWrong, 1);
    ASSERT_EQ(result.exceptions.size(), 4);
    EXPECT_EQ(result.exceptions[0], u"missing\t/1/gone.mov\tgone.mov\tnot on the server");
    EXPECT_TRUE(result.exceptions[1].startsWith(u"short\t/1/short.mov\tshort.mov\t99 bytes there, "));
    EXPECT_EQ(result.exceptions[2].split(u'\t').size(), 4);
    EXPECT_TRUE(result.exceptions[3].startsWith(u"wrong\t"));
    EXPECT_FALSE(deck(0)->landingSkip);
    auto problems = loggedOf(ActivityLogEntry::Kind::deckProblem);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_EQ(problems[0].reason,
              u"Landing check: 1 of 5 clips are on the server at the right length. 1 missing, "
              u"2 a different length, 1 already known not to match.");

    deck(0)->landingCheck.reset();
    check();
    EXPECT_EQ(loggedOf(ActivityLogEntry::Kind::deckProblem).size(), 1) << "the same outcome is logged once";

    deck(0)->files = {clip(QStringLiteral("/1/good.mov"), 100, Kind::done)};
    deck(0)->landingCheck.reset();
    check();
    EXPECT_EQ(deck(0)->landingCheck->here, 1);
    deck(0)->files << clip(QStringLiteral("/1/gone.mov"), 100, Kind::done);
    deck(0)->landingCheck.reset();
    check();
    EXPECT_EQ(loggedOf(ActivityLogEntry::Kind::deckProblem).size(), 2)
        << "a clean check lets the next be logged";
}

TEST_F(LandedChecksTest, TheLandingCheckRefusesWhatItCannotJudge)
{
    landOn(std::make_shared<VolumeDestination>(media));
    check();
    EXPECT_EQ(deck(0)->landingSkip, u"not checked — no clips are listed for this deck yet");

    deck(0)->files << clip(QStringLiteral("/1/A001.mov"), 100, Kind::done);
    deck(0)->folderResolvedFor.clear();
    check();
    EXPECT_TRUE(deck(0)->landingSkip->startsWith(u"not checked — this deck has not said which unit it is"));

    landOn(std::make_shared<VolumeDestination>(media));
    QFile blocker(landed(QString()).chopped(1)); // a file where the deck's folder belongs
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    deck(0)->landingSkip.reset();
    check();
    ASSERT_TRUE(deck(0)->landingSkip);
    EXPECT_TRUE(deck(0)->landingSkip->startsWith(u"could not be read — "))
        << deck(0)->landingSkip->toStdString();
    EXPECT_EQ(loggedOf(ActivityLogEntry::Kind::serverProblem).size(), 1);

    deck(0)->working = true;
    deck(0)->landingSkip.reset();
    checkLanding(0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(deck(0)->landingSkip) << "a busy deck is left alone";
}

// One deck, three landed clips: one proved, one changed on the server, one the deck sends short.
TEST_F(LandedChecksTest, VerificationProvesMatchesAndFailsOnlyRealDifferences)
{
    ASSERT_TRUE(startDeck()) << peer.failure().toStdString();
    landedClip(QStringLiteral("/1/A001.mov"), 9 * 1024 * 1024);
    landedClip(QStringLiteral("/1/A002.mov"), 3 * 1024 * 1024, Kind::already);
    landedClip(QStringLiteral("/1/A003.mov"), 2 * 1024 * 1024);
    file(0, 0).state = Kind::verified;
    file(0, 0).proof = ClipProof::sampled;
    flipByte(landed(QStringLiteral("A002.mov")), 100);
    peer.put(QStringLiteral("/1/A003.mov"), QByteArray(1024 * 1024, 's'));
    verify();
    EXPECT_EQ(file(0, 0).stateText(), u"verified");
    EXPECT_EQ(file(0, 0).proof, ClipProof::whole);
    EXPECT_EQ(file(0, 1).stateText(),
              u"failed the copy on the server does not match the deck. Nothing was written "
              u"to it — use Copy This Clip Again to land a fresh copy beside it.");
    EXPECT_TRUE(file(0, 1).contentMismatched);
    EXPECT_EQ(file(0, 2).stateText(), u"done") << "a deck that sends short gives no verdict";
    EXPECT_EQ(loggedOf(ActivityLogEntry::Kind::clipFailed).size(), 1);
    const auto short_ = loggedOf(ActivityLogEntry::Kind::deckProblem);
    ASSERT_EQ(short_.size(), 1);
    EXPECT_EQ(short_[0].reason,
              u"the deck returned 1048576 bytes for a clip it lists as 2097152 — the check did "
              u"not finish.");
    EXPECT_FALSE(deck(0)->checking);
    EXPECT_FALSE(deck(0)->checkingInFull);
}

// The deck sends more than the copy on the server holds: the clip fails with what to do about it.
TEST_F(LandedChecksTest, ADeckLongerThanItsCopyFailsTheClip)
{
    ASSERT_TRUE(startDeck()) << peer.failure().toStdString();
    landedClip(QStringLiteral("/1/A001.mov"), 1024 * 1024);
    peer.put(QStringLiteral("/1/A001.mov"), QByteArray(2 * 1024 * 1024, 'l'));
    verify();
    EXPECT_EQ(file(0, 0).stateText(),
              u"failed the clip on the deck is 2097152 bytes and the file on the server is 1048576 — the "
              u"server does not hold all of this recording. Use Copy This Clip Again to land a fresh copy "
              u"beside it.");
    EXPECT_TRUE(file(0, 0).contentMismatched);
    EXPECT_EQ(loggedOf(ActivityLogEntry::Kind::clipFailed).size(), 1);
}

// A deck that breaks off mid-read gives no verdict: the check of that clip could not be
// completed, the clip keeps its state, and the deck is still told QUIT.
TEST_F(LandedChecksTest, ADeckThatBreaksOffGivesNoVerdictAndIsToldQuit)
{
    ASSERT_TRUE(startDeck(true)) << peer.failure().toStdString();
    landedClip(QStringLiteral("/1/reset.mov"), 3 * 1024 * 1024);
    verify();
    EXPECT_EQ(file(0, 0).stateText(), u"done");
    const auto failed = loggedOf(ActivityLogEntry::Kind::serverProblem);
    ASSERT_EQ(failed.size(), 1);
    EXPECT_TRUE(failed[0].reason.startsWith(u"The content check of reset.mov could not be completed — The "
                                            u"data connection"))
        << failed[0].reason.toStdString();
    QFile quits(peer.root() + QStringLiteral("/../quit.log"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return quits.exists(); }, 5000)) << "the deck was never told QUIT";
}

TEST_F(LandedChecksTest, AMissingCopyIsAVerdictOnlyWhenItsFolderIsThere)
{
    ASSERT_TRUE(startDeck()) << peer.failure().toStdString();
    landedClip(QStringLiteral("/1/A001.mov"), 1024);
    putClip(QStringLiteral("/1/A002.mov"), 1024, Kind::done);
    verify();
    EXPECT_EQ(file(0, 0).stateText(), u"verified");
    EXPECT_EQ(file(0, 1).stateText(),
              QStringLiteral("failed there is no file at ") + landed(QStringLiteral("A002.mov")) +
                  QStringLiteral(" on the server to check."));

    QDir(landed(QString())).removeRecursively();
    file(0, 0).state = Kind::done;
    verify();
    EXPECT_EQ(file(0, 0).stateText(), u"done");
    const auto unreadable = loggedOf(ActivityLogEntry::Kind::serverProblem);
    ASSERT_EQ(unreadable.size(), 1);
    EXPECT_EQ(unreadable[0].detail, QStringLiteral("Landing ") + media + QStringLiteral("/Deck A"));
}

// A new listing during a verification: verdicts found so far stand, nothing is proved.
TEST_F(LandedChecksTest, AListingDuringTheVerificationProvesNothing)
{
    ASSERT_TRUE(startDeck()) << peer.failure().toStdString();
    landedClip(QStringLiteral("/1/A001.mov"), 1024 * 1024);
    landedClip(QStringLiteral("/1/A002.mov"), 1024 * 1024);
    flipByte(landed(QStringLiteral("A001.mov")), 7);
    auto held = std::make_shared<WrappedDestination>(media);
    QSemaphore reached;
    QSemaphore go;
    int digests = 0;
    held->beforeDigest = [&](const QString &) {
        if (++digests < 2)
            return false;
        reached.release();
        go.acquire();
        return true;
    };
    landOn(held);
    command(QStringLiteral("verify-deck ") + deck(0)->idText());
    ASSERT_TRUE(QTest::qWaitFor([&] { return reached.available() > 0; }, 30000));
    deck(0)->checkSeq += 1;
    go.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !deck(0)->working; }, 30000));
    EXPECT_TRUE(file(0, 0).stateText().startsWith(u"failed the copy on the server does not match"));
    EXPECT_EQ(file(0, 1).stateText(), u"done");
}

TEST_F(LandedChecksTest, NothingToVerifySaysWhy)
{
    landOn(std::make_shared<VolumeDestination>(media));
    struct Case {
        Kind state;
        ClipProof proof;
        QString sentence;
    };
    const QList<Case> cases{
        {Kind::listed, ClipProof::unstated,
         QStringLiteral("no clips on this deck have landed on the server yet")},
        {Kind::partial, ClipProof::unstated,
         QStringLiteral("no clips on this deck have landed on the server yet")},
        {Kind::verified, ClipProof::whole,
         QStringLiteral("every clip on this deck has already been read back in full")},
    };
    for (const Case &each : cases) {
        deck(0)->files = {clip(QStringLiteral("/1/A001.mov"), 10, each.state)};
        file(0, 0).proof = each.proof;
        command(QStringLiteral("verify-deck ") + deck(0)->idText());
        EXPECT_EQ(deck(0)->landingSkip, each.sentence);
        EXPECT_FALSE(deck(0)->working);
    }
}
