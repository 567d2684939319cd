/*
 * Compares the streaming XXHash64 with the digest that the xxhsum command prints for the same
 * bytes, so the tests need that tool on the search path. Input comes from a generator seeded by
 * its size, so a failing size gives the same bytes on the next run.
 */
#include "offload/transfer/XXHash64.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryFile>

#include <gtest/gtest.h>

namespace {

// The reference tool's digest of the same bytes.
std::uint64_t referenceDigest(const QByteArray &bytes)
{
    QTemporaryFile file;
    EXPECT_TRUE(file.open());
    file.write(bytes);
    // Without the flush the bytes could still sit in Qt's buffer when the tool opens the file by
    // name.
    file.flush();
    QProcess tool;
    tool.start(QStringLiteral("xxhsum"), {QStringLiteral("-H1"), file.fileName()});
    EXPECT_TRUE(tool.waitForFinished(10000));
    const QByteArray out = tool.readAllStandardOutput();
    bool ok = false;
    // The tool prints the hex digest, a space and the file name; empty output leaves ok false.
    const std::uint64_t value = out.left(out.indexOf(' ')).toULongLong(&ok, 16);
    EXPECT_TRUE(ok) << out.constData();
    return value;
}

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(size + 7);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

} // namespace

TEST(XXHash64, MatchesTheReferenceToolAcrossStripeEdgesAndPieces)
{
    for (const qsizetype size : {0, 1, 31, 32, 33, 100, 4096 + 17}) {
        const QByteArray bytes = randomBytes(size);
        const std::uint64_t expected = referenceDigest(bytes);
        // A piece of size + 1 feeds the input in one call; size 0 makes no call at all.
        for (const qsizetype piece : {qsizetype(1), qsizetype(31), qsizetype(32), qsizetype(33), size + 1}) {
            XXHash64 hasher;
            for (qsizetype at = 0; at < size; at += piece)
                hasher.update(QByteArrayView(bytes).sliced(at, std::min(piece, size - at)));
            EXPECT_EQ(hasher.digest(), expected) << "size " << size << " piece " << piece;
            EXPECT_EQ(hasher.total(), std::uint64_t(size));
        }
    }
}

TEST(XXHash64, DigestLeavesTheStateSoMoreBytesMayFollow)
{
    const QByteArray bytes = randomBytes(70);
    XXHash64 hasher;
    hasher.update(QByteArrayView(bytes).first(40));
    // Copied after 40 bytes, one full 32-byte stripe plus 8 waiting, so both parts of the state
    // must be copied.
    const XXHash64 fork = hasher;
    (void)hasher.digest();
    hasher.update(QByteArrayView(bytes).sliced(40));
    EXPECT_EQ(hasher.digest(), referenceDigest(bytes));
    EXPECT_EQ(fork.digest(), referenceDigest(bytes.first(40)));
}

TEST(XXHash64, EmptyInputGivesTheStandardValueInSixteenDigits)
{
    EXPECT_EQ(XXHash64().digest(), 0xef46db3751d8e999ULL);
    EXPECT_EQ(XXHash64::text(0xabcULL), QStringLiteral("0000000000000abc"));
}
