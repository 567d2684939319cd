// Process-wide pools: work still running when the program ends is ended where it can be and waited
// for, within its bound.
#include "core/ProcessPool.h"

#include "core/Clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

constexpr const char *childMode = "VANTREL_PROCESS_POOL_EXIT_CHILD";

struct ExitRun {
    int exitCode = -1;
    QByteArray printed;
    qint64 endedAtMs = 0; // on the monotonic clock every process shares
};

constexpr QByteArrayView exitBegins = "exit begins at ";

// The system's monotonic clock, which every process reads alike.
qint64 monotonicNowMs()
{
    QElapsedTimer now;
    now.start();
    return now.msecsSinceReference();
}

// From the moment the child called exit() to the moment it had ended: what the child printed as it
// began to leave, against when the run saw it gone. Its start, however slow on a busy computer,
// is no part of it.
std::optional<qint64> exitTookMs(const ExitRun &run)
{
    const qsizetype at = run.printed.indexOf(exitBegins);
    if (at < 0)
        return std::nullopt;
    const QByteArray rest = run.printed.mid(at + exitBegins.size());
    bool read = false;
    const qint64 beganMs = rest.left(rest.indexOf('\n')).toLongLong(&read);
    return read ? std::optional(run.endedAtMs - beganMs) : std::nullopt;
}

ExitRun runChild(const QString &mode)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childMode), mode);
    // The child leaves through exit() with work still holding what it took, as the program may:
    // under the sanitizers that is no leak to report, and the report's scan would be timed as the
    // exit's.
    const QString sanitizer = environment.value(QStringLiteral("ASAN_OPTIONS"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       sanitizer.isEmpty() ? QStringLiteral("detect_leaks=0")
                                           : sanitizer + u":detect_leaks=0");
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ProcessPoolAtExit.ChildStartsWorkThenExits")});
    EXPECT_TRUE(child.waitForFinished(60'000));
    const qint64 endedAtMs = monotonicNowMs();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << child.readAllStandardError().toStdString();
    return {child.exitCode(), child.readAllStandardOutput(), endedAtMs};
}

} // namespace

// Run as a child by the tests below: starts work on a pool and leaves through exit() while the work
// is under way, as the program does.
TEST(ProcessPoolAtExit, ChildStartsWorkThenExits)
{
    const QByteArray mode = qgetenv(childMode);
    if (mode.isEmpty())
        GTEST_SKIP() << "run by the other ProcessPoolAtExit tests";
    const bool hangs = mode != "finish";
    // "hang": one pool with a short bound; "ended": its work is ended at exit; "hang everywhere":
    // three pools, each allowing itself far more than the program may take.
    const int pools = mode == "hang everywhere" ? 3 : 1;
    auto *started = new QSemaphore;
    auto *never = new QSemaphore;
    for (int i = 0; i < pools; ++i) {
        ProcessPoolSetup setup{.name = QStringLiteral("test"), .exitWaitMs = mode == "hang" ? 200 : 30'000};
        if (mode == "ended")
            setup.endWork = [never] { never->release(); };
        makeProcessPool(setup)->start([started, never, hangs] {
            started->release();
            if (hangs)
                never->acquire();
            QThread::msleep(300); // a blocking enquiry, still under way when exit() begins
            std::printf("work finished\n");
            std::fflush(stdout);
        });
    }
    started->acquire(pools);
    std::printf("%s%lld\n", exitBegins.data(), static_cast<long long>(monotonicNowMs()));
    std::fflush(stdout);
    std::exit(0);
}

TEST(ProcessPoolAtExit, WorkStillRunningAtExitFinishesBeforeTheProcessEnds)
{
    const ExitRun run = runChild(QStringLiteral("finish"));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.printed.contains("work finished")) << run.printed.toStdString();
}

TEST(ProcessPoolAtExit, WorkThatHangsHoldsTheExitNoLongerThanItsBound)
{
    const ExitRun run = runChild(QStringLiteral("hang"));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(run.printed.contains("work finished"));
}

// However long each pool would wait, the program ends within two seconds of its exit; work a pool
// can end is ended first and so still finishes.
TEST(ProcessPoolAtExit, TheExitWaitsForAllPoolsWithinTwoSeconds)
{
    struct Case {
        const char *mode;
        bool finishes;
    } cases[] = {{"hang everywhere", false}, {"ended", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        const ExitRun run = runChild(QString::fromLatin1(c.mode));
        const std::optional<qint64> took = exitTookMs(run);
        ASSERT_TRUE(took) << run.printed.toStdString();
        EXPECT_LT(*took, 2000);
        EXPECT_GE(*took, 0);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.printed.contains("work finished"), c.finishes) << run.printed.toStdString();
    }
}

// Run as a child by the test below: its work reads the clock for ever, long after its test is over.
TEST(ProcessPoolAtExit, ChildLeavesWorkReadingTheClock)
{
    if (qgetenv(childMode) != "clock")
        GTEST_SKIP() << "run by ProcessPoolAtExit.AProgramEndsUnderWorkThatOutlivedItsTests";
    auto *started = new QSemaphore;
    makeProcessPool({.name = QStringLiteral("test.clock")})->start([started] {
        started->release();
        for (;;)
            (void)Clock::now();
    });
    started->acquire();
}

// A test program ends as the application does: work that outlives every bound of the pools' exit
// wait never reads the statics the end of the program would otherwise destroy under it (which the
// address sanitizer catches at once).
TEST(ProcessPoolAtExit, AProgramEndsUnderWorkThatOutlivedItsTests)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childMode), QStringLiteral("clock"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ProcessPoolAtExit.ChildLeavesWorkReadingTheClock")});
    ASSERT_TRUE(child.waitForFinished(60'000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
}

// Every program built from this tree ends through that same end: a new one that returns from its
// main instead is found here.
TEST(ProcessPoolAtExit, EveryProgramEndsAsTheApplicationDoes)
{
    const QDir root(QStringLiteral(VANTREL_SOURCE_DIR));
    static const QRegularExpression main(QStringLiteral(R"(\bint\s+main\s*\()"));
    QStringList mains;
    QStringList returning;
    for (const char *folder : {"src", "tests", "bench"}) {
        QDirIterator files(root.filePath(QString::fromLatin1(folder)), {QStringLiteral("*.cpp")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString code = QString::fromUtf8(file.readAll());
            if (!main.match(code).hasMatch())
                continue;
            mains << root.relativeFilePath(file.fileName());
            if (!code.contains(u"ProcessEnd::now("))
                returning << mains.last();
        }
    }
    EXPECT_GE(mains.size(), 4) << "the source folders were not found";
    EXPECT_TRUE(returning.isEmpty()) << returning.join(u' ').toStdString();
}
