// Reading the status dump of a 4096 × 4096 Videohub, from its first byte to the `connected`
// event: the device block, 4096 input and 4096 output labels, the routing of every output and
// the lock of every output, then END PRELUDE. The dump arrives in the 64 KiB pieces a socket
// hands over. The budget is 20 ms of the reading thread's CPU, judged against a floor measured in
// turn with it: a bare parse of the same dump in the same pieces.
#include "core/RouterDriverEvent.h"
#include "drivers/router/videohub/VideohubParser.h"
#include "support/BenchFloor.h"
#include "support/BenchSmoke.h"
#include "support/ConnectBench.h"
#include "support/Floors.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int portCount = 4096;
constexpr double cpuBudgetMs = 20;
constexpr qsizetype pieceSize = 64 * 1024;

QByteArray dump()
{
    QByteArray bytes = "PROTOCOL PREAMBLE:\nVersion: 2.8\n\nVIDEOHUB DEVICE:\nDevice present: true\n"
                       "Model name: Blackmagic Universal Videohub 4096\nFriendly name: Big Hub\n"
                       "Unique ID: 7C2E0D0A1B2C\nVideo inputs: 4096\nVideo processing units: 0\n"
                       "Video outputs: 4096\nVideo monitoring outputs: 0\nSerial ports: 0\n\n";
    const auto block = [&bytes](const char *header, const auto &line) {
        bytes += header;
        for (int port = 0; port < portCount; ++port)
            bytes += QByteArray::number(port) + ' ' + line(port) + '\n';
        bytes += '\n';
    };
    block("INPUT LABELS:\n", [](int port) -> QByteArray { return "Camera " + QByteArray::number(port + 1); });
    block("OUTPUT LABELS:\n",
          [](int port) -> QByteArray { return "Monitor " + QByteArray::number(port + 1); });
    block("VIDEO OUTPUT ROUTING:\n", [](int port) { return QByteArray::number((port * 7) % portCount); });
    block("VIDEO OUTPUT LOCKS:\n", [](int port) { return QByteArray(port % 10 == 0 ? "O" : "U"); });
    return bytes + "END PRELUDE:\n\n";
}

void BM_VideohubDumpToConnected(benchmark::State &state)
{
    const QByteArray bytes = dump();
    const auto bareParse = [&bytes] {
        for (qsizetype at = 0; at < bytes.size(); at += pieceSize)
            Floors::readLines(QByteArrayView(bytes).sliced(at, std::min(pieceSize, bytes.size() - at)));
    };
    BenchFloor::Turns turns;
    std::vector<double> cpuMsEach;
    for (auto _ : state) {
        std::optional<RouterState> connected;
        double connectedAt = 0;
        const double start = BenchTarget::threadCpuMs();
        {
            // The clock stops at the event; taking the parser down afterwards is not reading.
            VideohubParser parser(QStringLiteral("Big Hub"), [&](const RouterDriverEvent &event) {
                if (const auto *done = std::get_if<DriverEvent::Connected>(&event)) {
                    connectedAt = BenchTarget::threadCpuMs();
                    connected = done->state;
                }
            });
            for (qsizetype at = 0; at < bytes.size() && !connected; at += pieceSize)
                parser.ingest(QByteArrayView(bytes).sliced(at, std::min(pieceSize, bytes.size() - at)));
        }
        const double cpuMs = connectedAt - start;
        state.SetIterationTime(cpuMs / 1e3);
        cpuMsEach.push_back(cpuMs);
        turns.addAfter(cpuMs, bareParse);
        if (!connected || connected->destinations.size() != portCount ||
            connected->routing.routes().size() != portCount ||
            connected->lockedDestinations.indexes().size() != 410) {
            state.SkipWithError("the dump's whole state did not arrive");
            return;
        }
    }
    // The first reading also pays for the heap the process has not grown yet; the budget holds
    // for the typical one, and the worst is shown beside it.
    state.counters["dump_kib"] = double(bytes.size()) / 1024;
    state.counters["worst_cpu_ms"] = *std::max_element(cpuMsEach.begin(), cpuMsEach.end());
    // 20 ms where the bare parse takes 4.32 ms here.
    BenchFloor::atMost(state, turns, cpuBudgetMs, 4.32);
}
BENCHMARK(BM_VideohubDumpToConnected)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(20));

} // namespace
