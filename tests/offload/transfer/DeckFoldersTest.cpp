#include "offload/transfer/DeckFolders.h"
#include "offload/transfer/VolumeDestination.h"

#include "core/TransferSource.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "TransferTestFiles.h"

namespace {

using namespace TransferTestFiles;

using Memory = DeckFolders::Memory;

TransferSource source(const QString &name, const QString &host)
{
    TransferSource deck;
    deck.name = name;
    deck.host = host;
    return deck;
}

} // namespace

TEST(DeckFolders, NamesAndPaths)
{
    EXPECT_EQ(DeckFolders::sanitizeFolderName(QStringLiteral(" a/b:c ")), QStringLiteral("a-b-c"));
    EXPECT_EQ(DeckFolders::sanitizeFolderName(QStringLiteral("..hidden")), QStringLiteral("hidden"));
    EXPECT_EQ(DeckFolders::sanitizeFolderName(QStringLiteral(" \t\u00a0")), QString());
    EXPECT_EQ(DeckFolders::legacyFolderName(QString(), QStringLiteral("10.0.0.5")),
              QStringLiteral("Deck (10.0.0.5)"));
    EXPECT_EQ(DeckFolders::legacyFolderName(QStringLiteral("Cam A"), QStringLiteral("  ")),
              QStringLiteral("Cam A"));
    // A host never adds a separator: the folder stays directly under the root.
    EXPECT_EQ(DeckFolders::legacyFolderName(QStringLiteral("A"), QStringLiteral("../../etc")),
              QStringLiteral("A (..-..-etc)"));

    struct Case {
        const char *root, *folder;
        std::optional<QString> path;
    };
    const Case cases[] = {
        {"/", "Deck", QStringLiteral("/Deck")},
        {"", "Deck", QStringLiteral("/Deck")},
        {"/dest/", "Deck", QStringLiteral("/dest/Deck")},
        {"/dest", "Deck", QStringLiteral("/dest/Deck")},
        {"/dest", "..", std::nullopt},
        {"/dest", ".", std::nullopt},
        {"/dest", "", std::nullopt},
        {"/dest", "a/b", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DeckFolders::folderPath(VolumeDestination(QString::fromUtf8(c.root)),
                                          QString::fromUtf8(c.folder)),
                  c.path)
            << c.root << " " << c.folder;
    EXPECT_EQ(DeckFolders::foldersLeadingTo(QStringLiteral("a/b/c.mov")),
              QStringList({QStringLiteral("/a"), QStringLiteral("/a/b")}));
    EXPECT_EQ(DeckFolders::foldersLeadingTo(QStringLiteral("/a/b/c.mov")),
              QStringList({QStringLiteral("/a"), QStringLiteral("/a/b")}));
}

TEST(DeckFolders, MarkerTexts)
{
    EXPECT_EQ(DeckFolders::markerID("hyperdeck-uid:ABC\n"), QStringLiteral("hyperdeck-uid:ABC"));
    EXPECT_EQ(DeckFolders::markerID("\r\n  ABC  \nother"), QStringLiteral("hyperdeck-uid:ABC"));
    EXPECT_EQ(DeckFolders::markerID("   \nABC"), std::nullopt);
    EXPECT_EQ(DeckFolders::markerID(""), std::nullopt);
    EXPECT_EQ(DeckFolders::markerID("\xff\xfe"), QStringLiteral("hyperdeck-uid:\ufffd\ufffd"));
}

TEST(DeckFolders, ResolveRulesTable)
{
    const Memory memory{{QStringLiteral("Cam A (10.0.0.1)"), QStringLiteral("Cam B (10.0.0.2)"),
                         QStringLiteral("Old (10.0.0.3)"), QStringLiteral("Taken (10.0.0.4)")},
                        {{QStringLiteral("hyperdeck-uid:1111"), QStringLiteral("Cam A (10.0.0.1)")},
                         {QStringLiteral("hyperdeck-uid:9999"), QStringLiteral("Taken (10.0.0.4)")}}};
    struct Case {
        const char *name, *host;
        std::optional<QString> identity;
        std::optional<QString> folder;
    };
    const Case cases[] = {
        // 1: its marker, whatever its name now.
        {"Renamed", "10.0.0.9", QStringLiteral("hyperdeck-uid:1111"), QStringLiteral("Cam A (10.0.0.1)")},
        // 3: its own name, unclaimed.
        {"Cam B", "10.0.0.2", std::nullopt, QStringLiteral("Cam B (10.0.0.2)")},
        // 4: the one unclaimed folder ending in its host.
        {"New name", "10.0.0.3", std::nullopt, QStringLiteral("Old (10.0.0.3)")},
        // 5: its own name belongs to another unit.
        {"Taken", "10.0.0.4", QStringLiteral("hyperdeck-uid:ab/cd"), QStringLiteral("Taken (10.0.0.4) b-cd")},
        {"Taken", "10.0.0.4", std::nullopt, std::nullopt},
        // 6: a folder still to be made.
        {"Fresh", "10.0.0.7", std::nullopt, QStringLiteral("Fresh (10.0.0.7)")},
        // A claimed folder ending in the host is not taken over.
        {"Other", "10.0.0.1", QStringLiteral("hyperdeck-uid:2222"), QStringLiteral("Other (10.0.0.1)")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DeckFolders::resolveFolder(source(QString::fromUtf8(c.name), QString::fromUtf8(c.host)),
                                             c.identity, memory),
                  c.folder)
            << c.name;
}

TEST(DeckFolders, MarkersAreReadAndClaimedWithoutOverwriting)
{
    QTemporaryDir dir;
    const VolumeDestination dest(dir.path());
    writeFile(dir.path() + QStringLiteral("/B/.vantrel-deck"), "hyperdeck-uid:1\n");
    writeFile(dir.path() + QStringLiteral("/A/.vantrel-deck"), "1\n");
    writeFile(dir.path() + QStringLiteral("/C/.vantrel-deck"), "  \n");
    QDir().mkpath(dir.path() + QStringLiteral("/D"));
    const auto memory = DeckFolders::readMarkers(dest);
    ASSERT_TRUE(memory);
    EXPECT_EQ(*memory,
              (Memory{{"A", "B", "C", "D"}, {{QStringLiteral("hyperdeck-uid:1"), QStringLiteral("A")}}}));

    EXPECT_TRUE(DeckFolders::claimFolder(dest, QStringLiteral("A"), QStringLiteral("hyperdeck-uid:1")));
    EXPECT_FALSE(DeckFolders::claimFolder(dest, QStringLiteral("B"), QStringLiteral("hyperdeck-uid:2")));
    EXPECT_FALSE(DeckFolders::claimFolder(dest, QStringLiteral("C"), QStringLiteral("hyperdeck-uid:2")));
    EXPECT_EQ(fileBytes(dir.path() + QStringLiteral("/B/.vantrel-deck")), QByteArray("hyperdeck-uid:1\n"));
    EXPECT_TRUE(
        DeckFolders::claimFolder(dest, QStringLiteral("New Deck"), QStringLiteral("hyperdeck-uid:3")));
    EXPECT_EQ(fileBytes(dir.path() + QStringLiteral("/New Deck/.vantrel-deck")),
              QByteArray("hyperdeck-uid:3\n"));
    EXPECT_FALSE(DeckFolders::claimFolder(dest, QStringLiteral(".."), QStringLiteral("hyperdeck-uid:3")));
    EXPECT_FALSE(QFile::exists(QFileInfo(dir.path()).path() + QStringLiteral("/.vantrel-deck")));
}
