// The VISCA relay over 8 routes at 1,000 datagrams a second on loopback: the median latency between
// panel and camera through it, against that of a bare poll, receive and send loop relaying the
// same traffic in the same round (the target keeps the 100 µs the relay could add to the direct
// path on the reference machine); and the relay thread's CPU per datagram against twice that of
// the bare loop (what the machine's sockets cost before any relay code runs; the relay measures
// 1.0 to 1.7 times it here); once with the main thread free and once with it blocked 50 ms at a
// time, which must not change either figure.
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

// What the bare loop cost: its thread's CPU per datagram and the median one-way time through it.
struct Floor {
    double cpuUsPerDatagram = 0;
    double latencyUs = 0;
};

// The same traffic through the least a relay can do: one thread polling eight sockets, each
// datagram received and sent on once. Its CPU per datagram and its latency are the floor that the
// system's sockets and wake-ups set on this machine, whatever the relay's own code costs.
Floor bareRelay(int panel, const std::vector<int> &cameras, int switchEvery)
{
    std::vector<int> listeners;
    std::vector<sockaddr_in> targets;
    std::vector<sockaddr_in> onward;
    for (int i = 0; i < routes; ++i) {
        const QByteArray standIn = "127.0.0." + QByteArray::number(50 + i);
        listeners.push_back(boundSocket(standIn.constData()));
        targets.push_back(endpoint(standIn.constData(), portOf(listeners.back())));
        onward.push_back(endpoint("127.0.0.61", portOf(cameras[size_t(i)])));
    }
    std::atomic<bool> done = false;
    double cpu = 0;
    std::thread relay([&] {
        const double start = BenchTarget::threadCpuUs();
        std::vector<pollfd> polled;
        for (int fd : listeners)
            polled.push_back({fd, POLLIN, 0});
        char buffer[2048];
        while (!done) {
            if (::poll(polled.data(), nfds_t(polled.size()), 20) <= 0)
                continue;
            for (size_t i = 0; i < polled.size(); ++i) {
                if (!(polled[i].revents & POLLIN))
                    continue;
                const ssize_t got = ::recv(listeners[i], buffer, sizeof buffer, MSG_DONTWAIT);
                if (got > 0)
                    ::sendto(listeners[i], buffer, size_t(got), 0,
                             reinterpret_cast<const sockaddr *>(&onward[i]), sizeof(sockaddr_in));
            }
        }
        cpu = BenchTarget::threadCpuUs() - start;
    });
    const double latency = paced(panel, targets, cameras, switchEvery);
    done = true;
    relay.join();
    for (int fd : listeners)
        ::close(fd);
    return {cpu / datagrams, latency};
}

void BM_RelayEightRoutes(benchmark::State &state)
{
    const bool mainBlocked = state.range(0) != 0;
    const int switchEvery = int(state.range(1));
    const int panel = boundSocket("127.0.0.20");
    std::vector<int> cameras;
    std::vector<sockaddr_in> direct;
    std::vector<sockaddr_in> standIns;
    QList<SonyProxyRoute> served;
    for (int i = 0; i < routes; ++i) {
        cameras.push_back(boundSocket("127.0.0.61"));
        direct.push_back(endpoint("127.0.0.61", portOf(cameras.back())));
        const QByteArray standIn = "127.0.0." + QByteArray::number(50 + i);
        const int probe = boundSocket(standIn.constData());
        const quint16 port = portOf(probe);
        ::close(probe);
        SonyProxyRoute route;
        route.camera = i + 1;
        route.listenHost = QStringLiteral("127.0.0.") + QString::number(50 + i);
        route.listenPort = port;
        route.cameraHost = QStringLiteral("127.0.0.61");
        route.cameraPort = portOf(cameras.back());
        served << route;
        standIns.push_back(endpoint(route.listenHost.toLatin1().constData(), port));
    }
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
    std::vector<double> cpuToFloor;
    BenchFloor::Turns latency;
    for (auto _ : state) {
        const double baseline = paced(panel, direct, cameras, switchEvery);
        const double cpuBefore = relayCpuUs();
        std::atomic<bool> done = false;
        double relayed = 0;
        std::thread traffic([&] {
            relayed = paced(panel, standIns, cameras, switchEvery);
            done = true;
        });
        while (!done) {
            if (mainBlocked)
                QThread::msleep(50);
            else
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        traffic.join();
        const double cpu = relayCpuUs() - cpuBefore;
        state.SetIterationTime((relayed - baseline) / 1e6);
        addedUs.push_back(relayed - baseline);
        const Floor floor = bareRelay(panel, cameras, switchEvery);
        state.counters["relay_cpu_us_per_datagram"] = cpu / datagrams;
        state.counters["floor_cpu_us_per_datagram"] = floor.cpuUsPerDatagram;
        cpuToFloor.push_back(cpu / datagrams / floor.cpuUsPerDatagram);
        latency.add(relayed, floor.latencyUs);
    }
    state.counters["added_us"] = BenchTarget::median(addedUs);
    // The direct path's 4 µs and the 100 µs the relay could add to it, where the bare loop's path
    // takes 25 to 60 µs here, 42 in the middle.
    BenchFloor::atMost(state, latency, 4 + 100, 42);
    // The relay's CPU per datagram against the bare socket loop's over the same traffic in the same
    // run: sockets alone cost 27 to 48 µs a datagram on this machine, beyond any fixed figure the
    // relay's own work could be held to.
    BenchTarget::atMost(state, BenchTarget::median(cpuToFloor), 2, "cpu_to_floor");
    QMetaObject::invokeMethod(
        relay, [relay] { delete relay; }, Qt::BlockingQueuedConnection);
    relayThread.quit();
    relayThread.wait();
    ::close(panel);
    for (int fd : cameras)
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
    ->Iterations(BenchSmoke::times(3));

} // namespace
