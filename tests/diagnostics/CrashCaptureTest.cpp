// Crashes a real process (the crash helper) over a private store folder, then starts it again
// and reads back the records it made of what the crash left behind.
#include "diagnostics/CrashRecord.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

class CrashCaptureTest : public ::testing::Test {
protected:
    QString store() const { return home.path() + QStringLiteral("/data/Vantrel"); }

    // Runs the helper to its end; gives the signal that ended it, 0 for a normal exit.
    int run(const QString &mode, const std::function<void(QProcess &)> &meanwhile = {})
    {
        QProcess helper;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
        helper.setProcessEnvironment(environment);
        helper.setWorkingDirectory(home.path());
        // No core files from the crashes we cause on purpose.
        helper.setChildProcessModifier([] {
            const rlimit none{0, 0};
            ::setrlimit(RLIMIT_CORE, &none);
        });
        helper.start(QStringLiteral(VANTREL_CRASH_HELPER), {mode});
        EXPECT_TRUE(helper.waitForStarted());
        if (meanwhile)
            meanwhile(helper);
        EXPECT_TRUE(helper.waitForFinished(30'000)) << mode.toStdString();
        if (helper.exitStatus() == QProcess::NormalExit) {
            EXPECT_EQ(helper.exitCode(), 0)
                << mode.toStdString() << helper.readAllStandardError().toStdString();
            return 0;
        }
        return helper.exitCode();
    }

    QList<CrashRecord> records() const
    {
        QList<CrashRecord> list;
        const QJsonDocument document =
            QJsonDocument::fromJson(TestSupport::contents(store() + QStringLiteral("/crash-reports.json")));
        for (const QJsonValue &value : document.array()) {
            auto record = CrashRecord::fromJson(value.toObject());
            EXPECT_TRUE(record.has_value());
            if (record)
                list.append(*record);
        }
        return list;
    }

    void expectPrivate(const QString &path) const
    {
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
        EXPECT_EQ(TestSupport::modeOf(path), mode_t(0600)) << path.toStdString();
    }

    QTemporaryDir home;
};

} // namespace

TEST_F(CrashCaptureTest, FatalSignalsBecomeCrashReportsTitledWithTheFailingFunction)
{
    const struct {
        const char *mode;
        int signal;
        const char *function;
    } cases[] = {{"segv", SIGSEGV, "writeThroughNullPointer()"}, {"abort", SIGABRT, "abortNow()"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        QDir(home.path()).removeRecursively();
        QDir().mkpath(home.path());
        EXPECT_EQ(run(QString::fromLatin1(c.mode)), c.signal);
        const QString pending = store() + QStringLiteral("/pending-signal");
        expectPrivate(pending);
        const QByteArray written = TestSupport::contents(pending);
        EXPECT_TRUE(written.contains(QByteArray("\nsignal " + QByteArray::number(c.signal) + "\n")));
        EXPECT_TRUE(written.endsWith("end\n"));

        EXPECT_EQ(run(QStringLiteral("recover")), 0);
        EXPECT_FALSE(QFile::exists(pending));
        const QList<CrashRecord> stored = records();
        ASSERT_EQ(stored.size(), 1); // the folder scan's second reading is a duplicate
        const CrashRecord &crash = stored.first();
        EXPECT_EQ(crash.source, CrashRecord::Source::ips);
        EXPECT_EQ(crash.kind, CrashRecord::Kind::crash);
        EXPECT_EQ(crash.appImage, QStringLiteral("vantrel_crash_helper"));
        EXPECT_EQ(crash.title(), crash.signal + QStringLiteral(" in ") + QString::fromLatin1(c.function));
        const QStringList reports = QDir(store() + QStringLiteral("/Crash Reports")).entryList(QDir::Files);
        ASSERT_EQ(reports.size(), 1);
        EXPECT_TRUE(reports.first().startsWith(QStringLiteral("vantrel_crash_helper-")));
        expectPrivate(store() + QStringLiteral("/Crash Reports/") + reports.first());
        expectPrivate(store() + QStringLiteral("/crash-reports.json"));
        expectPrivate(store() + QStringLiteral("/session.json"));
    }
}

TEST_F(CrashCaptureTest, AnUncaughtExceptionMergesWithItsSignal)
{
    EXPECT_EQ(run(QStringLiteral("throw")), SIGABRT);
    expectPrivate(store() + QStringLiteral("/pending-exception.json"));
    expectPrivate(store() + QStringLiteral("/pending-signal"));
    EXPECT_EQ(run(QStringLiteral("recover")), 0);
    const QList<CrashRecord> stored = records();
    ASSERT_EQ(stored.size(), 1);
    // The crash report takes the exception record's place and keeps its message.
    EXPECT_EQ(stored.first().source, CrashRecord::Source::ips);
    EXPECT_EQ(stored.first().reason, QStringLiteral("the helper gave up on purpose"));
    EXPECT_EQ(stored.first().title(), QStringLiteral("SIGABRT in throwUncaught()"));
    EXPECT_FALSE(QFile::exists(store() + QStringLiteral("/pending-exception.json")));
}

TEST_F(CrashCaptureTest, AKillIsAnAbnormalExitWithTheLinesBeforeIt)
{
    const int ended = run(QStringLiteral("wait"), [](QProcess &helper) {
        ASSERT_TRUE(helper.waitForReadyRead(15'000));
        EXPECT_EQ(helper.readLine().trimmed(), QByteArray("ready"));
        ::kill(pid_t(helper.processId()), SIGKILL);
    });
    EXPECT_EQ(ended, SIGKILL);
    EXPECT_EQ(run(QStringLiteral("recover")), 0);
    const QList<CrashRecord> stored = records();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().source, CrashRecord::Source::session);
    EXPECT_EQ(stored.first().kind, CrashRecord::Kind::abnormalExit);
    EXPECT_TRUE(stored.first().incidentKey.startsWith(QStringLiteral("session:")));
    EXPECT_TRUE(std::ranges::any_of(stored.first().breadcrumbs,
                                    [](const LogEntry &e) { return e.message == u"helper: wait"; }));
}

TEST_F(CrashCaptureTest, TerminationByTheSystemIsACleanQuit)
{
    const int ended = run(QStringLiteral("wait"), [](QProcess &helper) {
        ASSERT_TRUE(helper.waitForReadyRead(15'000));
        ::kill(pid_t(helper.processId()), SIGTERM);
    });
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(run(QStringLiteral("recover")), 0);
    EXPECT_TRUE(records().isEmpty());
}

TEST_F(CrashCaptureTest, AStalledMainThreadIsAHangWithItsLength)
{
    EXPECT_EQ(run(QStringLiteral("stall")), 0);
    const QList<CrashRecord> stored = records();
    ASSERT_EQ(stored.size(), 1);
    const CrashRecord &hang = stored.first();
    EXPECT_EQ(hang.kind, CrashRecord::Kind::hang);
    EXPECT_EQ(hang.source, CrashRecord::Source::metrickit);
    EXPECT_GE(hang.durationMs, 2000);
    EXPECT_LE(hang.durationMs, 6000);
    EXPECT_EQ(hang.title(), QStringLiteral("hang in stallMainThread()"));
}

// A crash between the settings' lock file being made and its owner written into it leaves it
// empty; the next start neither waits out its 30 s stale age nor takes that wait for a hang.
TEST_F(CrashCaptureTest, AnEmptySettingsLockLeftByACrashHoldsNothingUp)
{
    QDir().mkpath(home.path() + QStringLiteral("/config/Vantrel"));
    TestSupport::put(home.path() + QStringLiteral("/config/Vantrel/Vantrel.json.lock"), QByteArray());
    QElapsedTimer took;
    took.start();
    EXPECT_EQ(run(QStringLiteral("recover")), 0);
    EXPECT_LT(took.elapsed(), 15'000);
    for (const CrashRecord &record : records())
        EXPECT_NE(record.kind, CrashRecord::Kind::hang) << record.title().toStdString();
}

TEST_F(CrashCaptureTest, ASecondCopyLeavesThePreviousRunAlone)
{
    QDir().mkpath(store());
    const QString exception = store() + QStringLiteral("/pending-exception.json");
    TestSupport::put(exception, R"({"name":"std::logic_error","at":"2025-01-06T09:00:00Z"})");
    QLockFile first(store() + QStringLiteral("/instance.lock"));
    ASSERT_TRUE(first.tryLock(0));
    EXPECT_EQ(run(QStringLiteral("recover")), 0);
    EXPECT_TRUE(QFile::exists(exception));
    EXPECT_FALSE(QFile::exists(store() + QStringLiteral("/session.json")));
    EXPECT_TRUE(records().isEmpty());
}
