// A rig of 32 VISCA heads, each a head on loopback TCP, connecting from `connect()` until the
// rig is connected: the main thread's CPU time, against 20 ms. The heads run on a thread of
// their own, so only the rig's work is counted. It is judged against a floor measured in turn
// with it: 32 plain connections on this thread, each carrying one inquiry and its answer.
#include "drivers/camera/CameraDriver.h"
#include "drivers/camera/VISCAController.h"
#include "support/BenchSmoke.h"
#include "support/ConnectBench.h"

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <benchmark/benchmark.h>

#include <atomic>
#include <vector>

namespace {

constexpr int headCount = 32;

// Heads that acknowledge commands and answer every inquiry with a pan/tilt or a short value.
class Heads : public QObject {
public:
    QList<quint16> ports;

    void listen()
    {
        for (int i = 0; i < headCount; ++i) {
            auto *server = new QTcpServer(this);
            server->listen(QHostAddress::LocalHost);
            ports.append(server->serverPort());
            QObject::connect(server, &QTcpServer::newConnection, server, [server] {
                while (QTcpSocket *peer = server->nextPendingConnection())
                    QObject::connect(peer, &QTcpSocket::readyRead, peer, [peer] { answer(peer); });
            });
        }
    }

private:
    static void answer(QTcpSocket *peer)
    {
        const QByteArray bytes = peer->readAll();
        for (qsizetype end = bytes.indexOf(char(0xFF)), start = 0; end >= 0;
             start = end + 1, end = bytes.indexOf(char(0xFF), start)) {
            const QByteArray message = bytes.mid(start, end + 1 - start);
            if (message.size() > 2 && message.at(1) == 0x09)
                peer->write(message.at(2) == 0x06 ? QByteArray::fromHex("90500000000000000001FF")
                                                  : QByteArray::fromHex("905000000001FF"));
            else
                peer->write(QByteArray::fromHex("9041FF9051FF"));
        }
    }
};

RouterConnection rig(const QList<quint16> &ports)
{
    RouterConnection row =
        ConnectBench::loopbackRecord(QStringLiteral("Rig"), RouterVendor::viscaCamera, ports.at(0));
    for (int i = 1; i < headCount; ++i) {
        CameraEndpoint endpoint;
        endpoint.number = i + 1;
        endpoint.host = QStringLiteral("127.0.0.1");
        endpoint.port = ports.at(i);
        row.cameras.append(endpoint);
    }
    return row;
}

void BM_RigOf32Connects(benchmark::State &state)
{
    QThread thread;
    Heads heads;
    heads.moveToThread(&thread);
    thread.start();
    QMetaObject::invokeMethod(
        &heads, [&heads] { heads.listen(); }, Qt::BlockingQueuedConnection);
    const RouterConnection row = rig(heads.ports);
    SocketFloor::Peer plain;
    const QByteArray inquiry = QByteArray::fromHex("81090612FF");
    const QByteArray answer = QByteArray::fromHex("90500000000000000001FF");
    BenchFloor::Turns turns;
    double firstMs = -1;
    for (auto _ : state) {
        CameraDriver driver(row);
        bool connected = false;
        QObject::connect(&driver, &RouterDriver::event, [&connected](const RouterDriverEvent &event) {
            connected = connected || std::holds_alternative<DriverEvent::Connected>(event);
        });
        const auto connect = [&] {
            driver.connect();
            ConnectBench::waitUntil([&] { return connected; });
        };
        const auto floor = [&] {
            for (int head = 0; head < headCount; ++head)
                plain.exchange(inquiry, answer);
        };
        // The first round also pays for what a process does once (resolver, socket set-up).
        if (firstMs < 0) {
            const double start = BenchTarget::threadCpuMs();
            connect();
            firstMs = BenchTarget::threadCpuMs() - start;
            floor();
        } else {
            state.SetIterationTime(turns.time(connect, floor) / 1000);
        }
        QCoro::waitFor(driver.disconnect());
    }
    state.counters["first_ms"] = firstMs;
    // 20 ms where the plain connections takes 2.98 ms here.
    BenchFloor::atMost(state, turns, 20, 2.98);
    thread.quit();
    thread.wait();
}
BENCHMARK(BM_RigOf32Connects)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    // Twice in a smoke run: the first round is not one of the turns.
    ->Iterations(BenchSmoke::size<benchmark::IterationCount>(10, 2));

} // namespace
