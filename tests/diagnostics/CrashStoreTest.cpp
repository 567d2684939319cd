#include "diagnostics/CrashStore.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Source = CrashRecord::Source;
using Kind = CrashRecord::Kind;
using State = CrashRecord::State;

// Recent enough that loading keeps them (records older than 30 days are forgotten).
const QDateTime ten = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);

CrashRecord made(Source source, Kind kind, qint64 secondsAfterTen, const QString &key,
                 const QString &reason = {})
{
    CrashRecord record;
    record.source = source;
    record.kind = kind;
    record.occurredAt = ten.addSecs(secondsAfterTen);
    record.incidentKey = key;
    record.reason = reason;
    return record;
}

} // namespace

TEST(CrashStoreTest, AddingDropsSupersedesMergesOrInserts)
{
    const struct {
        const char *what;
        CrashRecord stored;
        State storedState;
        CrashRecord added;
        bool taken;
        QList<Source> after; // the sources left, in order
    } cases[] = {
        {"same incident",
         made(Source::ips, Kind::crash, 0, "k"),
         State::pending,
         made(Source::session, Kind::abnormalExit, 5000, "k"),
         false,
         {Source::ips}},
        {"empty keys never match",
         made(Source::ips, Kind::hang, 0, ""),
         State::pending,
         made(Source::ips, Kind::hang, 5000, ""),
         true,
         {Source::ips, Source::ips}},
        {"a crash replaces the guess",
         made(Source::session, Kind::abnormalExit, 0, "s"),
         State::pending,
         made(Source::ips, Kind::crash, 240, "i"),
         true,
         {Source::ips}},
        {"a hang replaces it too",
         made(Source::session, Kind::abnormalExit, 0, "s"),
         State::pending,
         made(Source::metrickit, Kind::hang, 599, "h"),
         true,
         {Source::metrickit}},
        {"a declined guess stays",
         made(Source::session, Kind::abnormalExit, 0, "s"),
         State::declined,
         made(Source::ips, Kind::crash, 240, "i"),
         true,
         {Source::ips, Source::session}},
        {"600 s is outside the window",
         made(Source::session, Kind::abnormalExit, 0, "s"),
         State::pending,
         made(Source::ips, Kind::crash, 600, "i"),
         true,
         {Source::ips, Source::session}},
        {"-60 s is outside the window",
         made(Source::session, Kind::abnormalExit, 0, "s"),
         State::pending,
         made(Source::ips, Kind::crash, -60, "i"),
         true,
         {Source::session, Source::ips}},
        {"a session record only meets the duplicate test",
         made(Source::ips, Kind::crash, 0, "i"),
         State::pending,
         made(Source::session, Kind::abnormalExit, 10, "s"),
         true,
         {Source::session, Source::ips}},
        {"a crash report merges into the exception",
         made(Source::nsexception, Kind::exception, 0, "e", "why"),
         State::sent,
         made(Source::ips, Kind::crash, 30, "i"),
         false,
         {Source::ips}},
        {"120 s apart is two crashes",
         made(Source::nsexception, Kind::exception, 0, "e"),
         State::pending,
         made(Source::ips, Kind::crash, 120, "i"),
         true,
         {Source::ips, Source::nsexception}},
        {"a hang never merges",
         made(Source::ips, Kind::crash, 0, "i"),
         State::pending,
         made(Source::metrickit, Kind::hang, 30, "h"),
         true,
         {Source::metrickit, Source::ips}},
        {"the monitor fills the report's reason",
         made(Source::ips, Kind::crash, 0, "i"),
         State::pending,
         made(Source::metrickit, Kind::crash, 30, "m", "late reason"),
         false,
         {Source::ips}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        CrashStore store(std::nullopt);
        CrashRecord stored = c.stored;
        stored.state = c.storedState;
        if (c.storedState == State::sent)
            stored.serverID = QStringLiteral("srv-1");
        ASSERT_TRUE(store.add(stored));
        EXPECT_EQ(store.add(c.added), c.taken);
        QList<Source> sources;
        for (const CrashRecord &record : store.all())
            sources.append(record.source);
        EXPECT_EQ(sources, c.after);
    }
}

TEST(CrashStoreTest, AMergedReportKeepsTheStoredIdStateAndServiceId)
{
    CrashStore store(std::nullopt);
    CrashRecord exception = made(Source::nsexception, Kind::exception, 0, "e", "the reason");
    exception.state = State::sent;
    exception.serverID = QStringLiteral("srv-1");
    store.add(exception);
    CrashRecord report = made(Source::ips, Kind::crash, 30, "i");
    report.exceptionType = QStringLiteral("SIGABRT");
    EXPECT_FALSE(store.add(report));
    const CrashRecord merged = store.all().value(0);
    EXPECT_EQ(merged.id, exception.id);
    EXPECT_EQ(merged.state, State::sent);
    EXPECT_EQ(merged.serverID, QStringLiteral("srv-1"));
    EXPECT_EQ(merged.reason, QStringLiteral("the reason"));
    EXPECT_EQ(merged.exceptionType, QStringLiteral("SIGABRT"));
}

TEST(CrashStoreTest, FileKeepsTwentyRecentRecordsPrivately)
{
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/crash-reports.json");
    {
        CrashStore store(path);
        for (int i = 0; i < 20; ++i)
            store.add(made(Source::metrickit, Kind::hang, i * 1000, QStringLiteral("h%1").arg(i)));
        // Older than all twenty: taken, and capped away again.
        EXPECT_TRUE(store.add(made(Source::metrickit, Kind::hang, -100'000, QStringLiteral("old"))));
        EXPECT_EQ(store.all().size(), 20);
        EXPECT_EQ(store.all().first().incidentKey, QStringLiteral("h19"));
        store.mark(store.all().first().id, State::sent, QStringLiteral("srv"));
    }
    EXPECT_EQ(TestSupport::modeOf(path), mode_t(0600));
    EXPECT_EQ(CrashStore(path).all().first().serverID, QStringLiteral("srv"));
    EXPECT_EQ(CrashStore(path).pending().size(), 19);

    // An unreadable record is skipped and the rest kept; the damaged file is set aside, and a
    // second damaged file does not replace the first.
    QJsonArray stored = QJsonDocument::fromJson(TestSupport::contents(path)).array();
    QJsonObject broken = stored[0].toObject();
    broken.remove(QStringLiteral("incidentKey"));
    stored[0] = broken;
    const QByteArray damaged = QJsonDocument(stored).toJson();
    TestSupport::put(path, damaged);
    const QList<CrashRecord> kept = CrashStore(path).all();
    ASSERT_EQ(kept.size(), 19);
    EXPECT_EQ(kept.first().incidentKey, QStringLiteral("h18"));
    EXPECT_EQ(TestSupport::contents(path + QStringLiteral(".corrupt")), damaged);
    EXPECT_EQ(CrashStore(path).all(), kept);
    EXPECT_EQ(TestSupport::modeOf(path), mode_t(0600));
    TestSupport::put(path, "not json");
    EXPECT_TRUE(CrashStore(path).all().isEmpty());
    EXPECT_EQ(TestSupport::contents(path + QStringLiteral(".2.corrupt")), "not json");
    EXPECT_EQ(TestSupport::contents(path + QStringLiteral(".corrupt")), damaged);
}

// A damaged file that could not be set aside stays in its place: every save is refused with the
// reason until the way is clear, and then the file is set aside before the store is written.
TEST(CrashStoreTest, ADamagedFileThatCannotBeSetAsideIsNeverWrittenOver)
{
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/crash-reports.json");
    {
        CrashStore store(path);
        store.add(made(Source::metrickit, Kind::hang, 0, QStringLiteral("h0")));
        store.add(made(Source::metrickit, Kind::hang, 10, QStringLiteral("h1")));
    }
    QJsonArray partly = QJsonDocument::fromJson(TestSupport::contents(path)).array();
    partly.append(QJsonObject{{QStringLiteral("kind"), 7}});
    for (const QByteArray &damaged : {QJsonDocument(partly).toJson(), QByteArray("[{\"half")}) {
        SCOPED_TRACE(damaged.constData());
        TestSupport::put(path, damaged);
        ASSERT_TRUE(QDir().mkdir(path + QStringLiteral(".corrupt")));
        testing::internal::CaptureStdout();
        CrashStore store(path);
        EXPECT_TRUE(store.add(made(Source::metrickit, Kind::hang, 20, QStringLiteral("h2"))));
        const std::expected<void, QString> saved = store.save();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(TestSupport::contents(path), damaged);
        ASSERT_FALSE(saved);
        EXPECT_TRUE(
            saved.error().startsWith(QStringLiteral("The unreadable file could not be moved aside (")))
            << saved.error().toStdString();

        ASSERT_TRUE(QDir().rmdir(path + QStringLiteral(".corrupt")));
        testing::internal::CaptureStdout();
        EXPECT_TRUE(store.save());
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(TestSupport::contents(path + QStringLiteral(".corrupt")), damaged);
        EXPECT_EQ(CrashStore(path).all(), store.all());
        QFile::remove(path + QStringLiteral(".corrupt"));
    }
}
