#include "ui/offload/OffloadFolderLookup.h"
#include "offload/TransferEngine.h"
#include "support/FakeClock.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <semaphore>

namespace {

// A share that answers only when the test lets it: every question blocks until then.
struct HungShare {
    std::counting_semaphore<8> answers{0};
    std::atomic<int> asked{0};
    std::atomic<bool> onMainThread{false};

    OffloadFolderLookup::Look look()
    {
        return [this](const QString &target) -> QString {
            ++asked;
            onMainThread = onMainThread || QThread::currentThread() == qApp->thread();
            answers.acquire();
            return target + QStringLiteral("/real");
        };
    }
};

} // namespace

// The details ask on every engine report while a share hangs: nothing waits on the main thread,
// one question is out however often they ask, the limit hides a folder the share no longer
// answers for, and an answer counts only for the target it was asked about.
TEST(OffloadFolderLookupTest, AHungShareStallsNothingAndHoldsOneQuestion)
{
    FakeClock clock;
    Clock::install(&clock);
    HungShare share;
    {
        OffloadFolderLookup lookup(nullptr, share.look());
        QSignalSpy changed(&lookup, &OffloadFolderLookup::changed);
        for (int report = 0; report < 100; ++report)
            EXPECT_EQ(lookup.folder(QStringLiteral("/Volumes/Show")), QString());
        ASSERT_TRUE(QTest::qWaitFor([&] { return share.asked.load() == 1; }));
        share.answers.release();
        ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() == 1; }));
        EXPECT_EQ(lookup.folder(QStringLiteral("/Volumes/Show")), QStringLiteral("/Volumes/Show/real"));
        EXPECT_EQ(share.asked.load(), 1) << "an answer stands for its target";

        // Opened again: the answer stands while the share is asked again, until the limit.
        lookup.refresh();
        EXPECT_EQ(lookup.folder(QStringLiteral("/Volumes/Show")), QStringLiteral("/Volumes/Show/real"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return share.asked.load() == 2; }));
        clock.advance(TransferEngine::fileSystemLimitMs);
        EXPECT_EQ(changed.count(), 2);
        EXPECT_EQ(lookup.folder(QStringLiteral("/Volumes/Show")), QString()) << "the share went silent";
        EXPECT_EQ(lookup.folder(QStringLiteral("/Volumes/Other")), QString());
        EXPECT_EQ(share.asked.load(), 2) << "no second question while one hangs";

        // The late answer is for the old target; the new one is asked about next.
        share.answers.release();
        ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() == 3; }));
        EXPECT_EQ(lookup.folder(QStringLiteral("/Volumes/Other")), QString());
        ASSERT_TRUE(QTest::qWaitFor([&] { return share.asked.load() == 3; }));
        share.answers.release();
        ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() == 4; }));
        EXPECT_EQ(lookup.folder(QStringLiteral("/Volumes/Other")), QStringLiteral("/Volumes/Other/real"));
    }
    EXPECT_FALSE(share.onMainThread.load()) << "the file system is never asked on the main thread";
    TransferEngine::surroundingsPool().waitForDone();
    Clock::install(nullptr);
}

// The real question: a folder is its canonical path, a file or a missing path is none.
TEST(OffloadFolderLookupTest, OnlyAFolderIsOpened)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("clip.mov")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(OffloadFolderLookup::canonicalFolder(dir.path() + QStringLiteral("/.")),
              QFileInfo(dir.path()).canonicalFilePath());
    EXPECT_EQ(OffloadFolderLookup::canonicalFolder(file.fileName()), QString());
    EXPECT_EQ(OffloadFolderLookup::canonicalFolder(dir.filePath(QStringLiteral("none"))), QString());
    EXPECT_EQ(OffloadFolderLookup::canonicalFolder(QString()), QString());
}
