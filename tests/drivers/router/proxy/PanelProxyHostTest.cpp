#include "drivers/router/proxy/PanelProxyHost.h"
#include "drivers/router/proxy/PanelProxyQuitGuard.h"
#include "support/TestSupport.h"

#include "core/AppLog.h"
#include "core/KeepAwake.h"
#include "core/KeepAwakeInhibitor.h"
#include "core/RouterConnection.h"

#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using TestSupport::candidatePort;

class HeldInhibitor : public KeepAwakeInhibitor {
public:
    void begin(const QString &why) override
    {
        held = true;
        reason = why;
    }
    void end(const QString &) override { held = false; }
    bool held = false;
    QString reason;
};

RouterConnection videohub(const QString &host, int port, const QString &listenHost, int listenPort)
{
    RouterConnection record;
    record.id = QUuid::createUuid();
    record.vendor = RouterVendor::blackmagicVideohub;
    record.host = host;
    record.port = port;
    record.panelProxy = PanelProxySettings{true, listenHost, listenPort, {}};
    return record;
}

sockaddr_in ipv4At(const char *address, quint16 port)
{
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    ::inet_pton(AF_INET, address, &at.sin_addr);
    return at;
}

// A router on a thread of its own, as one on the network is: it takes every session the proxy
// opens and counts what reaches it, whatever the main thread is doing.
class RouterOnItsThread {
public:
    RouterOnItsThread()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at = ipv4At("127.0.0.1", 0);
        socklen_t size = sizeof at;
        ::bind(listener_, reinterpret_cast<const sockaddr *>(&at), size);
        ::listen(listener_, 64);
        ::getsockname(listener_, reinterpret_cast<sockaddr *>(&at), &size);
        port_ = ntohs(at.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~RouterOnItsThread()
    {
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }

    quint16 port() const { return port_; }

    bool waitForBytes(qint64 wanted)
    {
        std::unique_lock locked(lock_);
        return heard_.wait_for(locked, std::chrono::seconds(20), [&] { return received_ >= wanted; });
    }

private:
    void serve()
    {
        std::vector<pollfd> watched{{listener_, POLLIN, 0}};
        char buffer[4096];
        while (!stop_) {
            if (::poll(watched.data(), watched.size(), 50) <= 0)
                continue;
            for (size_t i = 1; i < watched.size(); ++i) {
                if (!(watched[i].revents & POLLIN))
                    continue;
                const ssize_t read = ::recv(watched[i].fd, buffer, sizeof buffer, 0);
                const std::lock_guard locked(lock_);
                received_ += std::max<ssize_t>(read, 0);
                heard_.notify_all();
            }
            if (watched[0].revents & POLLIN)
                watched.push_back({::accept(listener_, nullptr, nullptr), POLLIN, 0});
        }
        for (size_t i = 1; i < watched.size(); ++i)
            ::close(watched[i].fd);
    }

    int listener_ = -1;
    quint16 port_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex lock_;
    std::condition_variable heard_;
    qint64 received_ = 0;
    std::thread thread_;
};

class PanelProxyHostTest : public ::testing::Test {
protected:
    void SetUp() override { KeepAwake::install(&inhibitor); }
    void TearDown() override { KeepAwake::install(nullptr); }

    HeldInhibitor inhibitor;
};

} // namespace

TEST_F(PanelProxyHostTest, RefusesUnusableSettingsAndIgnoresOtherDevices)
{
    const struct {
        RouterConnection record;
        QString refusal;
    } cases[] = {
        {videohub(QStringLiteral(" \t"), 9990, QStringLiteral("10.0.0.2"), 9990),
         QStringLiteral("This Videohub has no address to pass the panels' commands on to.")},
        {videohub(QStringLiteral("10.0.0.9"), 9990, QStringLiteral(" "), 9990),
         QStringLiteral("Enter the address on this computer that the panels are pointed at.")},
        {videohub(QStringLiteral("10.0.0.9"), 9990, QStringLiteral(" studio-mac "), 9990),
         QStringLiteral("“studio-mac” is not an IPv4 address on this computer.")},
        {videohub(QStringLiteral("10.0.0.9"), 9990, QStringLiteral("0.0.0.0"), 9990),
         QStringLiteral("“0.0.0.0” is not an IPv4 address on this computer.")},
        {videohub(QStringLiteral(" 10.0.0.9 "), 9990, QStringLiteral("10.0.0.9"), 9990),
         QStringLiteral("The listen address is the router's own address.")},
    };
    PanelProxyHost host;
    for (const auto &c : cases) {
        host.sync(c.record);
        EXPECT_EQ(host.statuses().value(c.record.id),
                  (PanelProxyHost::Status{PanelProxyHost::Refused{c.refusal}, {}, {}}))
            << c.refusal.toStdString();
    }

    RouterConnection multiView = videohub(QStringLiteral("10.0.0.9"), 9990, QStringLiteral("10.0.0.2"), 9990);
    multiView.vendor = RouterVendor::blackmagicMultiView;
    host.sync(multiView);
    EXPECT_FALSE(host.statuses().contains(multiView.id));
}

TEST_F(PanelProxyHostTest, KeepsTheComputerAwakeWhileListeningAndAnswersOnlyTheFirstLevel)
{
    PanelProxyHost host;
    const int port = candidatePort();
    const RouterConnection record =
        videohub(QStringLiteral(" 127.0.0.1 "), 9990, QStringLiteral("127.0.0.1"), port);
    host.sync(record);
    EXPECT_EQ(host.statuses().value(record.id).route,
              QStringLiteral("127.0.0.1:") + QString::number(port) + QStringLiteral(" → 127.0.0.1:9990"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::holds_alternative<PanelProxyHost::Listening>(host.statuses().value(record.id).phase);
        },
        5000));
    EXPECT_TRUE(inhibitor.held);
    EXPECT_EQ(inhibitor.reason, QStringLiteral("Hardware panels reach the router through this computer."));
    EXPECT_EQ(host.claimRoute(record.id, 1, 0, 0), std::nullopt);
    EXPECT_EQ(host.claimLock(QUuid::createUuid(), 0, true), std::nullopt);

    RouterConnection off = record;
    off.panelProxy->enabled = false;
    host.sync(off);
    EXPECT_FALSE(host.statuses().contains(record.id));
    EXPECT_FALSE(inhibitor.held);
}

TEST_F(PanelProxyHostTest, OnlyAChangeOfAddressRestartsAProxyAndTheLastListenerHoldsTheComputerAwake)
{
    PanelProxyHost host;
    const auto listening = [&host](const RouterConnection &record) {
        return QTest::qWaitFor(
            [&] {
                return std::holds_alternative<PanelProxyHost::Listening>(
                    host.statuses().value(record.id).phase);
            },
            5000);
    };
    const auto proxyLines = [] {
        QStringList lines;
        for (const LogEntry &entry : AppLog::shared().recent(std::nullopt, LogLevel::info, 400)) {
            if (entry.message.startsWith(QStringLiteral("Panel proxy: ")))
                lines.append(entry.message);
        }
        return lines;
    };
    const int port = candidatePort();
    RouterConnection first = videohub(QStringLiteral("127.0.0.1"), 9990, QStringLiteral("127.0.0.1"), port);
    host.sync(first);
    ASSERT_TRUE(listening(first));
    const qsizetype logged = proxyLines().size();

    first.panelProxy->names = {{QUuid::createUuid(), QStringLiteral("127.0.0.5"), QStringLiteral("Desk A")}};
    host.sync(first);
    EXPECT_TRUE(std::holds_alternative<PanelProxyHost::Listening>(host.statuses().value(first.id).phase))
        << "new labels go to the running proxy";
    EXPECT_EQ(proxyLines().size(), logged);

    const int other = candidatePort();
    first.panelProxy->listenPort = other;
    host.sync(first);
    const QString portText = QString::number(port);
    EXPECT_EQ(proxyLines().mid(logged),
              (QStringList{QStringLiteral("Panel proxy: stopped 127.0.0.1:") + portText,
                           QStringLiteral("Panel proxy: listening on 127.0.0.1:") + QString::number(other) +
                               QStringLiteral(" for 127.0.0.1:9990")}));
    EXPECT_TRUE(std::holds_alternative<PanelProxyHost::Starting>(host.statuses().value(first.id).phase));
    EXPECT_TRUE(host.statuses().value(first.id).panels.isEmpty());
    ASSERT_TRUE(listening(first));

    // The router's own address on another port is a listener of its own.
    const RouterConnection second =
        videohub(QStringLiteral("127.0.0.1"), 9990, QStringLiteral("127.0.0.1"), candidatePort());
    host.sync(second);
    ASSERT_TRUE(listening(second));
    host.stop(first.id);
    EXPECT_TRUE(inhibitor.held);
    host.stop(second.id);
    EXPECT_FALSE(inhibitor.held);
}

// Every panel connecting and routing while the main thread is held: each session change posts
// the proxy's sessions, and the held thread then finds them once, as they are at the end.
TEST_F(PanelProxyHostTest, AHeldMainThreadGetsTheSessionsOnceAsTheyAreAfterABurst)
{
    RouterOnItsThread router;
    PanelProxyHost host;
    RouterConnection record =
        videohub(QStringLiteral("127.0.0.1"), router.port(), QStringLiteral("127.0.0.1"), candidatePort());
    constexpr int hosts = VideohubPanelProxy::maxPanels / VideohubPanelProxy::maxPanelsPerHost;
    // Named panels, so that no lookup of their names changes them after the burst.
    for (int address = 1; address <= hosts; ++address)
        record.panelProxy->names.append({QUuid::createUuid(), QStringLiteral("127.0.0.%1").arg(address),
                                         QStringLiteral("Desk %1").arg(address)});
    host.sync(record);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::holds_alternative<PanelProxyHost::Listening>(host.statuses().value(record.id).phase);
        },
        5000));
    int changes = 0;
    QObject::connect(&host, &PanelProxyHost::statusesChanged, [&] { ++changes; });

    const QByteArray route("VIDEO OUTPUT ROUTING:\n5 12\n\n");
    constexpr int routesEach = 50;
    std::vector<int> panels;
    for (int panel = 0; panel < VideohubPanelProxy::maxPanels; ++panel) {
        const QByteArray from = "127.0.0." + QByteArray::number(panel % hosts + 1);
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in local = ipv4At(from.constData(), 0);
        const sockaddr_in proxy = ipv4At("127.0.0.1", quint16(record.panelProxy->listenPort));
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr *>(&local), sizeof local), 0);
        ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr *>(&proxy), sizeof proxy), 0);
        panels.push_back(fd);
    }
    for (int round = 0; round < routesEach; ++round)
        for (const int fd : panels)
            ASSERT_EQ(::send(fd, route.constData(), size_t(route.size()), MSG_NOSIGNAL), route.size());
    // What reached the router was read, claimed and reported by the proxy first.
    ASSERT_TRUE(router.waitForBytes(qint64(panels.size()) * routesEach * route.size()));
    EXPECT_EQ(changes, 0) << "the main thread was held";

    for (int turn = 0; turn < 4; ++turn)
        QCoreApplication::sendPostedEvents();
    EXPECT_EQ(changes, 1) << "one delivery of the sessions, not one for every change";
    const QList<VideohubPanelProxy::SessionStatus> sessions = host.statuses().value(record.id).panels;
    ASSERT_EQ(sessions.size(), VideohubPanelProxy::maxPanels);
    for (const VideohubPanelProxy::SessionStatus &session : sessions) {
        EXPECT_TRUE(session.upstreamReady);
        EXPECT_TRUE(session.lastCommandAt.has_value());
        EXPECT_TRUE(session.panel.name.value_or(QString()).startsWith(u"Desk "))
            << session.panel.address.toStdString();
    }
    for (const int fd : panels)
        ::close(fd);
    host.stop(record.id);
}

TEST_F(PanelProxyHostTest, QuitWarningTextsAndGuard)
{
    const PanelProxyHost::QuitWarning one = PanelProxyHost::quitWarning(1);
    EXPECT_EQ(one.title, u"1 hardware panel reaches the router through this computer.");
    EXPECT_EQ(one.detail,
              QStringLiteral("If Vantrel quits, it loses the router until Vantrel is open again. To keep it "
                             "without this computer, point it back at the router’s own address first."));
    const PanelProxyHost::QuitWarning three = PanelProxyHost::quitWarning(3);
    EXPECT_EQ(three.title, u"3 hardware panels reach the router through this computer.");
    EXPECT_EQ(
        three.detail,
        QStringLiteral("If Vantrel quits, they lose the router until Vantrel is open again. To keep "
                       "them without this computer, point them back at the router’s own address first."));

    PanelProxyHost host;
    EXPECT_EQ(PanelProxyQuitGuard(host).alertBeforeQuit(), std::nullopt);
    EXPECT_TRUE(PanelProxyQuitGuard::quitsOn(QStringLiteral("Quit Anyway")));
    EXPECT_FALSE(PanelProxyQuitGuard::quitsOn(QStringLiteral("Cancel")));
}
