// The main of every benchmark program: the code under measure expects a Qt application (a GUI
// one, on the offscreen platform, for the benchmarks of windows).
#include <benchmark/benchmark.h>

#ifdef VANTREL_BENCH_GUI
#include <QApplication>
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
#endif
    BenchApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
