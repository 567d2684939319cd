// Turning a processor's "listInputs" reply of 1000 inputs into device settings (budget 2 ms of
// the thread's CPU for the flattening); reading the reply's JSON as well is shown beside it.
#include "drivers/devices/ImageProConfig.h"
#include "support/BenchSmoke.h"
#include "support/BenchTarget.h"
#include "support/ConnectBench.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

QByteArray reply()
{
    QJsonArray inputs;
    for (int n = 999; n >= 0; --n) {
        inputs.append(QJsonObject{{"id", n},
                                  {"Name", QStringLiteral("SDIInput%1").arg(n)},
                                  {"SyncStatus", "Good"},
                                  {"VideoStatus", "Valid"},
                                  {"Format", "1920x1080p @59.94"},
                                  {"ColorSpace", "YUV"},
                                  {"Capacity", 1}});
    }
    const QJsonObject result{{"success", 0}, {"response", inputs}};
    return QJsonDocument(QJsonObject{{"jsonrpc", "2.0"}, {"id", "2"}, {"result", result}}).toJson();
}

// Parsing the reply as well has no target of its own: it is shown beside the flattening.
void measure(benchmark::State &state, std::optional<double> budgetMs, bool parse)
{
    const QByteArray body = reply();
    const QJsonValue response =
        QJsonDocument::fromJson(body).object().value("result").toObject().value("response");
    std::vector<double> cpuMsEach;
    for (auto _ : state) {
        const double start = BenchTarget::threadCpuMs();
        const QJsonValue input = parse
            ? QJsonDocument::fromJson(body).object().value("result").toObject().value("response")
            : response;
        const ImageProConfig::Map map = ImageProConfig::flattenInputs(input);
        const double cpuMs = BenchTarget::threadCpuMs() - start;
        state.SetIterationTime(cpuMs / 1e3);
        cpuMsEach.push_back(cpuMs);
        if (map.size() != 4001) {
            state.SkipWithError("the flattened inputs were not the inputs sent");
            return;
        }
    }
    state.counters["worst_cpu_ms"] = *std::max_element(cpuMsEach.begin(), cpuMsEach.end());
    if (budgetMs)
        BenchTarget::atMost(state, BenchTarget::median(cpuMsEach), *budgetMs);
    else
        state.counters["median_cpu_ms"] = BenchTarget::median(cpuMsEach);
}

void BM_ImageProFlattenInputs(benchmark::State &state)
{
    measure(state, 2, false);
}
BENCHMARK(BM_ImageProFlattenInputs)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(50));

void BM_ImageProParseAndFlattenInputs(benchmark::State &state)
{
    measure(state, std::nullopt, true);
}
BENCHMARK(BM_ImageProParseAndFlattenInputs)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(50));

} // namespace
