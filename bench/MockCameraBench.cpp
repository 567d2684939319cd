// 64 simulated heads moving at once: one ticker step for all of them, each publishing its state
// (the selected one to a relay as the rig driver does), against 0.5 ms of CPU.
#include "drivers/camera/CameraKeys.h"
#include "drivers/camera/MockCameraController.h"
#include "support/BenchTarget.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

void BM_SixtyFourHeadsStep(benchmark::State &state)
{
    std::vector<std::unique_ptr<MockCameraController>> heads;
    for (int i = 0; i < 64; ++i) {
        auto head = std::make_unique<MockCameraController>();
        head->move(PTZDirection::upRight, 1 + i % 24, 1 + i % 20);
        head->zoom(ZoomDirection::tele, i % 8);
        heads.push_back(std::move(head));
    }
    QMap<QString, QString> relayed;
    QObject::connect(heads.front().get(), &CameraController::updated,
                     [&relayed](const CameraState &s) { relayed = CameraKeys::flatten(s); });
    const double start = BenchTarget::threadCpuMs();
    for (auto _ : state) {
        for (const auto &head : heads)
            head->step();
    }
    benchmark::DoNotOptimize(relayed);
    BenchTarget::atMost(state, BenchTarget::meanCpuMs(state, start) * 1e3, 500);
}
BENCHMARK(BM_SixtyFourHeadsStep)->Unit(benchmark::kMicrosecond);

} // namespace
