#include "core/BoundedRead.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A small file takes the room of what it holds, not of the limit; a source without end stops one
// byte past the limit.
TEST(BoundedReadTest, ReadsWhatTheFileHoldsUpToTheLimit)
{
    QTemporaryDir folder;
    QFile small(folder.filePath(QStringLiteral("small")));
    ASSERT_TRUE(small.open(QIODevice::WriteOnly));
    small.write(QByteArray(300, 'x'));
    small.close();
    ASSERT_TRUE(small.open(QIODevice::ReadOnly));
    const QByteArray read = readAtMost(small, 16 * 1024 * 1024);
    EXPECT_EQ(read, QByteArray(300, 'x'));
    EXPECT_LT(read.capacity(), 4096);

    for (const qint64 limit : {0, 10, 200'000}) {
        QFile endless(QStringLiteral("/dev/zero"));
        ASSERT_TRUE(endless.open(QIODevice::ReadOnly));
        const QByteArray capped = readAtMost(endless, limit);
        EXPECT_EQ(capped.size(), limit + 1);
        EXPECT_LT(capped.capacity(), 2 * (limit + 1) + 64 * 1024);
    }
}
