#include "PeerFixture.h"

#include "sync/service/PeerWire.h"

namespace {

using PeerWire::RouterIdentity;

RouterConnection device(const QString &host, int port, std::optional<QString> hardware = std::nullopt)
{
    RouterConnection made;
    made.host = host;
    made.port = port;
    made.hardwareID = std::move(hardware);
    return made;
}

PeerWire::WhoItem item(const RouterConnection &router, int destination = 3)
{
    return {RouterIdentity::of(router), 0, destination, 7};
}

BonjourResult found(const QString &name, const char *type)
{
    return {{name, QString::fromLatin1(type), QStringLiteral("local.")}, std::nullopt};
}

} // namespace

TEST(PeerAnswerTest, MatchesTakesOfTheLast15SecondsOnTheSameRouter)
{
    const QDateTime now(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
    const RouterConnection plain = device(QStringLiteral(" 10.0.0.1\t"), 9990);
    const RouterConnection tagged =
        device(QStringLiteral("10.0.0.1"), 9990, QStringLiteral("videohub-uid:A"));
    struct Case {
        const char *name;
        RouterConnection journalled;
        RouterConnection asked;
        qint64 ageMs;
        bool mine;
    };
    const std::vector<Case> cases{
        {"same address, case and spaces aside", plain, device(QStringLiteral("10.0.0.1"), 9990), 0, true},
        {"host letter case", device(QStringLiteral("Hub.Local"), 1), device(QStringLiteral("hub.local "), 1),
         0, true},
        {"other port", plain, device(QStringLiteral("10.0.0.1"), 9991), 0, false},
        {"exactly 15 s", plain, plain, 15'000, true},
        {"15.001 s", plain, plain, 15'001, false},
        {"dated after now", plain, plain, -5'000, true},
        {"both ids equal, other address", tagged,
         device(QStringLiteral("10.9.9.9"), 1, QStringLiteral("videohub-uid:A")), 0, true},
        {"both ids differ, same address", tagged,
         device(QStringLiteral("10.0.0.1"), 9990, QStringLiteral("videohub-uid:B")), 0, false},
        {"one id, same address", tagged, plain, 0, true},
    };
    for (const Case &c : cases) {
        const QList<PeerWire::JournalEntry> journal{{item(c.journalled), now.addMSecs(-c.ageMs)}};
        const PeerWire::WhoQuestion question{1, {item(c.asked)}};
        EXPECT_EQ(PeerWire::answer(question, journal, now), QList<bool>{c.mine}) << c.name;
    }
    PeerWire::WhoQuestion wide{1, {}};
    for (int i = 0; i < 65; ++i)
        wide.items.append(item(plain, i));
    EXPECT_EQ(PeerWire::answer(wide, {}, now).size(), 64);
    EXPECT_TRUE(PeerWire::answer({1, {}}, {}, now).isEmpty());
}

class PeerAttributionTest : public PeerFixture {
protected:
    // Another copy found under `name`, answering from `fixture`.
    void findCopy(const QString &name, WhoFixture &fixture)
    {
        copies.append(found(name, PeerSync::whoType));
        bonjour.setAddress(name, IpVersion::v4, {QStringLiteral("127.0.0.1"), fixture.server.serverPort()});
        bonjour.browsers(QLatin1StringView(PeerSync::whoType)).constLast()->publish(copies);
    }

    QList<BonjourResult> copies;
};

TEST_F(PeerAttributionTest, JournalKeepsFifteenSecondsAndTheNewest1024)
{
    const RouterConnection router = device(QStringLiteral("10.0.0.1"), 9990);
    peer->journalTake(router, 0, 1, 1);
    clock.advance(15'001);
    for (int i = 0; i < 1030; ++i)
        peer->journalTake(router, 0, i, 2);
    ASSERT_EQ(peer->journal().size(), 1024);
    EXPECT_EQ(peer->journal().front().item.destination, 6);
}

TEST_F(PeerAttributionTest, BurstsGoOutInBatchesOf64AndTheFirstClaimWins)
{
    peer->setAsking(true);
    ASSERT_EQ(bonjour.publications().size(), 1);
    EXPECT_EQ(bonjour.publications()[0]->serviceType, "_vantrelwho._tcp");
    const RouterConnection router = device(QStringLiteral("10.0.0.1"), 9990);

    // Nobody known yet: never asked, also not later.
    int named = 0;
    peer->ask(router, 0, 0, 1, [&](const QString &, const std::optional<QString> &) { ++named; });
    EXPECT_EQ(peer->pendingQuestionCount(), 0);

    WhoFixture first([](const QJsonArray &items) { return QList<bool>(items.size(), true); });
    WhoFixture second([](const QJsonArray &items) { return QList<bool>(items.size() + 3, true); });
    findCopy(QStringLiteral("Edit Bay [AAAA]"), first);
    findCopy(QStringLiteral("Gallery [BBBB]"), second);
    findCopy(peer->publishedName(), first);
    ASSERT_EQ(peer->whoPeers().size(), 2);
    EXPECT_EQ(peer->whoPeers()[0].machineName, "Edit Bay");

    QMap<int, QString> claims;
    for (int i = 0; i < 300; ++i)
        peer->ask(router, 0, i, 1, [&claims, i](const QString &name, const std::optional<QString> &address) {
            EXPECT_FALSE(claims.contains(i));
            claims.insert(i, name + "@" + address.value_or("none"));
        });
    EXPECT_EQ(peer->pendingQuestionCount(), 256);
    clock.advance(399);
    EXPECT_EQ(peer->pendingQuestionCount(), 256);
    for (int batch = 1; batch <= 4; ++batch) {
        clock.advance(batch == 1 ? 1 : 400);
        EXPECT_EQ(peer->pendingQuestionCount(), 256 - 64 * batch);
    }
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return first.sizes.size() == 4 && second.sizes.size() == 4; }, 5000));
    EXPECT_EQ(first.sizes, (QList<qsizetype>{64, 64, 64, 64}));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return claims.size() == 256; }, 5000));
    EXPECT_TRUE(claims.first().endsWith("@127.0.0.1"));
    // Resolved over IPv4 only.
    for (const FakeBonjour::Request &request : bonjour.requests())
        EXPECT_EQ(request.version, IpVersion::v4);
    EXPECT_EQ(named, 0);
}

TEST_F(PeerAttributionTest, NewerAnswersAreIgnoredAndTurningAskingOffDropsTheQueue)
{
    peer->setAsking(true);
    WhoFixture newer([](const QJsonArray &items) { return QList<bool>(items.size(), true); });
    newer.version = 2;
    findCopy(QStringLiteral("Gallery [CCCC]"), newer);
    const RouterConnection router = device(QStringLiteral("10.0.0.1"), 9990);
    int named = 0;
    const auto count = [&](const QString &, const std::optional<QString> &) { ++named; };
    peer->ask(router, 0, 1, 1, count);
    clock.advance(400);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return newer.sizes.size() == 1; }, 5000));
    QTest::qWait(50);
    EXPECT_EQ(named, 0);

    peer->ask(router, 0, 2, 1, count);
    peer->setAsking(false);
    EXPECT_EQ(peer->pendingQuestionCount(), 0);
    EXPECT_TRUE(peer->whoPeers().isEmpty());
    EXPECT_TRUE(bonjour.publications().isEmpty());
    peer->ask(router, 0, 3, 1, count);
    clock.advance(1000);
    EXPECT_EQ(newer.sizes.size(), 1);
}

TEST_F(PeerAttributionTest, TwoCopiesNameEachOthersTakes)
{
    // The answering side of another copy, reached through its own WHO listener.
    PeerSync other;
    other.setAsking(true);
    peer->setAsking(true);
    const RouterConnection router = device(QStringLiteral("10.0.0.1"), 9990);
    other.journalTake(router, 0, 4, 2);
    copies.append(found(other.publishedName(), PeerSync::whoType));
    bonjour.setAddress(other.publishedName(), IpVersion::v4, {QStringLiteral("127.0.0.1"), other.whoPort()});
    bonjour.browsers(QLatin1StringView(PeerSync::whoType)).constLast()->publish(copies);

    std::optional<QString> claimed;
    peer->ask(router, 0, 4, 2, [&](const QString &name, const std::optional<QString> &) { claimed = name; });
    clock.advance(400);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return claimed.has_value(); }, 5000));
    EXPECT_EQ(*claimed, PeerSync::machineName());
}
