// Turning a processor's "listInputs" reply of 1000 inputs into device settings (budget 2 ms of
// the thread's CPU for the flattening); reading the reply's JSON as well is shown beside it. The
// flattening is judged against a floor measured in turn with it: the same inputs' fields written
// plainly into a map under their keys.
#include "drivers/devices/ImageProConfig.h"
#include "support/BenchFloor.h"
#include "support/BenchSmoke.h"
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

// The plainest flattening: every field of every input written as text under its own key.
qsizetype plainFlatten(const QJsonValue &inputs)
{
    QMap<QString, QString> map;
    for (const QJsonValue &input : inputs.toArray()) {
        const QJsonObject object = input.toObject();
        const QString prefix = QStringLiteral("imagePro.input.%1.").arg(object.value("id").toInt());
        for (auto it = object.begin(); it != object.end(); ++it)
            map.insert(prefix + it.key(), it.value().toVariant().toString());
    }
    return map.size();
}

// Parsing the reply as well has no target of its own: it is shown beside the flattening.
// What the plain flattening takes here.
constexpr double floorHereMs = 4.28;

void measure(benchmark::State &state, std::optional<double> budgetMs, bool parse)
{
    const QByteArray body = reply();
    const QJsonValue response =
        QJsonDocument::fromJson(body).object().value("result").toObject().value("response");
    std::vector<double> cpuMsEach;
    BenchFloor::Turns turns;
    for (auto _ : state) {
        qsizetype flattened = 0;
        const double cpuMs = turns.time(
            [&] {
                const QJsonValue input = parse
                    ? QJsonDocument::fromJson(body).object().value("result").toObject().value("response")
                    : response;
                flattened = ImageProConfig::flattenInputs(input).size();
            },
            [&] { benchmark::DoNotOptimize(plainFlatten(response)); });
        state.SetIterationTime(cpuMs / 1e3);
        cpuMsEach.push_back(cpuMs);
        if (flattened != 4001) {
            state.SkipWithError("the flattened inputs were not the inputs sent");
            return;
        }
    }
    state.counters["worst_cpu_ms"] = *std::max_element(cpuMsEach.begin(), cpuMsEach.end());
    if (budgetMs)
        BenchFloor::atMost(state, turns, *budgetMs, floorHereMs);
    else
        state.counters["median_cpu_ms"] = BenchTarget::median(cpuMsEach);
}

void BM_ImageProFlattenInputs(benchmark::State &state)
{
    // 2 ms where the plain flattening takes 4.28 ms here.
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
