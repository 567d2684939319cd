#include "LogPrinters.h"
#include "SystemLogCapture.h"

#include "core/AppLog.h"
#include "core/Clock.h"
#include "core/ProcessEnd.h"
#include "core/ProcessPool.h"
#include "core/StoreLocation.h"
#include "support/FakeClock.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using TestSupport::contents;
using TestSupport::modeOf;
using TestSupport::put;

const QDateTime start(QDate(2026, 11, 14), QTime(9, 30), Qt::UTC);

// The file's entries in file order; a line that does not decode fails the test.
QList<LogEntry> fileEntries(const QString &path)
{
    QList<LogEntry> entries;
    const QByteArray bytes = contents(path);
    EXPECT_TRUE(bytes.isEmpty() || bytes.endsWith('\n'));
    for (const QByteArray &line : bytes.split('\n')) {
        if (line.isEmpty())
            continue;
        const auto entry = LogEntry::fromLine(line);
        EXPECT_TRUE(entry.has_value()) << line.constData();
        if (entry)
            entries.append(*entry);
    }
    return entries;
}

QStringList messagesOf(const QList<LogEntry> &entries)
{
    QStringList messages;
    for (const LogEntry &entry : entries)
        messages.append(entry.message);
    return messages;
}

// Messages "0000", "0001", … each padded to the same width, so every line has the same size.
QString numbered(int index, int width = 0)
{
    const QString number = QStringLiteral("%1").arg(index, 4, 10, QLatin1Char('0'));
    return number + QString(width, QLatin1Char('x'));
}

QStringList numberedRange(int first, int last, int width = 0)
{
    QStringList messages;
    for (int i = first; i <= last; ++i)
        messages.append(numbered(i, width));
    return messages;
}

QByteArray lineAt(const QDateTime &at, const QString &message)
{
    return LogEntry{at, LogLevel::info, LogSubsystem::app, message, std::nullopt}.toLine();
}

class AppLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Clock::install(&clock);
    }
    void TearDown() override { Clock::install(nullptr); }

    QString path() const { return dir.filePath(QStringLiteral("diagnostic-log.jsonl")); }

    QTemporaryDir dir;
    FakeClock clock{start};
    SystemLogCapture systemLog;
};

} // namespace

TEST(LogEntryJson, WritesOneLineWithWholeSecondsAndCorrelationOnlyWhenPresent)
{
    LogEntry entry{start.addMSecs(750), LogLevel::warning, LogSubsystem::routing,
                   QStringLiteral("two\nlines"), std::nullopt};
    const QByteArray plain = entry.toLine();
    EXPECT_EQ(plain.count('\n'), 1);
    EXPECT_TRUE(plain.endsWith('\n'));
    const QJsonObject object = QJsonDocument::fromJson(plain).object();
    EXPECT_EQ(object.value(QLatin1String("at")).toString(), QStringLiteral("2026-11-14T09:30:00Z"));
    EXPECT_EQ(object.value(QLatin1String("level")).toString(), QStringLiteral("warning"));
    EXPECT_EQ(object.value(QLatin1String("subsystem")).toString(), QStringLiteral("routing"));
    EXPECT_FALSE(object.contains(QLatin1String("correlationID")));

    entry.correlationID = QStringLiteral("c-0123abcd");
    const auto back = LogEntry::fromLine(entry.toLine());
    ASSERT_TRUE(back.has_value());
    entry.at = start;
    EXPECT_EQ(*back, entry);
}

TEST(LogEntryJson, ReadsOnlyCompleteEntriesWithKnownCases)
{
    struct Case {
        const char *name;
        const char *json;
        bool readable;
    };
    const Case cases[] = {
        {"complete", R"({"at":"2026-11-14T09:30:00Z","level":"info","subsystem":"app","message":"m"})", true},
        {"extra key",
         R"({"at":"2026-11-14T09:30:00Z","level":"info","subsystem":"app","message":"m","seq":4})", true},
        {"null correlation",
         R"({"at":"2026-11-14T09:30:00Z","level":"info","subsystem":"app","message":"m","correlationID":null})",
         true},
        {"missing date", R"({"level":"info","subsystem":"app","message":"m"})", false},
        {"date without zone",
         R"({"at":"2026-11-14T09:30:00","level":"info","subsystem":"app","message":"m"})", false},
        {"level in other case",
         R"({"at":"2026-11-14T09:30:00Z","level":"Info","subsystem":"app","message":"m"})", false},
        {"unknown level", R"({"at":"2026-11-14T09:30:00Z","level":"fatal","subsystem":"app","message":"m"})",
         false},
        {"unknown category",
         R"({"at":"2026-11-14T09:30:00Z","level":"info","subsystem":"network","message":"m"})", false},
        {"message not text", R"({"at":"2026-11-14T09:30:00Z","level":"info","subsystem":"app","message":5})",
         false},
        {"not an object", R"(["at"])", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto entry = LogEntry::fromLine(QByteArray(c.json));
        EXPECT_EQ(entry.has_value(), c.readable);
        if (entry) {
            EXPECT_EQ(entry->correlationID, std::nullopt);
        }
    }
}

TEST_F(AppLogTest, CapsMessagesAt2000CharactersEverywhere)
{
    const QString flag = QStringLiteral("\U0001F1EB\U0001F1F7"); // two code points, one character
    const QString ellipsis(QChar(0x2026));
    struct Case {
        const char *name;
        QString message;
        QString stored;
    };
    const QList<Case> cases = {
        {"exactly 2000", QString(2000, QLatin1Char('a')), QString(2000, QLatin1Char('a'))},
        {"2001", QString(2001, QLatin1Char('a')), QString(2000, QLatin1Char('a')) + ellipsis},
        {"2000 with a flag", QString(1999, QLatin1Char('a')) + flag, QString(1999, QLatin1Char('a')) + flag},
        {"2001 flags", flag.repeated(2001), flag.repeated(2000) + ellipsis},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path());
        AppLog log(path());
        log.log(LogLevel::info, LogSubsystem::app, c.message);
        log.waitForDiskIdle();
        EXPECT_EQ(log.recent(std::nullopt, LogLevel::debug, 1).value(0).message, c.stored);
        EXPECT_EQ(messagesOf(fileEntries(path())), QStringList{c.stored});
        EXPECT_EQ(systemLog.messages().last().text, c.stored);
    }
}

TEST_F(AppLogTest, EachCategoryHasItsSystemLogChannelAndLevelsMapToQtTypes)
{
    AppLog log(std::nullopt);
    int calls = 0;
    for (LogLevel level : allLogLevels)
        log.log(level, LogSubsystem::connection, [&] {
            ++calls;
            return rawValue(level);
        });
    log.log(LogLevel::info, LogSubsystem::performance, QStringLiteral("p"));

    EXPECT_EQ(calls, 5);
    const QList<SystemLogCapture::Message> messages = systemLog.messages();
    ASSERT_EQ(messages.size(), 6);
    const QtMsgType expected[] = {QtDebugMsg,    QtInfoMsg,     QtWarningMsg,
                                  QtCriticalMsg, QtCriticalMsg, QtInfoMsg};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(messages[i].type, expected[i]) << i;
        EXPECT_EQ(messages[i].category, QByteArray("vantrel.connection"));
        EXPECT_EQ(messages[i].text, rawValue(allLogLevels[i]));
    }
    EXPECT_EQ(messages[5].category, QByteArray("vantrel.performance"));
}

TEST_F(AppLogTest, RingKeepsTheNewest2000Lines)
{
    AppLog log(std::nullopt);
    for (int i = 0; i < 2001; ++i)
        log.log(LogLevel::debug, LogSubsystem::app, numbered(i));
    EXPECT_EQ(messagesOf(log.recent(std::nullopt, LogLevel::debug, 5000)), numberedRange(1, 2000));
}

TEST_F(AppLogTest, RecentFiltersByLevelAndTimeAndKeepsTheNewest)
{
    AppLog log(std::nullopt);
    for (int i = 0; i < 5; ++i) {
        clock.setNow(start.addSecs(i));
        log.log(allLogLevels[i], LogSubsystem::app, rawValue(allLogLevels[i]));
    }
    struct Case {
        std::optional<QDateTime> since;
        LogLevel minLevel;
        int limit;
        QStringList expected;
    };
    const QList<Case> cases = {
        {std::nullopt, LogLevel::warning, 10, {"warning", "error", "critical"}},
        {start.addSecs(2), LogLevel::debug, 10, {"warning", "error", "critical"}},
        {start.addSecs(3), LogLevel::info, 100, {"error", "critical"}},
        {std::nullopt, LogLevel::debug, 2, {"error", "critical"}},
        {std::nullopt, LogLevel::debug, 0, {}},
        {std::nullopt, LogLevel::debug, -1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.join(QLatin1Char(',')).toStdString() + " limit " + std::to_string(c.limit));
        EXPECT_EQ(messagesOf(log.recent(c.since, c.minLevel, c.limit)), c.expected);
    }
}

TEST_F(AppLogTest, FirstLineMakesFolderAndPrivateFileAndADeletedFileComesBack)
{
    const QString nested = dir.filePath(QStringLiteral("a/b/diagnostic-log.jsonl"));
    AppLog log(nested);
    EXPECT_FALSE(QFile::exists(nested));

    log.log(LogLevel::error, LogSubsystem::store, QStringLiteral("first"), QStringLiteral("c-0123abcd"));
    log.waitForDiskIdle();
    const LogEntry first{start, LogLevel::error, LogSubsystem::store, QStringLiteral("first"),
                         QStringLiteral("c-0123abcd")};
    EXPECT_EQ(contents(nested), first.toLine());
    EXPECT_EQ(modeOf(nested), 0600u);

    log.log(LogLevel::info, LogSubsystem::store, QStringLiteral("second"));
    log.waitForDiskIdle();
    EXPECT_FALSE(contents(nested).split('\n').value(1).contains("correlationID"));

    ASSERT_TRUE(QFile::remove(nested));
    log.log(LogLevel::info, LogSubsystem::store, QStringLiteral("again"));
    log.waitForDiskIdle();
    EXPECT_EQ(messagesOf(fileEntries(nested)), QStringList{QStringLiteral("again")});
    EXPECT_EQ(modeOf(nested), 0600u);
}

TEST_F(AppLogTest, ReloadKeepsYoungReadableLinesAndLeavesTheFileAlone)
{
    const qint64 week = 7 * 24 * 3600;
    QByteArray file;
    file += lineAt(start.addSecs(-week - 3600), QStringLiteral("eight days old"));
    file += lineAt(start.addSecs(-week), QStringLiteral("exactly seven days old"));
    file += lineAt(start.addSecs(-week + 1), QStringLiteral("almost seven days old"));
    file += "{\"at\":\"2026-11-14T09:00:00Z\",\"level\":\"fatal\",\"subsystem\":\"app\",\"message\":\"bad "
            "level\"}\n";
    file += "{\"at\":\"2026-11-14T09:00:00Z\",\"level\":\"info\",\"subsystem\":\"network\",\"message\":\"bad "
            "category\"}\n";
    file += "{\"at\":\"2026-11-14T09:00:00Z\",\"level\":\"info\",\"subsystem\":\"app\",\"message\":\"extra "
            "key\",\"x\":1}\n";
    file += "{\"at\":\"2026-11-14T09:00:00Z\",\"level\n\n";
    file += lineAt(start.addSecs(3600), QStringLiteral("from the future"));
    put(path(), file);

    AppLog log(path());
    EXPECT_EQ(messagesOf(log.recent(std::nullopt, LogLevel::debug, 2000)),
              (QStringList{"almost seven days old", "extra key", "from the future"}));
    log.waitForDiskIdle();
    EXPECT_EQ(contents(path()), file);
}

TEST_F(AppLogTest, ReloadKeepsTheLast2000Lines)
{
    QByteArray file;
    for (int i = 0; i < 2500; ++i)
        file += lineAt(start, numbered(i));
    put(path(), file);

    AppLog log(path());
    EXPECT_EQ(messagesOf(log.recent(std::nullopt, LogLevel::debug, 5000)), numberedRange(500, 2499));
}

TEST_F(AppLogTest, ReloadReadsTheLast2MiBAndTheNextLineCompacts)
{
    const qint64 tail = 2 * 1024 * 1024;
    QByteArray file;
    QList<qint64> offsets;
    for (int i = 0; file.size() < 3 * 1024 * 1024; ++i) {
        offsets.append(file.size());
        file += lineAt(start, numbered(i, 1900));
    }
    put(path(), file);
    // Lines that lie wholly inside the last 2 MiB; the one cut by the boundary is dropped.
    const int firstWhole = int(
        std::find_if(offsets.cbegin(), offsets.cend(), [&](qint64 o) { return o >= file.size() - tail; }) -
        offsets.cbegin());
    ASSERT_NE(offsets[firstWhole], file.size() - tail);

    AppLog log(path());
    const QStringList reloaded = messagesOf(log.recent(std::nullopt, LogLevel::debug, 2000));
    EXPECT_EQ(reloaded, numberedRange(firstWhole, int(offsets.size()) - 1, 1900));

    log.log(LogLevel::info, LogSubsystem::app, QStringLiteral("next"));
    log.waitForDiskIdle();
    EXPECT_LE(QFileInfo(path()).size(), 512 * 1024);
    const QStringList inFile = messagesOf(fileEntries(path()));
    EXPECT_EQ(inFile,
              (reloaded + QStringList{QStringLiteral("next")}).mid(reloaded.size() + 1 - inFile.size()));
    EXPECT_EQ(modeOf(path()), 0600u);
}

TEST_F(AppLogTest, BurstPastOneMiBCompactsToTheNewestLinesThatFitWithoutRepeats)
{
    const int width = 1000;
    const qint64 lineSize = lineAt(start, numbered(0, width)).size();
    const int crossing = int(1024 * 1024 / lineSize); // index of the line that passes 1 MiB
    const int kept = int(512 * 1024 / lineSize);
    const int burst = crossing + 50;

    AppLog log(path());
    for (int i = 0; i < burst; ++i)
        log.log(LogLevel::info, LogSubsystem::app, numbered(i, width));
    log.waitForDiskIdle();

    // The rewrite holds what fits in 512 KiB up to the crossing line; the lines logged after
    // it come from their own appends, once each and in order.
    EXPECT_EQ(messagesOf(fileEntries(path())), numberedRange(crossing - kept + 1, burst - 1, width));
    EXPECT_EQ(modeOf(path()), 0600u);
}

TEST_F(AppLogTest, ConcurrentWritersLeaveTheFileInSequenceOrder)
{
    // 1920 lines of about 700 bytes: the ring keeps them all, the file passes 1 MiB.
    const int writers = 8;
    const int perWriter = 240;
    const int width = 600;
    AppLog log(path());
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w) {
        threads.emplace_back([&log, w] {
            for (int i = 0; i < perWriter; ++i)
                log.log(LogLevel::info, LogSubsystem::connection,
                        QStringLiteral("w%1 ").arg(w) + numbered(i, width));
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    log.waitForDiskIdle();

    const QList<LogEntry> ring = log.recent(std::nullopt, LogLevel::debug, 2000);
    ASSERT_EQ(ring.size(), writers * perWriter);
    for (int w = 0; w < writers; ++w) {
        const QString prefix = QStringLiteral("w%1 ").arg(w);
        QStringList own;
        for (const LogEntry &entry : ring) {
            if (entry.message.startsWith(prefix))
                own.append(entry.message.mid(prefix.size()));
        }
        EXPECT_EQ(own, numberedRange(0, perWriter - 1, width)) << w;
    }

    // What the file holds after compaction is exactly the newest lines of the ring, in the
    // ring's order: no line twice, none missing, none ahead of an older one.
    const QList<LogEntry> inFile = fileEntries(path());
    ASSERT_GT(inFile.size(), 0);
    ASSERT_LT(inFile.size(), ring.size());
    EXPECT_EQ(inFile, ring.mid(ring.size() - inFile.size()));
    EXPECT_LE(QFileInfo(path()).size(), 1024 * 1024 + 1024);
    EXPECT_EQ(modeOf(path()), 0600u);
}

// Run as a process of its own by the test below: logs a burst, names its journal and leaves while
// the disk work may still be under way, through exit() ("exit") or as the application ends ("end":
// with work on a process pool and on the toolkit's shared pool that never ends, as a lookup the
// resolver never answers).
TEST(AppLogAtExit, ChildLogsThenExits)
{
    const QByteArray mode = qgetenv("VANTREL_APPLOG_EXIT_CHILD");
    if (mode.isEmpty())
        GTEST_SKIP() << "run by AppLogAtExit.EveryLineReachesTheFileBeforeTheProcessEnds";
    // Never released, and never destroyed while a pool's work waits on it: the process ends first.
    static QSemaphore never;
    if (mode == "end") {
        makeProcessPool({.name = QStringLiteral("test.hangs")})->start([] { never.acquire(); });
        QThreadPool::globalInstance()->start([] { never.acquire(); });
    }
    for (int i = 0; i < 5000; ++i)
        AppLog::info(LogSubsystem::app, QStringLiteral("exit line %1").arg(i));
    std::printf("%s\n", qPrintable(StoreLocation::file(QStringLiteral("diagnostic-log.jsonl"))));
    std::fflush(stdout);
    if (mode == "end")
        ProcessEnd::now(5);
    std::exit(0);
}

TEST(AppLogAtExit, EveryLineReachesTheFileBeforeTheProcessEnds)
{
    const struct {
        const char *mode;
        int code;
    } cases[] = {{"exit", 0}, {"end", 5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VANTREL_APPLOG_EXIT_CHILD"), QString::fromLatin1(c.mode));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=AppLogAtExit.ChildLogsThenExits")});
        ASSERT_TRUE(child.waitForFinished(120'000));
        ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << child.readAllStandardError().toStdString();
        ASSERT_EQ(child.exitCode(), c.code) << child.readAllStandardError().toStdString();

        const QList<QByteArray> printed = child.readAllStandardOutput().split('\n');
        const auto named = std::find_if(printed.cbegin(), printed.cend(), [](const QByteArray &line) {
            return line.endsWith("diagnostic-log.jsonl");
        });
        ASSERT_NE(named, printed.cend());
        const QString journal = QString::fromLocal8Bit(*named);
        QFile file(journal);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray lines = file.readAll();
        EXPECT_EQ(lines.count("exit line "), 5000);
        EXPECT_TRUE(lines.contains("exit line 4999"));
        // The child's private home ("<home>/data/<app>/…") is left behind by its exit; it goes here.
        QDir home = QFileInfo(journal).absoluteDir();
        if (home.cdUp() && home.cdUp() && home.absolutePath().startsWith(QDir::tempPath()))
            home.removeRecursively();
    }
}

TEST_F(AppLogTest, AFloodWaitsForTheDiskInABoundedQueueAndTheFileSaysHowManyLinesItLost)
{
    // A pipe in the file's place stands for a disk that takes nothing until the test reads: the
    // disk thread blocks once the pipe's buffer is full, and every further line waits or is lost.
    ASSERT_EQ(::mkfifo(qPrintable(path()), 0600), 0);
    // Appending to a pipe makes Qt say on every line that it cannot seek.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    const auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
    const int reader = ::open(qPrintable(path()), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_GE(::fcntl(reader, F_SETPIPE_SZ, 4096), 0);
    constexpr int lines = 60'000;
    const QString message =
        QStringLiteral("OSC /router/route 1 2 from 10.0.0.9 accepted and carried out").repeated(2);
    {
        AppLog log(path());
        for (int i = 0; i < lines; ++i)
            log.log(LogLevel::info, LogSubsystem::app, message);
        std::atomic<bool> done = false;
        QByteArray written;
        std::thread drain([&] {
            char buffer[65536];
            while (!done) {
                const ssize_t got = ::read(reader, buffer, sizeof buffer);
                if (got > 0)
                    written.append(buffer, got);
                else
                    std::this_thread::yield();
            }
            for (ssize_t got; (got = ::read(reader, buffer, sizeof buffer)) > 0;)
                written.append(buffer, got);
        });
        log.waitForDiskIdle();
        log.log(LogLevel::info, LogSubsystem::app, QStringLiteral("after the flood"));
        log.waitForDiskIdle();
        done = true;
        drain.join();
        ::close(reader);

        // The first megabyte written makes the log compact its file, which puts a plain file in
        // the pipe's place: what came after is read from there.
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray rest = file.readAll();
        static const QRegularExpression notice(QStringLiteral(
            "(\\d+) log lines were not written to the file: they came faster than the disk took them\\."));
        int lost = 0;
        for (auto said = notice.globalMatch(QString::fromUtf8(written + rest)); said.hasNext();)
            lost += said.next().captured(1).toInt();
        // What waited was bounded, about 8 MB of text, not the flood's 15 MB: much of it was lost.
        EXPECT_GT(lost, lines - 4'400'000 / message.size());
        EXPECT_LT(lost, lines);
        EXPECT_TRUE(rest.trimmed().endsWith("\"subsystem\":\"app\"}") && rest.contains("after the flood"));
        // The ring kept the newest lines whatever the disk did.
        EXPECT_EQ(log.recent(std::nullopt, LogLevel::debug, 1).value(0).message,
                  QStringLiteral("after the flood"));
    }
}
