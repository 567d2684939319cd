// Connecting to a 1024 × 1024 Quartz router on loopback, from dialling to `connected`: 1024
// interrogation lines go out in one burst, 1024 answers come back, and the state is reported
// once the answers have been quiet for one second. That second passes on a fake clock, so the
// time measured is the work of connecting itself — the driver's, the controller's and the
// loopback router's, all on this one thread — and it is held against a budget of 50 ms, over a
// floor measured in turn with it: the same interrogations and answers over a plain connection.
#include "core/Clock.h"
#include "drivers/DriverRegistry.h"
#include "drivers/router/quartz/QuartzParser.h"
#include "support/BenchSmoke.h"
#include "support/ConnectBench.h"
#include "support/FakeClock.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <benchmark/benchmark.h>

namespace {

constexpr int portCount = 1024;

int sourceFor(int destination)
{
    return (destination * 7 + 3) % portCount;
}

// A router that answers every ".IV{d}" with ".AV{d},{s}" (wire numbers count from 1).
struct Router {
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

    // The next round waits for the router's next client.
    void nextClient()
    {
        if (peer)
            peer->deleteLater();
        peer = nullptr;
        answered = 0;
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
            reply += ".AV" + QByteArray::number(destination + 1) + ',' +
                QByteArray::number(sourceFor(destination) + 1) + "\r\n";
            ++answered;
        }
        if (!reply.isEmpty()) {
            peer->write(reply);
            peer->flush();
        }
    }
};

void BM_QuartzConnectToA1024Matrix(benchmark::State &state)
{
    FakeClock clock;
    Clock::install(&clock);
    DriverRegistry::registerAll();
    Router router;
    ConnectBench::TableConnect round;
    round.record = ConnectBench::loopbackRecord(QStringLiteral("Quartz"), RouterVendor::evertzQuartz,
                                                router.server.serverPort());
    round.record.simSourceCount = portCount;
    round.record.simDestinationCount = portCount;
    round.portCount = portCount;
    round.sourceFor = sourceFor;
    round.awaitAnswers = [&] {
        ConnectBench::waitUntil(
            [&] { return router.peer && router.answered == portCount && router.peer->bytesToWrite() == 0; });
        // The answers are in the client's socket now; a few turns of the loop read them all.
        for (int turn = 0; turn < 4; ++turn)
            QCoreApplication::processEvents();
    };
    round.settleMs = QuartzParser::settleMs;
    round.nextClient = [&] { router.nextClient(); };
    for (int destination = 0; destination < portCount; ++destination) {
        round.asked += ".IV" + QByteArray::number(destination + 1) + '\r';
        round.answered += ".AV" + QByteArray::number(destination + 1) + ',' +
            QByteArray::number(sourceFor(destination) + 1) + "\r\n";
    }
    // 50 ms where the plain connection takes 0.213 ms here.
    round.floorHereMs = 0.213;
    ConnectBench::measureRounds(state, clock, round);
    Clock::install(nullptr);
}
BENCHMARK(BM_QuartzConnectToA1024Matrix)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(30));

} // namespace
