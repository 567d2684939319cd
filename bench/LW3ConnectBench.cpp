// Connecting to a 1024 × 1024 Lightware router on loopback, from the TCP connection being ready
// to the driver's `connected` event: 2048 port names, the routing and port-status lists, then
// the subscriptions and 3072 input-status reads and their answers.
//
// The router runs in its own thread, so the main thread does only the driver's work. The
// driver's settle times (0.3 s after the names, 0.6 s after the last line) run on a fake clock
// that is moved on only while both sides are quiet, so they cost no real time: the fake time
// moved is the settle time spent, and the main thread's CPU time is the work. Each is checked
// against its budget: the settle times themselves (plus one step), and 50 ms of CPU, judged against
// a floor measured in the same round: the same names, routing and status lines carried over a
// plain connection on this thread and read by a bare parse.
#include "core/Clock.h"
#include "drivers/router/lw3/LW3Parser.h"
#include "drivers/router/lw3/LightwareDriver.h"
#include "support/BenchSmoke.h"
#include "support/ConnectBench.h"
#include "support/FakeClock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <atomic>

namespace {

constexpr int portCount = 1024;
constexpr qint64 stepMs = 100;
constexpr qint64 quietMs = 40;
constexpr double cpuBudgetMs = 50;

QByteArray namesText()
{
    QByteArray names;
    for (int n = 1; n <= portCount; ++n) {
        names += "pw /MEDIA/NAMES/VIDEO.I" + QByteArray::number(n) + "=HDMI;Input " + QByteArray::number(n) +
            "\r\n";
        names +=
            "pw /MEDIA/NAMES/VIDEO.O" + QByteArray::number(n) + "=Output " + QByteArray::number(n) + "\r\n";
    }
    return names;
}

QByteArray routingText()
{
    QByteArrayList routes;
    QByteArrayList status;
    for (int n = 1; n <= portCount; ++n) {
        routes << "I" + QByteArray::number((n * 7) % portCount + 1);
        status << (n % 10 == 0 ? "L" : "T");
    }
    return "pr /MEDIA/XP/VIDEO.DestinationConnectionStatus=" + routes.join(';') + "\r\n" +
        "pr /MEDIA/XP/VIDEO.DestinationPortStatus=" + status.join(';') + "\r\n";
}

// The router side, answering from texts built once.
class BenchRouter : public QObject {
public:
    std::atomic<qint64> activity{0};
    std::atomic<quint16> port{0};

    void start()
    {
        names_ = namesText();
        routing_ = routingText();
        server_ = new QTcpServer(this);
        server_->listen(QHostAddress::LocalHost);
        QObject::connect(server_, &QTcpServer::newConnection, this, &BenchRouter::accept);
        port = server_->serverPort();
    }

private:
    void accept()
    {
        QTcpSocket *peer = server_->nextPendingConnection();
        pending_.clear();
        QObject::connect(peer, &QTcpSocket::readyRead, this, [this, peer] { read(peer); });
        QObject::connect(peer, &QTcpSocket::bytesWritten, this, [this] { ++activity; });
        QObject::connect(peer, &QTcpSocket::disconnected, peer, &QObject::deleteLater);
    }

    void read(QTcpSocket *peer)
    {
        ++activity;
        pending_ += peer->readAll();
        QByteArray out;
        for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n')) {
            const QByteArray line = pending_.left(end).trimmed();
            pending_.remove(0, end + 1);
            out += answer(line);
        }
        peer->write(out);
    }

    QByteArray answer(const QByteArray &line) const
    {
        if (line == "GET /.ProductName")
            return "pr /.ProductName=MX2-1024x1024\r\n";
        if (line == "GET /MEDIA/NAMES/VIDEO.*")
            return names_;
        if (line == "GET /MEDIA/XP/VIDEO.*")
            return routing_;
        if (line.startsWith("OPEN "))
            return "o- " + line.mid(5) + "\r\n";
        if (line.endsWith(".SignalPresent"))
            return "pr " + line.mid(4) + "=true\r\n";
        if (line.endsWith(".ActiveResolution"))
            return "pr " + line.mid(4) + "=1920x1080p50\r\n";
        return {};
    }

    QTcpServer *server_ = nullptr;
    QByteArray names_;
    QByteArray routing_;
    QByteArray pending_;
};

// Runs the main event loop, blocked between events, until the router has been quiet for a while;
// a blocked loop costs no CPU.
void waitQuiet(const BenchRouter &router)
{
    for (qint64 seen = -1; seen != router.activity.load();) {
        seen = router.activity.load();
        QEventLoop loop;
        QTimer::singleShot(quietMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

void BM_LW3ConnectLargeRouter(benchmark::State &state)
{
    QThread thread;
    BenchRouter router;
    router.moveToThread(&thread);
    thread.start();
    QMetaObject::invokeMethod(
        &router, [&] { router.start(); }, Qt::BlockingQueuedConnection);

    FakeClock clock;
    Clock::install(&clock);
    const qint64 budgetMs = LW3Parser::namesQuietDelayMs + LW3Parser::finalizeDelayMs + stepMs;
    // The floor: what the driver asks and what the router answers, as many lines of each.
    QByteArray asked = "GET /.ProductName\r\nGET /MEDIA/NAMES/VIDEO.*\r\nGET /MEDIA/XP/VIDEO.*\r\n";
    QByteArray answered = "pr /.ProductName=MX2-1024x1024\r\n" + namesText() + routingText();
    for (int n = 1; n <= portCount; ++n) {
        const QByteArray path = "/MEDIA/PORTS/VIDEO/I" + QByteArray::number(n);
        asked +=
            "OPEN " + path + "\r\nGET " + path + ".SignalPresent\r\nGET " + path + ".ActiveResolution\r\n";
        answered += "o- " + path + "\r\npr " + path + ".SignalPresent=true\r\npr " + path +
            ".ActiveResolution=1920x1080p50\r\n";
    }
    SocketFloor::Peer plain;
    BenchFloor::Turns turns;
    qint64 worstSettleMs = 0;
    for (auto _ : state) {
        LightwareDriver driver(
            ConnectBench::loopbackRecord(QStringLiteral("Big MX"), RouterVendor::lightware, router.port));
        bool ready = false;
        std::optional<RouterState> connected;
        QObject::connect(&driver, &RouterDriver::event, [&](const RouterDriverEvent &event) {
            if (const auto *status = std::get_if<DriverEvent::Status>(&event))
                ready = ready || status->text == LightwareDriver::readingStatus;
            if (const auto *done = std::get_if<DriverEvent::Connected>(&event))
                connected = done->state;
        });
        // Counted from before the dial, so no answer can slip in uncounted; dialling loopback
        // costs next to nothing, and waiting for readiness blocks without using CPU.
        const double cpuStart = BenchTarget::threadCpuMs();
        QCoro::waitFor(driver.connect());
        while (!ready)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        qint64 settleMs = 0;
        while (!connected && settleMs <= 10 * budgetMs) {
            waitQuiet(router);
            clock.advance(stepMs);
            settleMs += stepMs;
            QCoreApplication::processEvents();
        }
        const double cpuMs = BenchTarget::threadCpuMs() - cpuStart;
        state.SetIterationTime(cpuMs / 1e3);
        turns.addAfter(cpuMs, [&] { plain.exchange(asked, answered); });
        worstSettleMs = std::max(worstSettleMs, settleMs);
        if (!connected || connected->destinations.size() != portCount ||
            connected->inputStatus.size() != portCount) {
            state.SkipWithError("the router's whole state did not arrive");
            break;
        }
        QCoro::waitFor(driver.disconnect());
    }
    state.counters["settle_ms"] = double(worstSettleMs);
    // The settle time runs on the fake clock, so it is the driver's behaviour, not its speed.
    if (worstSettleMs > budgetMs)
        state.SkipWithError("connecting waited longer than the settle times");
    // 50 ms where the plain connection takes 3.07 ms here.
    BenchFloor::atMost(state, turns, cpuBudgetMs, 3.07);
    Clock::install(nullptr);
    thread.quit();
    thread.wait();
}
BENCHMARK(BM_LW3ConnectLargeRouter)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(5));

} // namespace
