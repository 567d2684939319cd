// A share that hangs or a verification that runs for long leaves the destination's other checks
// answering, and the destination row says when the share itself does not answer.
#include "DeckCopyFixture.h"

#include "offload/transfer/FTPDestination.h"
#include "support/HostileFtpPeer.h"

#include <QSemaphore>
#include <QThread>

class SilentShareTest : public TransferEngineTest {
protected:
    void TearDown() override
    {
        // The hung calls end, so nothing is left reading the destination after the test.
        gate.release(1000);
        for (QThreadPool *pool : {&TransferEngine::utilityPool(), &TransferEngine::verificationPool(),
                                  &TransferEngine::surroundingsPool()})
            pool->waitForDone();
        TransferEngineTest::TearDown();
    }

    // A folder share whose hooks the test makes hang.
    std::shared_ptr<WrappedDestination> folderShare()
    {
        const QString media = dir.filePath(QStringLiteral("media"));
        QDir().mkpath(media);
        return std::make_shared<WrappedDestination>(media);
    }
    QString reported(const QString &key) { return last().value(key); }
    // Waits until `count` calls are on the share; their limits, posted as each began, then run.
    static bool onTheShare(const std::atomic<int> &calls, int count)
    {
        const bool reached = QTest::qWaitFor([&] { return calls.load() == count; }, 10000);
        QCoreApplication::sendPostedEvents();
        return reached;
    }

    QSemaphore gate;
};

TEST_F(SilentShareTest, ChecksAndFreeSpaceDoNotWaitBehindLongVerifications)
{
    const int verifying = 5;
    QStringList names;
    for (int index = 0; index <= verifying; ++index)
        names << QStringLiteral("Deck %1").arg(index);
    make(names);
    auto share = folderShare();
    share->whileSizing = [this] { gate.acquire(); };
    landOn(share);
    for (int index = 0; index <= verifying; ++index) {
        deck(index)->folder = names[index];
        QDir().mkpath(share->root() + u'/' + names[index]);
        deck(index)->files << clip(QStringLiteral("/clip.mov"), 10, Kind::done, 10);
    }
    for (int index = 0; index < verifying; ++index) {
        command(QStringLiteral("verify-deck ") + deck(index)->idText());
        ASSERT_TRUE(deck(index)->checkingInFull);
    }

    checkLanding(verifying);
    EXPECT_TRUE(QTest::qWaitFor([&] { return deck(verifying)->landingCheck.has_value(); }, 10000));
    report();
    EXPECT_TRUE(QTest::qWaitFor([&] { return surroundings().everTaken && !surroundingsInFlight(); }, 10000));
    EXPECT_NE(reported(QStringLiteral("xfer.destination free")), QString());
}

// The free space a report sends for is reported as soon as it is read, not held back until something
// else makes the engine report; read again unchanged, it makes no report of its own.
TEST_F(SilentShareTest, FreeSpaceIsReportedAsSoonAsItIsRead)
{
    make({QStringLiteral("Deck A")});
    auto share = folderShare();
    landOn(share);
    const auto readAgain = [&](qint64 free) {
        share->fixedFree = free;
        const double takenAt = surroundings().takenAt;
        const qsizetype before = reports.size();
        clock.advance(3000);
        report();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return surroundings().everTaken && surroundings().takenAt > takenAt &&
                    !surroundingsInFlight();
            },
            10000));
        return reports.size() - before;
    };
    EXPECT_EQ(readAgain(5'000'000'000), 2);
    EXPECT_EQ(reports.back().value(QStringLiteral("xfer.destination free")), QStringLiteral("5000000000"));
    EXPECT_NE(reports.back().value(QStringLiteral("xfer.destination total")), QString());
    EXPECT_EQ(readAgain(5'000'000'000), 1) << "the same free space made a report of its own";
    EXPECT_EQ(readAgain(4'000'000'000), 2);
    EXPECT_EQ(reports.back().value(QStringLiteral("xfer.destination free")), QStringLiteral("4000000000"));
}

TEST_F(SilentShareTest, AHungFreeSpaceReadSaysTheShareDoesNotAnswerUntilItDoes)
{
    make({QStringLiteral("Deck A")});
    auto share = folderShare();
    std::atomic<int> reads = 0;
    share->whileFreeing = [this, &reads] {
        ++reads;
        gate.acquire();
    };
    landOn(share);
    report();
    ASSERT_TRUE(onTheShare(reads, 1));

    clock.advance(TransferEngine::fileSystemLimitMs - 1);
    EXPECT_EQ(reported(QStringLiteral("xfer.destination status")), QStringLiteral("reachable"));
    clock.advance(1);
    EXPECT_EQ(
        reported(QStringLiteral("xfer.destination status")),
        QStringLiteral("The share does not answer — its free space could not be read within 15 seconds. "
                       "Press Refresh."));
    EXPECT_EQ(reported(QStringLiteral("xfer.destination free")), QString()) << "no stale free space";
    clock.advance(TransferEngine::fileSystemLimitMs * 4);
    report();
    EXPECT_EQ(reads.load(), 1) << "one hung call at a time, however long the share hangs";

    gate.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !surroundingsInFlight(); }, 10000));
    EXPECT_EQ(reported(QStringLiteral("xfer.destination status")), QStringLiteral("reachable"));
    EXPECT_NE(reported(QStringLiteral("xfer.destination free")), QString());
}

// The destination check and a landing check hang on the share's folders: at the limit the
// destination row says the share does not answer, and once it answers the row says what it found.
TEST_F(SilentShareTest, AHungCheckOfTheShareSaysItDoesNotAnswerUntilItDoes)
{
    struct Case {
        const char *name;
        bool landing; // a landing check of the deck, else the destination check
        QString sentence;
    };
    const Case cases[] = {
        {"destination check", false,
         QStringLiteral(
             "The share does not answer — it could not be checked within 15 seconds. Press Refresh.")},
        {"landing check", true,
         QStringLiteral("The share does not answer — Deck A's folder could not be read within 15 seconds. "
                        "Press Refresh.")},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        // The destination check lists the decks once the share answers: it has none to list here.
        make(each.landing ? QStringList{QStringLiteral("Deck A")} : QStringList{});
        auto share = folderShare();
        std::atomic<int> calls = 0;
        share->whileListing = [this, &calls] {
            ++calls;
            gate.acquire();
        };
        const qsizetype logged = log->entries(false).size();
        if (each.landing) {
            landOn(share);
            deck(0)->folder = QStringLiteral("Deck A");
            deck(0)->files << clip(QStringLiteral("/clip.mov"), 10, Kind::done, 10);
            checkLanding(0);
        } else {
            resolveTo(share);
            command(QStringLiteral("connect"));
        }
        ASSERT_TRUE(onTheShare(calls, 1));
        const QString before = reported(QStringLiteral("xfer.destination status"));
        // The free space, read at every report, is in before the time runs.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !surroundingsInFlight(); }, 10000));
        clock.advance(TransferEngine::fileSystemLimitMs - 1);
        EXPECT_EQ(reported(QStringLiteral("xfer.destination status")), before);
        clock.advance(1);
        EXPECT_EQ(reported(QStringLiteral("xfer.destination status")), each.sentence)
            << reported(QStringLiteral("xfer.destination status")).toStdString();
        EXPECT_EQ(log->entries(false).size(), logged + 1) << "the silence is journalled once";
        if (each.landing) {
            EXPECT_EQ(deck(0)->landingSkip,
                      QStringLiteral("could not be read — the share did not answer within 15 seconds"));
        } else {
            EXPECT_EQ(landing(), nullptr) << "nothing is copied onto a share that does not answer";
        }

        gate.release();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return reported(QStringLiteral("xfer.destination status")) == u"reachable"; }, 10000));
        if (each.landing)
            EXPECT_TRUE(QTest::qWaitFor([&] { return deck(0)->landingCheck.has_value(); }, 10000));
        else
            EXPECT_EQ(landing(), share);
        TransferEngine::utilityPool().waitForDone();
        engine.reset();
    }
}

// A check that waits in its pool behind calls that hang has not met the share: only the calls that
// hang are said to, and the waiting check answers once it gets its turn.
TEST_F(SilentShareTest, ACheckWaitingBehindHungCallsIsNotSaidToHang)
{
    const int hung = TransferEngine::utilityPool().maxThreadCount();
    QStringList names;
    for (int index = 0; index < hung; ++index)
        names << QStringLiteral("Deck %1").arg(index);
    make(names);
    auto share = folderShare();
    std::atomic<int> calls = 0;
    share->whileListing = [this, &calls] {
        ++calls;
        gate.acquire();
    };
    landOn(share);
    for (int index = 0; index < hung; ++index) {
        deck(index)->folder = names[index];
        deck(index)->files << clip(QStringLiteral("/clip.mov"), 10, Kind::done, 10);
        checkLanding(index);
    }
    ASSERT_TRUE(onTheShare(calls, hung));
    const QString other = dir.filePath(QStringLiteral("other"));
    QDir().mkpath(other);
    resolveTo(std::make_shared<WrappedDestination>(other));
    command(QStringLiteral("connect"));
    QTest::qWait(0);

    clock.advance(TransferEngine::fileSystemLimitMs);
    for (const ActivityLogEntry &entry : log->entries(false))
        EXPECT_FALSE(entry.reason.contains(QStringLiteral("could not be checked")))
            << entry.reason.toStdString();
    EXPECT_EQ(landing(), share) << "the destination is not dropped for a check that has not started";

    gate.release(hung);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return reported(QStringLiteral("xfer.destination status")) == u"reachable"; }, 10000));
    EXPECT_EQ(landing()->root(), other);
}

// A server that trickles a listing without end: the landing check's conversation ends when the
// engine stops waiting for it, and the destination check's at the listing's deadline, each giving
// its thread back and saying why, rather than reading on for as long as the server sends.
TEST_F(SilentShareTest, AServerTricklingAListingGivesTheCheckBackAtItsDeadline)
{
    struct Case {
        const char *name;
        bool landing; // a landing check of the deck, else the destination check
        qint64 deadlineMs;
    };
    const Case cases[] = {{"landing check", true, TransferEngine::fileSystemLimitMs},
                          {"destination check", false, TransferTarget::serverTalkMs}};
    const QString outOfTime = QStringLiteral("The time allowed for this conversation ran out");
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        make({QStringLiteral("Deck A")});
        HostileFtpPeer server;
        std::atomic<int> listings = 0;
        server.listing = [&listings](const QString &, const HostileFtpPeer::Send &send) {
            ++listings;
            for (int i = 0; send(HostileFtpPeer::line("T" + QByteArray::number(i), 5, true)); ++i)
                QThread::msleep(2);
        };
        const auto ftp = std::make_shared<FTPDestination>(QStringLiteral("127.0.0.1"), server.port(),
                                                          QString(), QString(), QStringLiteral("/media"));
        if (each.landing) {
            landOn(ftp);
            deck(0)->folder = QStringLiteral("Deck A");
            deck(0)->files << clip(QStringLiteral("/clip.mov"), 10, Kind::done, 10);
            checkLanding(0);
        } else {
            resolveTo(ftp);
            command(QStringLiteral("connect"));
        }
        ASSERT_TRUE(onTheShare(listings, 1));
        clock.advance(each.deadlineMs);
        EXPECT_TRUE(TransferEngine::utilityPool().waitForDone(5000))
            << "the check reads on past its deadline";
        if (each.landing) {
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return deck(0)->landingSkip == u"could not be read — " + outOfTime + u'.'; }, 5000))
                << deck(0)->landingSkip.value_or(QString()).toStdString();
        } else {
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    return reported(QStringLiteral("xfer.destination status")) ==
                        u"The server answered but its folders could not be read — " + outOfTime +
                        u". Press Refresh.";
                },
                5000))
                << reported(QStringLiteral("xfer.destination status")).toStdString();
        }
        engine.reset();
    }
}
