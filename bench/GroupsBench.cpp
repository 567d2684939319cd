// Pad assignment and the group fan-out's watch.
//
// Moving one seat and relinking over 50 rigs of 4 heads and 500 links. Target: at most 2 ms.
// One fan-out check over 200 watched members that are all still pending. Target: at most 100 µs.
// Each is judged against a floor measured in turn with it: the same links copied plainly with one
// mapping entry rewritten each, and a plain walk of the members through the pending set and their
// controllers.
#include "control/RouterController.h"
#include "groups/fanout/GroupFanOut.h"
#include "links/PadAssignment.h"
#include "support/BenchFloor.h"
#include "support/BenchSmoke.h"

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
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const double spent = turns.time(
            [&] {
                const PadAssignment::Move move = PadAssignment::moving(seat, 150, rigs);
                benchmark::DoNotOptimize(PadAssignment::relinked(links, move, panel));
            },
            [&] {
                QList<DeviceLink> copy = links;
                for (DeviceLink &link : copy)
                    link.mapping.insert(150, 150);
                benchmark::DoNotOptimize(copy.data());
            });
        state.SetIterationTime(spent / 1e3);
    }
    // 2 ms where the plain copy takes 0.98 ms here.
    BenchFloor::atMost(state, turns, 2, 0.98);
}
BENCHMARK(BM_PadMoveAndRelink)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(BenchSmoke::times(300));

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
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const double spent = turns.timeBatch(
            10,
            [&] {
                QSet<QUuid> pending = all;
                GroupFanOut::check(watched, record, pending,
                                   [&](const QUuid &, const MemberOutcome::State &) { ++marks; });
                benchmark::DoNotOptimize(pending);
            },
            [&] {
                QSet<QUuid> pending = all;
                qsizetype connected = 0;
                for (const GroupFanOut::Watch &watch : std::as_const(watched))
                    connected +=
                        pending.contains(watch.id) && watch.controller && watch.controller->isConnected();
                benchmark::DoNotOptimize(connected);
            });
        state.SetIterationTime(spent / 1e3);
    }
    benchmark::DoNotOptimize(marks);
    // 0.1 ms where the plain walk takes 2.1 µs here.
    BenchFloor::atMost(state, turns, 0.1, 0.0021);
}
BENCHMARK(BM_FanOutCheck200)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(BenchSmoke::times(500));

} // namespace
