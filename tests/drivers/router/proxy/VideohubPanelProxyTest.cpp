#include "drivers/router/proxy/VideohubPanelProxy.h"

#include "drivers/router/proxy/PanelClaimLedger.h"
#include "drivers/router/proxy/PanelProxyWorker.h"

#include "core/Clock.h"
#include "support/FakeClock.h"
#include "support/TestSupport.h"

#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <memory>
#include <ranges>
#include <vector>

namespace {

using TestSupport::candidatePort;

const QHostAddress loopback(QStringLiteral("127.0.0.1"));
// Bytes a Videohub sends on connect, with a carriage return and a byte that is not UTF-8, which
// must reach the panel exactly as sent.
const QByteArray greeting("PROTOCOL PREAMBLE:\r\nVersion: 2.8\n\nINPUT LABELS:\n0 Cam\xff 1\n\n");

bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 5000)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

QByteArray readExactly(QTcpSocket &socket, qsizetype size)
{
    waitUntil([&] { return socket.bytesAvailable() >= size; });
    return socket.read(size);
}

// The device side: greets every session like a Videohub and keeps its connections in order.
class FakeRouter {
public:
    FakeRouter()
    {
        server.listen(loopback, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *session = server.nextPendingConnection()) {
                session->write(greeting);
                sessions.push_back(session);
            }
        });
    }

    QTcpServer server;
    std::vector<QTcpSocket *> sessions;
};

// The proxy's reports, moved to the test's thread as the owner would.
class Reports {
public:
    VideohubPanelProxy::Callbacks callbacks()
    {
        QObject *context = &context_;
        return {
            [this, context](const VideohubPanelProxy::Phase &phase) {
                QMetaObject::invokeMethod(
                    context, [this, phase] { phases.push_back(phase); }, Qt::QueuedConnection);
            },
            [this, context](const QList<VideohubPanelProxy::SessionStatus> &list) {
                QMetaObject::invokeMethod(
                    context,
                    [this, list] {
                        sessions = list;
                        ++sessionReports;
                    },
                    Qt::QueuedConnection);
            },
            [this, context](const QString &note) {
                QMetaObject::invokeMethod(
                    context, [this, note] { notes.append(note); }, Qt::QueuedConnection);
            },
        };
    }

    int readyPanels() const
    {
        return int(
            std::count_if(sessions.cbegin(), sessions.cend(), [](const auto &s) { return s.upstreamReady; }));
    }

    std::vector<VideohubPanelProxy::Phase> phases;
    QList<VideohubPanelProxy::SessionStatus> sessions;
    int sessionReports = 0;
    QStringList notes;

private:
    QObject context_;
};

class VideohubPanelProxyTest : public ::testing::Test {
protected:
    void startProxy(quint16 routerPort, const QHash<QString, QString> &names = {}, bool loopbackOnly = false)
    {
        port = candidatePort();
        proxy = std::make_unique<VideohubPanelProxy>(VideohubPanelProxy::Endpoints{
            QStringLiteral("127.0.0.1"), port, QStringLiteral("127.0.0.1"), routerPort, loopbackOnly});
        proxy->setNames(names);
        proxy->setCallbacks(reports.callbacks());
        proxy->start();
        ASSERT_TRUE(waitUntil([&] {
            return !reports.phases.empty() &&
                reports.phases.back() == VideohubPanelProxy::Phase{VideohubPanelProxy::Listening{}};
        }));
    }

    // A panel from its own loopback address, so that panels can be told apart.
    std::unique_ptr<QTcpSocket> connectPanel(const QString &from)
    {
        auto panel = std::make_unique<QTcpSocket>();
        panel->bind(QHostAddress(from), 0);
        panel->connectToHost(loopback, port);
        EXPECT_TRUE(panel->waitForConnected(5000));
        return panel;
    }

    FakeRouter router;
    Reports reports;
    quint16 port = 0;
    std::unique_ptr<VideohubPanelProxy> proxy;
};

} // namespace

TEST_F(VideohubPanelProxyTest, RelaysBothWaysUnchangedAndCreditsTheRouteToThePanelThatAsked)
{
    startProxy(router.server.serverPort(), {{QStringLiteral("127.0.0.3"), QStringLiteral("Desk B")}});
    const auto first = connectPanel(QStringLiteral("127.0.0.2"));
    EXPECT_EQ(readExactly(*first, greeting.size()), greeting);
    const auto second = connectPanel(QStringLiteral("127.0.0.3"));
    EXPECT_EQ(readExactly(*second, greeting.size()), greeting);
    ASSERT_EQ(router.sessions.size(), 2u);
    // The router sees each session come from the address the panels are pointed at.
    EXPECT_EQ(router.sessions[1]->peerAddress(), loopback);

    const QByteArray take("VIDEO OUTPUT ROUTING:\r\n5 12\r\n\r\n");
    second->write(take.first(10));
    second->write(take.sliced(10));
    EXPECT_EQ(readExactly(*router.sessions[1], take.size()), take);
    EXPECT_EQ(router.sessions[0]->bytesAvailable(), 0);

    const QByteArray echo("VIDEO OUTPUT ROUTING:\n5 12\n\n");
    router.sessions[1]->write(echo);
    EXPECT_EQ(readExactly(*second, echo.size()), echo);

    const PanelIdentity desk{QStringLiteral("127.0.0.3"), QStringLiteral("Desk B"),
                             PanelIdentity::NameSource::operatorLabel};
    EXPECT_EQ(proxy->claimRoute(5, 12, Clock::now()), desk);
    EXPECT_EQ(proxy->claimRoute(5, 12, Clock::now()), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return reports.sessions.size() == 2 && reports.sessions[1].lastCommandAt; }));
    EXPECT_EQ(reports.sessions[1].panel, desk);
    EXPECT_FALSE(reports.sessions[0].lastCommandAt);
    EXPECT_TRUE(reports.notes.contains(
        QStringLiteral("Panel proxy: the panel at 127.0.0.3 (Desk B) sent VIDEO OUTPUT ROUTING:")));
}

TEST_F(VideohubPanelProxyTest, RefusesASeventeenthPanelUntilOneLeaves)
{
    startProxy(router.server.serverPort());
    std::vector<std::unique_ptr<QTcpSocket>> panels;
    for (int i = 0; i < VideohubPanelProxy::maxPanels; ++i)
        panels.push_back(connectPanel(QStringLiteral("127.0.0.%1").arg(10 + i)));
    ASSERT_TRUE(waitUntil([&] { return reports.readyPanels() == 16; }));

    const auto extra = connectPanel(QStringLiteral("127.0.0.9"));
    ASSERT_TRUE(waitUntil([&] { return extra->state() == QAbstractSocket::UnconnectedState; }));
    // The note comes from the proxy's thread, in its own time after the refused connection ends.
    EXPECT_TRUE(waitUntil([&] {
        return reports.notes.contains(QStringLiteral(
            "Panel proxy: refused 127.0.0.9 — 16 panels are already connected through this computer."));
    }));
    EXPECT_EQ(router.sessions.size(), 16u);

    // The sixteen keep working.
    panels.back()->write("PING:\n\n");
    EXPECT_EQ(readExactly(*router.sessions.back(), 7), QByteArray("PING:\n\n"));

    panels.front()->disconnectFromHost();
    ASSERT_TRUE(waitUntil([&] { return reports.sessions.size() == 15; }));
    const auto late = connectPanel(QStringLiteral("127.0.0.10"));
    EXPECT_EQ(readExactly(*late, greeting.size()), greeting);
    // The panel may have been named by a reverse lookup meanwhile, so only the reason is compared.
    EXPECT_EQ(reports.notes.filter(QStringLiteral(" dropped — the panel closed its connection.")).size(), 1);
}

TEST_F(VideohubPanelProxyTest, OneHostHoldsAtMostItsShareOfThePanelPlaces)
{
    startProxy(router.server.serverPort());
    std::vector<std::unique_ptr<QTcpSocket>> panels;
    for (int i = 0; i < VideohubPanelProxy::maxPanelsPerHost; ++i)
        panels.push_back(connectPanel(QStringLiteral("127.0.0.2")));
    ASSERT_TRUE(waitUntil([&] { return reports.readyPanels() == VideohubPanelProxy::maxPanelsPerHost; }));

    const auto extra = connectPanel(QStringLiteral("127.0.0.2"));
    ASSERT_TRUE(waitUntil([&] { return extra->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(waitUntil([&] {
        return reports.notes.contains(QStringLiteral(
            "Panel proxy: refused 127.0.0.2 — it already has 4 panel connections through this computer."));
    }));
    const auto other = connectPanel(QStringLiteral("127.0.0.3"));
    EXPECT_EQ(readExactly(*other, greeting.size()), greeting);
}

TEST_F(VideohubPanelProxyTest, EndsASessionTheRouterRefuses)
{
    startProxy(candidatePort());
    const auto panel = connectPanel(QStringLiteral("127.0.0.2"));
    ASSERT_TRUE(waitUntil([&] { return panel->state() == QAbstractSocket::UnconnectedState; }));
    ASSERT_TRUE(waitUntil([&] { return !reports.notes.filter(QStringLiteral("dropped")).isEmpty(); }));
    EXPECT_TRUE(
        reports.notes.filter(QStringLiteral("dropped"))
            .constFirst()
            .endsWith(QStringLiteral(" dropped — the router refused its session: Connection refused.")));
}

TEST_F(VideohubPanelProxyTest, ReportsAPortInUseAndListensOnceItIsFree)
{
    auto squatter = std::make_unique<QTcpServer>();
    squatter->listen(loopback, 0);
    const int busy = squatter->serverPort();
    VideohubPanelProxy busyProxy(
        {QStringLiteral("127.0.0.1"), busy, QStringLiteral("127.0.0.1"), 9990, false});
    busyProxy.setCallbacks(reports.callbacks());
    busyProxy.start();
    ASSERT_TRUE(waitUntil([&] { return reports.phases.size() == 2; }));
    EXPECT_EQ(
        reports.phases[1],
        VideohubPanelProxy::Phase{VideohubPanelProxy::Failed{
            QStringLiteral("Something on this computer is already using 127.0.0.1:") + QString::number(busy) +
            QStringLiteral(". Blackmagic's own Videohub software holds port 9990 when it is installed.")}});

    squatter.reset();
    busyProxy.start();
    ASSERT_TRUE(waitUntil([&] { return reports.phases.size() == 4; }));
    EXPECT_EQ(reports.phases[3], VideohubPanelProxy::Phase{VideohubPanelProxy::Listening{}});
}

TEST_F(VideohubPanelProxyTest, StopClosesEverythingAndForgetsClaims)
{
    startProxy(router.server.serverPort());
    const auto panel = connectPanel(QStringLiteral("127.0.0.2"));
    EXPECT_EQ(readExactly(*panel, greeting.size()), greeting);
    panel->write("VIDEO OUTPUT LOCKS:\n3 O\n\n");
    ASSERT_TRUE(
        waitUntil([&] { return router.sessions.size() == 1 && router.sessions[0]->bytesAvailable() > 0; }));

    proxy->stop();
    ASSERT_TRUE(waitUntil(
        [&] { return reports.phases.back() == VideohubPanelProxy::Phase{VideohubPanelProxy::Stopped{}}; }));
    EXPECT_TRUE(reports.sessions.isEmpty());
    EXPECT_EQ(proxy->claimLock(3, true, Clock::now()), std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return panel->state() == QAbstractSocket::UnconnectedState; }));
}

TEST_F(VideohubPanelProxyTest, InLoopbackOnlyModeServesOnly127001AndClosesOthersWithoutANote)
{
    startProxy(router.server.serverPort(), {}, true);
    const auto other = connectPanel(QStringLiteral("127.0.0.2"));
    ASSERT_TRUE(waitUntil([&] { return other->state() == QAbstractSocket::UnconnectedState; }));
    const auto local = connectPanel(QStringLiteral("127.0.0.1"));
    EXPECT_EQ(readExactly(*local, greeting.size()), greeting);
    EXPECT_EQ(router.sessions.size(), 1u);
    ASSERT_TRUE(waitUntil([&] { return reports.sessions.size() == 1; }));
    EXPECT_EQ(reports.sessions[0].panel.address, u"127.0.0.1");
    EXPECT_TRUE(reports.notes.filter(QStringLiteral("127.0.0.2")).isEmpty())
        << reports.notes.join(u'\n').toStdString();
}

TEST(VideohubPanelProxyStartTest, RefusesAnyListenAddressButASpecificOne)
{
    Reports reports;
    for (const char *host : {"", "0.0.0.0", "panel-host"}) {
        VideohubPanelProxy proxy({QString::fromLatin1(host), 9990, QStringLiteral("127.0.0.1"), 9990, false});
        proxy.setCallbacks(reports.callbacks());
        proxy.start();
        ASSERT_TRUE(waitUntil([&] { return !reports.phases.empty(); }));
        EXPECT_EQ(reports.phases.back(),
                  VideohubPanelProxy::Phase{VideohubPanelProxy::Failed{
                      QStringLiteral("This computer has no address ") + QString::fromLatin1(host) +
                      QStringLiteral(
                          ". Add it to the network interface first, or use an address it already has.")}});
        reports.phases.clear();
    }
}

// The worker on this thread, so that its timers run on fake time.
class PanelProxyWorkerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::install(&clock);
        worker.setCallbacks(reports.callbacks());
        worker.start();
    }
    void TearDown() override
    {
        worker.stop();
        Clock::install(nullptr);
    }

    std::unique_ptr<QTcpSocket> panelFrom(const QString &address)
    {
        auto panel = std::make_unique<QTcpSocket>();
        panel->bind(QHostAddress(address), 0);
        panel->connectToHost(loopback, port);
        return panel;
    }
    // Panels from `host` that have each sent `bytes`, once the router has read all of them.
    void connectPanels(const QString &host, int count, const QByteArray &bytes,
                       std::vector<std::unique_ptr<QTcpSocket>> &into)
    {
        const qsizetype before = qsizetype(router.sessions.size());
        for (int i = 0; i < count; ++i) {
            into.push_back(panelFrom(host));
            ASSERT_TRUE(waitUntil([&] { return qsizetype(router.sessions.size()) == before + i + 1; }));
            into.back()->write(bytes);
            ASSERT_TRUE(waitUntil([&] { return router.sessions.back()->bytesAvailable() == bytes.size(); }));
            router.sessions.back()->readAll();
        }
    }
    qsizetype notesWith(const QString &text) const { return reports.notes.filter(text).size(); }

    FakeRouter router;
    Reports reports;
    FakeClock clock;
    const quint16 port = candidatePort();
    const std::shared_ptr<PanelClaimLedger> ledger = std::make_shared<PanelClaimLedger>();
    PanelProxyWorker worker{
        {QStringLiteral("127.0.0.1"), port, QStringLiteral("127.0.0.1"), router.server.serverPort(), false},
        ledger};
};

// A hardware panel sends a block only when its operator acts, so a panel that has sent nothing
// since it connected, or only part of a block, keeps its place however long it stays quiet.
TEST_F(PanelProxyWorkerTest, AQuietPanelKeepsItsPlace)
{
    std::vector<std::unique_ptr<QTcpSocket>> speaking;
    std::vector<std::unique_ptr<QTcpSocket>> trickling;
    connectPanels(QStringLiteral("127.0.0.2"), 1, "PING:\n\n", speaking);
    connectPanels(QStringLiteral("127.0.0.3"), 1, "P", trickling);
    const auto silent = panelFrom(QStringLiteral("127.0.0.4"));
    ASSERT_TRUE(waitUntil([&] { return reports.readyPanels() == 3; }));

    for (int minute = 0; minute < 8 * 60; ++minute) {
        clock.advance(60'000);
        QCoreApplication::processEvents();
    }
    QTest::qWait(20);
    EXPECT_EQ(reports.sessions.size(), 3);
    for (const QTcpSocket *panel : {speaking[0].get(), trickling[0].get(), silent.get()})
        EXPECT_EQ(panel->state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(notesWith(QStringLiteral(" dropped — ")), 0);
}

// Every place taken: a newcomer from a host holding at least two fewer places takes one from the
// host holding the most, the place quiet longest, whether its panel has spoken lately or never.
TEST_F(PanelProxyWorkerTest, ANewcomerTakesTheQuietestPlaceOfAHostHoldingTwoMore)
{
    std::vector<std::unique_ptr<QTcpSocket>> panels;
    connectPanels(QStringLiteral("127.0.0.2"), 4, "PING:\n\n", panels);
    connectPanels(QStringLiteral("127.0.0.3"), 4, "P", panels);
    clock.advance(1000);
    connectPanels(QStringLiteral("127.0.0.4"), 4, "PING:\n\n", panels);
    for (int host = 5; host <= 8; ++host)
        connectPanels(QStringLiteral("127.0.0.%1").arg(host), 1, "PING:\n\n", panels);
    ASSERT_TRUE(waitUntil([&] { return reports.readyPanels() == VideohubPanelProxy::maxPanels; }));
    clock.advance(1000);
    for (int i = 0; i < 4; ++i)
        panels[i]->write("PING:\n\n");
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(router.sessions.begin(), router.sessions.begin() + 4,
                           [](QTcpSocket *s) { return s->bytesAvailable() == 7; });
    }));

    const struct {
        const char *newcomer;
        int dropped; // index into panels
    } turns[] = {{"127.0.0.9", 4}, {"127.0.0.10", 8}, {"127.0.0.11", 0}, {"127.0.0.5", 5}};
    for (const auto &turn : turns) {
        auto newcomer = panelFrom(QString::fromLatin1(turn.newcomer));
        EXPECT_EQ(readExactly(*newcomer, greeting.size()), greeting) << turn.newcomer;
        EXPECT_TRUE(waitUntil([&] {
            return panels[turn.dropped]->state() == QAbstractSocket::UnconnectedState;
        })) << turn.newcomer;
        panels.push_back(std::move(newcomer));
    }
    EXPECT_EQ(std::ranges::count_if(
                  panels, [](const auto &p) { return p->state() == QAbstractSocket::ConnectedState; }),
              VideohubPanelProxy::maxPanels);
    EXPECT_EQ(
        notesWith(QStringLiteral(" dropped — its host held 4 of the 16 places, and the one quiet longest "
                                 "went to a panel at 127.0.0.9, whose host held none.")),
        1);
    EXPECT_EQ(notesWith(QStringLiteral("went to a panel at 127.0.0.5, whose host held 1.")), 1);
    const auto refusedAt = [&](const char *address) {
        const auto newcomer = panelFrom(QString::fromLatin1(address));
        return waitUntil([&] { return newcomer->state() == QAbstractSocket::UnconnectedState; });
    };
    // 127.0.0.5 has taken its one place of the minute, and 127.0.0.3 holds two, one fewer than
    // the hosts holding the most.
    EXPECT_TRUE(refusedAt("127.0.0.5"));
    EXPECT_TRUE(refusedAt("127.0.0.3"));
}

// A host holding four places and twelve hosts holding one; one more host keeps connecting. It
// takes one place a minute from the host holding four, however often it tries, and none once that
// host holds no more than it does.
TEST_F(PanelProxyWorkerTest, AHostTakesAPlaceAMinuteWhileAnotherHoldsTwoMore)
{
    std::vector<std::unique_ptr<QTcpSocket>> panels;
    connectPanels(QStringLiteral("127.0.0.50"), 4, "PING:\n\n", panels);
    for (int host = 0; host < VideohubPanelProxy::maxPanels - 4; ++host)
        connectPanels(QStringLiteral("127.0.0.%1").arg(10 + host), 1, "PING:\n\n", panels);
    ASSERT_TRUE(waitUntil([&] { return reports.readyPanels() == VideohubPanelProxy::maxPanels; }));
    const QString newcomer = QStringLiteral("127.0.0.99");
    std::vector<std::unique_ptr<QTcpSocket>> taken;
    // How many of `times` tries were let in; those stay connected.
    const auto tries = [&](int times) {
        int admitted = 0;
        for (int i = 0; i < times; ++i) {
            auto attempt = panelFrom(newcomer);
            const auto held = [&] {
                return std::ranges::count_if(reports.sessions,
                                             [&](const auto &s) { return s.panel.address == newcomer; });
            };
            const qsizetype before = held();
            EXPECT_TRUE(waitUntil(
                [&] { return attempt->state() == QAbstractSocket::UnconnectedState || held() > before; }));
            if (attempt->state() == QAbstractSocket::UnconnectedState)
                continue;
            ++admitted;
            taken.push_back(std::move(attempt));
        }
        return admitted;
    };

    EXPECT_EQ(tries(10), 1);
    clock.advance(VideohubPanelProxy::newcomerWaitMs - 1);
    EXPECT_EQ(tries(10), 0);
    clock.advance(1);
    EXPECT_EQ(tries(10), 1);
    clock.advance(VideohubPanelProxy::newcomerWaitMs);
    EXPECT_EQ(tries(10), 0) << "each host holds two";
    EXPECT_EQ(notesWith(QStringLiteral(" dropped — its host held ")), 2);
    EXPECT_EQ(std::ranges::count_if(
                  panels, [](const auto &p) { return p->state() == QAbstractSocket::ConnectedState; }),
              VideohubPanelProxy::maxPanels - 2);
}

// Sixteen hardware panels, a host each, spoke once and have been quiet since. Sixteen more
// addresses come with a panel each that sends a PING every 30 s and reconnects at once whenever it
// is refused or let go. After a minute of trying one of them gets the place given out last, and one
// more each minute after that, each taking the place the one before took: fifteen quiet panels keep
// their own places.
TEST_F(PanelProxyWorkerTest, ChatteringAddressesTakeTurnsAtThePlaceGivenOutLast)
{
    std::vector<std::unique_ptr<QTcpSocket>> panels;
    for (int host = 0; host < VideohubPanelProxy::maxPanels; ++host)
        connectPanels(QStringLiteral("127.0.0.%1").arg(2 + host), 1, "PING:\n\n", panels);
    ASSERT_TRUE(waitUntil([&] { return reports.readyPanels() == VideohubPanelProxy::maxPanels; }));
    std::vector<std::unique_ptr<QTcpSocket>> chatters(VideohubPanelProxy::maxPanels);
    const auto chatterAt = [](size_t i) { return QStringLiteral("127.0.0.%1").arg(18 + i); };
    int admitted = 0;
    const auto chatter = [&] {
        for (size_t i = 0; i < chatters.size(); ++i) {
            if (chatters[i] && chatters[i]->state() == QAbstractSocket::ConnectedState) {
                chatters[i]->write("PING:\n\n");
                continue;
            }
            chatters[i] = panelFrom(chatterAt(i));
            ASSERT_TRUE(waitUntil([&] {
                return chatters[i]->state() == QAbstractSocket::UnconnectedState ||
                    std::ranges::any_of(reports.sessions,
                                        [&](const auto &s) { return s.panel.address == chatterAt(i); });
            }));
            admitted += chatters[i]->state() != QAbstractSocket::UnconnectedState;
        }
    };
    for (qint64 elapsed = 0; elapsed < VideohubPanelProxy::newcomerWaitMs; elapsed += 30'000) {
        chatter();
        clock.advance(30'000);
    }
    EXPECT_EQ(admitted, 0) << "let in before a minute of trying";
    for (qint64 elapsed = 0; elapsed < 4 * VideohubPanelProxy::newcomerWaitMs; elapsed += 30'000) {
        chatter();
        clock.advance(30'000);
    }
    EXPECT_EQ(admitted, 4);
    EXPECT_EQ(std::ranges::count_if(
                  panels, [](const auto &p) { return p->state() == QAbstractSocket::ConnectedState; }),
              VideohubPanelProxy::maxPanels - 1);
    EXPECT_EQ(
        notesWith(QStringLiteral(" dropped — its place was the last given out, and went to a panel at ")), 4);
}

// A panel that restarts finds its place kept while sixteen other addresses keep trying; a place
// nobody comes back to is free again once the time kept is up.
TEST_F(PanelProxyWorkerTest, APanelThatRestartsComesBackToItsPlace)
{
    std::vector<std::unique_ptr<QTcpSocket>> panels;
    for (int host = 0; host < VideohubPanelProxy::maxPanels; ++host)
        connectPanels(QStringLiteral("127.0.0.%1").arg(2 + host), 1, "PING:\n\n", panels);
    ASSERT_TRUE(waitUntil([&] { return reports.readyPanels() == VideohubPanelProxy::maxPanels; }));
    const auto leave = [&](size_t i) {
        panels[i]->abort();
        ASSERT_TRUE(waitUntil([&] { return reports.readyPanels() == VideohubPanelProxy::maxPanels - 1; }));
    };
    const auto othersTry = [&] {
        int admitted = 0;
        for (int i = 0; i < 16; ++i) {
            const QString address = QStringLiteral("127.0.0.%1").arg(18 + i);
            const auto other = panelFrom(address);
            EXPECT_TRUE(waitUntil([&] {
                return other->state() == QAbstractSocket::UnconnectedState ||
                    std::ranges::any_of(reports.sessions,
                                        [&](const auto &s) { return s.panel.address == address; });
            }));
            admitted += other->state() != QAbstractSocket::UnconnectedState;
        }
        return admitted;
    };
    leave(0);
    clock.advance(VideohubPanelProxy::placeKeptForReturnMs - 1);
    EXPECT_EQ(othersTry(), 0);
    EXPECT_EQ(
        notesWith(QStringLiteral("Panel proxy: refused 127.0.0.18 — 15 panels are connected through this "
                                 "computer, and the last place is kept for up to 30 seconds for a panel "
                                 "that lost its connection.")),
        1)
        << "the refusal says what holds the place";
    EXPECT_EQ(notesWith(QStringLiteral("16 panels are already connected")), 0);
    std::vector<std::unique_ptr<QTcpSocket>> back;
    connectPanels(QStringLiteral("127.0.0.2"), 1, "PING:\n\n", back);
    EXPECT_TRUE(waitUntil([&] { return reports.readyPanels() == VideohubPanelProxy::maxPanels; }));

    leave(1);
    clock.advance(VideohubPanelProxy::placeKeptForReturnMs);
    EXPECT_EQ(othersTry(), 1);
}

// Past the hosts noted one by one within a minute, the refusals of all the others make one line a
// minute.
TEST_F(PanelProxyWorkerTest, NotesTheRefusalsOfHostsPastThoseNotedOneByOneTogether)
{
    // A panel a host in every place, so that no newcomer may take one.
    std::vector<std::unique_ptr<QTcpSocket>> panels;
    for (int host = 0; host < VideohubPanelProxy::maxPanels; ++host)
        connectPanels(QStringLiteral("127.0.0.%1").arg(2 + host), 1, "PING:\n\n", panels);
    constexpr int hosts = 256 + 5;
    // In batches the listener's backlog holds.
    for (int first = 0; first < hosts; first += 40) {
        std::vector<std::unique_ptr<QTcpSocket>> batch;
        for (int i = first; i < std::min(hosts, first + 40); ++i)
            batch.push_back(panelFrom(QStringLiteral("127.0.%1.%2").arg(1 + i / 200).arg(1 + i % 200)));
        ASSERT_TRUE(waitUntil([&] {
            return std::ranges::all_of(
                batch, [](const auto &p) { return p->state() == QAbstractSocket::UnconnectedState; });
        }));
    }
    const QString refused = QStringLiteral("Panel proxy: refused 127.0.");
    ASSERT_TRUE(waitUntil([&] { return notesWith(refused) == 256; }));
    clock.advance(60'000);
    ASSERT_TRUE(waitUntil([&] { return notesWith(QStringLiteral("Panel proxy: refused 5 ")) == 1; }));
    EXPECT_EQ(reports.notes.constLast(),
              QStringLiteral("Panel proxy: refused 5 connections in the last minute "
                             "from hosts past the 256 noted one by one."));
    // A quiet minute says nothing.
    clock.advance(60'000);
    QCoreApplication::processEvents();
    EXPECT_EQ(notesWith(QStringLiteral("noted one by one")), 1);
}

// The panel's bytes wait unread until its router session is ready, and then go on as sent.
TEST_F(PanelProxyWorkerTest, PassesOnWhatAPanelSentBeforeTheRouterSessionWasReady)
{
    QTcpSocket panel;
    panel.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0);
    panel.connectToHost(loopback, port);
    ASSERT_TRUE(panel.waitForConnected(5000));
    const QByteArray early("VIDEO OUTPUT ROUTING:\n5 12\n\nVIDEO OUTPUT LOCKS:\n3 O\n\nPING:\n\n");
    panel.write(early);
    ASSERT_TRUE(panel.waitForBytesWritten(5000));
    // Nothing has run on this thread yet: the proxy has not even accepted the panel.
    ASSERT_TRUE(router.sessions.empty());
    ASSERT_TRUE(waitUntil(
        [&] { return router.sessions.size() == 1 && router.sessions[0]->bytesAvailable() >= early.size(); }));
    EXPECT_EQ(router.sessions[0]->readAll(), early);
    ASSERT_TRUE(waitUntil([&] { return reports.readyPanels() == 1 && reports.sessions[0].lastCommandAt; }));
}

// 127.0.0.1 is named "localhost" by the hosts file, so its network name is known.
TEST_F(PanelProxyWorkerTest, OperatorLabelsReplaceAndGiveBackThePanelsNetworkName)
{
    const auto panel = panelFrom(QStringLiteral("127.0.0.1"));
    const PanelIdentity network{QStringLiteral("127.0.0.1"), QStringLiteral("localhost"),
                                PanelIdentity::NameSource::network};
    ASSERT_TRUE(
        waitUntil([&] { return reports.sessions.size() == 1 && reports.sessions[0].panel == network; }));

    worker.setNames({{QStringLiteral("127.0.0.1"), QStringLiteral("Desk A")}});
    const PanelIdentity labelled{QStringLiteral("127.0.0.1"), QStringLiteral("Desk A"),
                                 PanelIdentity::NameSource::operatorLabel};
    ASSERT_TRUE(
        waitUntil([&] { return reports.sessions.size() == 1 && reports.sessions[0].panel == labelled; }));

    // A table for other panels leaves this one alone; one that drops its address gives the name back.
    worker.setNames({{QStringLiteral("127.0.0.1"), QStringLiteral("Desk A")},
                     {QStringLiteral("127.0.0.9"), QStringLiteral("Desk Z")}});
    QCoreApplication::processEvents();
    EXPECT_EQ(reports.sessions[0].panel, labelled);
    worker.setNames({});
    EXPECT_TRUE(
        waitUntil([&] { return reports.sessions.size() == 1 && reports.sessions[0].panel == network; }));
}

// The panels' reverse lookups wait on a pool of their own: with every thread of the shared pool
// busy, as device name lookups may keep it, a panel is still named.
TEST_F(PanelProxyWorkerTest, NamesAPanelWhileTheSharedPoolIsBusy)
{
    QThreadPool &shared = *QThreadPool::globalInstance();
    // Shared with the blocked work, which may still be waking when the test ends.
    const auto started = std::make_shared<QSemaphore>();
    const auto release = std::make_shared<QSemaphore>();
    const int threads = shared.maxThreadCount();
    for (int i = 0; i < threads; ++i) {
        shared.start([started, release] {
            started->release();
            release->acquire();
        });
    }
    struct Releaser {
        QThreadPool &shared;
        QSemaphore &release;
        int count;
        ~Releaser()
        {
            release.release(count);
            shared.waitForDone(5000);
        }
    } releaser{shared, *release, threads};
    ASSERT_TRUE(started->tryAcquire(threads, 5000));

    // The names pool may still be asking the resolver about the panels of earlier tests, and one
    // lost answer costs a five-second retry: the wait allows for that. It is no looser for it, as a
    // lookup queued behind the shared pool's blocked threads would never be answered at all.
    const auto panel = panelFrom(QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(waitUntil(
        [&] { return reports.sessions.size() == 1 && reports.sessions[0].panel.name == u"localhost"; },
        30'000));
}

// A router name that can't be looked up is no answer from the router: the panel's session waits
// out the answer check instead of ending at the first failure.
TEST(PanelProxyAnswerCheckTest, EndsAPanelsSessionWhoseRouterGivesNoAnswerWithinTwelveSeconds)
{
    FakeClock clock;
    Clock::install(&clock);
    Reports reports;
    const quint16 port = candidatePort();
    {
        PanelProxyWorker worker({QStringLiteral("127.0.0.1"), port, QString(), 9990, false},
                                std::make_shared<PanelClaimLedger>());
        worker.setCallbacks(reports.callbacks());
        worker.start();
        QTcpSocket panel;
        panel.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0);
        panel.connectToHost(loopback, port);
        ASSERT_TRUE(waitUntil([&] { return reports.sessions.size() == 1; }));

        clock.advance(11'999);
        for (int turn = 0; turn < 10; ++turn)
            QCoreApplication::processEvents();
        EXPECT_EQ(reports.sessions.size(), 1);
        EXPECT_TRUE(reports.notes.filter(QStringLiteral(" dropped")).isEmpty())
            << reports.notes.join(u'\n').toStdString();
        EXPECT_EQ(panel.state(), QAbstractSocket::ConnectedState);

        clock.advance(1);
        ASSERT_TRUE(waitUntil([&] { return reports.sessions.isEmpty(); }));
        EXPECT_EQ(reports.notes.filter(QStringLiteral(" dropped")),
                  QStringList{QStringLiteral("Panel proxy: the panel at 127.0.0.2 dropped — the router did "
                                             "not answer within 12 seconds.")});
        EXPECT_TRUE(waitUntil([&] { return panel.state() == QAbstractSocket::UnconnectedState; }));
        worker.stop();
    }
    Clock::install(nullptr);
}

// A panel that stops speaking the protocol is still relayed, but no longer credited.
TEST_F(PanelProxyWorkerTest, StillRelaysAPanelPastAMegabyteWithoutAnEndOfBlockButNamesNoMoreOfItsRoutes)
{
    std::vector<std::unique_ptr<QTcpSocket>> panels;
    connectPanels(QStringLiteral("127.0.0.2"), 1, "VIDEO OUTPUT ROUTING:\n5 12\n\n", panels);
    ASSERT_TRUE(waitUntil([&] { return reports.sessions.size() == 1 && reports.sessions[0].lastCommandAt; }));
    const QDateTime firstCommand = *reports.sessions[0].lastCommandAt;
    ASSERT_TRUE(ledger->claimRoute(5, 12, Clock::now()));

    const QByteArray endless(VideohubProtocol::pendingLimit + 1, 'x');
    const QByteArray later("\n\nVIDEO OUTPUT ROUTING:\n6 13\n\n");
    panels[0]->write(endless + later);
    QByteArray relayed;
    ASSERT_TRUE(waitUntil([&] {
        relayed += router.sessions[0]->readAll();
        return relayed.size() >= endless.size() + later.size();
    }));
    EXPECT_EQ(relayed, endless + later);
    QCoreApplication::processEvents();
    EXPECT_EQ(
        notesWith(QStringLiteral(" sent more than a megabyte with no end of block. Its traffic is still "
                                 "passed on, but no longer read, so its routes will not be named.")),
        1);
    EXPECT_FALSE(ledger->claimRoute(6, 13, Clock::now()));
    EXPECT_EQ(reports.sessions[0].lastCommandAt, firstCommand);
}
