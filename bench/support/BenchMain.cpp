// The main of every benchmark program: the code under measure expects a Qt application (a GUI
// one, on the offscreen platform, for the benchmarks of windows).
#include "core/ProcessEnd.h"

#include <benchmark/benchmark.h>

#ifdef VANTREL_BENCH_GUI
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
using BenchApplication = QApplication;
#else
#include <QCoreApplication>
using BenchApplication = QCoreApplication;
#endif

int main(int argc, char **argv)
{
#ifdef VANTREL_BENCH_GUI
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Windows read and write preferences and stores: a private home keeps the user's own apart.
    QTemporaryDir home;
    // Temporary folders are made inside it too, so that they go with it whatever holds them.
    if (!home.isValid() || !QDir().mkpath(home.filePath(QStringLiteral("tmp")))) {
        std::fprintf(stderr, "The benchmark's private home could not be made in %s.\n",
                     qPrintable(QDir::tempPath()));
        return 2;
    }
    const QByteArray root = home.path().toUtf8();
    ::setenv("HOME", root.constData(), 1);
    ::setenv("XDG_DATA_HOME", QByteArray(root + "/data").constData(), 1);
    ::setenv("XDG_CONFIG_HOME", QByteArray(root + "/config").constData(), 1);
    ::setenv("XDG_CACHE_HOME", QByteArray(root + "/cache").constData(), 1);
    ::setenv("TMPDIR", QByteArray(root + "/tmp").constData(), 1);
#endif
    BenchApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The program ends as the application does, so that work a benchmark left running never reads
    // the statics a return from here would destroy under it.
#ifdef VANTREL_BENCH_GUI
    ProcessEnd::finishWrites();
    home.remove();
#endif
    ProcessEnd::now(0);
}
