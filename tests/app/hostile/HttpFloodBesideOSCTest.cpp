// HTTP devices that answer with packed bodies that unpack to nothing, without end, while a
// controller pings the application's OSC server: the flood holds its row, and the pings are
// answered throughout, the first as soon as without the flood. An HTTP reader woken first on every
// pass of the main thread's loop once kept every other reader waiting for seconds.
#include "HostileAppRig.h"
#include "support/OwnPort.h"

#include "core/BackgroundWork.h"
#include "osc/OSCCodec.h"
#include "osc/OSCServer.h"

#include <QEventLoop>
#include <QTimer>
#include <QUdpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

using HostileKinds::Device;
using HostileKinds::Row;
using Steady = std::chrono::steady_clock;

// Pings the OSC server on loopback from a thread of its own every `pingEveryMs`, whatever the
// application's thread does, and keeps when the answers came.
class SteadyPinger {
public:
    static constexpr int pingEveryMs = 20;

    struct Figures {
        qint64 firstAnswerMs = -1; // from the first ping
        qint64 longestUnansweredMs = 0; // the longest stretch without an answer, to the last ping
        int sent = 0;
        int answered = 0;
    };

    explicit SteadyPinger(quint16 port)
        : thread_([this, port] { run(port); })
    { }
    ~SteadyPinger() { stop(); }
    SteadyPinger(const SteadyPinger &) = delete;
    SteadyPinger &operator=(const SteadyPinger &) = delete;

    Figures stop()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        const std::lock_guard lock(mutex_);
        return figures_;
    }

private:
    void run(quint16 port)
    {
        const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        server.sin_port = htons(port);
        ::connect(socket, reinterpret_cast<sockaddr *>(&server), sizeof server);
        const QByteArray ping = OSCCodec::encode(OSCMessage{QStringLiteral("/vantrel/ping"), {}});
        const Steady::time_point started = Steady::now();
        Steady::time_point lastAnswer = started;
        Steady::time_point nextPing = started;
        const auto sinceMs = [](Steady::time_point from, Steady::time_point to) {
            return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count());
        };
        while (!stop_) {
            if (Steady::now() >= nextPing) {
                ::send(socket, ping.constData(), size_t(ping.size()), MSG_NOSIGNAL);
                nextPing += std::chrono::milliseconds(pingEveryMs);
                const std::lock_guard lock(mutex_);
                ++figures_.sent;
            }
            pollfd waiting{socket, POLLIN, 0};
            if (::poll(&waiting, 1, 5) <= 0)
                continue;
            char reply[2048];
            const ssize_t got = ::recv(socket, reply, sizeof reply, MSG_DONTWAIT);
            if (got <= 0 || !QByteArray(reply, got).startsWith("/vantrel/pong"))
                continue;
            const Steady::time_point now = Steady::now();
            const std::lock_guard lock(mutex_);
            if (figures_.firstAnswerMs < 0)
                figures_.firstAnswerMs = sinceMs(started, now);
            figures_.longestUnansweredMs = std::max(figures_.longestUnansweredMs, sinceMs(lastAnswer, now));
            ++figures_.answered;
            lastAnswer = now;
        }
        const std::lock_guard lock(mutex_);
        figures_.longestUnansweredMs = std::max(figures_.longestUnansweredMs, sinceMs(lastAnswer, nextPing));
        ::close(socket);
    }

    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    Figures figures_;
    std::thread thread_;
};

struct Flooding {
    const char *name;
    // The kinds that flood together: KUMO alone, or every HTTP kind.
    std::function<bool(const Row &)> chosen;
};

// The rows of the HTTP kinds: theirs is the burst counted in bytes of answers, not in chunks.
bool isHttp(const Row &row)
{
    return row.fixedBurst > 0;
}

class HttpFloodBesideOSC : public HostileApp, public ::testing::WithParamInterface<Flooding> {
protected:
    static constexpr qint64 fakeMsPerTick = 100;

    void TearDown() override
    {
        OSCServer::shared().stop();
        OSCServer::shared().setStore(nullptr);
        HostileApp::TearDown();
    }

    // Pings while the devices run, until `done` or `maxRealMs` without it. The loop runs as the
    // application's own does (one event loop, nothing sent in between its passes), and the program's
    // clock moves `fakeMsPerTick` on a 10 ms timer, held while a peer answers a request or the pool
    // reads: the camera panels ask once a second, and their gates answer every camera number a
    // request at a time, so the program's seconds pass faster than the pings' own.
    SteadyPinger::Figures pingWhile(quint16 port, const std::vector<Device> &devices,
                                    const std::function<bool()> &done, qint64 maxRealMs)
    {
        SteadyPinger pinger(port);
        QEventLoop loop;
        QTimer tick;
        tick.setInterval(10);
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            if (done()) {
                loop.quit();
                return;
            }
            const bool answering = BackgroundWork::pool().activeThreadCount() > 0 ||
                std::any_of(devices.begin(), devices.end(),
                            [](const Device &device) { return device.peer->answering(); });
            if (!answering)
                clock.advance(fakeMsPerTick);
        });
        QTimer::singleShot(maxRealMs, &loop, &QEventLoop::quit);
        tick.start();
        loop.exec();
        EXPECT_TRUE(done()) << "the devices did not send their all in time";
        return pinger.stop();
    }
};

void reportPings(const char *what, const SteadyPinger::Figures &figures)
{
    std::cout << "[hostile app] OSC pings " << what << ": first answer after " << figures.firstAnswerMs
              << " ms, longest unanswered " << figures.longestUnansweredMs << " ms, " << figures.answered
              << " of " << figures.sent << " answered\n";
}

} // namespace

TEST_P(HttpFloodBesideOSC, PingsAreAnsweredThroughoutAndTheFloodHoldsItsRow)
{
    const quint16 port = TestSupport::candidatePort();
    Preferences::settings()->setValue(QStringLiteral("oscEnabled"), true);
    Preferences::settings()->setValue(QStringLiteral("oscPort"), int(port));
    std::vector<const Row *> rows;
    for (const Row &row : HostileKinds::rows())
        if (GetParam().chosen(row))
            rows.push_back(&row);
    ASSERT_FALSE(rows.empty());
    std::vector<Device> devices;
    QList<RouterConnection> records;
    std::vector<qint64> bursts;
    qint64 heldBudgetMB = HostileAppBudget::panelHeldMB;
    for (const Row *row : rows) {
        bursts.push_back(row->burst());
        devices.push_back(row->start());
        auto *gate = dynamic_cast<HostileHttpGate *>(devices.back().peer.get());
        ASSERT_NE(gate, nullptr) << row->kind << " is no HTTP device";
        gate->answerPackedEmpty();
        RouterConnection record = RouterTestSupport::loopbackRecord(QString::fromLatin1(row->kind),
                                                                    row->vendor, devices.back().peer->port());
        row->configure(record);
        if (devices.back().place)
            devices.back().place(record);
        records.append(record);
        heldBudgetMB += BudgetTable::find(row->kind)->heldMB;
    }
    launchWith(records);
    OSCServer::shared().setStore(&store());
    OSCServer::shared().applyPreferences();
    ASSERT_EQ(OSCServer::shared().phase().kind, OSCServer::Phase::Kind::listening);
    const auto connected = [&] {
        return std::all_of(records.begin(), records.end(), [&](const RouterConnection &record) {
            return store().controller(record)->isConnected();
        });
    };
    ASSERT_TRUE(HostileKinds::runAnswered(clock, devices, connected, 20000, 10))
        << "a device did not connect";
    click(records.first().id);
    ASSERT_TRUE(runUntil([&] { return panel() && panel()->panel(); }));
    settle();

    // A second of pings with no flood, for what an answer takes when nothing holds the thread.
    const Steady::time_point calmFrom = Steady::now();
    const SteadyPinger::Figures calm = pingWhile(
        port, devices, [&] { return Steady::now() - calmFrom > std::chrono::seconds(1); }, 5000);
    reportPings("before the flood", calm);
    ASSERT_GE(calm.firstAnswerMs, 0) << "the OSC server never answered";

    HeapRise heap;
    StallMeter stalls;
    for (size_t i = 0; i < rows.size(); ++i)
        devices[i].peer->flood(rows[i]->flood, bursts[i], trickleBytes);
    const SteadyPinger::Figures flooded = pingWhile(
        port, devices,
        [&] {
            return std::all_of(devices.begin(), devices.end(),
                               [](const Device &device) { return device.peer->sentAll(); });
        },
        300'000);
    reportPings(GetParam().name, flooded);
    HostileKinds::runAnswered(
        clock, devices, [] { return false; }, 1000, 50);
    const Measure measured{heap.rise(), stalls.longestMs()};

    const qint64 stallBudgetMs =
        rows.size() == 1 ? BudgetTable::find(rows.front()->kind)->stallMs : BudgetTable::allStallMs;
    EXPECT_LE(flooded.firstAnswerMs, calm.firstAnswerMs + stallBudgetMs) << "the first answer came late";
    EXPECT_LE(flooded.longestUnansweredMs, stallBudgetMs + SteadyPinger::pingEveryMs)
        << "the pings went unanswered for too long";
    EXPECT_GE(flooded.answered, flooded.sent / 2) << "most pings went unanswered";
    report(GetParam().name, measured, heldBudgetMB, stallBudgetMs);
    for (const RouterConnection &record : records)
        EXPECT_TRUE(store().controller(record)->isConnected()) << "a session was dropped";
    EXPECT_LE(measured.heldBytes, heldBudgetMB * BudgetTable::mb);
    EXPECT_TRUE(StallMeter::within(measured.stallMs, stallBudgetMs));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, HttpFloodBesideOSC,
    ::testing::Values(Flooding{"KUMO", [](const Row &row) { return std::string_view(row.kind) == "KUMO"; }},
                      Flooding{"every HTTP kind at once", isHttp}),
    [](const ::testing::TestParamInfo<Flooding> &info) {
        std::string name = info.param.name;
        std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
        return name;
    });
