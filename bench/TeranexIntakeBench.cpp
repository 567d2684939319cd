// Reading what a converter sends, in the 64 KiB pieces a socket hands over: 1,000,000 bytes of
// settings blocks cut, decoded and merged into the converter's settings (budget 25 ms of the
// reading thread's CPU), and 1,000,000 bytes without a blank line dropped (budget 3 ms). Each is
// judged against a floor measured in turn with it: a bare parse of the same bytes in the same
// pieces.
#include "drivers/devices/TeranexBlockReader.h"
#include "drivers/devices/TeranexConfig.h"
#include "support/BenchFloor.h"
#include "support/BenchSmoke.h"
#include "support/ConnectBench.h"
#include "support/Floors.h"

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

// `budgetMs` where the bare parse takes `floorHereMs` here.
void measure(benchmark::State &state, const QByteArray &bytes, double budgetMs, double floorHereMs,
             bool expectBlocks)
{
    std::vector<double> cpuMsEach;
    BenchFloor::Turns turns;
    for (auto _ : state) {
        TeranexConfig config;
        int count = 0;
        const double cpuMs = turns.time([&] { count = intake(bytes, &config); },
                                        [&] {
                                            for (qsizetype at = 0; at < bytes.size(); at += pieceSize)
                                                Floors::readLines(QByteArrayView(bytes).sliced(
                                                    at, std::min(pieceSize, bytes.size() - at)));
                                        });
        state.SetIterationTime(cpuMs / 1e3);
        cpuMsEach.push_back(cpuMs);
        if ((count > 0) != expectBlocks) {
            state.SkipWithError("the blocks read were not the blocks sent");
            return;
        }
    }
    state.counters["worst_cpu_ms"] = *std::max_element(cpuMsEach.begin(), cpuMsEach.end());
    BenchFloor::atMost(state, turns, budgetMs, floorHereMs);
}

void BM_TeranexIntakeBlocks(benchmark::State &state)
{
    // 25 ms where the bare parse takes 10.6 ms here.
    measure(state, blocks(), 25, 10.6, true);
}
BENCHMARK(BM_TeranexIntakeBlocks)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(20));

void BM_TeranexIntakeRunawayText(benchmark::State &state)
{
    // 3 ms where the bare parse takes 0.285 ms here.
    measure(state, QByteArray(total, 'x'), 3, 0.285, false);
}
BENCHMARK(BM_TeranexIntakeRunawayText)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(20));

} // namespace
