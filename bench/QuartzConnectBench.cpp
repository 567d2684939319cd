// Connecting to a 1024 × 1024 Quartz router on loopback, from dialling to `connected`: 1024
// interrogation lines go out in one burst, 1024 answers come back, and the state is reported
// once the answers have been quiet for one second. That second passes on a fake clock, so the
// time measured is the work of connecting itself — the driver's, the controller's and the
// loopback router's, all on this one thread — and it is held against a budget of 50 ms.
#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/FakeClock.h"
#include "drivers/DriverRegistry.h"
#include "drivers/router/quartz/QuartzParser.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

namespace {

constexpr int portCount = 1024;
constexpr double budgetMs = 50;

int sourceFor(int destination)
{
    return (destination * 7 + 3) % portCount;
}

// A router that answers every ".IV{d}" with ".AV{d},{s}" (wire numbers count from 1).
struct Router
{
    QTcpServer server;
    QPointer<QTcpSocket> peer;
    QByteArray pending;
    int answered = 0;

    Router()
    {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            peer = server.nextPendingConnection();
            pending.clear();
            answered = 0;
            QObject::connect(peer, &QTcpSocket::readyRead, [this] { read(); });
        });
    }

    void read()
    {
        pending += peer->readAll();
        QByteArray reply;
        for (qsizetype end = pending.indexOf('\r'); end >= 0; end = pending.indexOf('\r')) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            if (!line.startsWith(".IV"))
                continue;
            const int destination = line.mid(3).toInt() - 1;
            reply += ".AV" + QByteArray::number(destination + 1) + ',' + QByteArray::number(sourceFor(destination) + 1) + "\r\n";
            ++answered;
        }
        if (!reply.isEmpty()) {
            peer->write(reply);
            peer->flush();
        }
    }
};

void waitUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

bool wholeTable(const RouterController &controller)
{
    for (int destination = 0; destination < portCount; ++destination) {
        if (controller.state().source(destination, 0) != sourceFor(destination))
            return false;
    }
    return true;
}

void BM_QuartzConnectToA1024Matrix(benchmark::State &state)
{
    FakeClock clock;
    Clock::install(&clock);
    DriverRegistry::registerAll();
    Router router;
    RouterConnection record;
    record.name = QStringLiteral("Quartz");
    record.vendor = RouterVendor::evertzQuartz;
    record.host = QStringLiteral("127.0.0.1");
    record.port = router.server.serverPort();
    record.simSourceCount = portCount;
    record.simDestinationCount = portCount;
    double worstMs = 0;
    bool complete = true;
    for (auto _ : state) {
        RouterController controller(record, nullptr, nullptr, nullptr);
        const auto start = std::chrono::steady_clock::now();
        controller.connect();
        waitUntil([&] { return router.peer && router.answered == portCount && router.peer->bytesToWrite() == 0; });
        // The answers are in the client's socket now; a few turns of the loop read them all.
        for (int turn = 0; turn < 4; ++turn)
            QCoreApplication::processEvents();
        clock.advance(QuartzParser::settleMs);
        waitUntil([&] { return controller.isConnected(); });
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        worstMs = std::max(worstMs, seconds * 1000);
        complete = complete && wholeTable(controller);
        controller.disconnect();
        // The next round waits for the router's next client.
        if (router.peer)
            router.peer->deleteLater();
        router.peer = nullptr;
        router.answered = 0;
        QCoreApplication::processEvents();
    }
    if (!complete)
        state.SkipWithError("the connected state did not carry the router's whole table");
    state.counters["worst_ms"] = worstMs;
    state.counters["within_50ms"] = worstMs <= budgetMs ? 1 : 0;
    Clock::install(nullptr);
}
BENCHMARK(BM_QuartzConnectToA1024Matrix)->UseManualTime()->Unit(benchmark::kMillisecond);

}
