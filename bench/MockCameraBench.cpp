// 64 simulated heads moving at once: one ticker step for all of them, each publishing its state
// (the selected one to a relay as the rig driver does), against 0.5 ms of CPU; judged against a
// floor measured in turn with it: 64 plain positions moved one step and each handed to a listener,
// the first one's also written out as the relay's twenty-odd keys.
#include "drivers/camera/CameraKeys.h"
#include "drivers/camera/MockCameraController.h"
#include "support/BenchFloor.h"
#include "support/BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <functional>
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
    struct Plain {
        double pan = 0, tilt = 0, zoom = 0;
    };
    std::vector<Plain> plain(64);
    QMap<QString, QString> plainRelayed;
    const std::function<void(const Plain &)> heard = [&](const Plain &head) {
        if (&head == &plain.front()) {
            for (int key = 0; key < 24; ++key)
                plainRelayed.insert(QStringLiteral("camera.key%1").arg(key), QString::number(head.pan + key));
        }
    };
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const double spent = turns.timeBatch(
            10,
            [&] {
                for (const auto &head : heads)
                    head->step();
            },
            [&] {
                for (Plain &head : plain) {
                    head.pan += 0.5;
                    head.tilt += 0.25;
                    head.zoom += 0.1;
                    heard(head);
                }
            });
        state.SetIterationTime(spent / 1e3);
    }
    benchmark::DoNotOptimize(relayed);
    benchmark::DoNotOptimize(plainRelayed);
    // 0.5 ms where the plain step takes 16 µs here.
    BenchFloor::atMost(state, turns, 0.5, 0.016);
}
BENCHMARK(BM_SixtyFourHeadsStep)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(BenchSmoke::times(300));

} // namespace
