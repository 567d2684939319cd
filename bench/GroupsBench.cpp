// Pad assignment and the group fan-out's watch.
//
// Moving one seat and relinking over 50 rigs of 4 heads and 500 links. Target: at most 2 ms.
// One fan-out check over 200 watched members that are all still pending. Target: at most 100 µs.
#include "control/RouterController.h"
#include "groups/fanout/GroupFanOut.h"
#include "links/PadAssignment.h"
#include "support/BenchTarget.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

void BM_PadMoveAndRelink(benchmark::State &state)
{
    QList<RouterConnection> rigs;
    for (int r = 0; r < 50; ++r) {
        RouterConnection rig;
        rig.vendor = RouterVendor::panasonicCamera;
        rig.name = QStringLiteral("Rig %1").arg(r + 1);
        rig.hostCameraNumber = r * 4 + 1;
        for (int h = 1; h < 4; ++h) {
            CameraEndpoint head;
            head.number = r * 4 + 1 + h;
            rig.cameras.append(head);
        }
        rigs.append(rig);
    }
    const QUuid panel = QUuid::createUuid();
    QList<DeviceLink> links;
    for (int i = 0; i < 500; ++i) {
        DeviceLink link;
        link.trigger = DeviceLink::ControllerSelection{panel};
        if (i % 2)
            link.action = DeviceLink::CameraTallyProgram{rigs[i % 50].id};
        else
            link.action = DeviceLink::Route{QUuid::createUuid(), 1, 0};
        for (qint64 n = 1; n <= 200; n += 7)
            link.mapping.insert(n, n);
        links.append(link);
    }
    const PadAssignment::Seat seat = PadAssignment::seats(rigs)[10];
    const double start = BenchTarget::threadCpuMs();
    for (auto _ : state) {
        const PadAssignment::Move move = PadAssignment::moving(seat, 150, rigs);
        benchmark::DoNotOptimize(PadAssignment::relinked(links, move, panel));
    }
    BenchTarget::atMost(state, BenchTarget::meanCpuMs(state, start), 2);
}
BENCHMARK(BM_PadMoveAndRelink)->Unit(benchmark::kMicrosecond);

void BM_FanOutCheck200(benchmark::State &state)
{
    std::vector<std::unique_ptr<RouterController>> controllers;
    QList<GroupFanOut::Watch> watched;
    for (int i = 0; i < 200; ++i) {
        RouterConnection record;
        record.vendor = RouterVendor::blackmagicHyperDeck;
        controllers.push_back(std::make_unique<RouterController>(record, nullptr, nullptr, nullptr));
        watched.append(GroupFanOut::Watch{record.id, controllers.back().get(), false, false});
    }
    const GroupAction record = GroupAction::recordAll();
    QSet<QUuid> all;
    for (const GroupFanOut::Watch &watch : std::as_const(watched))
        all.insert(watch.id);
    int marks = 0;
    const double start = BenchTarget::threadCpuMs();
    for (auto _ : state) {
        QSet<QUuid> pending = all;
        GroupFanOut::check(watched, record, pending,
                           [&](const QUuid &, const MemberOutcome::State &) { ++marks; });
        benchmark::DoNotOptimize(pending);
    }
    benchmark::DoNotOptimize(marks);
    BenchTarget::atMost(state, BenchTarget::meanCpuMs(state, start), 0.1);
}
BENCHMARK(BM_FanOutCheck200)->Unit(benchmark::kMicrosecond);

} // namespace
