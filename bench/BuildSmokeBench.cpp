#include <benchmark/benchmark.h>
#include <QString>

static void stringAppend(benchmark::State &state)
{
    for (auto _ : state) {
        QString s = QStringLiteral("a");
        s += QStringLiteral("b");
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(stringAppend);
BENCHMARK_MAIN();
