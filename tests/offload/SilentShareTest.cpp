// A share that hangs or a verification that runs for long leaves the destination's other checks
// answering, and the destination row says when the share itself does not answer.
#include "DeckCopyFixture.h"

#include <QSemaphore>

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
    ASSERT_TRUE(QTest::qWaitFor([&] { return reads.load() == 1; }, 10000));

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
