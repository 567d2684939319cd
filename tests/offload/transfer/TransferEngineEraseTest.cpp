// The erase run after offload against a real FTP server and a HyperDeck on loopback.
#include "offload/TransferEngineFixture.h"

#include "FtpPeers.h"
#include "HeapRise.h"
#include "HostileDeck.h"
#include "support/HyperDeckFixture.h"
#include "support/LoopbackWire.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <map>

#include <unistd.h>

namespace {

struct TransferEngineEraseTest : TransferEngineTest {
    // A card holding the two listed clips, and a deck of two mounted disks.
    void fresh()
    {
        engine.reset();
        card = std::make_unique<FtpPeer>();
        deckFixture = std::make_unique<HyperDeckFixture>();
        ASSERT_TRUE(card->startVsftpd()) << qPrintable(card->failure());
        card->put(QStringLiteral("/A001.mov"), "clip");
        card->put(QStringLiteral("/A002.mov"), "clip two");
    }

    // The engine reads the card over FTP on the server's port and asks the deck, on the
    // fixture's, whether it may be erased before it erases it; `expected` is the unit the
    // entry is confirmed against.
    void erase(std::optional<QString> expected = std::nullopt, std::optional<int> cardPort = std::nullopt,
               std::optional<int> controlPort = std::nullopt)
    {
        engine = std::make_unique<TransferEngine>(
            TransferEngine::Destination{},
            QList<TransferSource>{{QUuid::createUuid(), QStringLiteral("Deck A"), QStringLiteral("127.0.0.1"),
                                   std::move(expected)}},
            cardPort.value_or(card->port()), controlPort.value_or(deckFixture->port()));
        engine->setActivityLog(log.get());
        deck(0)->files = {clip("/A001.mov", 4, Kind::verified), clip("/A002.mov", 8, Kind::verified)};
        command("format " + deck(0)->idText() + " exFAT");
        QElapsedTimer waited;
        waited.start();
        while (deck(0)->formatting && waited.elapsed() < 20000) {
            LoopbackWire::settle();
            QThread::msleep(1);
        }
        ASSERT_FALSE(deck(0)->formatting);
    }

    std::unique_ptr<FtpPeer> card;
    std::unique_ptr<HyperDeckFixture> deckFixture;
};

// A deck's control port that takes one connection and then stops listening: it answers the
// readiness questions as an idle deck does, and refuses every later connection.
class OneConnectionControlPort {
public:
    OneConnectionControlPort()
    {
        server_.listen(QHostAddress::LocalHost);
        port_ = server_.serverPort();
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            QTcpSocket *peer = server_.nextPendingConnection();
            server_.close();
            peer->write("500 connection info:\r\nprotocol version: 1.11\r\n\r\n");
            QObject::connect(peer, &QTcpSocket::readyRead, peer, [peer] {
                while (peer->canReadLine()) {
                    const QByteArray line = peer->readLine().trimmed();
                    if (line == "transport info")
                        peer->write("208 transport info:\r\nstatus: stopped\r\n\r\n");
                    else if (line == "device info")
                        peer->write("204 device info:\r\nunique id: 7C2E0D0A1B2C\r\n\r\n");
                }
            });
        });
    }
    int port() const { return port_; }

private:
    QTcpServer server_;
    int port_ = 0;
};

} // namespace

TEST_F(TransferEngineEraseTest, ErasesEveryDiskOnceTheCardStillHoldsWhatWasListed)
{
    fresh();
    erase();
    EXPECT_EQ(deck(0)->formatState, QStringLiteral("done — 2 disks (slots 1, 2) as exFAT"));
    EXPECT_EQ(deckFixture->formatted, (QList<int>{1, 2}));
    EXPECT_TRUE(deck(0)->erasedAt);
    EXPECT_TRUE(deck(0)->files.isEmpty());
    EXPECT_TRUE(deck(0)->formatLog.contains(u"→ format: confirm: a1b2c3"));
    log->waitForDiskIdle();
    EXPECT_EQ(log->entries(false).front().kind, ActivityLogEntry::Kind::erase);
}

TEST_F(TransferEngineEraseTest, RefusesACardItCannotVouchFor)
{
    struct Case {
        const char *what;
        std::function<void(FtpPeer &, HyperDeckFixture &)> setUp;
        QString sentence;
    };
    const QList<Case> cases{
        {"a clip more",
         [](FtpPeer &card, HyperDeckFixture &) { card.put(QStringLiteral("/A003.mov"), "new"); },
         QStringLiteral(
             "this deck no longer holds what was checked. 1 clip is on it that was not there when it "
             "was listed. Nothing was erased — a card this app has not read is not a card it will wipe. "
             "It has been listed again just now, so the next Erase is about what is on it at this "
             "moment.")},
        {"a link it cannot read",
         [](FtpPeer &card, HyperDeckFixture &) {
             ASSERT_EQ(
                 ::symlink("A001.mov", QFile::encodeName(card.root() + QStringLiteral("/l.mov")).constData()),
                 0);
         },
         QStringLiteral(
             "this deck holds 1 item this app could not read, so nothing was erased — a card this app "
             "has not read is not a card it will wipe.")},
        {"the second confirm refused", [](FtpPeer &, HyperDeckFixture &deck) { deck.refusedConfirm = 2; },
         QStringLiteral("Erased slot 1, then stopped: The deck refused: 102 unsupported")},
    };
    for (const Case &c : cases) {
        fresh();
        c.setUp(*card, *deckFixture);
        erase();
        EXPECT_EQ(deck(0)->formatState, c.sentence) << c.what;
        EXPECT_FALSE(deck(0)->erasedAt) << c.what;
        const bool sent = c.sentence.startsWith(u"Erased");
        EXPECT_EQ(deckFixture->formatted.size(), sent ? 1 : 0) << c.what;
        EXPECT_EQ(deck(0)->files.isEmpty(), sent) << c.what;
    }
}

// A card that gained some clips and lost others since the listing is refused with both counts, and
// the deck is listed again so the next press is about what is on it now.
TEST_F(TransferEngineEraseTest, ACardThatGainedAndLostClipsIsListedAgainAndNotErased)
{
    struct Case {
        const char *what;
        std::function<void(FtpPeer &)> change;
        QString counts;
        QStringList listedAfter;
    };
    const QList<Case> cases{
        {"one clip swapped for another",
         [](FtpPeer &card) {
             QFile::remove(card.root() + QStringLiteral("/A001.mov"));
             card.put(QStringLiteral("/A003.mov"), "new");
         },
         QStringLiteral(
             "1 clip is on it that was not there when it was listed, and 1 that was listed is gone"),
         {QStringLiteral("/A002.mov"), QStringLiteral("/A003.mov")}},
        {"both rewritten at other sizes and one more",
         [](FtpPeer &card) {
             card.put(QStringLiteral("/A001.mov"), "clip 1");
             card.put(QStringLiteral("/A002.mov"), "clip 2");
             card.put(QStringLiteral("/A003.mov"), "new");
         },
         QStringLiteral(
             "3 clips are on it that were not there when it was listed, and 2 that were listed are gone"),
         {QStringLiteral("/A001.mov"), QStringLiteral("/A002.mov"), QStringLiteral("/A003.mov")}},
    };
    for (const Case &c : cases) {
        fresh();
        c.change(*card);
        erase();
        const QString sentence =
            QStringLiteral("this deck no longer holds what was checked. ") + c.counts +
            QStringLiteral(
                ". Nothing was erased — a card this app has not read is not a card it will wipe. It "
                "has been listed again just now, so the next Erase is about what is on it at this "
                "moment.");
        EXPECT_EQ(deck(0)->formatState, sentence) << c.what;
        EXPECT_TRUE(deckFixture->formatted.isEmpty()) << c.what;
        EXPECT_TRUE(deckFixture->lines.filter(QStringLiteral("format")).isEmpty()) << c.what;
        ASSERT_TRUE(QTest::qWaitFor([&] { return deck(0)->status != QStringLiteral("listing…"); }, 15000));
        QStringList listed;
        for (const TransferEngine::ClipFile &clip : deck(0)->files)
            listed << clip.path;
        listed.sort();
        EXPECT_EQ(listed, c.listedAfter) << c.what;
        log->waitForDiskIdle();
        const QList<ActivityLogEntry> entries = log->entries(true);
        EXPECT_TRUE(std::ranges::any_of(entries, [&](const ActivityLogEntry &entry) {
            return entry.kind == ActivityLogEntry::Kind::eraseFailed && entry.reason == sentence;
        })) << c.what;
    }
}

// The listing straight after an erase may still see the old clips; the second one, 8 s later, shows
// what the deck holds then and settles the erase's sentence on it.
TEST_F(TransferEngineEraseTest, ASecondListingEightSecondsAfterTheEraseShowsWhatTheDeckHoldsThen)
{
    fresh();
    erase();
    const QString done = QStringLiteral("done — 2 disks (slots 1, 2) as exFAT");
    ASSERT_EQ(deck(0)->formatState, done);
    ASSERT_TRUE(QTest::qWaitFor([&] { return deck(0)->status != QStringLiteral("listing…"); }, 15000));
    EXPECT_EQ(deck(0)->files.size(), 2);
    EXPECT_EQ(deck(0)->formatState, done);
    QFile::remove(card->root() + QStringLiteral("/A001.mov"));
    QFile::remove(card->root() + QStringLiteral("/A002.mov"));

    clock.advance(7999);
    QCoreApplication::processEvents();
    EXPECT_NE(deck(0)->status, QStringLiteral("listing…")) << "listed again before 8 s";
    EXPECT_EQ(deck(0)->files.size(), 2);
    clock.advance(1);
    EXPECT_EQ(deck(0)->status, QStringLiteral("listing…")) << "not listed again at 8 s";
    ASSERT_TRUE(QTest::qWaitFor([&] { return deck(0)->status != QStringLiteral("listing…"); }, 15000));
    EXPECT_TRUE(deck(0)->files.isEmpty());
    EXPECT_EQ(deck(0)->formatState, done + QStringLiteral(" · the deck now lists no clips"));
    EXPECT_FALSE(deck(0)->erasedAt);
}

// A deck that says it is idle and then refuses the erase session ends the run with the session's
// own failure, and what the session wrote down is the deck's transcript and the activity entry's
// detail.
TEST_F(TransferEngineEraseTest, TheTranscriptOfASessionThatCannotConnectIsKept)
{
    fresh();
    OneConnectionControlPort control;
    const int refused = control.port();
    erase(std::nullopt, std::nullopt, refused);
    const QString sentence = QStringLiteral("The deck did not answer: 127.0.0.1:") +
        QString::number(refused) + QStringLiteral(" refused or timed out");
    EXPECT_EQ(deck(0)->formatState, sentence);
    EXPECT_EQ(deck(0)->formatLog, QStringLiteral("✕ connect: ECONNREFUSED"));
    EXPECT_FALSE(deck(0)->erasedAt);
    EXPECT_EQ(deck(0)->files.size(), 2);
    log->waitForDiskIdle();
    const ActivityLogEntry entry = log->entries(false).front();
    EXPECT_EQ(entry.kind, ActivityLogEntry::Kind::eraseFailed);
    EXPECT_EQ(entry.reason, sentence);
    EXPECT_EQ(entry.detail, deck(0)->formatLog);
}

// The readiness question is asked before every erase, whatever port the deck serves FTP on: a
// deck that is recording or is not the unit expected is told nothing but the two questions.
TEST_F(TransferEngineEraseTest, TheReadinessGateRefusesADeckThatMustNotBeErased)
{
    struct Case {
        const char *what;
        std::optional<QString> expected;
        QString status;
        QString sentence;
    };
    const QList<Case> cases{
        {"recording", std::nullopt, QStringLiteral("record"),
         QStringLiteral(
             "this deck is recording. Nothing was erased. Stop the recording and press Erase again.")},
        {"another unit", QStringLiteral("hyperdeck-uid:0000DEADBEEF"), QStringLiteral("stopped"),
         QStringLiteral("this address answers as a different HyperDeck than the one this entry was "
                        "confirmed against, so nothing was erased. Fix the address, or accept the unit "
                        "that is there, and press Erase again.")},
    };
    for (const Case &c : cases) {
        fresh();
        ASSERT_NE(card->port(), 21);
        deckFixture->transport.insert(QStringLiteral("status"), c.status);
        erase(c.expected);
        EXPECT_EQ(deck(0)->formatState, c.sentence) << c.what;
        EXPECT_EQ(deckFixture->lines,
                  (QStringList{QStringLiteral("transport info"), QStringLiteral("device info")}))
            << c.what;
        EXPECT_TRUE(deckFixture->formatted.isEmpty()) << c.what;
        EXPECT_EQ(deck(0)->files.size(), 2) << c.what;
    }
}

// A card whose greeting trickles in (a byte every 5 s, on a clock its thread moves) ends the
// erase at the deadline of the run's first connection, before any erase command is sent.
TEST_F(TransferEngineEraseTest, ACardThatTricklesItsGreetingEndsTheEraseAtItsDeadline)
{
    SteppedClock stepped;
    Clock::install(&stepped);
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
    std::thread trickle([&] {
        const int client = ::accept(listener, nullptr, nullptr);
        // Ten minutes of greeting at most, so an erase that never gives up still ends.
        for (int sent = 0; client >= 0 && sent < 120; ++sent) {
            stepped.advance(5000);
            if (::send(client, sent == 0 ? "2" : "0", 1, MSG_NOSIGNAL) != 1)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ::close(client);
    });
    fresh();
    erase(std::nullopt, ntohs(address.sin_port));
    const qint64 took = stepped.monotonicMs();
    ::shutdown(listener, SHUT_RDWR);
    trickle.join();
    ::close(listener);
    Clock::install(nullptr);
    EXPECT_EQ(deck(0)->formatState,
              QStringLiteral("this deck would not say what it is holding now (The time allowed for this "
                             "conversation ran out.), so nothing was erased. Check it is reachable and press "
                             "Erase again."));
    EXPECT_LE(took, 130'000);
    EXPECT_TRUE(deckFixture->formatted.isEmpty());
}

// The erase's second listing reads a deck's largest replies, down to its refusal of the listing,
// and the erase stops with the refusal's first few hundred characters.
TEST_F(TransferEngineEraseTest, ADeckRefusingWithItsLargestRepliesIsNotErased)
{
    HostileDeck hostile;
    hostile.greeting = HostileDeck::largestReply("220");
    hostile.passiveTail = HostileDeck::longestPassiveTail();
    hostile.answers = [](const QString &verb, const QString &, const HostileDeck::Send &reply) {
        const std::map<QString, QByteArrayView> codes{{QStringLiteral("USER"), "230"},
                                                      {QStringLiteral("TYPE"), "200"},
                                                      {QStringLiteral("LIST"), "550"}};
        const auto code = codes.find(verb);
        return code != codes.end() && reply(HostileDeck::largestReply(code->second));
    };
    fresh();
    HeapRise heap;
    erase(std::nullopt, hostile.port());
    EXPECT_LT(heap.rise(), 4'000'000);
    const QString refusal = QStringLiteral("550-") + QString(FTPClient::keptReply - 4, u'a') + u'…';
    EXPECT_EQ(deck(0)->formatState,
              QStringLiteral("this deck would not say what it is holding now (") + refusal +
                  QStringLiteral("), so nothing was erased. Check it is reachable and "
                                 "press Erase again."));
    EXPECT_TRUE(deckFixture->formatted.isEmpty());
}
