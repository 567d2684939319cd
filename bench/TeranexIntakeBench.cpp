// Reading what a converter sends, in the 64 KiB pieces a socket hands over: 1,000,000 bytes of
// settings blocks cut, decoded and merged into the converter's settings (budget 25 ms of the
// reading thread's CPU), and 1,000,000 bytes without a blank line dropped (budget 3 ms).
#include "drivers/devices/TeranexBlockReader.h"
#include "drivers/devices/TeranexConfig.h"
#include "support/BenchSmoke.h"
#include "support/BenchTarget.h"
#include "support/ConnectBench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr qsizetype total = 1'000'000;
constexpr qsizetype pieceSize = 64 * 1024;

QByteArray blocks()
{
    QByteArray bytes;
    for (int n = 0; bytes.size() < total; ++n) {
        bytes += "VIDEO PROC AMP:\nGain: " + QByteArray::number(n % 60) +
            "\nBlack: -3\nSaturation: 12\nHue: 4\n"
            "RY: 0\nBY: 0\nSharp: 1\n\nAUDIO:\nAudioOut" +
            QByteArray::number(n % 16) + ": AudioIn2\n\n";
    }
    return bytes.left(total);
}

int intake(const QByteArray &bytes, TeranexConfig *config)
{
    TeranexBlockReader reader;
    int count = 0;
    for (qsizetype at = 0; at < bytes.size(); at += pieceSize) {
        for (const QString &block : reader.take(bytes.mid(at, pieceSize))) {
            if (const auto settings = TeranexBlockReader::settingsOf(block)) {
                config->merge(settings->header, settings->pairs);
                ++count;
            }
        }
    }
    return count;
}

void measure(benchmark::State &state, const QByteArray &bytes, double budgetMs, bool expectBlocks)
{
    std::vector<double> cpuMsEach;
    for (auto _ : state) {
        TeranexConfig config;
        const double start = BenchTarget::threadCpuMs();
        const int count = intake(bytes, &config);
        const double cpuMs = BenchTarget::threadCpuMs() - start;
        state.SetIterationTime(cpuMs / 1e3);
        cpuMsEach.push_back(cpuMs);
        if ((count > 0) != expectBlocks) {
            state.SkipWithError("the blocks read were not the blocks sent");
            return;
        }
    }
    state.counters["worst_cpu_ms"] = *std::max_element(cpuMsEach.begin(), cpuMsEach.end());
    BenchTarget::atMost(state, BenchTarget::median(cpuMsEach), budgetMs);
}

void BM_TeranexIntakeBlocks(benchmark::State &state)
{
    measure(state, blocks(), 25, true);
}
BENCHMARK(BM_TeranexIntakeBlocks)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(20));

void BM_TeranexIntakeRunawayText(benchmark::State &state)
{
    measure(state, QByteArray(total, 'x'), 3, false);
}
BENCHMARK(BM_TeranexIntakeRunawayText)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(20));

} // namespace
