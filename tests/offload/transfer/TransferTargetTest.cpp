#include "offload/transfer/TransferTarget.h"
#include "core/ServerPassword.h"
#include "offload/transfer/GioShareMounter.h"
#include "offload/transfer/TransferDestination.h"
#include "support/ServerAddressCases.h"

#include "FtpPeers.h"

#include <QTemporaryDir>

#include <QUrl>
#include <gtest/gtest.h>

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace {

using Address = TransferTarget::Address;

// A mounter that records what it was asked and answers as told.
class FakeMounter final : public ShareMounter {
public:
    Outcome mount(const QString &url, const QString &user, const QString &password) override
    {
        asked.append(url + u' ' + user + u' ' + password);
        if (!outcome.failure)
            table = afterMount;
        return outcome;
    }
    MountTable mounts() const override { return table; }

    Outcome outcome;
    MountTable table;
    MountTable afterMount;
    QStringList asked;
};

QByteArray cifsLine(const QString &mountPoint, const QString &source)
{
    return ("36 25 0:50 / " + mountPoint.toUtf8() + " rw,relatime shared:1 - cifs " + source.toUtf8() +
            " rw,vers=3.1.1\n");
}

} // namespace

TEST(TransferTargetAddresses, ParseTable)
{
    struct Case {
        QString text;
        std::optional<Address> address;
    };
    const QString home = QDir::homePath();
    const Case cases[] = {
        {QStringLiteral(" ~/Offload\t"), Address{"file", "", std::nullopt, home + "/Offload", ""}},
        {QStringLiteral("FILE:///Volumes/Media/Clips"),
         Address{"file", "", std::nullopt, "/Volumes/Media/Clips", ""}},
        {QStringLiteral("server/Media/Day 1/Cam A"),
         Address{"smb", "server", std::nullopt, "Media", "Day 1/Cam A"}},
        {QStringLiteral("cifs://nas/x"), Address{"smb", "nas", std::nullopt, "x", ""}},
        {QStringLiteral("HTTPS://dav.example/Share"),
         Address{"https", "dav.example", std::nullopt, "Share", ""}},
        {QStringLiteral("ftp://nas:2121/incoming//clips/"), Address{"ftp", "nas", 2121, "incoming", "clips"}},
        {QStringLiteral("smb://server:abc/Media"), Address{"smb", "server:abc", std::nullopt, "Media", ""}},
        {QStringLiteral("smb://op:secret@server/Media"),
         Address{"smb", "op@server", std::nullopt, "Media", ""}},
        {QStringLiteral("smb://op:secret@server:445/Media"), Address{"smb", "op@server", 445, "Media", ""}},
        // Every scheme the file manager offers; a scheme is never read as a server.
        {QStringLiteral("davs://op:pw@nas/media"), Address{"https", "op@nas", std::nullopt, "media", ""}},
        {QStringLiteral("dav://nas:8080/media"), Address{"http", "nas", 8080, "media", ""}},
        {QStringLiteral("webdavs://nas/media"), Address{"https", "nas", std::nullopt, "media", ""}},
        {QStringLiteral("smb:/op:pw@nas/media"), Address{"smb", "op@nas", std::nullopt, "media", ""}},
        {QStringLiteral("sftp://op:pw@nas:22/srv/clips"), Address{"sftp", "op@nas", 22, "srv", "clips"}},
        {QStringLiteral("SSH://nas/clips"), Address{"sftp", "nas", std::nullopt, "clips", ""}},
        {QStringLiteral("ftps://op:pw@nas/in"), Address{"ftps", "op@nas", std::nullopt, "in", ""}},
        {QStringLiteral("gopher://nas/x"), Address{"gopher", "nas", std::nullopt, "x", ""}},
        {QStringLiteral("file:/srv/clips"), Address{"file", "", std::nullopt, "/srv/clips", ""}},
        {QStringLiteral("ftp:21/in"), Address{"smb", "ftp", 21, "in", ""}},
        {QStringLiteral("davs:"), std::nullopt},
        {QStringLiteral("smb:nas/media"), std::nullopt},
        {QStringLiteral("smb://:445/Media"), std::nullopt},
        {QStringLiteral("smb:///"), std::nullopt},
        {QStringLiteral("  "), std::nullopt},
        // A server's user after two slashes, a password holding "/", and what a paste brings along.
        {QStringLiteral("//op@nas/media"), Address{"smb", "op@nas", std::nullopt, "media", ""}},
        {QStringLiteral("//op:pw@nas:445/media/Day 1"), Address{"smb", "op@nas", 445, "media", "Day 1"}},
        {QStringLiteral("//srv/clips"), Address{"file", "", std::nullopt, "//srv/clips", ""}},
        // The server part is the lifter's: it ends at the first "/" and an "@" after it is the
        // path's, a "/", "?" or "#" typed into a password is the password's, and percent-encoded
        // characters in a user's name are that name's.
        {QStringLiteral("smb://op:Sw0rd/fish@nas/media"),
         Address{"smb", "op@nas", std::nullopt, "media", ""}},
        {QStringLiteral("smb://op:S3c#ret@nas/media"), Address{"smb", "op@nas", std::nullopt, "media", ""}},
        {QStringLiteral("smb://op:S3cret@nas\\media\\clips@2024"), std::nullopt},
        {QStringLiteral("smb://op@nas\\media\\clips@2024"),
         Address{"smb", "op@nas", std::nullopt, "media", "clips@2024"}},
        {QStringLiteral("smb://CORP\\op:pw@nas/media"),
         Address{"smb", "CORP\\op@nas", std::nullopt, "media", ""}},
        {QStringLiteral("smb://CORP\\op:PWt/x@nas/share"),
         Address{"smb", "CORP\\op@nas", std::nullopt, "share", ""}},
        {QStringLiteral("//CORP\\op:PWv?x@nas/share"),
         Address{"smb", "CORP\\op@nas", std::nullopt, "share", ""}},
        {QStringLiteral("davs://op@example.com:PWx/x@cloud.example.com/dav"),
         Address{"https", "op@example.com@cloud.example.com", std::nullopt, "dav", ""}},
        // URL readers take "1234" for a port of "op"; a server part that names no host is none.
        {QStringLiteral("smb://op:1234#5678@nas/media"), std::nullopt},
        {QStringLiteral("//op@/share"), std::nullopt},
        {QStringLiteral("nfs://:"), std::nullopt},
        {QStringLiteral(":://op:S3cret@nas/share"), std::nullopt},
        {QStringLiteral("smb://[fd00::5]\\share"), Address{"smb", "[fd00::5]", std::nullopt, "share", ""}},
        {QStringLiteral("ftp://op@nas:2121/Day@2/clips"), std::nullopt},
        {QStringLiteral("ftp://op@nas:2121/Day 2/clips"), Address{"ftp", "op@nas", 2121, "Day 2", "clips"}},
        {QStringLiteral("ftp://admin:2024/Show@10.0.0.5/clips"), std::nullopt},
        {QStringLiteral("smb://nas:/media@2024/clips"), std::nullopt},
        {QStringLiteral("smb\u200B://op:S3cret@nas/media"), std::nullopt},
        {QStringLiteral("smb:op:S3cret@nas/media"), std::nullopt},
        {QStringLiteral("smb://op:pw/x@/media"), std::nullopt},
        {QStringLiteral("smb://op:pw@nas?at=a@b"), std::nullopt},
        {QStringLiteral("smb://op:pw@nas/media@2024"), std::nullopt},
        {QStringLiteral("smb://op@nas/media@2024"), Address{"smb", "op@nas", std::nullopt, "media@2024", ""}},
        {QStringLiteral("smb://[fd00::5]/media@home"),
         Address{"smb", "[fd00::5]", std::nullopt, "media@home", ""}},
        {QStringLiteral("smb://a%2Fb:secret@nas/share"),
         Address{"smb", "a%2Fb@nas", std::nullopt, "share", ""}},
        {QStringLiteral("ftp://op%2f:pw@h/x"), Address{"ftp", "op%2f@h", std::nullopt, "x", ""}},
        {QStringLiteral("\u200Bsmb://op:pw@nas/media\u00A0"),
         Address{"smb", "op@nas", std::nullopt, "media", ""}},
        {QStringLiteral("\uFEFF/srv/clips\r\n"), Address{"file", "", std::nullopt, "/srv/clips", ""}},
    };
    for (const Case &c : cases) {
        const std::optional<Address> parsed = TransferTarget::parse(c.text);
        EXPECT_EQ(parsed, c.address) << qPrintable(c.text);
        // What is mounted or dialled is built from the address: it holds no password a URL
        // reader would hand to the server.
        if (!parsed)
            continue;
        EXPECT_TRUE(QUrl(parsed->url()).password().isEmpty()) << qPrintable(c.text);
        // Nor any of what the operator typed as the password: the lifter and this reader end the
        // server part at the same place.
        const ServerPassword::Lifted lifted = ServerPassword::lift(c.text);
        if (lifted.password && !lifted.password->isEmpty()) {
            EXPECT_FALSE(parsed->url().contains(*lifted.password)) << qPrintable(c.text);
        }
    }
}

// The destination reader finds the server where the lifter does: an address reads as what is kept
// of it once its password is out, which is what the device list stores, so a stored destination
// names the server that was typed; one not read one way only names none.
TEST(TransferTargetAddresses, EveryAddressReadsAsWhatIsKeptOfIt)
{
    for (const ServerAddressCases::Case &c : ServerAddressCases::all()) {
        const std::optional<Address> parsed = TransferTarget::parse(c.typed);
        if (c.reading != ServerPassword::Reading::one) {
            EXPECT_EQ(parsed, std::nullopt) << qPrintable(c.typed);
            continue;
        }
        EXPECT_EQ(parsed, TransferTarget::parse(c.kept)) << qPrintable(c.typed);
        const QString gone = ServerAddressCases::removed(c);
        if (parsed && gone.size() > 1) {
            EXPECT_FALSE(parsed->url().contains(gone)) << qPrintable(c.typed);
        }
    }
}

TEST(TransferTargetAddresses, UrlAndKindTable)
{
    struct Case {
        const char *text, *url, *kind, *badge;
        bool mounts;
    };
    const Case cases[] = {
        {"/srv/clips", "/srv/clips", "This computer", "Local", false},
        {"smb://nas/Media/Day 1", "smb://nas/Media/Day 1", "Network share (SMB)", "SMB", true},
        {"afp://nas/Media", "afp://nas/Media", "Network share (AFP)", "AFP", true},
        {"nfs://nas/export", "nfs://nas/export", "Network share (NFS)", "NFS", true},
        {"ftp://nas:2121/in", "ftp://nas:2121/in", "FTP server", "FTP", false},
        {"http://dav/x", "http://dav/x", "WebDAV server", "WebDAV", true},
        {"https://dav", "https://dav", "WebDAV server", "WebDAV", true},
        {"davs://dav/x", "https://dav/x", "WebDAV server", "WebDAV", true},
        {"sftp://nas/srv", "sftp://nas/srv", "SFTP server", "SFTP", false},
    };
    for (const Case &c : cases) {
        const auto address = TransferTarget::parse(QString::fromUtf8(c.text));
        ASSERT_TRUE(address) << c.text;
        EXPECT_EQ(address->url(), QString::fromUtf8(c.url));
        EXPECT_EQ(address->kindName(), QString::fromUtf8(c.kind));
        EXPECT_EQ(address->kindBadge(), QString::fromUtf8(c.badge));
        EXPECT_EQ(address->needsMount(), c.mounts) << c.text;
    }
}

TEST(TransferTargetMounts, MountInfoFixtures)
{
    const QString gvfs = MountTable::gvfsRoot();
    const QByteArray mountinfo = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/vda1 rw\n" +
        cifsLine("/mnt/Media\\0401", "//NAS/media") + "40 22 0:60 / " + gvfs.toUtf8() +
        " rw,nosuid shared:9 - fuse.gvfsd-fuse gvfsd-fuse rw,user_id=0\n"
        "41 22 0:61 / /mnt/nfs rw shared:10 - nfs4 nas:/export/media rw\n"
        "garbage line\n";
    const MountTable table =
        MountTable::fromText(mountinfo, gvfs,
                             {QStringLiteral("smb-share:server=files,share=clips,user=op"),
                              QStringLiteral("dav:host=dav.example,ssl=false,prefix=%2Fshare")});
    EXPECT_EQ(table.mounts().size(), 4u);
    EXPECT_EQ(table.shareMountPoint(QStringLiteral("Media"), QStringLiteral("nas")),
              QStringLiteral("/mnt/Media 1"));
    EXPECT_EQ(table.shareMountPoint(QStringLiteral("media"), QString()), QStringLiteral("/mnt/Media 1"));
    EXPECT_EQ(table.shareMountPoint(QStringLiteral("media"), QStringLiteral("other")), std::nullopt);
    EXPECT_EQ(table.shareMountPoint(QStringLiteral("export"), QStringLiteral("nas")), std::nullopt);
    EXPECT_EQ(table.shareMountPoint(QStringLiteral("Clips"), QStringLiteral("op@files")),
              gvfs + QStringLiteral("/smb-share:server=files,share=clips,user=op"));
    EXPECT_EQ(table.shareMountPoint(QStringLiteral("share"), QStringLiteral("dav.example")),
              gvfs + QStringLiteral("/dav:host=dav.example,ssl=false,prefix=%2Fshare"));
    EXPECT_EQ(table.mountFor(QStringLiteral("/mnt/nfs/a/b"))->fileSystem, QStringLiteral("nfs4"));
    EXPECT_EQ(table.mountFor(QStringLiteral("/mnt/Media 1"))->source, QStringLiteral("//NAS/media"));
    EXPECT_EQ(table.mountFor(QStringLiteral("/home/x"))->mountPoint, QStringLiteral("/"));
    for (const char *type : {"cifs", "smb3", "nfs", "nfs4", "fuse.gvfsd-fuse", "davfs"})
        EXPECT_TRUE(MountTable::isNetworkFileSystem(QString::fromLatin1(type))) << type;
    EXPECT_FALSE(MountTable::isNetworkFileSystem(QStringLiteral("ext4")));

    QTemporaryDir dir;
    const QByteArray here = "22 1 8:1 / / rw - ext4 /dev/vda1 rw\n" + cifsLine(dir.path(), "//nas/media");
    const auto facts = TransferTarget::volumeFacts(dir.path(), MountTable::fromText(here, gvfs, {}));
    EXPECT_EQ(facts, (TransferTarget::VolumeFacts{dir.path(), QStringLiteral("cifs"), false}));
    EXPECT_EQ(TransferTarget::volumeFacts(QString()), std::nullopt);
    EXPECT_EQ(TransferTarget::volumeFacts(QStringLiteral("/no/such/folder")), std::nullopt);
    EXPECT_TRUE(TransferTarget::volumeFacts(QStringLiteral("/proc/self"))->mountPoint ==
                QStringLiteral("/proc"));
}

TEST(TransferTargetResolve, LocalFoldersAndUnmountedVolumes)
{
    QTemporaryDir dir;
    const auto made = TransferTarget::resolve(
        *TransferTarget::parse(dir.path() + QStringLiteral("/Offload/Day 1")), {}, {});
    ASSERT_TRUE(made.ready()) << qPrintable(made.unavailable);
    EXPECT_TRUE(QFileInfo(dir.path() + QStringLiteral("/Offload/Day 1")).isDir());

    const QString user = qEnvironmentVariable("USER", QStringLiteral("root"));
    for (const QString &path : QStringList{QStringLiteral("/Volumes/Media/Offload"),
                                           QStringLiteral("/media/") + user + "/Media/Offload",
                                           MountTable::gvfsRoot() + QStringLiteral("/Media/Offload")}) {
        const auto refused = TransferTarget::resolve(*TransferTarget::parse(path), {}, {});
        EXPECT_FALSE(refused.ready());
        EXPECT_TRUE(refused.unavailable.startsWith(
            QStringLiteral("Media is not mounted on this computer, so there is "
                           "nowhere to copy to.")))
            << qPrintable(refused.unavailable);
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

TEST(TransferTargetResolve, AUserWithoutAnEntryInTheUserDatabaseStillChecksVolumes)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can become a user that has no entry";
    uid_t unlisted = 40000;
    while (::getpwuid(unlisted))
        ++unlisted;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In a child process that has become that user, with no USER set either.
    EXPECT_EXIT(
        {
            ::unsetenv("USER");
            if (::setuid(unlisted) != 0)
                std::_Exit(2);
            const MountTable none{};
            const bool sound =
                TransferTarget::unmountedShare(QStringLiteral("/Volumes/Media/Offload"), none) == u"Media" &&
                TransferTarget::unmountedShare(MountTable::gvfsRoot() + QStringLiteral("/Share/Day"), none) ==
                    u"Share";
            std::_Exit(sound ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(TransferTargetResolve, SharesThroughTheMounter)
{
    QTemporaryDir dir;
    const QString gvfs = MountTable::gvfsRoot();
    const QByteArray root = "22 1 8:1 / / rw - ext4 /dev/vda1 rw\n";
    FakeMounter mounter;
    mounter.table = MountTable::fromText(root, gvfs, {});

    const auto noShare =
        TransferTarget::resolve(*TransferTarget::parse(QStringLiteral("smb://server")), {}, {}, mounter);
    EXPECT_EQ(noShare.unavailable,
              QStringLiteral("Add the share name after the address, the way the file manager asks "
                             "for it — smb://server/ShareName"));
    // A server this program cannot copy to is refused in a sentence, with nothing mounted or dialled.
    for (const char *text : {"sftp://op@nas/srv/clips", "ftps://nas/in", "gopher://nas/x"}) {
        const auto address = TransferTarget::parse(QString::fromUtf8(text));
        ASSERT_TRUE(address) << text;
        EXPECT_EQ(TransferTarget::resolve(*address, {}, {}, mounter).unavailable,
                  QStringLiteral("This app cannot copy to ") + address->scheme +
                      QStringLiteral(":// servers. Mount the server in the file manager and give its folder "
                                     "as the destination."));
    }
    EXPECT_TRUE(mounter.asked.isEmpty());

    // Mounted already, under another folder name: used without mounting again.
    mounter.table = MountTable::fromText(root + cifsLine(dir.path(), "//server/Media"), gvfs, {});
    const auto found = TransferTarget::resolve(
        *TransferTarget::parse(QStringLiteral("smb://server/media/Day 1")), {}, {}, mounter);
    ASSERT_TRUE(found.ready()) << qPrintable(found.unavailable);
    EXPECT_EQ(found.destination->root(), dir.path() + QStringLiteral("/Day 1"));
    EXPECT_TRUE(mounter.asked.isEmpty());

    // Not mounted: mounted with the user and password, a WebDAV address as gvfs names it.
    mounter.table = MountTable::fromText(root, gvfs, {});
    mounter.afterMount = MountTable::fromText(root + cifsLine(dir.path(), "//dav.example/clips"), gvfs, {});
    const auto mounted = TransferTarget::resolve(
        *TransferTarget::parse(QStringLiteral("https://op:pw@dav.example:8443/clips")), QStringLiteral("op"),
        QStringLiteral("pw"), mounter);
    ASSERT_TRUE(mounted.ready()) << qPrintable(mounted.unavailable);
    EXPECT_EQ(mounter.asked, QStringList{QStringLiteral("davs://op@dav.example/clips op pw")});

    struct Case {
        ShareMounter::Failure failure;
        const char *detail, *sentence;
    };
    const Case cases[] = {
        {ShareMounter::Failure::notFound, "", "server has no share called Media."},
        {ShareMounter::Failure::permission, "", "The server refused that name and password for Media."},
        {ShareMounter::Failure::unreachable, "", "server did not answer."},
        {ShareMounter::Failure::other, "Weird thing.",
         "Could not mount smb://server/Media — Weird thing. Mounting it once in the file manager and "
         "pressing Recheck "
         "also works."},
        {ShareMounter::Failure::unavailable, "no desktop session bus is running",
         "This app cannot mount afp://server/Media here: no desktop session bus is running. Mount the share "
         "in the "
         "file manager and give its folder as the destination."},
    };
    for (const Case &c : cases) {
        mounter.outcome = {c.failure, QString::fromUtf8(c.detail)};
        const bool afp = c.failure == ShareMounter::Failure::unavailable;
        const auto failed =
            TransferTarget::resolve(*TransferTarget::parse(afp ? QStringLiteral("afp://server/Media")
                                                               : QStringLiteral("smb://server/Media")),
                                    {}, {}, mounter);
        EXPECT_EQ(failed.unavailable, QString::fromUtf8(c.sentence));
    }
    mounter.outcome = {};
    mounter.afterMount = MountTable::fromText(root, gvfs, {});
    EXPECT_EQ(
        TransferTarget::resolve(*TransferTarget::parse(QStringLiteral("smb://server/Other")), {}, {}, mounter)
            .unavailable,
        QStringLiteral("The share mounted but the system did not say where."));
}

// A share gio has just mounted is waited for until gvfs's folder lists it, and no longer than the
// limit where it never does.
TEST(TransferTargetMounts, AMountJustMadeIsWaitedForUntilListed)
{
    const QString gvfs = MountTable::gvfsRoot();
    const QByteArray mountinfo =
        "40 22 0:60 / " + gvfs.toUtf8() + " rw,nosuid shared:9 - fuse.gvfsd-fuse gvfsd-fuse rw,user_id=0\n";
    const MountTable listed =
        MountTable::fromText(mountinfo, gvfs, {QStringLiteral("smb-share:server=nas,share=clips,user=op")});
    int reads = 0;
    EXPECT_TRUE(GioShareMounter::awaitListed(
        QStringLiteral("smb://op@nas/clips"),
        [&] { return ++reads < 3 ? MountTable::fromText(mountinfo, gvfs, {}) : listed; }, 10'000));
    EXPECT_EQ(reads, 3);
    reads = 0;
    EXPECT_FALSE(GioShareMounter::awaitListed(
        QStringLiteral("smb://nas/other"), [&] { return ++reads, listed; }, 0));
    EXPECT_EQ(reads, 1);
}

TEST(TransferTargetResolve, GioMessagesAndFtpServers)
{
    EXPECT_EQ(
        GioShareMounter::classify(QStringLiteral("Failed to mount Windows share: No such file or directory")),
        ShareMounter::Failure::notFound);
    EXPECT_EQ(GioShareMounter::classify(QStringLiteral("Failed to mount Windows share: Permission denied")),
              ShareMounter::Failure::permission);
    EXPECT_EQ(
        GioShareMounter::classify(QStringLiteral("Failed to mount Windows share: Connection timed out")),
        ShareMounter::Failure::unreachable);
    EXPECT_EQ(GioShareMounter::classify(QStringLiteral("Something else")), ShareMounter::Failure::other);

    FtpPeer peer;
    ASSERT_TRUE(peer.startVsftpd()) << qPrintable(peer.failure());
    const auto ftp = TransferTarget::resolve(
        *TransferTarget::parse(QStringLiteral("ftp://127.0.0.1:%1/dest//").arg(peer.port())), {}, {});
    ASSERT_TRUE(ftp.ready()) << qPrintable(ftp.unavailable);
    EXPECT_EQ(ftp.destination->root(), QStringLiteral("/dest"));
    // A user typed before the server logs in; the server alone is dialled.
    const auto named = TransferTarget::resolve(
        *TransferTarget::parse(QStringLiteral("ftp://anonymous:pw@127.0.0.1:%1/dest").arg(peer.port())), {},
        {});
    ASSERT_TRUE(named.ready()) << qPrintable(named.unavailable);
    EXPECT_FALSE(named.destination->displayPath().contains(u'@'));
    const auto refused =
        TransferTarget::resolve(*TransferTarget::parse(QStringLiteral("ftp://127.0.0.1:1/x")), {}, {});
    EXPECT_EQ(refused.unavailable, QStringLiteral("127.0.0.1:1 refused or timed out."));
}

// The address goes to gio after "--": one that begins with "-" is a location, never an option.
TEST(TransferTargetMounts, GioIsGivenTheAddressAfterTheEndOfItsOptions)
{
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QString said = bin.filePath(QStringLiteral("arguments"));
    QFile gio(bin.filePath(QStringLiteral("gio")));
    ASSERT_TRUE(gio.open(QIODevice::WriteOnly));
    gio.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + said.toUtf8() +
              "'\necho 'gio: x: No such file' >&2\nexit 2\n");
    gio.close();
    gio.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
    // The stand-in needs no bus; the mounter only asks that one is named.
    if (bus.isEmpty())
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    const std::optional<QString> unavailable = GioShareMounter::whyUnavailable();
    const ShareMounter::Outcome outcome =
        unavailable ? ShareMounter::Outcome{} : GioShareMounter().mount(QStringLiteral("--help"), {}, {});
    qputenv("PATH", path);
    bus.isEmpty() ? qunsetenv("DBUS_SESSION_BUS_ADDRESS") : qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    if (unavailable)
        GTEST_SKIP() << qPrintable(*unavailable);
    EXPECT_EQ(outcome.failure, ShareMounter::Failure::notFound);
    QFile arguments(said);
    ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
    EXPECT_EQ(arguments.readAll(), QByteArray("mount\n--\n--help\n"));
}
