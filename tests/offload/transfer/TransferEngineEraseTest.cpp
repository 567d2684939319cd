// The erase run after offload against a real FTP server and a HyperDeck on loopback.
#include "offload/TransferEngineFixture.h"

#include "FtpPeers.h"
#include "support/HyperDeckFixture.h"
#include "support/LoopbackWire.h"

#include <QElapsedTimer>
#include <QThread>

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

    // The engine reads the card over FTP on the server's port (so no readiness probe) and
    // talks to the deck on the fixture's.
    void erase()
    {
        engine = std::make_unique<TransferEngine>(
            TransferEngine::Destination{},
            QList<TransferSource>{
                {QUuid::createUuid(), QStringLiteral("Deck A"), QStringLiteral("127.0.0.1"), {}}},
            card->port(), deckFixture->port());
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
