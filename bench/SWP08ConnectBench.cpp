// Connecting to a 1024 × 1024 SW-P-08 router on loopback, from dialling to `connected`: 1024
// interrogates go out in one burst, 1024 acknowledgements and tallies come back (each tally
// acknowledged in turn), and the state is reported once the tallies have been quiet for one
// second. That second passes on a fake clock, so the time measured is the work of connecting
// itself — the driver's, the controller's and the loopback router's, all on this one thread —
// and it is held against a budget of 50 ms, over a floor measured in turn with it: the same
// interrogates, acknowledgements and tallies over a plain connection.
#include "core/Clock.h"
#include "drivers/DriverRegistry.h"
#include "drivers/router/swp08/SWP08Parser.h"
#include "support/BenchSmoke.h"
#include "support/ConnectBench.h"
#include "support/FakeClock.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

constexpr int portCount = 1024;

QByteArray frame(const QByteArray &data)
{
    QByteArray body = data;
    body.append(char(data.size()));
    quint8 sum = 0;
    for (const char byte : body)
        sum += quint8(byte);
    body.append(char(quint8(0x100 - sum)));
    QByteArray out("\x10\x02");
    for (const char byte : body)
        out += byte == 0x10 ? QByteArray("\x10\x10") : QByteArray(1, byte);
    return out + QByteArray("\x10\x03");
}

int sourceFor(int destination)
{
    return (destination * 7 + 3) % portCount;
}

// A router that answers every interrogate with DLE ACK and a tally, and counts the client's
// acknowledgements of those tallies.
struct Router {
    QTcpServer server;
    QPointer<QTcpSocket> peer;
    bool afterDLE = false;
    bool inMessage = false;
    QByteArray body;
    int clientAcks = 0;

    Router()
    {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            peer = server.nextPendingConnection();
            clientAcks = 0;
            QObject::connect(peer, &QTcpSocket::readyRead, [this] { read(); });
        });
    }

    // The next round waits for the router's next client.
    void nextClient()
    {
        if (peer)
            peer->deleteLater();
        peer = nullptr;
        clientAcks = 0;
    }

    void read()
    {
        QByteArray reply;
        for (const char byte : peer->readAll()) {
            if (!afterDLE) {
                if (byte == 0x10)
                    afterDLE = true;
                else if (inMessage)
                    body += byte;
                continue;
            }
            afterDLE = false;
            if (byte == 0x02) {
                inMessage = true;
                body.clear();
            } else if (byte == 0x03 && inMessage) {
                inMessage = false;
                reply += answer(body);
            } else if (byte == 0x10 && inMessage) {
                body += byte;
            } else if (byte == 0x06) {
                ++clientAcks;
            }
        }
        if (!reply.isEmpty())
            peer->write(reply);
    }

    static QByteArray answer(const QByteArray &interrogate)
    {
        const int destination = ((quint8(interrogate[2]) >> 4) & 7) * 128 + quint8(interrogate[3]);
        const int source = sourceFor(destination);
        QByteArray tally("\x03\x00", 2);
        tally += char(((destination / 128) << 4) | (source / 128));
        tally += char(destination % 128);
        tally += char(source % 128);
        return QByteArray("\x10\x06") + frame(tally);
    }
};

void BM_SWP08ConnectToA1024Matrix(benchmark::State &state)
{
    FakeClock clock;
    Clock::install(&clock);
    DriverRegistry::registerAll();
    Router router;
    ConnectBench::TableConnect round;
    round.record = ConnectBench::loopbackRecord(QStringLiteral("Ultrix"), RouterVendor::rossUltrix,
                                                router.server.serverPort());
    round.record.simSourceCount = portCount;
    round.record.simDestinationCount = portCount;
    round.portCount = portCount;
    round.sourceFor = sourceFor;
    round.awaitAnswers = [&] {
        ConnectBench::waitUntil([&] { return router.peer && router.clientAcks == portCount; });
    };
    round.settleMs = SWP08Parser::settleMs;
    round.nextClient = [&] { router.nextClient(); };
    for (int destination = 0; destination < portCount; ++destination) {
        QByteArray interrogate("\x01\x00", 2);
        interrogate += char((destination / 128) << 4);
        interrogate += char(destination % 128);
        round.asked += frame(interrogate) + QByteArray("\x10\x06");
        round.answered += Router::answer(interrogate);
    }
    // 50 ms where the plain connection takes 0.184 ms here.
    round.floorHereMs = 0.184;
    ConnectBench::measureRounds(state, clock, round);
    Clock::install(nullptr);
}
BENCHMARK(BM_SWP08ConnectToA1024Matrix)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(30));

} // namespace
