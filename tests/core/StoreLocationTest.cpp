#include "core/StoreLocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The permission bits of the entry itself, not of what a link points to.
mode_t entryModeOf(const QString &path)
{
    struct stat info { };
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

uid_t ownerOf(const QString &path)
{
    struct stat info { };
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_uid;
}

class StoreLocationTest : public ::testing::Test {
protected:
    QString fixedFallback() const
    {
        return temp.path() + QStringLiteral("/vantrel-") + QString::number(::getuid());
    }

    QTemporaryDir temp;
};

} // namespace

TEST_F(StoreLocationTest, DirectoryIsVantrelInTheUsersDataFolder)
{
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    ASSERT_FALSE(data.isEmpty());
    EXPECT_EQ(StoreLocation::directory(), data + QStringLiteral("/Vantrel"));
    EXPECT_EQ(StoreLocation::file(QStringLiteral("links.json")),
              data + QStringLiteral("/Vantrel/links.json"));
}

TEST_F(StoreLocationTest, UsableDataFolderIsUsedAndTheStoreFolderNotYetMade)
{
    const QString data = temp.path() + QStringLiteral("/share");
    EXPECT_EQ(StoreLocation::folderFor(data, temp.path()), data + QStringLiteral("/Vantrel"));
    EXPECT_TRUE(QFileInfo(data).isDir());
    EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("/Vantrel")));
}

TEST_F(StoreLocationTest, WithoutADataFolderTheStoreFolderIsInAPrivateTemporaryFolder)
{
    QFile blocker(temp.path() + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    const QStringList unusable{QString(), QString(blocker.fileName() + QStringLiteral("/share"))};
    for (const QString &data : unusable) {
        SCOPED_TRACE(data.toStdString());
        EXPECT_EQ(StoreLocation::folderFor(data, temp.path()), fixedFallback() + QStringLiteral("/Vantrel"));
        EXPECT_EQ(entryModeOf(fixedFallback()), 0700u);
    }
}

TEST_F(StoreLocationTest, OwnFallbackFolderIsReusedAndNarrowedToTheOwner)
{
    ASSERT_TRUE(QDir().mkdir(fixedFallback()));
    ::chmod(QFile::encodeName(fixedFallback()).constData(), 0755);
    EXPECT_EQ(StoreLocation::folderFor(QString(), temp.path()), fixedFallback() + QStringLiteral("/Vantrel"));
    EXPECT_EQ(entryModeOf(fixedFallback()), 0700u);
}

TEST_F(StoreLocationTest, FallbackNameTakenByAnotherIsPassedOverForAFreshPrivateFolder)
{
    const QString elsewhere = temp.path() + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QDir().mkdir(elsewhere));
    struct Case {
        const char *what;
        bool needsSuperuser; // only the superuser can give a folder away
        std::function<bool(const QString &)> plant;
    };
    const std::vector<Case> cases{
        {"a link to another folder", false, [&](const QString &at) { return QFile::link(elsewhere, at); }},
        {"a plain file", false,
         [](const QString &at) {
             QFile f(at);
             return f.open(QIODevice::WriteOnly);
         }},
        {"a folder of another user", true,
         [](const QString &at) {
             return QDir().mkdir(at) && ::chown(QFile::encodeName(at).constData(), 65534, 65534) == 0;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsSuperuser && ::getuid() != 0)
            continue;
        QFile::remove(fixedFallback());
        QDir(fixedFallback()).removeRecursively();
        ASSERT_TRUE(c.plant(fixedFallback()));

        const QString folder = StoreLocation::folderFor(QString(), temp.path());
        const QString base = QFileInfo(folder).path();
        EXPECT_TRUE(base.startsWith(fixedFallback() + QLatin1Char('-'))) << base.toStdString();
        EXPECT_TRUE(QFileInfo(base).isDir());
        EXPECT_FALSE(QFileInfo(base).isSymLink());
        EXPECT_EQ(ownerOf(base), ::getuid());
        EXPECT_EQ(entryModeOf(base), 0700u);
        EXPECT_TRUE(QDir(elsewhere).isEmpty());
    }
}

TEST_F(StoreLocationTest, EnsureFolderMakesTheFolderPrivateWithItsParents)
{
    const QString folder = temp.path() + QStringLiteral("/a/b/Vantrel");
    const mode_t previous = ::umask(0);
    const bool made = StoreLocation::ensureFolder(folder);
    ::umask(previous);
    ASSERT_TRUE(made);
    EXPECT_EQ(entryModeOf(folder), 0700u);
    EXPECT_TRUE(StoreLocation::ensureFolder(folder));

    QFile blocker(temp.path() + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    EXPECT_FALSE(StoreLocation::ensureFolder(blocker.fileName() + QStringLiteral("/Vantrel")));
}
