// Connecting to a 4096 × 4096 router with 32 levels over RCP-3 on loopback, through the device
// controller, from the moment TCP is ready to the moment the controller shows `connected`.
//
// The budget is the parser's own settle time (0.3 s after the last matrix reply, when every
// output is covered) plus 50 ms of work. The settle wait runs on the real clock, so the wall
// time includes it; the work is measured apart as the CPU time of the main thread, which runs
// the driver, the parser and the controller. The router side runs on a thread of its own, so
// its work is not counted, and it has every reply built before the client asks. The work is judged
// against a floor measured in the same round: the same replies carried over a plain connection on
// this thread and read by a bare parse.
#include "control/RouterController.h"
#include "core/DriverFactory.h"
#include "drivers/router/rcp3/UtahRCP3Decoder.h"
#include "drivers/router/rcp3/UtahRCP3Driver.h"
#include "drivers/router/rcp3/UtahRCP3Encoder.h"
#include "support/BenchSmoke.h"
#include "support/ConnectBench.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int portCount = 4096;
constexpr int levelCount = 32;
constexpr int rowsPerReply = 1023; // the most 64-byte rows one frame can carry
constexpr double budgetCpuMs = 50.0;

QByteArray word16(int value)
{
    return QByteArray() + char((value >> 8) & 0xFF) + char(value & 0xFF);
}

QByteArray frame(quint8 type, const QByteArray &data)
{
    return UtahRCP3Encoder::encode(UtahRCP3Packet{UtahRCP3::routerInterface, type, data}, false);
}

// Every output routed on every level, in as many matrix replies as the rows need.
QByteArray wholeMatrix()
{
    QByteArray replies;
    for (int start = 0; start < portCount; start += rowsPerReply) {
        const int rows = std::min(rowsPerReply, portCount - start);
        QByteArray data = word16(start) + word16(rows);
        for (int destination = start; destination < start + rows; ++destination) {
            for (int level = 0; level < levelCount; ++level)
                data += word16((destination + level * 7) % portCount);
        }
        replies += frame(UtahRCP3::matrixReplyType, data);
    }
    return replies;
}

// Eight outputs, the odd ones locked on level 1.
QByteArray someLocks()
{
    QByteArray data = word16(0) + word16(8);
    for (int destination = 0; destination < 8; ++destination)
        data += QByteArray(4, '\0') + UtahRCP3Encoder::bigEndian32(destination % 2) + QByteArray(64, '\0');
    return frame(UtahRCP3::lockReplyType, data);
}

// The router controller, living on its own thread.
class BigRouter : public QObject {
public:
    quint16 listen()
    {
        server_ = new QTcpServer(this);
        server_->listen(QHostAddress::LocalHost);
        QObject::connect(server_, &QTcpServer::newConnection, this, [this] { accept(); });
        return server_->serverPort();
    }

private:
    void accept()
    {
        QTcpSocket *peer = server_->nextPendingConnection();
        buffer_.clear();
        QObject::connect(peer, &QTcpSocket::readyRead, this, [this, peer] { read(peer); });
        QObject::connect(peer, &QTcpSocket::disconnected, peer, &QObject::deleteLater);
    }

    void read(QTcpSocket *peer)
    {
        buffer_ += peer->readAll();
        for (const UtahRCP3Framed &framed : UtahRCP3Decoder::deframe(buffer_)) {
            if (framed.packet.interface != UtahRCP3::routerInterface)
                continue;
            if (framed.packet.type == UtahRCP3::statusRequestType)
                peer->write(frame(UtahRCP3::statusReplyType, word16(portCount) + word16(portCount)));
            else if (framed.packet.type == UtahRCP3::getMatrixType)
                peer->write(matrix_);
            else if (framed.packet.type == UtahRCP3::getLockType)
                peer->write(locks_);
        }
    }

    QTcpServer *server_ = nullptr;
    QByteArray buffer_;
    const QByteArray matrix_ = wholeMatrix();
    const QByteArray locks_ = someLocks();
};

// Runs the event loop until `done` holds, waking on the controller's changes.
bool runUntil(RouterController &controller, const std::function<bool()> &done)
{
    QEventLoop loop;
    QObject::connect(&controller, &RouterController::changed, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
    return done();
}

void BM_ConnectToLargeRouter(benchmark::State &state)
{
    DriverFactory::registerDriver(DriverFactory::DriverType::utahRCP3, [](const RouterConnection &c) {
        return std::make_unique<UtahRCP3Driver>(c);
    });
    QThread thread;
    thread.start();
    BigRouter router;
    router.moveToThread(&thread);
    quint16 port = 0;
    QMetaObject::invokeMethod(
        &router, [&] { port = router.listen(); }, Qt::BlockingQueuedConnection);

    RouterConnection record =
        ConnectBench::loopbackRecord(QStringLiteral("Core"), RouterVendor::utahScientific, port);
    record.levelCountRaw = levelCount;

    SocketFloor::Peer plain;
    const QByteArray asked = frame(UtahRCP3::statusRequestType, {}) + frame(UtahRCP3::getMatrixType, {}) +
        frame(UtahRCP3::getLockType, {});
    const QByteArray answered =
        frame(UtahRCP3::statusReplyType, word16(portCount) + word16(portCount)) + wholeMatrix() + someLocks();
    BenchFloor::Turns turns;
    double worstWallMs = 0;
    for (auto _ : state) {
        RouterController controller(record, nullptr, nullptr, nullptr);
        controller.connect();
        if (!runUntil(controller,
                      [&] { return controller.statusMessage() == UtahRCP3Driver::readyStatus; })) {
            state.SkipWithError("the connection never became ready");
            break;
        }
        const auto wallStart = std::chrono::steady_clock::now();
        const double cpuStart = BenchTarget::threadCpuMs();
        const bool connected = runUntil(controller, [&] { return controller.isConnected(); });
        const double cpuMs = BenchTarget::threadCpuMs() - cpuStart;
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        state.SetIterationTime(wall);
        if (!connected ||
            controller.state().routing.source(portCount - 1, levelCount - 1) !=
                (portCount - 1 + (levelCount - 1) * 7) % portCount) {
            state.SkipWithError("the router's whole state did not arrive");
            break;
        }
        turns.addAfter(cpuMs, [&] { plain.exchange(asked, answered); });
        worstWallMs = std::max(worstWallMs, wall * 1000.0);
        controller.disconnect();
    }
    state.counters["worst_wall_ms"] = worstWallMs;
    state.counters["budget_wall_ms"] = double(UtahRCP3Parser::settleCoveredMs) + budgetCpuMs;
    // 50 ms where the plain connection takes 2.68 ms here.
    BenchFloor::atMost(state, turns, budgetCpuMs, 2.68);
    QMetaObject::invokeMethod(
        &router, [&] { router.moveToThread(QCoreApplication::instance()->thread()); },
        Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
    DriverFactory::registerDriver(DriverFactory::DriverType::utahRCP3, {});
}
BENCHMARK(BM_ConnectToLargeRouter)
    ->UseManualTime()
    ->Iterations(BenchSmoke::times(8))
    ->Unit(benchmark::kMillisecond);

} // namespace
