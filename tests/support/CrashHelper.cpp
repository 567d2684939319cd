// A small program that installs the crash hooks over the store folder its environment names
// (XDG_DATA_HOME) and then fails as told, so the tests can crash a real process and read what
// it left behind:
//   segv | abort | throw   fail at once
//   stall                  block the main thread 3 s, wait for the hang record, quit
//   wait                   log a line, print "ready", run until killed or asked to quit
//   recover                start again, wait for the folder scan, quit cleanly
#include "core/AppLog.h"
#include "core/ProcessEnd.h"
#include "diagnostics/CrashReporter.h"
#include "diagnostics/CrashStore.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <time.h>

// Not static: the loader must be able to name them in the crash report.
int *volatile nowhere = nullptr;

// Kept from the undefined-behaviour sanitizer, which would stop the store before the signal the
// test is about.
[[gnu::noinline, gnu::no_sanitize("undefined")]] void writeThroughNullPointer()
{
    *nowhere = 42;
}

[[gnu::noinline]] void abortNow()
{
    std::abort();
}

[[gnu::noinline]] void throwUncaught()
{
    throw std::runtime_error("the helper gave up on purpose");
}

[[gnu::noinline]] void stallMainThread()
{
    timespec left{3, 0};
    // The watchdog's stack signal interrupts the sleep; sleep out the rest.
    while (::nanosleep(&left, &left) != 0) { }
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    CrashReporter &reporter = CrashReporter::shared();
    reporter.start();
    AppLog::shared().info(LogSubsystem::app, QStringLiteral("helper: ") + QString::fromLatin1(mode));
    AppLog::shared().waitForDiskIdle();
    if (mode == "segv")
        writeThroughNullPointer();
    if (mode == "abort")
        abortNow();
    if (mode == "throw")
        throwUncaught();
    if (mode == "stall") {
        QObject::connect(&reporter, &CrashReporter::changed, &app, [] {
            const QList<CrashRecord> records = CrashStore::shared().all();
            if (std::ranges::any_of(records,
                                    [](const CrashRecord &r) { return r.kind == CrashRecord::Kind::hang; }))
                QCoreApplication::quit();
        });
        QTimer::singleShot(1500, &app, stallMainThread);
        QTimer::singleShot(15'000, &app, [] { QCoreApplication::exit(3); });
    }
    if (mode == "wait") {
        std::puts("ready");
        std::fflush(stdout);
    }
    if (mode == "recover") {
        QObject::connect(&reporter, &CrashReporter::scanFinished, &app, &QCoreApplication::quit);
        QTimer::singleShot(15'000, &app, [] { QCoreApplication::exit(3); });
    }
    // It ends as the application does.
    ProcessEnd::now(QCoreApplication::exec());
}
