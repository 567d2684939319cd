#include "offload/WindowHash.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <gtest/gtest.h>

namespace {

// The digest `xxhsum -H1` gives for the bytes: the reference the windows are held to.
QString xxhsum(const QByteArray &bytes)
{
    QTemporaryFile file;
    EXPECT_TRUE(file.open());
    file.write(bytes);
    file.flush();
    QProcess process;
    process.start(QStringLiteral("xxhsum"), {QStringLiteral("-H1"), file.fileName()});
    EXPECT_TRUE(process.waitForFinished(30000));
    return QString::fromLatin1(process.readAllStandardOutput()).section(u' ', 0, 0);
}

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(7);
    generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

} // namespace

TEST(WindowHash, DigestsDoNotDependOnHowTheStreamIsCut)
{
    const qint64 size = 25165826; // three windows with gaps between them
    const QByteArray clip = randomBytes(size);
    WindowHash whole(ReadBack::windows(size));
    whole.feed(clip);
    const QList<std::uint64_t> expected = whole.digests();
    ASSERT_EQ(expected.size(), 3);

    for (const qsizetype chunk : {qsizetype(31), qsizetype(32), qsizetype(33), qsizetype(4194304)}) {
        WindowHash cut(ReadBack::windows(size));
        for (qsizetype at = 0; at < clip.size(); at += chunk)
            cut.feed(QByteArrayView(clip).sliced(at, std::min(chunk, clip.size() - at)));
        EXPECT_EQ(cut.digests(), expected) << chunk;
        EXPECT_EQ(cut.offset(), size);
    }

    // Byte by byte on a small stretch around the end of the head window.
    const QByteArray small = clip.left(100);
    WindowHash bytes({{10, 50}, {60, 70}});
    for (char byte : small)
        bytes.feed(QByteArrayView(&byte, 1));
    WindowHash once({{10, 50}, {60, 70}});
    once.feed(small);
    EXPECT_EQ(bytes.digests(), once.digests());

    const auto windows = ReadBack::windows(size);
    for (int i = 0; i < 3; ++i) {
        const QByteArray part = clip.mid(windows[i].lower, windows[i].length());
        EXPECT_EQ(XXHash64::text(expected[i]), xxhsum(part)) << "window " << i;
    }
}

TEST(WindowHash, DigestsMatchXxhsumAtTheStripeEdges)
{
    const QByteArray bytes = randomBytes(64);
    for (const qsizetype size : {0, 31, 32, 33}) {
        WindowHash hash({{0, size}});
        hash.feed(QByteArrayView(bytes).first(size));
        EXPECT_EQ(XXHash64::text(hash.digests().at(0)), xxhsum(bytes.left(size))) << size;
    }
}
