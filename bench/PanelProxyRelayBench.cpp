// The panel proxy relaying route requests from 16 panels to a router on loopback, against socat
// relaying the same traffic between the same kinds of sockets in the same run.
//
// Each panel sends a route block, the router echoes every block it reads back to its session
// (as a Videohub reports the route it made), and the panel sends its next block once the echo
// is back, so all 16 panels keep one request in flight each. The latency of a block is the time
// from the panel's write to the router having read all of it; panels and router share this
// thread and one clock, and the relay under test runs elsewhere (the proxy on its own thread,
// socat in its own process). Targets: a median of at most 1 ms where socat took its median on the
// reference machine, and at most 1.5 times socat's: both against socat's median in the same round.
#include "drivers/router/proxy/VideohubPanelProxy.h"
#include "support/BenchFloor.h"
#include "support/BenchSmoke.h"
#include "support/OwnPort.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int panelCount = VideohubPanelProxy::maxPanels;
const int requestsPerPanel = BenchSmoke::size(300, 10);
constexpr double medianBudgetUs = 1000;
constexpr double socatFactor = 1.5;
// socat's median here.
constexpr double socatHereUs = 217;
const QHostAddress loopback(QStringLiteral("127.0.0.1"));

bool runUntil(const std::function<bool()> &done, int timeoutMs = 10000)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (Clock::now() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

QByteArray routeBlock(int panel, int request)
{
    return "VIDEO OUTPUT ROUTING:\n" + QByteArray::number(panel) + ' ' + QByteArray::number(request % 4096) +
        "\n\n";
}

// The router: echoes each whole block back on the session that sent it, and notes when it
// arrived. Blocks carry their panel's number, so an arrival is matched to its send.
class EchoRouter {
public:
    EchoRouter()
    {
        server_.listen(loopback, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *session = server_.nextPendingConnection()) {
                session->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(session, &QIODevice::readyRead,
                                 [this, session, buffer] { read(session, *buffer); });
                ++sessions;
            }
        });
    }

    quint16 port() const { return server_.serverPort(); }
    std::function<void(int panel, Clock::time_point at)> arrived;
    int sessions = 0;

private:
    void read(QTcpSocket *session, QByteArray &buffer)
    {
        buffer += session->readAll();
        for (qsizetype end = buffer.indexOf("\n\n"); end >= 0; end = buffer.indexOf("\n\n")) {
            const QByteArray block = buffer.left(end + 2);
            buffer.remove(0, end + 2);
            const qsizetype line = block.indexOf('\n');
            arrived(block.mid(line + 1, block.indexOf(' ', line) - line - 1).toInt(), Clock::now());
            session->write(block);
        }
    }

    QTcpServer server_;
};

// 16 panels against whatever listens on `port`; gives every latency in microseconds, or none
// when a relay refused a panel or did not carry every request.
std::vector<double> relayLatencies(EchoRouter &router, quint16 port)
{
    std::vector<std::unique_ptr<QTcpSocket>> panels;
    std::vector<Clock::time_point> sentAt(panelCount);
    std::vector<int> done(panelCount, 0);
    std::vector<double> latencies;
    const int sessionsBefore = router.sessions;
    for (int p = 0; p < panelCount; ++p) {
        // Each panel from a loopback address of its own, as from a host of its own: the proxy
        // gives one host only a share of its places.
        auto panel = std::make_unique<QTcpSocket>();
        panel->bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(10 + p)), 0);
        panel->connectToHost(loopback, port);
        if (!panel->waitForConnected(5000))
            return {};
        panel->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        panels.push_back(std::move(panel));
    }
    // Each panel's session has reached the router.
    if (!runUntil([&] { return router.sessions >= sessionsBefore + panelCount; }))
        return {};

    const auto send = [&](int p) {
        sentAt[p] = Clock::now();
        panels[p]->write(routeBlock(p, done[p]));
    };
    router.arrived = [&](int p, Clock::time_point at) {
        latencies.push_back(std::chrono::duration<double, std::micro>(at - sentAt[p]).count());
    };
    for (int p = 0; p < panelCount; ++p) {
        auto echoed = std::make_shared<QByteArray>();
        QObject::connect(panels[p].get(), &QIODevice::readyRead, panels[p].get(), [&, p, echoed] {
            *echoed += panels[p]->readAll();
            for (qsizetype end = echoed->indexOf("\n\n"); end >= 0; end = echoed->indexOf("\n\n")) {
                echoed->remove(0, end + 2);
                if (++done[p] < requestsPerPanel)
                    send(p);
            }
        });
        send(p);
    }
    const bool finished = runUntil(
        [&] { return std::all_of(done.cbegin(), done.cend(), [](int n) { return n >= requestsPerPanel; }); });
    router.arrived = nullptr;
    for (auto &panel : panels)
        panel->disconnectFromHost();
    return finished ? latencies : std::vector<double>{};
}

void BM_PanelProxyRelay(benchmark::State &state)
{
    EchoRouter router;
    const quint16 proxyPort = TestSupport::candidatePort();
    VideohubPanelProxy proxy(VideohubPanelProxy::Endpoints{
        QStringLiteral("127.0.0.1"), proxyPort, QStringLiteral("127.0.0.1"), router.port(), false});
    std::atomic<bool> listening = false;
    VideohubPanelProxy::Callbacks callbacks;
    callbacks.onPhase = [&listening](const VideohubPanelProxy::Phase &phase) {
        listening = std::holds_alternative<VideohubPanelProxy::Listening>(phase);
    };
    proxy.setCallbacks(callbacks);
    proxy.start();

    QProcess socat;
    socat.start(QStringLiteral("socat"),
                {QStringLiteral("TCP-LISTEN:0,bind=127.0.0.1,reuseaddr,fork,nodelay"),
                 QStringLiteral("TCP:127.0.0.1:%1,nodelay").arg(router.port())});
    if (!socat.waitForStarted(5000)) {
        state.SkipWithError("socat is not installed (scripts/setup.sh installs it)");
        return;
    }
    // socat listens a moment after it starts, on a port of the system's choosing, read from the
    // socket it holds.
    quint16 socatPort = 0;
    const bool socatReady = runUntil([&] {
        socatPort = TestSupport::processPort(socat.processId(), true).value_or(0);
        return socatPort != 0;
    });
    if (!runUntil([&] { return listening.load(); }) || !socatReady) {
        state.SkipWithError("the proxy or socat did not start listening");
        return;
    }

    double proxyMedianUs = 0;
    double socatMedianUs = 0;
    BenchFloor::Turns turns;
    for (auto _ : state) {
        // Taken in turns, so both meet the machine in the same state.
        const std::vector<double> viaProxy = relayLatencies(router, proxyPort);
        const std::vector<double> viaSocat = relayLatencies(router, socatPort);
        if (viaProxy.empty() || viaSocat.empty()) {
            state.SkipWithError("a relay did not carry every request");
            break;
        }
        proxyMedianUs = BenchTarget::median(viaProxy);
        socatMedianUs = BenchTarget::median(viaSocat);
        turns.add(proxyMedianUs, socatMedianUs);
        state.SetIterationTime(proxyMedianUs / 1e6);
    }
    socat.kill();
    socat.waitForFinished(5000);

    state.counters["socat_median_us"] = socatMedianUs;
    BenchFloor::atMost(state, turns, medianBudgetUs, socatHereUs);
    BenchTarget::atMost(state, turns.ratio(), socatFactor, "ratio_to_socat");
}
BENCHMARK(BM_PanelProxyRelay)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(BenchSmoke::times(3));

} // namespace
