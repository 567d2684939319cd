// The VISCA relay over 8 routes at 1,000 datagrams a second on loopback: the median latency between
// panel and camera through it, against that of a bare poll, receive and send loop relaying the
// same traffic in the same round (the target keeps the 100 µs the relay could add to the direct
// path on the reference machine); and the relay thread's CPU per datagram against 2.5 times that
// of the bare loop (what the machine's sockets cost before any relay code runs; the relay's event
// loop and its selection signal bring it to 1.4 to 2.0 times it here on a busy machine); once with
// the main thread free and once with it blocked 50 ms at a time, which must not change either
// figure.
#include "core/NetworkInterface.h"
#include "drivers/camera/panel/SonyVISCAProxy.h"
#include "support/BenchFloor.h"
#include "support/BenchSmoke.h"

#include <QCoreApplication>
#include <QThread>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int routes = 8;
// 50 in a smoke run, which only shows that the relay still carries them.
const int datagrams = BenchSmoke::size(1000, 50);

double nowUs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

sockaddr_in endpoint(const char *address, quint16 port)
{
    sockaddr_in made{};
    made.sin_family = AF_INET;
    made.sin_port = htons(port);
    ::inet_pton(AF_INET, address, &made.sin_addr);
    return made;
}

int boundSocket(const char *address)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    const sockaddr_in local = endpoint(address, 0);
    ::bind(fd, reinterpret_cast<const sockaddr *>(&local), sizeof local);
    return fd;
}

quint16 portOf(int fd)
{
    sockaddr_in local{};
    socklen_t size = sizeof local;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&local), &size);
    return ntohs(local.sin_port);
}

double median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// One paced round: datagram i goes from the panel to `targets[(i / switchEvery) % 8]` and is timed until
// camera i % 8 has it. Gives the median one-way time in µs.
double paced(int panel, const std::vector<sockaddr_in> &targets, const std::vector<int> &cameras,
             int switchEvery)
{
    std::vector<double> times;
    const QByteArray command = QByteArray::fromHex("0100000900000001"
                                                   "8101040702FF");
    char buffer[2048];
    for (int i = 0; i < datagrams; ++i) {
        const double due = nowUs() + 1000;
        const int slot = (i / switchEvery) % routes;
        const double sent = nowUs();
        ::sendto(panel, command.constData(), size_t(command.size()), 0,
                 reinterpret_cast<const sockaddr *>(&targets[slot]), sizeof(sockaddr_in));
        pollfd waiting{cameras[slot], POLLIN, 0};
        if (::poll(&waiting, 1, 100) == 1) {
            ::recv(cameras[slot], buffer, sizeof buffer, 0);
            times.push_back(nowUs() - sent);
        }
        while (nowUs() < due) { }
    }
    return times.empty() ? 1e9 : median(times);
}

// One path from the panel to the cameras: where the panel sends for each camera and the sockets
// that stand for the cameras at its end.
struct Path {
    std::vector<sockaddr_in> targets;
    std::vector<int> cameras;
};

// The median one-way times of the relay's path and the bare loop's, in µs.
struct Latencies {
    double relay = 1e9;
    double bare = 1e9;
};

// One paced round over both paths at once: each tick the same datagram goes to the relay and to
// the bare loop, which one first alternating, and each is timed until its camera has it. Both
// carry 1,000 datagrams a second over the same second, so a busy moment meets both alike.
Latencies pacedSideBySide(int panel, const Path &relay, const Path &bare, int switchEvery)
{
    std::vector<double> relayTimes;
    std::vector<double> bareTimes;
    const QByteArray command = QByteArray::fromHex("0100000900000001"
                                                   "8101040702FF");
    char buffer[2048];
    for (int i = 0; i < datagrams; ++i) {
        const double due = nowUs() + 1000;
        const int slot = (i / switchEvery) % routes;
        const Path *order[2] = {&relay, &bare};
        if (i % 2)
            std::swap(order[0], order[1]);
        double sent[2] = {};
        for (int k = 0; k < 2; ++k) {
            sent[k] = nowUs();
            ::sendto(panel, command.constData(), size_t(command.size()), 0,
                     reinterpret_cast<const sockaddr *>(&order[k]->targets[size_t(slot)]),
                     sizeof(sockaddr_in));
        }
        pollfd waiting[2] = {{order[0]->cameras[size_t(slot)], POLLIN, 0},
                             {order[1]->cameras[size_t(slot)], POLLIN, 0}};
        int heard = 0;
        while (heard < 2 && ::poll(waiting, 2, 100) > 0) {
            for (int k = 0; k < 2; ++k) {
                if (!(waiting[k].revents & POLLIN))
                    continue;
                ::recv(waiting[k].fd, buffer, sizeof buffer, 0);
                (order[k] == &relay ? relayTimes : bareTimes).push_back(nowUs() - sent[k]);
                waiting[k].fd = -1;
                ++heard;
            }
        }
        while (nowUs() < due) { }
    }
    Latencies made;
    if (!relayTimes.empty())
        made.relay = median(relayTimes);
    if (!bareTimes.empty())
        made.bare = median(bareTimes);
    return made;
}

// The least a relay can do: one thread polling eight sockets, each datagram received and sent on
// once. Its CPU per datagram and its latency are the floor that the system's sockets and wake-ups
// set on this machine, whatever the relay's own code costs.
class BareRelay {
public:
    // Listens on 127.0.0.70 to .77 and sends each route's datagrams on to `cameras`.
    explicit BareRelay(const std::vector<int> &cameras)
    {
        for (int i = 0; i < routes; ++i) {
            const QByteArray standIn = "127.0.0." + QByteArray::number(70 + i);
            listeners_.push_back(boundSocket(standIn.constData()));
            path_.targets.push_back(endpoint(standIn.constData(), portOf(listeners_.back())));
            onward_.push_back(endpoint("127.0.0.62", portOf(cameras[size_t(i)])));
        }
        path_.cameras = cameras;
        thread_ = std::thread([this] { run(); });
    }

    ~BareRelay()
    {
        done_ = true;
        thread_.join();
        for (int fd : listeners_)
            ::close(fd);
    }

    const Path &path() const { return path_; }
    // The relay thread's CPU so far, in µs.
    double cpuUs() const { return cpuUs_.load(); }

private:
    void run()
    {
        std::vector<pollfd> polled;
        for (int fd : listeners_)
            polled.push_back({fd, POLLIN, 0});
        char buffer[2048];
        while (!done_) {
            if (::poll(polled.data(), nfds_t(polled.size()), 20) > 0) {
                for (size_t i = 0; i < polled.size(); ++i) {
                    if (!(polled[i].revents & POLLIN))
                        continue;
                    const ssize_t got = ::recv(listeners_[i], buffer, sizeof buffer, MSG_DONTWAIT);
                    if (got > 0)
                        ::sendto(listeners_[i], buffer, size_t(got), 0,
                                 reinterpret_cast<const sockaddr *>(&onward_[i]), sizeof(sockaddr_in));
                }
            }
            cpuUs_ = BenchTarget::threadCpuUs();
        }
    }

    std::vector<int> listeners_;
    std::vector<sockaddr_in> onward_;
    Path path_;
    std::atomic<bool> done_ = false;
    std::atomic<double> cpuUs_ = 0;
    std::thread thread_;
};

void BM_RelayEightRoutes(benchmark::State &state)
{
    const bool mainBlocked = state.range(0) != 0;
    const int switchEvery = int(state.range(1));
    const int panel = boundSocket("127.0.0.20");
    Path relayed;
    std::vector<sockaddr_in> direct;
    QList<SonyProxyRoute> served;
    for (int i = 0; i < routes; ++i) {
        relayed.cameras.push_back(boundSocket("127.0.0.61"));
        direct.push_back(endpoint("127.0.0.61", portOf(relayed.cameras.back())));
        const QByteArray standIn = "127.0.0." + QByteArray::number(50 + i);
        const int probe = boundSocket(standIn.constData());
        const quint16 port = portOf(probe);
        ::close(probe);
        SonyProxyRoute route;
        route.camera = i + 1;
        route.listenHost = QStringLiteral("127.0.0.") + QString::number(50 + i);
        route.listenPort = port;
        route.cameraHost = QStringLiteral("127.0.0.61");
        route.cameraPort = portOf(relayed.cameras.back());
        served << route;
        relayed.targets.push_back(endpoint(route.listenHost.toLatin1().constData(), port));
    }
    std::vector<int> bareCameras;
    for (int i = 0; i < routes; ++i)
        bareCameras.push_back(boundSocket("127.0.0.62"));
    const BareRelay bare(bareCameras);
    QThread relayThread;
    relayThread.start();
    auto *relay = new SonyVISCAProxy;
    relay->moveToThread(&relayThread);
    // The selection and status reports land on the main thread, as they do for the driver.
    std::atomic<int> selections = 0;
    QObject receiver;
    QObject::connect(
        relay, &SonyVISCAProxy::selected, &receiver, [&] { ++selections; }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        relay,
        [&] { relay->start(served, NetworkInterface::ipv4(QStringLiteral("127.0.0.20")), "127.0.0.20"); },
        Qt::BlockingQueuedConnection);
    const auto relayCpuUs = [&] {
        double cpu = 0;
        QMetaObject::invokeMethod(
            relay, [&] { cpu = BenchTarget::threadCpuUs(); }, Qt::BlockingQueuedConnection);
        return cpu;
    };
    std::vector<double> addedUs;
    std::vector<double> relayCpu;
    std::vector<double> floorCpu;
    std::vector<double> cpuToFloor;
    BenchFloor::Turns latency;
    for (auto _ : state) {
        const double baseline = paced(panel, direct, relayed.cameras, switchEvery);
        const double relayBefore = relayCpuUs();
        const double bareBefore = bare.cpuUs();
        // The traffic comes from a thread of its own while the main thread is busy or blocked as
        // this run asks.
        std::atomic<bool> done = false;
        Latencies times;
        std::thread traffic([&] {
            times = pacedSideBySide(panel, relayed, bare.path(), switchEvery);
            done = true;
        });
        while (!done) {
            if (mainBlocked)
                QThread::msleep(50);
            else
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        traffic.join();
        const double cpu = (relayCpuUs() - relayBefore) / datagrams;
        const double floor = (bare.cpuUs() - bareBefore) / datagrams;
        state.SetIterationTime((times.relay - baseline) / 1e6);
        addedUs.push_back(times.relay - baseline);
        relayCpu.push_back(cpu);
        floorCpu.push_back(floor);
        if (floor > 0)
            cpuToFloor.push_back(cpu / floor);
        latency.add(times.relay, times.bare);
    }
    state.counters["relay_cpu_us_per_datagram"] = BenchTarget::median(relayCpu);
    state.counters["floor_cpu_us_per_datagram"] = BenchTarget::median(floorCpu);
    state.counters["added_us"] = BenchTarget::median(addedUs);
    // The direct path's 4 µs and the 100 µs the relay could add to it, where the bare loop's path
    // takes 25 to 60 µs here, 42 in the middle.
    BenchFloor::atMost(state, latency, 4 + 100, 42);
    // The relay's CPU per datagram against the bare socket loop's over the same traffic in the same
    // run: sockets alone cost 10 to 48 µs a datagram on this machine as its load changes, beyond any
    // fixed figure the relay's own work could be held to.
    BenchTarget::atMost(state, cpuToFloor.empty() ? 1e9 : BenchTarget::median(cpuToFloor), 2.5,
                        "cpu_to_floor");
    QMetaObject::invokeMethod(
        relay, [relay] { delete relay; }, Qt::BlockingQueuedConnection);
    relayThread.quit();
    relayThread.wait();
    ::close(panel);
    for (int fd : relayed.cameras)
        ::close(fd);
    for (int fd : bareCameras)
        ::close(fd);
}
// The time is the median added latency per datagram. With switchEvery 1 every datagram goes to
// another stand-in, so every one moves the selection and wakes the main thread with it; with 50
// the panel stays on one camera for 50 datagrams, as it does while an operator drives it.
BENCHMARK(BM_RelayEightRoutes)
    ->ArgsProduct({{0, 1}, {1, 50}})
    ->ArgNames({"mainBlocked", "switchEvery"})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(BenchSmoke::times(5));

} // namespace
