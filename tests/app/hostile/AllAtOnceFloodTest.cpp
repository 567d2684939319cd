// Everything at once against the real application, its window showing the largest Videohub's
// panel: every device kind at its worst (`hostile/HostileKinds.h`), eight OSC senders routing that
// Videohub with bundles of routes as fast as the socket takes them, and panels from 200 addresses
// flooding the panel proxy of a second Videohub with connections, each sent junk as fast as its
// socket takes it. The senders and that Videohub are a computer of their own on the network, a
// process of this program's started for them, so that their sockets and memory are not the
// application's. The process's peak resident memory over what it held before, read from the
// kernel's own high-water mark so that no spike between samples is missed, and the peak heap over
// the same stay within the sum of every kind's budget; the main thread's longest stall within what
// all kinds together may take.
#include "HostileAppRig.h"

#include "hostile/FloodSenders.h"

#include "control/ControllerServices.h"
#include "core/BackgroundWork.h"
#include "core/PanelProxySettings.h"
#include "drivers/router/proxy/PanelProxyClaims.h"
#include "drivers/router/proxy/PanelProxyHost.h"
#include "osc/OSCCodec.h"
#include "osc/OSCDirectory.h"
#include "osc/OSCFixture.h"
#include "osc/OSCServer.h"
#include "registry/RegistryServices.h"
#include "support/FakeClock.h"
#include "support/LoopbackWire.h"
#include "support/TestSupport.h"

#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <thread>

namespace {

using HostileKinds::Device;
using HostileKinds::Row;

constexpr int oscSenders = 8;
constexpr int panelAddresses = 200;
constexpr int panelSenders = 8;
// A panel's burst, larger than any socket takes at once: every connection is sent junk as fast as
// its socket takes it, while it waits for the proxy to take it as well as after.
constexpr qsizetype panelBurst = 1 << 20;
// The senders flood until told to stop, once the devices' floods have been read; this only bounds
// them should the check end early.
constexpr qint64 sendersMs = 900'000;
constexpr char sendersMode[] = "VANTREL_ALL_AT_ONCE_SENDERS";

// The process's resident memory: its peak since the last reset, as the kernel keeps it, and now.
struct Resident {
    static qint64 field(const QByteArray &name)
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray label = name + QByteArray(":");
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith(label))
                return line.mid(label.size()).trimmed().split(' ').first().toLongLong() * 1024;
        return 0;
    }
    // The peak from here on starts at what is resident now.
    static bool resetPeak()
    {
        QFile refs(QStringLiteral("/proc/self/clear_refs"));
        return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
    }
    static qint64 peak() { return field("VmHWM"); }
    static qint64 now() { return field("VmRSS"); }
};

// Bundles of as many routes as a packet may carry to `device`, each to the next output from the
// next input, so that every route changes a crosspoint.
std::vector<QByteArray> routeBundles(const QUuid &device, int ports)
{
    const QString address =
        QStringLiteral("/vantrel/") + OSCDirectory::idText(device) + QStringLiteral("/route");
    std::vector<QByteArray> bundles;
    for (int bundle = 0; bundle < 256; ++bundle) {
        OSCBundle routes{OSCTimeTag{}, {}};
        for (int route = 0; route < OSCServer::maxMessagesPerPacket; ++route) {
            const int output = (bundle * OSCServer::maxMessagesPerPacket + route) % ports;
            const int input = (output + bundle + 1) % ports;
            routes.elements.push_back({OSCMessage{
                address, {OSCArgument::int32(qint32(output + 1)), OSCArgument::int32(qint32(input + 1))}}});
        }
        QByteArray bytes;
        OSCCodec::write(OSCPacket{routes}, bytes);
        bundles.push_back(bytes);
    }
    return bundles;
}

std::vector<QHostAddress> panelHosts()
{
    std::vector<QHostAddress> hosts;
    for (int host = 0; host < panelAddresses; ++host)
        hosts.emplace_back(QStringLiteral("127.0.%1.%2").arg(1 + host / 250).arg(2 + host % 250));
    return hosts;
}

// The panels' Videohub, a unit of its own on the network: on a thread of its own it greets every
// session with its state (four ports a side), acknowledges each ping, and reads whatever else a
// session sends without keeping it, however many sessions the proxy opens.
class PanelsVideohub {
public:
    PanelsVideohub()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        socklen_t size = 0;
        sockaddr_storage at = FloodSenders::socketAddress(QHostAddress(QHostAddress::LocalHost), 0, size);
        ::bind(listener_, reinterpret_cast<const sockaddr *>(&at), size);
        ::listen(listener_, 256);
        ::getsockname(listener_, reinterpret_cast<sockaddr *>(&at), &size);
        port_ = ntohs(reinterpret_cast<const sockaddr_in &>(at).sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~PanelsVideohub()
    {
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }
    quint16 port() const { return port_; }

private:
    struct Session {
        int fd;
        QByteArray tail; // the last bytes read, where a ping may begin
    };

    void serve()
    {
        static const QByteArray state =
            "PROTOCOL PREAMBLE:\nVersion: 2.3\n\nVIDEOHUB DEVICE:\nDevice present: true\n"
            "Model name: Smart Videohub 12x12\nVideo inputs: 4\nVideo outputs: 4\n\n"
            "INPUT LABELS:\n0 Cam 1\n\nVIDEO OUTPUT ROUTING:\n0 0\n1 1\n2 2\n3 3\n\n"
            "END PRELUDE:\n\n";
        static const QByteArray ping = "PING:\n\n";
        std::vector<Session> sessions;
        char buffer[65536];
        while (!stop_) {
            std::vector<pollfd> watched{{listener_, POLLIN, 0}};
            for (const Session &session : sessions)
                watched.push_back({session.fd, POLLIN, 0});
            if (::poll(watched.data(), watched.size(), 20) <= 0)
                continue;
            for (size_t i = sessions.size(); i-- > 0;) {
                if (!watched[i + 1].revents)
                    continue;
                Session &session = sessions[i];
                const ssize_t read = ::recv(session.fd, buffer, sizeof buffer, MSG_DONTWAIT);
                if (read <= 0) {
                    ::close(session.fd);
                    sessions.erase(sessions.begin() + qsizetype(i));
                    continue;
                }
                const QByteArray seen = session.tail + QByteArray::fromRawData(buffer, read);
                for (qsizetype at = seen.indexOf(ping); at >= 0; at = seen.indexOf(ping, at + 1))
                    ::send(session.fd, "ACK\n\n", 5, MSG_DONTWAIT | MSG_NOSIGNAL);
                session.tail = seen.right(ping.size() - 1);
            }
            for (int fd; (fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK)) >= 0;) {
                ::send(fd, state.constData(), size_t(state.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
                sessions.push_back({fd, {}});
            }
        }
        for (const Session &session : sessions)
            ::close(session.fd);
    }

    int listener_ = -1;
    quint16 port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The child that stands for the other computer: told its part on its input, it answers on its
// output.
class Senders {
public:
    Senders()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(sendersMode), QStringLiteral("1"));
        child_.setProcessEnvironment(environment);
        child_.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=AllAtOnceSenders.FloodWhenTold")});
    }
    ~Senders()
    {
        child_.kill();
        child_.waitForFinished(10'000);
    }

    // The next line the child says that begins with `word`, without it.
    QByteArray said(const QByteArray &word)
    {
        const QByteArray head = word + QByteArray(" ");
        const QDeadlineTimer limit(30'000);
        while (!limit.hasExpired()) {
            while (child_.canReadLine()) {
                const QByteArray line = child_.readLine().trimmed();
                if (line.startsWith(head))
                    return line.mid(head.size());
            }
            child_.waitForReadyRead(100);
        }
        return {};
    }
    void tell(const QByteArray &line) { child_.write(line + '\n'); }

private:
    QProcess child_;
};

// As `HostileKinds::runAnswered`, while senders flood the application without end: the loop is
// never idle, so each step runs what is ready for a slice of real time and then waits only for the
// bytes still between the devices and their drivers, before the program's time moves on.
// While the devices flood, a step is 200 ms of the program's time: the camera panels ask once a
// second, and their gates answer every camera number a request at a time.
constexpr qint64 floodStepMs = 200;
bool runFlooded(FakeClock &clock, const std::vector<Device> &devices, const std::function<bool()> &done,
                qint64 maxFakeMs, qint64 stepMs)
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    const auto answering = [&] {
        return BackgroundWork::pool().activeThreadCount() > 0 ||
            std::any_of(devices.begin(), devices.end(),
                        [](const Device &device) { return device.peer->answering(); });
    };
    for (qint64 spent = 0;; spent += stepMs) {
        const QDeadlineTimer held(5000);
        do {
            QCoreApplication::sendPostedEvents();
            const QDeadlineTimer slice(5);
            while (!slice.hasExpired() && dispatcher->processEvents(QEventLoop::AllEvents)) { }
        } while ((LoopbackWire::busy() || answering()) && !held.hasExpired());
        if (done())
            return true;
        if (spent > maxFakeMs)
            return false;
        clock.advance(stepMs);
    }
}

class AllAtOnce : public HostileApp {
protected:
    void TearDown() override
    {
        osc.stop();
        osc.setStore(nullptr);
        RegistryServices::shared().osc = nullptr;
        ControllerServices::shared().panelClaims = nullptr;
        PanelProxyHost::shared().stop(proxied);
        HostileApp::TearDown();
    }

    OSCServer osc;
    QUuid proxied;
};

} // namespace

TEST_F(AllAtOnce, EveryKindOSCSendersAndPanelsFloodingTheProxyHoldWithinTheSumOfTheBudgets)
{
    // The test run goes through each program twice, in a new order each time, to find a check
    // that leans on what another left. This one takes minutes on two processors and makes and
    // ends the whole application within itself, so it runs in the first pass only.
    static int passes = 0;
    if (++passes > 1)
        GTEST_SKIP() << "run once a program run";
    const std::vector<Row> &all = HostileKinds::rows();
    // Counted before anything is measured: counting makes a cycle of each flood's chunks.
    std::vector<qint64> bursts;
    for (const Row &row : all)
        bursts.push_back(row.burst());
    std::vector<Device> devices;
    QList<RouterConnection> records;
    for (const Row &row : all) {
        devices.push_back(row.start());
        RouterConnection record = RouterTestSupport::loopbackRecord(QString::fromLatin1(row.kind), row.vendor,
                                                                    devices.back().peer->port());
        row.configure(record);
        if (devices.back().place)
            devices.back().place(record);
        records.append(record);
    }
    const RouterConnection hub = records.first();
    ASSERT_EQ(hub.vendor, RouterVendor::blackmagicVideohub);
    Senders senders;
    const int panelsHubPort = senders.said("hub").toInt();
    ASSERT_GT(panelsHubPort, 0) << "the senders' process did not start";
    RouterConnection panelsRecord = RouterTestSupport::loopbackRecord(
        QStringLiteral("Panels' Videohub"), RouterVendor::blackmagicVideohub, panelsHubPort);
    panelsRecord.panelProxy =
        PanelProxySettings{true, QStringLiteral("127.0.0.1"), TestSupport::candidatePort(), {}};
    proxied = panelsRecord.id;
    records.append(panelsRecord);

    // As the executable has them: the proxy host answers the controllers, OSC reports to its peers.
    PanelProxyClaims::install();
    RegistryServices::shared().osc = &osc;
    launchWith(records);
    const auto connected = [&] {
        return std::all_of(records.cbegin(), records.cend(), [&](const RouterConnection &record) {
            return store().controller(record)->isConnected();
        });
    };
    ASSERT_TRUE(HostileKinds::runAnswered(clock, devices, connected, 20'000, 10))
        << "not every device connected";
    ASSERT_TRUE(HostileKinds::runAnswered(
        clock, devices,
        [&] {
            return std::holds_alternative<PanelProxyHost::Listening>(
                PanelProxyHost::shared().statuses().value(proxied).phase);
        },
        5000, 10))
        << "the panel proxy does not listen";
    osc.setStore(&store());
    const quint16 oscPort = OSCTest::startOnOwnPort(osc);
    ASSERT_EQ(osc.phase().kind, OSCServer::Phase::Kind::listening) << qPrintable(osc.phase().text);
    click(hub.id);
    ASSERT_TRUE(runUntil([&] { return panel() && panel()->panel(); }));
    settle();
    for (size_t i = 0; i < devices.size(); ++i)
        if (devices[i].prime)
            devices[i].prime(*store().controller(records[qsizetype(i)]));

    const qint64 residentBefore = Resident::now();
    ASSERT_TRUE(Resident::resetPeak()) << "the kernel keeps no peak of its own here";
    HeapRise heap;
    StallMeter stalls;
    senders.tell("flood " + QByteArray::number(oscPort) + ' ' +
                 QByteArray::number(panelsRecord.panelProxy->listenPort) + ' ' +
                 OSCDirectory::idText(hub.id).toLatin1());
    ASSERT_FALSE(senders.said("flooding").isNull()) << "the senders did not begin";
    for (size_t i = 0; i < all.size(); ++i)
        devices[i].peer->flood(all[i].flood, bursts[i], trickleBytes);
    EXPECT_TRUE(runFlooded(
        clock, devices,
        [&] {
            return std::all_of(devices.begin(), devices.end(),
                               [](const Device &device) { return device.peer->sentAll(); });
        },
        600'000, floodStepMs))
        << "a driver stopped reading its device";
    runFlooded(
        clock, devices, [] { return false; }, 1000, 50);
    senders.tell("stop");
    const QList<QByteArray> sent = senders.said("sent").split(' ');
    const qint64 heldBytes = heap.rise();
    const qint64 stallMs = stalls.longestMs();
    const qint64 residentPeak = Resident::peak();

    std::cout << "[hostile app] everything at once: resident " << double(residentBefore) / BudgetTable::mb
              << " MB before, peak " << double(residentPeak) / BudgetTable::mb << " MB (+"
              << double(residentPeak - residentBefore) / BudgetTable::mb << " MB), heap +"
              << double(heldBytes) / BudgetTable::mb << " MB of " << BudgetTable::allHeldMB
              << " MB, longest stall " << stallMs << " ms of " << BudgetTable::allStallMs << " ms; OSC sent "
              << sent.value(0).toStdString() << ", accepted " << osc.acceptedCount() << ", refused "
              << osc.refusedCount() << "; panels sent " << sent.value(1).toStdString() << " bytes\n";
    EXPECT_GT(osc.acceptedCount(), 0) << "OSC carried out nothing";
    EXPECT_GT(sent.value(1).toLongLong(), 0) << "no panel reached the proxy";
    EXPECT_TRUE(connected()) << "a session was dropped";
#if !defined(__SANITIZE_ADDRESS__)
    // The address sanitizer keeps what is freed in quarantine and its shadow beside it: resident
    // memory there is the sanitizer's, the heap it counts the program's.
    EXPECT_LE(residentPeak - residentBefore, BudgetTable::allHeldMB * BudgetTable::mb);
#endif
    EXPECT_LE(heldBytes, BudgetTable::allHeldMB * BudgetTable::mb);
    EXPECT_TRUE(StallMeter::within(stallMs, BudgetTable::allStallMs));
}

// Run as a child by the check above: the panels' Videohub, then, once told where, the OSC senders
// and the panels, until told to stop.
TEST(AllAtOnceSenders, FloodWhenTold)
{
    if (qgetenv(sendersMode).isEmpty())
        GTEST_SKIP() << "run by AllAtOnce";
    PanelsVideohub hub;
    std::cout << "hub " << hub.port() << std::endl;
    std::string word;
    quint16 oscPort = 0;
    quint16 proxyPort = 0;
    std::string device;
    std::cin >> word >> oscPort >> proxyPort >> device;
    ASSERT_EQ(word, "flood");
    FloodSenders::Datagrams routing(
        QHostAddress(QHostAddress::LocalHost), oscPort, oscSenders, sendersMs,
        routeBundles(QUuid::fromString(QString::fromStdString(device)), HostileKinds::videohubPorts));
    FloodSenders::Connections panels(QHostAddress(QHostAddress::LocalHost), proxyPort, panelSenders,
                                     sendersMs, 8, QByteArray(panelBurst, 'c'), panelHosts());
    std::cout << "flooding now" << std::endl;
    std::cin >> word;
    routing.stop();
    panels.stop();
    std::cout << "sent " << routing.sent() << ' ' << panels.sent() << std::endl;
}
