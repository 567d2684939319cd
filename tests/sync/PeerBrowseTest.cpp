#include "PeerFixture.h"

namespace {

// A copy that answers each complete request with what the test scripted for its verb; a
// verb without a script is closed without bytes.
class ScriptedCopy {
public:
    ScriptedCopy()
    {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            QTcpSocket *socket = server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] {
                const QByteArray verb = socket->readAll().trimmed();
                verbs.append(verb);
                if (replies.contains(verb))
                    socket->write(replies.value(verb));
                socket->disconnectFromHost();
            });
        });
    }
    QTcpServer server;
    QMap<QByteArray, QByteArray> replies;
    QList<QByteArray> verbs;
};

QByteArray offer(int version, qint64 devices)
{
    return PeerWire::Offer{version, "ignored", "2.0", {devices, 1, 2, 3, 250'000}}.toJson();
}

} // namespace

class PeerBrowseTest : public PeerFixture {
protected:
    void list(const QStringList &names, ScriptedCopy &copy)
    {
        QList<BonjourResult> results;
        for (const QString &name : names) {
            results.append({{name, "_vantrelsync._tcp", "local."}, std::nullopt});
            bonjour.setAddress(name, IpVersion::v4, {"127.0.0.1", copy.server.serverPort()});
        }
        bonjour.browsers("_vantrelsync._tcp").constLast()->publish(results);
    }
    QStringList machineNames() const
    {
        QStringList names;
        for (const PeerSync::Peer &one : peer->peers())
            names.append(one.machineName);
        return names;
    }
};

TEST_F(PeerBrowseTest, ListsOtherCopiesInNameOrderWithTheirClampedOffers)
{
    ScriptedCopy copy;
    copy.replies.insert("OFFER", offer(1, -5));
    peer->startBrowsing();
    list({"Mac 10 [AAAA]", peer->publishedName(), "mac 2 [BBBB]", "Studio [x] [CCCC]", "Plain"}, copy);
    EXPECT_EQ(machineNames(), (QStringList{"mac 2", "Mac 10", "Plain", "Studio [x]"}));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            return std::all_of(peer->peers().begin(), peer->peers().end(),
                               [](const PeerSync::Peer &one) { return one.counts.has_value(); });
        },
        5000));
    const PeerSync::Peer &first = peer->peers().front();
    EXPECT_EQ(first.appVersion, "2.0");
    EXPECT_EQ(first.counts, (PeerWire::Counts{0, 1, 2, 3, 100'000}));

    peer->setBrowsingForSheet(false);
    peer->stopBrowsingIfIdle();
    EXPECT_TRUE(peer->peers().isEmpty());
}

TEST_F(PeerBrowseTest, NewerOrIncompleteOffersLeaveThePeerWithoutCounts)
{
    ScriptedCopy copy;
    copy.replies.insert("OFFER", offer(2, 1));
    peer->startBrowsing();
    list({"Gallery [AAAA]"}, copy);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return copy.verbs.size() == 1; }, 5000));
    QTest::qWait(50);
    EXPECT_FALSE(peer->peers().front().counts);
}

// A copy that takes the OFFER and never answers is asked once, however often the list changes
// while it is asked; once its exchange has ended, the next change asks it again.
TEST_F(PeerBrowseTest, ACopyIsAskedOneOfferAtATime)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    int asked = 0;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] {
        while (silent.nextPendingConnection())
            ++asked;
    });
    peer->startBrowsing();
    QList<BonjourResult> results;
    bonjour.setAddress("Quiet [AAAA]", IpVersion::v4, {"127.0.0.1", silent.serverPort()});
    for (int change = 0; change < 5; ++change) {
        results.append({{change == 0 ? QStringLiteral("Quiet [AAAA]") : QStringLiteral("Gone %1").arg(change),
                         "_vantrelsync._tcp", "local."},
                        std::nullopt});
        bonjour.browsers("_vantrelsync._tcp").constLast()->publish(results);
        QTest::qWait(20);
    }
    ASSERT_TRUE(TestSupport::waitUntil([&] { return asked > 0; }, 5000));
    QTest::qWait(50);
    EXPECT_EQ(asked, 1);

    clock.advance(8'000); // its time-out
    results.append({{QStringLiteral("Gone 9"), "_vantrelsync._tcp", "local."}, std::nullopt});
    bonjour.browsers("_vantrelsync._tcp").constLast()->publish(results);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return asked == 2; }, 5000));
}

TEST_F(PeerBrowseTest, FetchGivesTheArchiveOrNothing)
{
    ScriptedCopy copy;
    peer->startBrowsing();
    list({"Gallery [AAAA]"}, copy);
    const PeerSync::Peer gallery = peer->peers().front();
    const auto fetch = [&]() -> std::optional<std::optional<ConfigArchive>> {
        std::optional<std::optional<ConfigArchive>> got;
        peer->requestArchive(gallery,
                             [&](std::optional<ConfigArchive> archive) { got = std::move(archive); });
        if (!TestSupport::waitUntil([&] { return got.has_value(); }, 5000))
            return std::nullopt;
        return got;
    };
    copy.replies.insert("FETCH", archive(3).peerBytes());
    auto got = fetch();
    ASSERT_TRUE(got && *got);
    EXPECT_EQ((*got)->routers.size(), 3);

    ConfigArchive newer = archive(1);
    newer.formatVersion = 2;
    copy.replies.insert("FETCH", newer.peerBytes());
    got = fetch();
    ASSERT_TRUE(got);
    EXPECT_FALSE(*got);

    copy.replies.remove("FETCH"); // refused: closed at once, well before any time-out
    got = fetch();
    ASSERT_TRUE(got);
    EXPECT_FALSE(*got);
}

TEST_F(PeerBrowseTest, AnUnansweredFetchWaitsLongerThanTheOtherOperatorsPrompt)
{
    QTcpServer silent;
    silent.listen(QHostAddress::LocalHost, 0);
    PeerSync::Peer quiet{"Quiet",
                         "Quiet",
                         "",
                         "_vantrelsync._tcp",
                         ConnectionEndpoint::HostPort{"127.0.0.1", silent.serverPort()},
                         std::nullopt};
    bool done = false;
    peer->requestArchive(quiet, [&](std::optional<ConfigArchive> archive) {
        EXPECT_FALSE(archive);
        done = true;
    });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return silent.hasPendingConnections(); }, 5000));
    clock.advance(124'999);
    EXPECT_FALSE(done);
    clock.advance(1);
    EXPECT_TRUE(done);
}
