/*
 * Resolves SMB addresses to mounts, writes a clip through the mounted destination and reads it
 * back from the folder the server shares. The two refusals come first, and the one successful
 * mount then serves the write, the volume facts and the mount point lookup.
 */
#include "offload/transfer/TransferDestination.h"
#include "offload/transfer/TransferTarget.h"

#include <QFile>

#include <gtest/gtest.h>

// Run by with-samba.sh against smbd in a private namespace; skipped anywhere else.
TEST(SambaMount, MountsThroughGioAndWritesToTheShare)
{
    const QString shareDir = qEnvironmentVariable("VANTREL_SAMBA_SHARE_DIR");
    if (shareDir.isEmpty())
        GTEST_SKIP() << "needs the private smbd of with-samba.sh";

    const auto refused = TransferTarget::resolve(
        *TransferTarget::parse(QStringLiteral("smb://127.0.0.1/clips")), "root", "wrong");
    EXPECT_EQ(refused.unavailable, QStringLiteral("The server refused that name and password for clips."));

    const auto missing = TransferTarget::resolve(
        *TransferTarget::parse(QStringLiteral("smb://127.0.0.1/nothere")), "root", "pw");
    EXPECT_EQ(missing.unavailable, QStringLiteral("127.0.0.1 has no share called nothere."));

    const auto address = *TransferTarget::parse(QStringLiteral("smb://root:pw@127.0.0.1/clips/Day 1"));
    // The user name stays in the address's text, but the password does not.
    EXPECT_EQ(address.url(), QStringLiteral("smb://root@127.0.0.1/clips/Day 1"));
    const auto mounted = TransferTarget::resolve(address, "root", "pw");
    ASSERT_TRUE(mounted.ready()) << qPrintable(mounted.unavailable);
    const QString clip = mounted.destination->root() + QStringLiteral("/A001.mov");
    auto writer = mounted.destination->open(clip, WriteIntent::fresh());
    ASSERT_TRUE(writer) << qPrintable(writer.error().text());
    ASSERT_TRUE((*writer)->write("clip bytes"));
    ASSERT_TRUE((*writer)->finish());
    // Read from the server's folder, not through the mount, and only after finish(), so the bytes
    // must have reached the share.
    QFile landed(shareDir + QStringLiteral("/Day 1/A001.mov"));
    ASSERT_TRUE(landed.open(QIODevice::ReadOnly));
    EXPECT_EQ(landed.readAll(), QByteArray("clip bytes"));

    const auto facts = TransferTarget::volumeFacts(mounted.destination->root());
    ASSERT_TRUE(facts);
    EXPECT_FALSE(facts->isLocal);
    // The destination's root ends in the "Day 1" folder; dropping that last part leaves the mount
    // point. A lookup that finds nothing becomes an empty string and fails the comparison.
    EXPECT_EQ(
        TransferTarget::mountPoint(QStringLiteral("clips"), QStringLiteral("127.0.0.1")).value_or(QString()),
        mounted.destination->root().section(u'/', 0, -2));
}
