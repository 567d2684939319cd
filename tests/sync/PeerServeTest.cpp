#include "PeerFixture.h"

#include "support/TestSupport.h"
#include "sync/service/PeerRequestReader.h"
#include "sync/service/PeerWire.h"

#include <array>

namespace {

QByteArray question(int items)
{
    PeerWire::WhoQuestion asked;
    for (int i = 0; i < items; ++i)
        asked.items.append({{std::nullopt, QStringLiteral("10.0.0.1:9990")}, 0, i, 1});
    return "WHO\n" + asked.toJson();
}

} // namespace

TEST(PeerRequestTest, ParsesRequestsAsTheyArrive)
{
    enum Outcome { waits, offer, fetch, who, unrecognised };
    const std::vector<std::pair<QByteArray, Outcome>> cases{
        {"OFFER", offer},
        {"OFFER\n", offer},
        {"  \r\nFETCH \r\n", fetch},
        {"offer", unrecognised},
        // A verb may arrive in pieces: its beginning waits for the rest.
        {"OF", waits},
        {" \r\nFETC", waits},
        {" \r\n", waits},
        {"OFF ", unrecognised},
        {"OFFICE", unrecognised},
        {"OFFERS", unrecognised},
        {"HELLO", unrecognised},
        {"", waits},
        {"WH", waits},
        {"WHO", waits},
        {"WHOM", waits},
        {"WHO\n{\"wireVersion\":1,", waits},
        {"\xff\xfe", waits},
        {question(0), who},
        {question(64), who},
        {question(65), waits},
        {"WHO\n{\"wireVersion\":1,\"items\":[{\"level\":0}]}", waits},
    };
    for (const auto &[bytes, expected] : cases) {
        const std::optional<PeerWire::Request> request = PeerWire::parseRequest(bytes);
        const Outcome got = !request                   ? waits
            : request->verb == QStringLiteral("OFFER") ? offer
            : request->verb == QStringLiteral("FETCH") ? fetch
            : request->verb == QStringLiteral("WHO")   ? who
                                                       : unrecognised;
        EXPECT_EQ(got, expected) << bytes.left(40).constData();
    }
}

// Byte by byte, the reader says at every step what the text so far says as a whole, until it has
// given a request.
TEST(PeerRequestTest, ReadsARequestSplitAnywhereAsTheWholeTextReads)
{
    const QByteArray texts[] = {
        "  \r\nFETCH \r\n",
        "\xEF\xBB\xBFOFFER",
        "\xEF\xBB\xBF \tOFFER",
        "\xEF\xBB\xBFWHO\n{}",
        "\xC2\xA0\xE3\x80\x80 OFFER",
        " \xEF\xBB\xBFOFFER",
        " OFF ER",
        " WHO\n{}",
        "WHO\n{\"wireVersion\":1,\"items\":[]} ",
        " \xC2",
        "  \xFF OFFER",
    };
    for (const QByteArray &text : texts) {
        PeerRequestReader reader;
        for (qsizetype size = 1; size <= text.size(); ++size) {
            const std::optional<PeerWire::Request> read = reader.append(text.sliced(size - 1, 1));
            const std::optional<PeerWire::Request> whole = PeerWire::parseRequest(text.first(size));
            ASSERT_EQ(read.has_value(), whole.has_value()) << text.first(size).toHex().constData();
            if (read) {
                EXPECT_EQ(read->verb, whole->verb) << text.toHex().constData();
                break;
            }
        }
    }
}

// White space before a verb is counted as it comes and never read again: twice as much, one byte
// a read, costs about twice as long. The middle ratio of several rounds counts, so a moment of
// load moves it neither way.
TEST(PeerRequestTest, WhiteSpaceOneByteAReadCostsInProportionToItsLength)
{
    const auto trickleCpuMs = [](qsizetype size) {
        PeerRequestReader reader;
        const double start = TestSupport::threadCpuMs();
        for (qsizetype i = 0; i < size; ++i)
            reader.append(i % 2 ? " " : "\n");
        return TestSupport::threadCpuMs() - start;
    };
    constexpr qsizetype size = 192 * 1024;
    std::vector<double> ratios;
    for (int round = 0; round < 7; ++round) {
        const double once = trickleCpuMs(size);
        ratios.push_back(trickleCpuMs(2 * size) / std::max(once, 0.001));
    }
    std::ranges::sort(ratios);
    EXPECT_LT(ratios[ratios.size() / 2], 3.0) << "from " << ratios.front() << " to " << ratios.back();
}

class PeerServeTest : public PeerFixture { };

TEST_F(PeerServeTest, AnswersOfferAndWhoAndClosesEverythingElseWithoutAWord)
{
    advertise(3);
    EXPECT_TRUE(peer->isAdvertising());
    ASSERT_EQ(bonjour.publications().size(), 1);
    EXPECT_EQ(bonjour.publications()[0]->serviceType, "_vantrelsync._tcp");
    EXPECT_EQ(bonjour.publications()[0]->name, peer->publishedName());

    RawClient whole(peer->syncPort());
    whole.send("OFFER\n");
    const std::optional<QByteArray> reply = whole.closed();
    ASSERT_TRUE(reply);
    const auto decoded = PeerWire::Offer::fromJson(*reply);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->appVersion, "1.2");
    EXPECT_EQ(decoded->counts.devices, 3);
    EXPECT_EQ(decoded->machineName, PeerSync::machineName());

    RawClient lower(peer->syncPort());
    lower.send("offer");
    EXPECT_EQ(lower.closed(), QByteArray());

    RawClient asked(peer->syncPort());
    asked.send(question(2));
    const auto answer = PeerWire::WhoAnswer::fromJson(asked.closed().value_or(QByteArray()));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->mine, (QList<bool>{false, false}));

    peer->setAsking(true);
    RawClient onWho(peer->whoPort());
    onWho.send("OFFER");
    EXPECT_EQ(onWho.closed(), QByteArray());
}

TEST_F(PeerServeTest, BoundsConnectionsRequestSizeAndSilence)
{
    advertise();
    std::vector<std::unique_ptr<RawClient>> eight;
    for (int i = 0; i < 8; ++i)
        eight.push_back(std::make_unique<RawClient>(peer->syncPort(),
                                                    QHostAddress(QStringLiteral("127.0.0.%1").arg(2 + i))));
    settle(8);
    RawClient ninth(peer->syncPort(), QHostAddress(QStringLiteral("127.0.0.20")));
    EXPECT_EQ(ninth.closed(), QByteArray());
    EXPECT_TRUE(eight.back()->open());

    // Ten seconds of silence close them all.
    clock.advance(9'999);
    QTest::qWait(20);
    EXPECT_TRUE(eight.front()->open());
    clock.advance(1);
    for (auto &client : eight)
        EXPECT_EQ(client->closed(), QByteArray());

    RawClient flood(peer->syncPort());
    flood.send("WHO\n" + QByteArray(16'380, ' '));
    settle(1);
    QTest::qWait(20);
    EXPECT_TRUE(flood.open());
    flood.send("  ");
    EXPECT_EQ(flood.closed(), QByteArray());
}

TEST_F(PeerServeTest, OneHostHoldsAtMostFourOfTheEightPlaces)
{
    advertise();
    const QHostAddress greedy(QStringLiteral("127.0.0.2"));
    std::vector<std::unique_ptr<RawClient>> held;
    for (int i = 0; i < 4; ++i)
        held.push_back(std::make_unique<RawClient>(peer->syncPort(), greedy));
    settle(4);
    RawClient fifth(peer->syncPort(), greedy);
    EXPECT_EQ(fifth.closed(), QByteArray());
    EXPECT_TRUE(held.back()->open());

    // Another host is still answered, on either service.
    RawClient other(peer->syncPort(), QHostAddress(QStringLiteral("127.0.0.3")));
    other.send("OFFER");
    const std::optional<QByteArray> offer = other.closed();
    ASSERT_TRUE(offer);
    EXPECT_TRUE(PeerWire::Offer::fromJson(*offer));
}

TEST_F(PeerServeTest, EachServiceKeepsItsOwnPlaces)
{
    advertise();
    peer->setAsking(true);
    // Eight silent hosts fill one service; the other still answers at once.
    for (const quint16 full : {peer->whoPort(), peer->syncPort()}) {
        std::vector<std::unique_ptr<RawClient>> eight;
        for (int i = 0; i < 8; ++i)
            eight.push_back(
                std::make_unique<RawClient>(full, QHostAddress(QStringLiteral("127.0.0.%1").arg(2 + i))));
        settle(8);
        const bool whoIsFull = full == peer->whoPort();
        RawClient other(whoIsFull ? peer->syncPort() : peer->whoPort(),
                        QHostAddress(QStringLiteral("127.0.0.20")));
        other.send(whoIsFull ? QByteArray("OFFER") : question(1));
        const std::optional<QByteArray> reply = other.closed();
        ASSERT_TRUE(reply);
        EXPECT_TRUE(whoIsFull ? PeerWire::Offer::fromJson(*reply).has_value()
                              : PeerWire::WhoAnswer::fromJson(*reply).has_value())
            << reply->constData();
        eight.clear();
        settle(0);
    }
}

// Two hosts hold every place with silent connections and reopen each the moment it is dropped. A
// third host is still answered, on either service: a place goes to it from a connection that has
// sent nothing for two seconds, never from one being answered, and once a second at most.
TEST_F(PeerServeTest, SilentConnectionsOfTwoHostsKeepNoOneElseOut)
{
    advertise();
    peer->setAsking(true);
    const char *holders[] = {"127.0.0.2", "127.0.0.3"};
    for (const quint16 service : {peer->syncPort(), peer->whoPort()}) {
        const bool sync = service == peer->syncPort();
        std::vector<std::unique_ptr<RawClient>> held;
        for (int i = 0; i < 8; ++i)
            held.push_back(
                std::make_unique<RawClient>(service, QHostAddress(QString::fromLatin1(holders[i / 4]))));
        // On the sync service the first of them waits for the operator.
        if (sync)
            held.front()->send("FETCH");
        settle(8);
        ASSERT_TRUE(!sync ||
                    TestSupport::waitUntil([&] { return peer->pendingRequest().has_value(); }, 5000));
        const auto answered = [&] {
            RawClient asker(service, QHostAddress(QStringLiteral("127.0.0.4")));
            asker.send(sync ? QByteArray("OFFER") : question(1));
            const std::optional<QByteArray> reply = asker.closed();
            return reply && !reply->isEmpty();
        };
        const auto reopen = [&] {
            ASSERT_TRUE(TestSupport::waitUntil(
                [&] { return std::ranges::count_if(held, [](const auto &c) { return !c->open(); }) == 1; },
                5000));
            for (size_t i = 0; i < held.size(); ++i) {
                if (!held[i]->open())
                    held[i] = std::make_unique<RawClient>(service,
                                                          QHostAddress(QString::fromLatin1(holders[i / 4])));
            }
            settle(8);
        };

        EXPECT_FALSE(answered()) << "no connection has been silent for two seconds yet";
        clock.advance(2'000);
        EXPECT_TRUE(answered());
        reopen();
        EXPECT_FALSE(answered()) << "a second place within the second";
        clock.advance(1'000);
        EXPECT_TRUE(answered());
        reopen();
        EXPECT_TRUE(held.front()->open());
        EXPECT_EQ(peer->pendingRequest().has_value(), sync);
        held.clear();
        settle(0);
    }
}

// Two hosts hold every place and close and reopen each of their four connections every 1.5 s,
// staggered, never asking anything, and reopen at once one that is dropped. A third host asking
// every two seconds is answered every time, on either service: a host's silence goes on through
// its new connections.
TEST_F(PeerServeTest, HostsReopeningTheirConnectionsKeepNoOneElseOut)
{
    advertise();
    peer->setAsking(true);
    constexpr qint64 tickMs = 125;
    constexpr qint64 reopenMs = 1'500;
    constexpr qint64 askMs = 2'000;
    // So the first ask, too, comes within the longest a newcomer may wait.
    static_assert(askMs <= PeerSync::newcomerWaitMs);
    for (const quint16 service : {peer->syncPort(), peer->whoPort()}) {
        const bool sync = service == peer->syncPort();
        std::array<std::unique_ptr<RawClient>, 8> held;
        const auto reopen = [&](size_t i) {
            if (held[i] && held[i]->open()) {
                const qsizetype before = peer->servingCount();
                held[i].reset();
                ASSERT_TRUE(TestSupport::waitUntil([&] { return peer->servingCount() < before; }, 5000));
            }
            const qsizetype before = peer->servingCount();
            held[i] = std::make_unique<RawClient>(
                service, QHostAddress(QString::fromLatin1(i < 4 ? "127.0.0.2" : "127.0.0.3")));
            ASSERT_TRUE(TestSupport::waitUntil(
                [&] { return peer->servingCount() > before || !held[i]->open(); }, 5000));
        };
        int asked = 0;
        int answered = 0;
        for (qint64 now = 0; asked < 28; now += tickMs) {
            for (size_t i = 0; i < held.size(); ++i) {
                if (!held[i] || !held[i]->open() || now % reopenMs == qint64(i) * tickMs)
                    reopen(i);
            }
            if (now > 0 && now % askMs == 0) {
                ++asked;
                RawClient asker(service, QHostAddress(QStringLiteral("127.0.0.4")));
                asker.send(sync ? QByteArray("OFFER") : question(1));
                const std::optional<QByteArray> reply = asker.closed();
                answered += reply && !reply->isEmpty();
            }
            clock.advance(tickMs);
        }
        EXPECT_EQ(answered, asked) << (sync ? "sync" : "WHO");
        for (auto &client : held)
            client.reset();
        settle(0);
    }
}

// FETCHes wait past the silence mark for the operator: one per host, from two hosts at most, so
// that they cannot hold the places everyone else needs.
TEST_F(PeerServeTest, FewFetchesWaitForConsent)
{
    advertise();
    QSignalSpy prompts(peer.get(), &PeerSync::pendingRequestChanged);
    std::vector<std::unique_ptr<RawClient>> fetches;
    for (const char *host : {"127.0.0.2", "127.0.0.3"}) {
        for (int i = 0; i < 4; ++i) {
            fetches.push_back(
                std::make_unique<RawClient>(peer->syncPort(), QHostAddress(QString::fromLatin1(host))));
            fetches.back()->send("FETCH");
        }
    }
    ASSERT_TRUE(prompts.wait(5000));
    // Three more of each host's are closed unanswered; a third host's FETCH too.
    RawClient third(peer->syncPort(), QHostAddress(QStringLiteral("127.0.0.4")));
    third.send("FETCH");
    EXPECT_EQ(third.closed(), QByteArray());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return peer->servingCount() == 2; }, 5000));
    clock.advance(10'000);
    EXPECT_EQ(std::ranges::count_if(fetches, [](const auto &client) { return client->open(); }), 2);
    EXPECT_EQ(prompts.count(), 1);

    RawClient asker(peer->syncPort(), QHostAddress(QStringLiteral("127.0.0.4")));
    asker.send("OFFER");
    const std::optional<QByteArray> offer = asker.closed();
    ASSERT_TRUE(offer);
    EXPECT_TRUE(PeerWire::Offer::fromJson(*offer));

    // Answered, the first host's prompt gives way to the second host's.
    const auto host = [&] {
        const QString &requester = peer->pendingRequest()->requester;
        return requester.contains(u"127.0.0.2") ? 2 : requester.contains(u"127.0.0.3") ? 3 : 0;
    };
    const int first = host();
    EXPECT_NE(first, 0);
    peer->pendingRequest()->respond(false);
    peer->clearPendingRequest();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return peer->pendingRequest().has_value(); }, 5000));
    EXPECT_EQ(host(), 5 - first);
}

TEST_F(PeerServeTest, FetchWaitsForTheOperator)
{
    peer->startAdvertising([] { return archive(2000); });
    QSignalSpy prompts(peer.get(), &PeerSync::pendingRequestChanged);

    RawClient refused(peer->syncPort());
    refused.send("FETCH");
    ASSERT_TRUE(prompts.wait(5000));
    ASSERT_TRUE(peer->pendingRequest());
    EXPECT_TRUE(peer->pendingRequest()->requester.contains(':'));
    // A second host's FETCH waits for its turn, past the silence mark, instead of being closed.
    RawClient second(peer->syncPort(), QHostAddress(QStringLiteral("127.0.0.2")));
    second.send("FETCH");
    QTest::qWait(20);
    clock.advance(10'000);
    EXPECT_TRUE(second.open());
    const QUuid first = peer->pendingRequest()->id;
    peer->pendingRequest()->respond(false);
    peer->clearPendingRequest();
    EXPECT_EQ(refused.closed(), QByteArray());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return peer->pendingRequest().has_value(); }, 5000));
    EXPECT_NE(peer->pendingRequest()->id, first);
    peer->pendingRequest()->respond(true);
    peer->clearPendingRequest();
    const std::optional<QByteArray> waited = second.closed();
    ASSERT_TRUE(waited);
    EXPECT_TRUE(ConfigArchive::fromPeerBytes(*waited));

    // Share just before the silence mark: the reply is under way and arrives whole.
    RawClient shared(peer->syncPort());
    shared.send("FETCH");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return peer->pendingRequest().has_value(); }, 5000));
    clock.advance(9'900);
    peer->pendingRequest()->respond(true);
    peer->clearPendingRequest();
    clock.advance(100);
    const std::optional<QByteArray> reply = shared.closed();
    ASSERT_TRUE(reply);
    const auto archived = ConfigArchive::fromPeerBytes(*reply);
    ASSERT_TRUE(archived) << reply->size();
    EXPECT_EQ(archived->routers.size(), 2000);

    // The requester goes away: the prompt is withdrawn.
    auto leaving = std::make_unique<RawClient>(peer->syncPort());
    leaving->send("FETCH");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return peer->pendingRequest().has_value(); }, 5000));
    leaving.reset();
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !peer->pendingRequest().has_value(); }, 5000));

    // Unanswered, the prompt lives 120 s.
    RawClient ignored(peer->syncPort());
    ignored.send("FETCH");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return peer->pendingRequest().has_value(); }, 5000));
    clock.advance(119'000);
    EXPECT_TRUE(peer->pendingRequest());
    clock.advance(1'000);
    EXPECT_FALSE(peer->pendingRequest());
    EXPECT_EQ(ignored.closed(), QByteArray());
}

TEST_F(PeerServeTest, ThePromptNamesTheRequesterBesideItsAddressAndPort)
{
    advertise();
    peer->setAsking(true);
    const QString edit = QStringLiteral("Edit Bay [11AA]");
    const QString studio = QStringLiteral("Studio B [3F2A]");
    bonjour.setAddress(edit, IpVersion::v4, {QStringLiteral("10.0.0.9"), 50000});
    bonjour.setAddress(studio, IpVersion::v4, {QStringLiteral("127.0.0.1"), 50001});
    const QString type = QLatin1StringView(PeerSync::whoType);
    ASSERT_FALSE(bonjour.browsers(type).isEmpty());
    bonjour.browsers(type).last()->publish({{{edit, type, QStringLiteral("local.")}, std::nullopt},
                                            {{studio, type, QStringLiteral("local.")}, std::nullopt}});

    RawClient asking(peer->syncPort());
    asking.send("FETCH");
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return peer->pendingRequest() && peer->pendingRequest()->requester.startsWith(u"Studio B ("); },
        5000));
    const QString requester = peer->pendingRequest()->requester;
    EXPECT_TRUE(requester.endsWith(u':' + QString::number(asking.socket.localPort()) + u')'))
        << qPrintable(requester);
    EXPECT_TRUE(requester.contains(u"127.0.0.1")) << qPrintable(requester);
}

TEST_F(PeerServeTest, ACollisionRepublishesBothServicesUnderANewName)
{
    advertise();
    peer->setAsking(true);
    const QString first = peer->publishedName();
    ASSERT_EQ(bonjour.publications().size(), 2);
    bonjour.publications()[0]->collide();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return peer->publishedName() != first; }, 5000));
    ASSERT_EQ(bonjour.publications().size(), 2);
    for (FakeBonjourPublication *publication : bonjour.publications())
        EXPECT_EQ(publication->name, peer->publishedName());
    EXPECT_TRUE(peer->publishedName().startsWith(PeerSync::machineName() + " ["));
}
