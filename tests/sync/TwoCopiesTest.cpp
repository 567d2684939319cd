// The two sides of the two-copy run on real Avahi (two-copies.sh starts one of each in its own
// network namespace); skipped when run alone.
#include "registry/AvahiBonjour.h"
#include "registry/Bonjour.h"
#include "support/FakeBonjour.h"
#include "support/TestSupport.h"
#include "sync/ConfigArchive.h"
#include "sync/service/PeerSync.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTest>

namespace {

QString role()
{
    return qEnvironmentVariable("VANTREL_PEER_ROLE");
}

ConfigArchive fixtureArchive()
{
    ConfigArchive archive;
    archive.exportedAt = QDateTime(QDate(2026, 3, 1), QTime(14, 5, 9), Qt::UTC);
    archive.exportedBy = QStringLiteral("9.9");
    for (int i = 0; i < 3; ++i) {
        RouterConnection router;
        // Fixed identifiers: both copies build this archive and compare it.
        router.id = QUuid(0x5eed0000u + uint(i), 1, 2, 3, 4, 5, 6, 7, 8, 9, 10);
        router.name = QStringLiteral("Shared %1").arg(i);
        archive.routers.append(router);
    }
    return archive;
}

RouterConnection sharedRouter()
{
    RouterConnection router;
    router.host = QStringLiteral("10.40.0.1");
    router.port = 9990;
    return router;
}

} // namespace

// Findable, answering FETCH requests in the order VANTREL_PEER_ANSWERS gives ("share,refuse"),
// with one take of its own journalled; runs until the stop file appears.
TEST(TwoCopiesTest, Findable)
{
    if (role() != QStringLiteral("findable"))
        GTEST_SKIP() << "run by two-copies.sh";
    AvahiBonjour avahi;
    Bonjour::install(&avahi);
    PeerSync copy;
    copy.startAdvertising(fixtureArchive);
    copy.setAsking(true);
    QStringList answers = qEnvironmentVariable("VANTREL_PEER_ANSWERS").split(QLatin1Char(','));
    QObject::connect(&copy, &PeerSync::pendingRequestChanged, [&] {
        if (!copy.pendingRequest() || answers.isEmpty())
            return;
        const bool share = answers.takeFirst() == QStringLiteral("share");
        copy.pendingRequest()->respond(share);
        copy.clearPendingRequest();
    });
    const QString stop = qEnvironmentVariable("VANTREL_PEER_STOP");
    QElapsedTimer running;
    running.start();
    while (!QFile::exists(stop) && running.elapsed() < 60'000) {
        // Kept fresh: a take counts for 15 s.
        copy.journalTake(sharedRouter(), 0, 4, 2);
        QTest::qWait(500);
    }
    Bonjour::install(nullptr);
}

// Serves on loopback for raw-client.py, writing its ports to VANTREL_PEER_PORTS, until the stop
// file appears.
TEST(TwoCopiesTest, Serving)
{
    if (role() != QStringLiteral("serving"))
        GTEST_SKIP() << "run by raw-client.sh";
    // The raw client finds the ports in a file: nothing is announced, and no daemon is needed.
    FakeBonjour bonjour;
    Bonjour::install(&bonjour);
    PeerSync copy;
    copy.startAdvertising(fixtureArchive);
    copy.setAsking(true);
    copy.journalTake(sharedRouter(), 0, 4, 2);
    QFile ports(qEnvironmentVariable("VANTREL_PEER_PORTS"));
    ASSERT_TRUE(ports.open(QIODevice::WriteOnly));
    ports.write(QByteArray::number(copy.syncPort()) + ' ' + QByteArray::number(copy.whoPort()) + '\n');
    ports.close();
    const QString stop = qEnvironmentVariable("VANTREL_PEER_STOP");
    QElapsedTimer running;
    running.start();
    while (!QFile::exists(stop) && running.elapsed() < 60'000)
        QTest::qWait(100);
    Bonjour::install(nullptr);
}

// Browsing: finds the findable copy and never itself, reads its offer, fetches twice (shared,
// then refused) and has its take named.
TEST(TwoCopiesTest, Browsing)
{
    if (role() != QStringLiteral("browsing"))
        GTEST_SKIP() << "run by two-copies.sh";
    AvahiBonjour avahi;
    Bonjour::install(&avahi);
    PeerSync copy;
    copy.setAsking(true);
    copy.startAdvertising([] { return ConfigArchive(); });
    copy.startBrowsing();
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return copy.peers().size() == 1 && copy.peers()[0].counts; }, 30'000));
    EXPECT_NE(copy.peers()[0].id, copy.publishedName());
    EXPECT_EQ(copy.peers()[0].counts->devices, 3);
    EXPECT_EQ(copy.peers()[0].appVersion, "9.9");

    std::optional<std::optional<ConfigArchive>> got;
    copy.requestArchive(copy.peers()[0],
                        [&](std::optional<ConfigArchive> archive) { got = std::move(archive); });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return got.has_value(); }, 30'000));
    ASSERT_TRUE(*got);
    EXPECT_EQ(**got, fixtureArchive());

    got.reset();
    QElapsedTimer refused;
    refused.start();
    copy.requestArchive(copy.peers()[0],
                        [&](std::optional<ConfigArchive> archive) { got = std::move(archive); });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return got.has_value(); }, 30'000));
    EXPECT_FALSE(*got);
    EXPECT_LT(refused.elapsed(), 10'000);

    ASSERT_TRUE(TestSupport::waitUntil([&] { return copy.whoPeers().size() == 1; }, 30'000));
    std::optional<QString> named;
    std::optional<QString> from;
    copy.ask(sharedRouter(), 0, 4, 2, [&](const QString &name, const std::optional<QString> &address) {
        named = name;
        from = address;
    });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return named.has_value(); }, 30'000));
    EXPECT_EQ(*named, PeerSync::machineNameOf(copy.whoPeers()[0].id));
    EXPECT_EQ(from, qEnvironmentVariable("VANTREL_PEER_ADDRESS"));
    Bonjour::install(nullptr);
}
