#include "DeckCopyFixture.h"

#include "offload/transfer/DeckListing.h"
#include "routelog/ActivityLogEntry.h"
#include "transfer/HeapRise.h"
#include "transfer/HostileDeck.h"

#include <QTest>

#include <iostream>

namespace {

const qint64 budget = DeckListing::Limits{}.heldBytes;

// What a deck may answer: every reply of the conversation, its folders and its clips, each as
// large as the client and the walk take.
struct Hostility {
    bool replies = false; // greeting, login, type and passive replies
    bool recordedTimes = false; // every MDTM reply
    bool names = false; // folder and clip names of 255 bytes, three folders deep, until the budget
    bool refusal = false; // the listing and every copy refused
};

// A deck that answers as `how` says; its replies are made before it starts, so that what the
// test measures is what the client holds, not what the deck sends.
class LargeDeck : public HostileDeck {
public:
    explicit LargeDeck(const Hostility &how)
    {
        if (how.replies) {
            greeting = largestReply("220");
            passiveTail = longestPassiveTail();
        }
        const QByteArray login = how.replies ? largestReply("230") : "230 Logged in.\r\n";
        const QByteArray type = how.replies ? largestReply("200") : "200 Fine.\r\n";
        const QByteArray refused = largestReply("550");
        answers = [=](const QString &verb, const QString &, const Send &reply) {
            if (verb == u"USER")
                return reply(login);
            if (verb == u"TYPE")
                return reply(type);
            return how.refusal && (verb == u"LIST" || verb == u"RETR") && reply(refused);
        };
        if (how.recordedTimes) {
            const QByteArray stamp = largestReply("213");
            modified = [stamp](const QString &, const Send &send) { send(stamp); };
        }
        listing = [names = how.names](const QString &path, const Send &send) {
            if (!names) {
                QByteArray clips;
                for (int i = 0; i < 2000; ++i)
                    clips += line("A" + QByteArray::number(i) + ".mov", 5);
                send(clips);
            } else if (path.size() < 3 * 256) {
                send(line(QByteArray(255, 'f'), 0, true));
            } else {
                QByteArray batch;
                for (int i = 0; i < 20'000 && send(batch); ++i)
                    batch = line(QByteArray::number(i).rightJustified(8, '0') + QByteArray(247, 'n'), 5);
            }
        };
    }
};

} // namespace

// Whatever a deck answers, as large as each bound lets it, one listing holds no more than its
// budget at its peak: each reply is read down to what the listing needs, and everything it keeps
// is charged to the budget as it enters. Each kind of answer alone, then all of them at once.
TEST_F(TransferEngineTest, AListingHoldsNoMoreThanItsBudgetWhateverTheDeckAnswers)
{
    const struct {
        const char *what;
        Hostility how;
        bool listed;
    } cases[] = {
        {"the largest greeting, login and passive replies", {.replies = true}, true},
        {"the largest recorded time for every clip", {.recordedTimes = true}, true},
        {"names as long as allowed until the budget", {.names = true}, true},
        {"the largest refusal of the listing", {.refusal = true}, false},
        {"all at once", {true, true, true, false}, true},
    };
    for (const auto &c : cases) {
        LargeDeck deck(c.how);
        DeckListingRun::Request request;
        request.source = {QUuid::createUuid(), QStringLiteral("Deck A"), QStringLiteral("127.0.0.1"), {}};
        request.deckPort = deck.port();
        request.controlPort = closedPort();
        HeapRise heap;
        const DeckListingRun::Outcome outcome = DeckListingRun::run(request);
        const qint64 peak = heap.rise();
        std::cout << "[   held   ] " << c.what << ": " << peak / 1000 << " kB at the peak, budget "
                  << budget / 1000 << " kB\n";
        EXPECT_LE(peak, budget) << c.what;
        EXPECT_EQ(outcome.success, c.listed) << c.what << ": " << qPrintable(outcome.text);
        EXPECT_LE(outcome.text.size(), FTPClient::keptReply + 1) << c.what;
        if (c.how.names) {
            EXPECT_TRUE(outcome.text.endsWith(DeckListing::cutText(DeckListing::Cut::memory))) << c.what;
        }
        for (const TransferEngine::ClipFile &clip : outcome.clips)
            ASSERT_EQ(clip.modified.size(), c.how.recordedTimes ? 0 : 14) << c.what;
    }
}

// A deck's longest refusal reaches its row, the activity log and the application log as a few
// hundred characters.
TEST_F(TransferEngineTest, ADecksRefusalReachesItsRowAndTheLogCut)
{
    LargeDeck hostile({.refusal = true});
    makeWith({{QUuid::createUuid(), QStringLiteral("Deck A"), QStringLiteral("127.0.0.1"), {}}}, {},
             hostile.port(), closedPort());
    listDeck(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return deck(0)->status != QStringLiteral("listing…"); }, 15000));
    const QString refusal = QStringLiteral("550-") + QString(FTPClient::keptReply - 4, u'a') + u'…';
    EXPECT_EQ(deck(0)->status, refusal);
    log->waitForDiskIdle();
    const QList<ActivityLogEntry> entries = log->entries(false);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].reason, QStringLiteral("Its clips could not be listed — ") + refusal);
}

// The engine keeps the listing it applies and publishes it to the views; a deck that answers
// every reply as largely as it may makes the engine hold no more than twice the listing's budget.
// Its conversation, thousands of the largest replies, is real work that a busy computer stretches
// many times over, so the listing's thread is waited for however long it takes: it ends by itself
// (a deck that goes silent fails it within the client's own time-out), and the engine's clock is
// fake, so no deadline of its own cuts the listing short. Its result is applied at the next turn.
TEST_F(TransferEngineTest, AnEngineHoldsALargestListingWithinTwiceItsBudget)
{
    LargeDeck hostile({true, true, true, false});
    makeWith({{QUuid::createUuid(), QStringLiteral("Deck A"), QStringLiteral("127.0.0.1"), {}}}, {},
             hostile.port(), closedPort());
    HeapRise heap;
    listDeck(0);
    TransferEngine::listingPool().waitForDone();
    ASSERT_TRUE(QTest::qWaitFor([&] { return deck(0)->status != QStringLiteral("listing…"); }));
    report();
    const qint64 peak = heap.rise();
    std::cout << "[   held   ] the engine, listed and published: " << peak / 1000
              << " kB at the peak, budget " << 2 * budget / 1000 << " kB\n";
    EXPECT_LE(peak, 2 * budget);
    EXPECT_TRUE(deck(0)->status.endsWith(DeckListing::cutText(DeckListing::Cut::memory)));
}

// A copy reads the deck's largest replies, from the greeting to its refusal of the clip, and the
// clip fails with the refusal's first few hundred characters, on its row and in the log.
TEST_F(DeckCopyTest, ACopyRefusedAsLargelyAsADeckMayFailsWithAFewHundredCharacters)
{
    LargeDeck hostile({.replies = true, .refusal = true});
    setPorts(hostile.port(), control.port());
    landOn(std::make_shared<VolumeDestination>(media));
    deck(0)->files << clip(QStringLiteral("/1/A001.mov"), 1024 * 1024, Kind::listed);
    HeapRise heap;
    command(QStringLiteral("transfer-deck ") + deck(0)->idText());
    ASSERT_TRUE(settled(0));
    const qint64 peak = heap.rise();
    std::cout << "[   held   ] a copy refused with the largest replies: " << peak / 1000
              << " kB at the peak\n";
    EXPECT_LT(peak, 4'000'000);
    const QString refusal = QStringLiteral("550-") + QString(FTPClient::keptReply - 4, u'a') + u'…';
    EXPECT_EQ(file(0, 0).stateText(), QStringLiteral("failed ") + refusal);
    const QList<ActivityLogEntry> entries = logged();
    ASSERT_FALSE(entries.isEmpty());
    EXPECT_LE(entries[0].reason.size(), refusal.size() + 100) << qPrintable(entries[0].reason);
}
