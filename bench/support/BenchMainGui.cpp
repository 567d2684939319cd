// The main of the benchmarks of windows: BenchMain.cpp with a QApplication. The switch is defined
// here and not on the command line, where it would differ from the benchmarks that reuse this
// library's precompiled headers and so make the compiler ignore them.
#define VANTREL_BENCH_GUI
#include "BenchMain.cpp"
