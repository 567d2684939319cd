// The camera-panel drivers' own costs: a Digest header of three challenges read and a
// SHA-256-SESS Authorization computed, against 20 µs, judged against a floor measured in turn with
// it (the header split at its commas and the answer's four SHA-256 digests made plainly); and the main
// thread's CPU for one AW-RP poll cycle at the 50 ms minimum period, with the panel answering from its own
// thread, against 1.5 times that of a plain GET cycle through the HTTP intake measured in turn in the same
// run: the HTTP client and the event loop alone cost about as much as a fixed target could allow the driver.
#include "core/HttpIntake.h"
#include "drivers/camera/panel/DigestChallenge.h"
#include "drivers/camera/panel/PanasonicControllerDriver.h"
#include "support/BenchFloor.h"
#include "support/BenchSmoke.h"
#include "support/BenchTarget.h"

#include <QCryptographicHash>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <atomic>
#include <vector>

namespace {

const QString threeChallenges =
    "Basic realm=\"RC-IP1000\", Digest realm=\"RC-IP1000\", qop=\"auth-int\", nonce=\"5f8a2b9c:0e1d\", "
    "algorithm=MD5, Digest realm=\"RC-IP1000\", charset=\"UTF-8\", algorithm=SHA-256-sess, "
    "nonce=\"6b22a996:6518515a5cd82de0b3ac9ee2681596eb01fd70c3408f45a7d36fb17b29fcb34b\", qop=\"auth\", "
    "opaque=\"FQhe/qaU925kfnzjCev0ciny7QMkPqMAFRtzCUYo5tdS\"";

// The plainest answer: the header's parts split at their commas, then the session key, the two
// hashes and the response, each one SHA-256 over the texts joined with colons.
QByteArray plainDigest()
{
    const QStringList parts = threeChallenges.split(u',');
    benchmark::DoNotOptimize(parts.size());
    const auto sha = [](const QByteArray &text) {
        return QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex();
    };
    const QByteArray nonce = "6b22a996:6518515a5cd82de0b3ac9ee2681596eb01fd70c3408f45a7d36fb17b29fcb34b";
    const QByteArray a1 = sha(sha("operator:RC-IP1000:secret") + ':' + nonce + ":0a4f113b");
    const QByteArray a2 = sha("GET:/-wvhttp-01-/control.cgi?camno=5");
    return sha(a1 + ':' + nonce + ":00000001:0a4f113b:auth:" + a2);
}

void BM_DigestParseAndAnswer(benchmark::State &state)
{
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const double spent = turns.timeBatch(
            50,
            [] {
                std::optional<DigestChallenge> challenge = DigestChallenge::firstSupported(threeChallenges);
                benchmark::DoNotOptimize(challenge->authorization("operator", "secret", "GET",
                                                                  "/-wvhttp-01-/control.cgi?camno=5"));
            },
            [] { benchmark::DoNotOptimize(plainDigest()); });
        state.SetIterationTime(spent / 1e3);
    }
    // 20 µs where the plain answer takes 8.2 µs here.
    BenchFloor::atMost(state, turns, 0.02, 0.0082);
}
BENCHMARK(BM_DigestParseAndAnswer)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(BenchSmoke::times(300));

// An AW-RP200 answering XQC:03 on its own thread, keep-alive, counting the polls it served.
class PanelThread : public QThread {
public:
    std::atomic<int> served{0};
    std::atomic<quint16> port{0};

protected:
    void run() override
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray request = socket->readAll();
                    if (!request.contains("\r\n\r\n"))
                        return;
                    const QByteArray body = "XQC:03:05:192:168:000:025";
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
                                  "\r\n\r\n" + body);
                    ++served;
                });
            }
        });
        port = server.serverPort();
        exec();
    }
};

QCoro::Task<> fetch(HttpIntake &network, HttpRequest request, bool *done)
{
    co_await network.send(std::move(request));
    *done = true;
}

// Poll cycles a figure is taken over, each 50 ms of waiting: a smoke run takes a few, which shows
// the cycle runs without waiting seconds for a figure it does not judge.
int pollCycles()
{
    return BenchSmoke::size(40, 3);
}

// The same cycle without the driver: one plain GET through the HTTP intake, then 50 ms of
// waiting, `cycles` times after one to warm up; the main thread's CPU milliseconds per cycle.
// What the HTTP client and the event loop cost on this machine before any driver code runs.
double plainCyclesMs(quint16 port, int cycles)
{
    HttpIntake network;
    HttpRequest request;
    request.url = QUrl("http://127.0.0.1:" + QString::number(port) + "/cgi-bin/aw_cam?cmd=XQC:03&res=1");
    request.bodyLimit = 64 * 1024;
    request.timeoutMs = 800;
    const auto cycle = [&] {
        bool answered = false;
        fetch(network, request, &answered);
        while (!answered)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        bool slept = false;
        QTimer::singleShot(50, [&] { slept = true; });
        while (!slept)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    };
    cycle();
    const double start = BenchTarget::threadCpuMs();
    for (int i = 0; i < cycles; ++i)
        cycle();
    return (BenchTarget::threadCpuMs() - start) / cycles;
}

void BM_PanasonicPollCycleMainThreadCpu(benchmark::State &state)
{
    PanelThread panel;
    panel.start();
    while (panel.port == 0)
        QThread::msleep(1);
    RouterConnection record;
    record.name = "Bench AW-RP";
    record.vendor = RouterVendor::panasonicController;
    record.host = "127.0.0.1";
    record.port = panel.port;
    record.controllerPollMillisecondsRaw = 50;
    std::vector<double> times;
    const int cycles = pollCycles();
    for (auto _ : state) {
        PanasonicControllerDriver driver(record);
        driver.connect();
        const auto pump = [&](int polls) {
            const int until = panel.served + polls;
            while (panel.served < until)
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        };
        pump(2); // the connect and the first poll
        const double start = BenchTarget::threadCpuMs();
        pump(cycles);
        const double driverMs = (BenchTarget::threadCpuMs() - start) / cycles;
        state.SetIterationTime(driverMs / 1e3);
        driver.disconnect();
        times.push_back(driverMs / plainCyclesMs(panel.port, cycles));
    }
    panel.quit();
    panel.wait();
    BenchTarget::atMost(state, BenchTarget::median(times), 1.5);
}
// Timed on the main thread's CPU clock, per poll cycle; judged against the plain cycle.
BENCHMARK(BM_PanasonicPollCycleMainThreadCpu)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(7));

void BM_PlainHttpGetCycleMainThreadCpu(benchmark::State &state)
{
    PanelThread panel;
    panel.start();
    while (panel.port == 0)
        QThread::msleep(1);
    for (auto _ : state)
        state.SetIterationTime(plainCyclesMs(panel.port, pollCycles()) / 1e3);
    panel.quit();
    panel.wait();
}
BENCHMARK(BM_PlainHttpGetCycleMainThreadCpu)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(3));

} // namespace
