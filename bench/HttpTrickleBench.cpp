// Reading an HTTP answer that its peer writes a few bytes at a time: 256 KiB of body in 3-byte
// writes, on the main thread's CPU, judged against the same answer written whole, measured in turn
// with it. A pass over a socket costs about the same whatever it reads, so a trickle read as each
// piece came cost a pass for every three bytes, some 600 times the whole answer. Read after a
// moment's gathering, what is left over the whole answer is what the kernel spends on each small
// segment it hands over, which no reader can spare: at most 60 times the whole answer. The passes
// each KiB took are counted beside it (the whole answer takes about one in 16 KiB).
#include "core/HttpIntake.h"
#include "support/BenchSmoke.h"
#include "support/BenchTarget.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <thread>
#include <vector>

namespace {

constexpr qsizetype bodySize = 256 * 1024;

// Answers one request on loopback with `bytes`, in writes of `piece` bytes each, as fast as it can.
class WritingPeer {
public:
    WritingPeer(QByteArray bytes, qsizetype piece)
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(listener_, 1);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this, bytes = std::move(bytes), piece] {
            const int connection = ::accept(listener_, nullptr, nullptr);
            const int yes = 1;
            ::setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            char request[4096];
            ::recv(connection, request, sizeof request, 0);
            for (qsizetype at = 0; at < bytes.size(); at += piece)
                ::send(connection, bytes.constData() + at, size_t(std::min(piece, bytes.size() - at)),
                       MSG_NOSIGNAL);
            ::shutdown(connection, SHUT_WR);
            while (::recv(connection, request, sizeof request, 0) > 0) { }
            ::close(connection);
        });
    }
    ~WritingPeer()
    {
        thread_.join();
        ::close(listener_);
    }
    int port() const { return port_; }

private:
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

struct Read {
    double cpuMs = 0;
    qint64 passes = 0;
    bool whole = false;
};

Read readAnswer(const QByteArray &answer, qsizetype piece)
{
    WritingPeer peer(answer, piece);
    Read read;
    {
        HttpIntake intake;
        HttpRequest asked;
        asked.url = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(peer.port()));
        asked.bodyLimit = 1 << 20;
        asked.timeoutMs = 600'000;
        std::optional<HttpAnswer> got;
        const double start = BenchTarget::threadCpuMs();
        auto task = [](HttpIntake &on, HttpRequest request,
                       std::optional<HttpAnswer> &into) -> QCoro::Task<> {
            into = co_await on.send(std::move(request));
        }(intake, asked, got);
        while (!got)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        read.cpuMs = BenchTarget::threadCpuMs() - start;
        read.passes = intake.readPasses();
        read.whole = got->isAnswered() && got->body.size() == bodySize;
    }
    return read;
}

void BM_HttpTrickledAnswer(benchmark::State &state)
{
    const QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(bodySize) +
        "\r\nConnection: close\r\n\r\n" + QByteArray(bodySize, 'a');
    std::vector<double> ratios;
    std::vector<double> passesPerKiB;
    for (auto _ : state) {
        const Read whole = readAnswer(answer, answer.size());
        const Read trickled = readAnswer(answer, 3);
        if (!whole.whole || !trickled.whole) {
            state.SkipWithError("the answer was not read whole");
            return;
        }
        state.SetIterationTime(trickled.cpuMs / 1e3);
        ratios.push_back(trickled.cpuMs / std::max(whole.cpuMs, 0.01));
        passesPerKiB.push_back(double(trickled.passes) / double(bodySize / 1024));
    }
    state.counters["passes_per_kib"] = BenchTarget::median(passesPerKiB);
    BenchTarget::atMost(state, BenchTarget::median(ratios), 60);
}
BENCHMARK(BM_HttpTrickledAnswer)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(7));

} // namespace
