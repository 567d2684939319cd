// The main of every benchmark program: the code under measure expects a Qt application (a GUI
// one, on the offscreen platform, for the benchmarks of windows).
#include "core/ProcessEnd.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

#ifdef VANTREL_BENCH_GUI
#include "support/PrivateHome.h"

#include <QApplication>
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
    PrivateHome home("The benchmark's");
    if (!home.isMade())
        return 2;
#endif
    BenchApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The program ends as the application does, so that work a benchmark left running never reads
    // the statics a return from here would destroy under it.
#ifdef VANTREL_BENCH_GUI
    home.leave();
#endif
    ProcessEnd::now(0);
}
