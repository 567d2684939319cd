#pragma once

// What the connect benchmarks share: the record of a router on loopback, the CPU clock of the
// measuring thread, and the measured rounds of a controller reading a whole routing table from
// a router that answers on this same thread.
#include "BenchFloor.h"
#include "SocketFloor.h"
#include "control/RouterController.h"
#include "core/RouterConnection.h"
#include "support/FakeClock.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

namespace ConnectBench {

// The most a whole-table round may take.
inline constexpr double budgetMs = 50;

inline RouterConnection loopbackRecord(const QString &name, RouterVendor vendor, int port)
{
    RouterConnection record;
    record.name = name;
    record.vendor = vendor;
    record.host = QStringLiteral("127.0.0.1");
    record.port = port;
    return record;
}

// Runs the event loop, blocked between events, until `done` holds.
inline void waitUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// A round: a controller dials the router at `record`, `awaitAnswers` runs until the router has
// answered the whole read-out, `settleMs` of fake time pass and the controller shows
// `connected` with source `sourceFor(d)` on every destination d below `portCount`; then it
// disconnects and `nextClient` readies the router for the next round. The floor carries the same
// bytes, `asked` one way and `answered` the other, over a plain connection on this thread
// (SocketFloor.h); it takes `floorHereMs` here.
struct TableConnect {
    RouterConnection record;
    int portCount = 0;
    std::function<int(int)> sourceFor;
    std::function<void()> awaitAnswers;
    qint64 settleMs = 0;
    std::function<void()> nextClient;
    QByteArray asked;
    QByteArray answered;
    double floorHereMs = 0;
};

inline bool showsWholeTable(const RouterController &controller, const TableConnect &round)
{
    for (int destination = 0; destination < round.portCount; ++destination) {
        if (controller.state().source(destination, 0) != round.sourceFor(destination))
            return false;
    }
    return true;
}

// Times every round from dialling to `connected` on this thread's processor clock, which runs the
// controller, the driver and the router alike (the settle time passes on `clock`, so it costs
// nothing), and judges it against `budgetMs` over the floor measured in turn with it.
inline void measureRounds(benchmark::State &state, FakeClock &clock, const TableConnect &round)
{
    SocketFloor::Peer plain;
    BenchFloor::Turns turns;
    bool complete = true;
    for (auto _ : state) {
        RouterController controller(round.record, nullptr, nullptr, nullptr);
        const double spent = turns.time(
            [&] {
                controller.connect();
                round.awaitAnswers();
                clock.advance(round.settleMs);
                waitUntil([&] { return controller.isConnected(); });
            },
            [&] { plain.exchange(round.asked, round.answered); });
        state.SetIterationTime(spent / 1e3);
        complete = complete && showsWholeTable(controller, round);
        controller.disconnect();
        round.nextClient();
        QCoreApplication::processEvents();
    }
    if (!complete)
        state.SkipWithError("the connected state did not carry the router's whole table");
    BenchFloor::atMost(state, turns, budgetMs, round.floorHereMs);
}

} // namespace ConnectBench
