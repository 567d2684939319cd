#include "core/HttpIntake.h"

#include "support/FakeClock.h"
#include "support/TestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Outcome = HttpAnswer::Outcome;

// The service's side of an upload over a slow line: it takes the request only as fast as the test
// lets it, into a small receive buffer, and answers once the whole body has come.
class SlowReceiver {
public:
    SlowReceiver()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // Taken by the accepted connection: little of the upload waits on this side.
        const int buffer = 16 * 1024;
        ::setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(listener_, 1);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }

    ~SlowReceiver()
    {
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }

    SlowReceiver(const SlowReceiver &) = delete;
    SlowReceiver &operator=(const SlowReceiver &) = delete;

    int port() const { return port_; }
    qint64 taken() const { return taken_; }
    // Lets it read this many more bytes of the request.
    void allow(qint64 bytes) { allowed_ += bytes; }

private:
    void serve()
    {
        int connection = -1;
        while (!stop_ && connection < 0) {
            pollfd waiting{listener_, POLLIN, 0};
            if (::poll(&waiting, 1, 20) > 0)
                connection = ::accept(listener_, nullptr, nullptr);
        }
        QByteArray request;
        qint64 wanted = -1; // the head and the body its length states
        while (!stop_ && (wanted < 0 || request.size() < wanted)) {
            const qint64 room = allowed_ - request.size();
            pollfd waiting{connection, POLLIN, 0};
            if (room <= 0 || ::poll(&waiting, 1, 20) <= 0)
                continue;
            char buffer[4096];
            const ssize_t got = ::recv(connection, buffer, size_t(std::min<qint64>(room, sizeof buffer)), 0);
            if (got <= 0)
                break;
            request.append(buffer, got);
            taken_ = request.size();
            if (const qsizetype end = request.indexOf("\r\n\r\n"); wanted < 0 && end >= 0) {
                const qsizetype at = request.indexOf("Content-Length: ") + 16;
                wanted = end + 4 + request.mid(at, request.indexOf("\r\n", at) - at).toLongLong();
            }
        }
        if (!stop_ && wanted >= 0 && request.size() == wanted)
            ::send(connection, "HTTP/1.1 201 Created\r\nContent-Length: 2\r\n\r\nok", 46, MSG_NOSIGNAL);
        while (!stop_)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (connection >= 0)
            ::close(connection);
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<qint64> allowed_{0};
    std::atomic<qint64> taken_{0};
    std::thread thread_;
};

// The system's TCP_INFO record as far as the counts read here (the C library's copy of it stops
// before them).
struct TcpCounts {
    quint8 before[120];
    quint64 bytesAcked;
    quint64 bytesReceived;
    quint32 unused[2];
    quint32 notSentBytes;
};
static_assert(offsetof(TcpCounts, bytesAcked) == 120 && offsetof(TcpCounts, notSentBytes) == 144);

struct Connection {
    int port = 0; // of its own end
    int peerPort = 0;
    TcpCounts counts{};
};

std::vector<Connection> connections()
{
    std::vector<Connection> found;
    DIR *folder = ::opendir("/proc/self/fd");
    while (const dirent *entry = folder ? ::readdir(folder) : nullptr) {
        const int fd = std::atoi(entry->d_name);
        Connection connection;
        sockaddr_in local{};
        sockaddr_in peer{};
        socklen_t size = sizeof connection.counts;
        socklen_t localSize = sizeof local;
        socklen_t peerSize = sizeof peer;
        if (fd > 2 && ::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &connection.counts, &size) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr *>(&local), &localSize) == 0 &&
            ::getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &peerSize) == 0) {
            connection.port = ntohs(local.sin_port);
            connection.peerPort = ntohs(peer.sin_port);
            found.push_back(connection);
        }
    }
    if (folder)
        ::closedir(folder);
    return found;
}

// Whether the upload to `port` can go no further until the receiver reads: the client's system
// holds bytes it cannot send, and every byte it sent has reached the receiver and been
// acknowledged (the connection's first byte, its opening, is acknowledged too).
bool uploadBlocked(int port)
{
    const std::vector<Connection> all = connections();
    const auto client = std::ranges::find(all, port, &Connection::peerPort);
    const auto service = std::ranges::find(all, port, &Connection::port);
    return client != all.end() && service != all.end() && client->counts.notSentBytes > 0 &&
        client->counts.bytesAcked == service->counts.bytesReceived + 1;
}

struct Pace {
    const char *name;
    int steps; // ten seconds apart, in each of which the receiver takes a share of the upload
    bool stallsAfter; // the receiver then takes no more
};

class HttpIntakeUpload : public testing::TestWithParam<Pace> {
protected:
    void SetUp() override { Clock::install(&clock_); }
    void TearDown() override { Clock::install(nullptr); }
    FakeClock clock_;
};

// An upload that a slow line takes minutes to carry is no idle peer: the bytes the service takes
// are progress, long after the program handed them to the system. One that stops going out ends
// once the idle time has passed since its last byte moved, and no sooner.
TEST_P(HttpIntakeUpload, GoesOnWhileTheServiceTakesItAndEndsOnceItStops)
{
    constexpr qint64 idleMs = 60'000;
    constexpr qint64 stepMs = 10'000;
    constexpr qint64 share = 128 * 1024;
    SlowReceiver receiver;
    HttpIntake intake;
    HttpRequest asked;
    asked.url = QUrl(QStringLiteral("http://127.0.0.1:%1/api/report.php").arg(receiver.port()));
    asked.method = "POST";
    asked.body = QByteArray(2 * 1024 * 1024, 'r');
    asked.bodyLimit = 64 * 1024;
    asked.timeoutMs = 3'600'000;
    asked.idleTimeoutMs = idleMs;
    std::optional<HttpAnswer> answer;
    TestSupport::store(intake.send(asked), &answer);
    // The receiver takes each share whole at the clock's present time, and the clock moves on
    // between: no byte it takes later can pass for one taken after the clock moved.
    qint64 allowed = 0;
    for (int step = 0; step < GetParam().steps && !answer; ++step) {
        if (step > 0)
            clock_.advance(stepMs);
        allowed += share;
        receiver.allow(share);
        ASSERT_TRUE(QTest::qWaitFor([&] { return receiver.taken() >= allowed || answer; }, 10'000));
    }
    if (!GetParam().stallsAfter) {
        receiver.allow(asked.body.size());
        ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 10'000));
        EXPECT_EQ(answer->outcome, Outcome::answered) << answer->description.toStdString();
        EXPECT_EQ(answer->status, 201);
        return;
    }
    ASSERT_FALSE(answer) << answer->description.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return uploadBlocked(receiver.port()); }, 10'000));
    clock_.advance(idleMs - 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(answer) << "ended before the idle time had passed since its last byte moved";
    // The connection's counts are looked at a tenth of the idle time apart.
    clock_.advance(idleMs / 10 + 1);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->outcome, Outcome::timedOut);
    EXPECT_EQ(answer->description, HttpAnswer::timedOutSentence());
}

INSTANTIATE_TEST_SUITE_P(Paces, HttpIntakeUpload,
                         testing::Values(Pace{"slowLine", 16, false}, Pace{"stalls", 8, true}),
                         [](const testing::TestParamInfo<Pace> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
