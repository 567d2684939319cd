#include "routelog/ActivityLog.h"
#include "core/TextRules.h"
#include "support/FakeClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Kind = ActivityLogEntry::Kind;

class ActivityLogTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::install(&clock); }
    void TearDown() override { Clock::install(nullptr); }

    QString path() const { return folder.filePath(QStringLiteral("store/activity.jsonl")); }

    QByteArray lineFor(int i) const
    {
        ActivityLogEntry entry{QUuid::createUuid(),
                               clock.now(),
                               i % 2 ? Kind::erase : Kind::clipFailed,
                               QStringLiteral("Deck %1").arg(i),
                               QString(),
                               QString(),
                               std::nullopt,
                               QStringLiteral("r"),
                               QString()};
        return QJsonDocument(entry.toJson()).toJson(QJsonDocument::Compact) + '\n';
    }

    void writeFile(const QByteArray &bytes) const
    {
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray readFile() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    FakeClock clock;
    QTemporaryDir folder;
};

TEST_F(ActivityLogTest, NotesReachTheFileOwnerOnlyAndComeBack)
{
    {
        ActivityLog log(path(), false);
        log.note(Kind::clipFailed, QStringLiteral("Deck A"), QStringLiteral("10.0.0.7"),
                 QStringLiteral("A001.mov"), ActivityLogEntry::Phase::verify,
                 QStringLiteral("Digest differs.\n\nSecond line"), QStringLiteral("d1"));
        log.note(Kind::deckRenamed, QStringLiteral("Deck B"), {}, {}, std::nullopt,
                 QStringLiteral("Renamed."), {});
        log.waitForDiskIdle();
        EXPECT_EQ(log.failureCount(), 1);
        EXPECT_EQ(QFileInfo(path()).permissions() & 0x0077, 0);
        EXPECT_TRUE(
            QFileInfo(path()).permissions().testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        EXPECT_EQ(QFileInfo(QFileInfo(path()).absolutePath()).permissions() & 0x0077, 0);
        EXPECT_EQ(log.entries(true).size(), 1);
    }
    ActivityLog again(path(), false);
    const QList<ActivityLogEntry> entries = again.entries(false);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[1].phase, ActivityLogEntry::Phase::verify);
    EXPECT_FALSE(entries[0].phase.has_value());
    const QString stamp = clock.now().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    EXPECT_EQ(entries[1].line(),
              stamp +
                  QStringLiteral("  clipFailed  Deck A (10.0.0.7)  A001.mov  [verify]\n"
                                 "    Digest differs.\n    Second line\n        d1"));
    EXPECT_EQ(entries[0].line(), stamp + QStringLiteral("  deckRenamed  Deck B\n    Renamed."));
}

TEST_F(ActivityLogTest, LoadKeepsTheNewestThousandAndRewrites)
{
    QByteArray bytes;
    for (int i = 0; i < 1001; ++i)
        bytes += lineFor(i);
    bytes += "{\"not\": \"an entry\"}\n";
    writeFile(bytes);
    ActivityLog log(path(), false);
    EXPECT_EQ(log.entries(false).size(), 1000);
    EXPECT_EQ(log.entries(false).last().device, QStringLiteral("Deck 1"));
    EXPECT_EQ(log.failureCount(), 500);
    EXPECT_EQ(readFile().count('\n'), 1000);

    log.note(Kind::deviceError, QStringLiteral("X"), {}, {}, std::nullopt, QStringLiteral("r"), {});
    EXPECT_EQ(log.entries(false).size(), 1000);
    EXPECT_EQ(log.failureCount(), 501); // the dropped oldest was a notice
}

// A device's words reach the journal through its offload: a thousand entries of a megabyte's
// reason each would hold gigabytes.
TEST_F(ActivityLogTest, AnEntryKeepsTheDevicesWordsAsTheOperatorReadsThem)
{
    ActivityLog log(path(), false);
    log.note(Kind::deckProblem, QStringLiteral("Deck A"), {}, QString(100'000, u's'), std::nullopt,
             QString(1'000'000, u'r'), {});
    const ActivityLogEntry entry = log.entries(false).first();
    EXPECT_EQ(entry.subject, QString(deviceTextLimit - 1, u's') + QChar(0x2026));
    EXPECT_EQ(entry.reason, QString(deviceMessageLimit - 1, u'r') + QChar(0x2026));
    log.waitForDiskIdle();
}

TEST_F(ActivityLogTest, AnOversizedFileIsCutToItsNewestWholeLines)
{
    QByteArray bytes;
    int count = 0;
    while (bytes.size() < 600 * 1024)
        bytes += lineFor(count++);
    writeFile(bytes);
    ActivityLog log(path(), false);
    const QByteArray kept = readFile();
    EXPECT_LE(kept.size(), ActivityLog::maxLoadBytes);
    EXPECT_EQ(qsizetype(kept.count('\n')), log.entries(false).size());
    EXPECT_EQ(log.entries(false).first().device, QStringLiteral("Deck %1").arg(count - 1));
    EXPECT_GT(log.entries(false).size(), 0);
}

TEST_F(ActivityLogTest, ATornLastLineIsSkippedAndTheNextNoteStartsAFreshLine)
{
    const QByteArray whole = lineFor(0);
    writeFile(whole + whole.left(whole.size() / 2));
    ActivityLog log(path(), false);
    EXPECT_EQ(log.entries(false).size(), 1);
    log.note(Kind::deckHeld, QStringLiteral("Deck Z"), {}, {}, std::nullopt, QStringLiteral("r"), {});
    log.waitForDiskIdle();
    ActivityLog again(path(), false);
    ASSERT_EQ(again.entries(false).size(), 2);
    EXPECT_EQ(again.entries(false).first().device, QStringLiteral("Deck Z"));
}

TEST_F(ActivityLogTest, ClearThenNoteLeavesOnlyThatNote)
{
    ActivityLog log(path(), false);
    log.note(Kind::erase, QStringLiteral("A"), {}, {}, std::nullopt, QStringLiteral("r"), {});
    log.clear();
    log.note(Kind::erase, QStringLiteral("B"), {}, {}, std::nullopt, QStringLiteral("r"), {});
    log.waitForDiskIdle();
    EXPECT_EQ(readFile().count('\n'), 1);
    EXPECT_TRUE(readFile().contains("\"B\""));
    EXPECT_EQ(log.text(true), QStringLiteral("Nothing has been logged."));
}

TEST(ActivityLogEntryJson, LinesMissingAKeyOrWithAnUnknownKindAreRefused)
{
    ActivityLogEntry entry{QUuid::createUuid(),
                           QDateTime(QDate(2025, 3, 4), QTime(10, 11, 12), Qt::UTC),
                           Kind::deckProblem,
                           QStringLiteral("D"),
                           {},
                           {},
                           std::nullopt,
                           QStringLiteral("r"),
                           {}};
    QJsonObject json = entry.toJson();
    EXPECT_EQ(json.value(QStringLiteral("at")).toString(), QStringLiteral("2025-03-04T10:11:12Z"));
    EXPECT_FALSE(json.contains(QStringLiteral("phase")));
    EXPECT_EQ(ActivityLogEntry::fromJson(json), entry);
    QJsonObject noDetail = json;
    noDetail.remove(QStringLiteral("detail"));
    EXPECT_FALSE(ActivityLogEntry::fromJson(noDetail));
    QJsonObject unknownKind = json;
    unknownKind.insert(QStringLiteral("kind"), QStringLiteral("meltdown"));
    EXPECT_FALSE(ActivityLogEntry::fromJson(unknownKind));
}

} // namespace
