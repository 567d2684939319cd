#include "offload/transfer/DeckListing.h"

#include "FtpPeers.h"
#include "HeapRise.h"
#include "HostileDeck.h"

#include <gtest/gtest.h>
#include <unistd.h>

using DeckListing::OrderKey;
using DeckListing::Refusal;

namespace {

// Logs in to the hostile deck and walks it.
FTPClient::Result<DeckListing::Walk> walkHostile(const HostileDeck &deck,
                                                 const DeckListing::Limits &limits = {})
{
    auto client = FTPClient::connect(QStringLiteral("127.0.0.1"), deck.port(), 5);
    if (!client)
        return std::unexpected(client.error());
    if (auto login = (*client)->login({}, {}); !login)
        return std::unexpected(login.error());
    auto walk = DeckListing::walkClips(**client, limits);
    (*client)->quit();
    return walk;
}

// Sends `count` lines made by `make`, many to a write, until the client goes.
void sendMany(const HostileDeck::Send &send, int count, const std::function<QByteArray(int)> &make)
{
    QByteArray batch;
    for (int i = 0; i < count; ++i) {
        batch += make(i);
        if (batch.size() < 65536 && i + 1 < count)
            continue;
        if (!send(batch))
            return;
        batch.clear();
    }
}

} // namespace

TEST(DeckListing, WalksFourLevelsAndCountsWhatItCannotSee)
{
    FtpPeer deck;
    ASSERT_TRUE(deck.startVsftpd()) << qPrintable(deck.failure());
    deck.put(QStringLiteral("/A001.mov"), "clip");
    deck.put(QStringLiteral("/._A001.mov"), "side");
    deck.put(QStringLiteral("/.DS_Store"), "x");
    deck.put(QStringLiteral("/empty.mov"), "");
    deck.put(QStringLiteral("/.Trashes/old.mov"), "old");
    deck.put(QStringLiteral("/d1/d2/d3/deep3.mov"), "three");
    deck.put(QStringLiteral("/d1/d2/d3/d4/deep4.mov"), "four");
    ASSERT_EQ(::symlink("A001.mov", QFile::encodeName(deck.root() + QStringLiteral("/link.mov")).constData()),
              0);

    auto client = FTPClient::connect(QStringLiteral("127.0.0.1"), deck.port(), 5);
    ASSERT_TRUE(client);
    ASSERT_TRUE((*client)->login({}, {}));
    const auto walk = DeckListing::walkClips(**client);
    ASSERT_TRUE(walk) << qPrintable(walk.error().text());
    EXPECT_EQ(
        walk->clips,
        (QList<DeckListing::Clip>{{QStringLiteral("/A001.mov"), QStringLiteral("A001.mov"), 4},
                                  {QStringLiteral("/d1/d2/d3/deep3.mov"), QStringLiteral("deep3.mov"), 5}}));
    // The folder below the fourth level and the link.
    EXPECT_EQ(walk->unseen, 2);
    EXPECT_EQ(DeckListing::modifiedFromReply(*(*client)->command(QStringLiteral("MDTM /A001.mov"))).size(),
              14);
    EXPECT_EQ(DeckListing::modifiedFromReply(*(*client)->command(QStringLiteral("MDTM /none.mov"))),
              QString());
    (*client)->quit();
}

// A deck that holds more than a walk takes in is listed up to the bound, and says which.
TEST(DeckListing, StopsAtItsBoundsAndSaysWhich)
{
    FtpPeer deck;
    ASSERT_TRUE(deck.startVsftpd()) << qPrintable(deck.failure());
    for (int i = 1; i <= 5; ++i)
        deck.put(QStringLiteral("/C%1.mov").arg(i), "clip");
    deck.put(QStringLiteral("/d1/D1.mov"), "clip");
    deck.put(QStringLiteral("/d2/D2.mov"), "clip");
    auto client = FTPClient::connect(QStringLiteral("127.0.0.1"), deck.port(), 5);
    ASSERT_TRUE(client);
    ASSERT_TRUE((*client)->login({}, {}));

    const struct {
        DeckListing::Limits limits;
        qsizetype clips;
        std::optional<DeckListing::Cut> cut;
    } cases[] = {
        {{}, 7, std::nullopt},
        {{3, 100, 60'000}, 3, DeckListing::Cut::clips},
        {{100, 2, 60'000}, 6, DeckListing::Cut::folders},
        {{100, 100, 0}, 0, DeckListing::Cut::time},
    };
    for (const auto &c : cases) {
        const auto walk = DeckListing::walkClips(**client, c.limits);
        ASSERT_TRUE(walk) << qPrintable(walk.error().text());
        EXPECT_EQ(walk->clips.size(), c.clips);
        EXPECT_EQ(walk->cut, c.cut);
    }
    (*client)->quit();
    EXPECT_EQ(DeckListing::cutText(DeckListing::Cut::clips),
              QStringLiteral("the deck holds more than 100,000 clips, so the listing stopped there"));
    EXPECT_EQ(DeckListing::cutText(DeckListing::Cut::time),
              QStringLiteral("listing the deck took more than 2 minutes, so it stopped there"));
}

// Names and paths are measured in bytes, and only what the walk would keep: the deck's row says
// why its listing was refused.
TEST(DeckListing, RefusesANameOrPathOverItsBound)
{
    const auto line = &HostileDeck::line;
    DeckListing::Limits shortPaths;
    shortPaths.pathBytes = 15;
    const struct {
        const char *what;
        QByteArray root;
        DeckListing::Limits limits;
        std::optional<Refusal> refusal;
    } cases[] = {
        {"a clip name of 255 bytes", line(QByteArray(255, 'n'), 5, false), {}, std::nullopt},
        {"a clip name of 256 bytes", line(QByteArray(256, 'n'), 5, false), {}, Refusal::name},
        {"128 characters in 256 bytes",
         line(QString(128, QChar(0xE9)).toUtf8(), 5, false),
         {},
         Refusal::name},
        {"a folder name of 1,000,000 bytes", line(QByteArray(1'000'000, 'f'), 0, true), {}, Refusal::name},
        {"a long name the walk passes over",
         line(QByteArray(300, 'e'), 0, false) + line("A.mov", 5, false),
         {},
         std::nullopt},
        {"a line of 5,000 bytes", QByteArray(5000, 'x') + "\r\n", {}, Refusal::name},
        {"a path of 16 bytes over a bound of 15", line("folder", 0, true), shortPaths, Refusal::path},
        {"a path of 15 bytes", line("folde", 0, true), shortPaths, std::nullopt},
    };
    for (const auto &c : cases) {
        HostileDeck deck;
        deck.listing = [&](const QString &path, const HostileDeck::Send &send) {
            send(path == u"/" ? c.root : HostileDeck::line("clip.mov", 5));
        };
        const auto walk = walkHostile(deck, c.limits);
        if (c.refusal) {
            ASSERT_FALSE(walk) << c.what;
            EXPECT_EQ(walk.error().text(), DeckListing::refusalText(*c.refusal, c.limits)) << c.what;
        } else {
            ASSERT_TRUE(walk) << c.what << ": " << qPrintable(walk.error().text());
            EXPECT_EQ(walk->clips.size(), 1) << c.what;
        }
    }
    EXPECT_EQ(DeckListing::refusalText(Refusal::name),
              QStringLiteral("The deck lists a name longer than 255 bytes, more than this app reads, so its "
                             "clips were not listed."));
    EXPECT_EQ(
        DeckListing::refusalText(Refusal::path),
        QStringLiteral("The deck lists a path longer than 4,096 bytes, more than this app reads, so its "
                       "clips were not listed."));
}

// Whatever a deck sends, a walk holds little more than the clips it keeps: the listing is read
// line by line, never whole, a name over its bound ends the walk before it is copied into paths,
// and no more folders wait than will be listed. The bound, 16 MiB above what was in use before, is far below
// what each deck here sends or would make a walk build.
TEST(DeckListing, HoldsLittleMemoryWhateverTheDeckSends)
{
    DeckListing::Limits fewFolders;
    fewFolders.folders = 100;
    const struct {
        const char *what;
        std::function<void(const QString &, const HostileDeck::Send &)> listing;
        DeckListing::Limits limits;
        qsizetype clips;
    } cases[] = {
        {"a folder named with 100,000 bytes, holding 200 clips",
         [](const QString &path, const HostileDeck::Send &send) {
             if (path == u"/") {
                 send(HostileDeck::line(QByteArray(100'000, 'f'), 0, true));
                 return;
             }
             for (int i = 0; i < 200; ++i)
                 send(HostileDeck::line("C" + QByteArray::number(i) + ".mov", 1));
         },
         {},
         -1},
        {"a folder of 400,000 empty files and a clip",
         [](const QString &, const HostileDeck::Send &send) {
             sendMany(send, 400'000,
                      [](int i) { return HostileDeck::line("E" + QByteArray::number(i) + ".mov", 0); });
             send(HostileDeck::line("A001.mov", 5));
         },
         {},
         1},
        {"a root of 400,000 folders",
         [](const QString &path, const HostileDeck::Send &send) {
             if (path == u"/")
                 sendMany(send, 400'000,
                          [](int i) { return HostileDeck::line("F" + QByteArray::number(i), 0, true); });
         },
         fewFolders, 0},
    };
    for (const auto &c : cases) {
        HostileDeck deck;
        deck.listing = c.listing;
        HeapRise heap;
        const auto walk = walkHostile(deck, c.limits);
        EXPECT_LT(heap.rise(), 16 * 1024 * 1024) << c.what;
        EXPECT_EQ(walk ? walk->clips.size() : -1, c.clips) << c.what;
    }
}

// Servers end listing lines with LF, CR LF or CR alone: each is read line by line, so a long
// listing with either end is neither one line nor a name over its bound.
TEST(DeckListing, ReadsListingLinesEndedByLfCrLfOrCrAlone)
{
    for (const QByteArray &end :
         {QByteArray("\n"), QByteArray("\r\n"), QByteArray("\r"), QByteArray("\n\r")}) {
        HostileDeck deck;
        deck.listing = [&](const QString &, const HostileDeck::Send &send) {
            sendMany(send, 500, [&](int i) {
                return QByteArray(HostileDeck::line("C" + QByteArray::number(i) + ".mov", 5).chopped(2) +
                                  end);
            });
        };
        const auto walk = walkHostile(deck);
        ASSERT_TRUE(walk) << end.toHex().constData() << ": " << qPrintable(walk.error().text());
        EXPECT_EQ(walk->clips.size(), 500) << end.toHex().constData();
        EXPECT_EQ(walk->clips.back().name, QStringLiteral("C499.mov")) << end.toHex().constData();
    }
}

// What a walk keeps is charged to one budget as it enters, whatever field it comes in: clips
// with every name as long as allowed, deep below folders as long, stop the walk at the budget
// and the deck's row says why.
TEST(DeckListing, StopsAtItsMemoryBudget)
{
    HostileDeck deck;
    deck.listing = [&](const QString &path, const HostileDeck::Send &send) {
        if (path.size() < 3 * 256) {
            send(HostileDeck::line(QByteArray(255, 'f'), 0, true));
            return;
        }
        sendMany(send, 5000, [&](int i) {
            return HostileDeck::line(QByteArray::number(i).rightJustified(8, '0') + QByteArray(247, 'n'), 5);
        });
    };
    DeckListing::Limits limits;
    limits.heldBytes = 1'000'000;
    const auto walk = walkHostile(deck, limits);
    ASSERT_TRUE(walk) << qPrintable(walk.error().text());
    EXPECT_EQ(walk->cut, DeckListing::Cut::memory);
    ASSERT_FALSE(walk->clips.isEmpty());
    const DeckListing::Clip &first = walk->clips.front();
    EXPECT_EQ(first.path.size(), 4 * 256);
    const qint64 folders =
        DeckListing::heldCost(256) + DeckListing::heldCost(2 * 256) + DeckListing::heldCost(3 * 256);
    EXPECT_EQ(walk->clips.size(),
              (limits.heldBytes - folders) / DeckListing::clipCost(first.path, first.name));
    EXPECT_EQ(DeckListing::cutText(DeckListing::Cut::memory),
              QStringLiteral("the deck's names would take more than 32 MB to hold, so the listing stopped "
                             "there"));
}

// An MDTM reply gives the 14 digits of its time and nothing more; anything else gives none.
TEST(DeckListing, ReadsARecordedTimeDownToItsDigits)
{
    const struct {
        const char *reply;
        const char *modified;
    } cases[] = {
        {"213 20261216211300", "20261216211300"},
        {"213  20261216211300 \t", "20261216211300"},
        {"213 20261216211300.125", "20261216211300"},
        {"213 20261216211300.", ""},
        {"213 20261216211300.1x", ""},
        {"213 2026121621130", ""},
        {"213 202612162113001", ""},
        {"213 2026-12-16 21:13", ""},
        {"213-20261216211300\n213 End", ""},
        {"550 No such file.", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DeckListing::modifiedFromReply(QString::fromUtf8(c.reply)), QString::fromUtf8(c.modified))
            << c.reply;
}

// The time bound holds inside a listing too: a deck that sends a byte every 5 seconds (on a clock
// its own thread moves) is left within one byte of it.
TEST(DeckListing, ItsTimeBoundHoldsHoweverSlowlyTheDeckSends)
{
    SteppedClock clock;
    Clock::install(&clock);
    HostileDeck deck;
    deck.listing = [&](const QString &, const HostileDeck::Send &send) {
        QByteArray listing;
        for (int i = 0; i < 40; ++i)
            listing += HostileDeck::line("C" + QByteArray::number(i) + ".mov", 5);
        for (const char byte : std::as_const(listing)) {
            clock.advance(5000);
            if (!send(QByteArrayView(&byte, 1)))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1)); // one byte at a time
        }
    };
    const auto walk = walkHostile(deck);
    const qint64 took = clock.monotonicMs();
    Clock::install(nullptr);
    ASSERT_TRUE(walk) << qPrintable(walk.error().text());
    EXPECT_EQ(walk->cut, DeckListing::Cut::time);
    // 120 s is 24 bytes; the deck may send a few more before it sees the walk has gone.
    EXPECT_LE(deck.sent.load(), 40);
    EXPECT_LE(took, 200'000);
}

TEST(DeckListing, ClipOrderTable)
{
    const QList<OrderKey> sorted{
        {100, QStringLiteral("/z/late.mov")},
        {200, QStringLiteral("/a/later.mov")},
        {std::nullopt, QStringLiteral("/a/2.mov")},
        {std::nullopt, QStringLiteral("/a/10.mov")},
        {std::nullopt, QStringLiteral("/a/clip 002.mov")},
        {std::nullopt, QStringLiteral("/a/clip 2.mov")},
        {std::nullopt, QStringLiteral("/b/1.mov")},
    };
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        EXPECT_FALSE(DeckListing::clipOrder(sorted[i], sorted[i])) << i;
        for (qsizetype j = i + 1; j < sorted.size(); ++j) {
            EXPECT_TRUE(DeckListing::clipOrder(sorted[i], sorted[j])) << i << " before " << j;
            EXPECT_FALSE(DeckListing::clipOrder(sorted[j], sorted[i])) << j << " after " << i;
        }
    }
    EXPECT_EQ(DeckListing::listingText(0), QStringLiteral("no clips"));
    EXPECT_EQ(DeckListing::listingText(1), QStringLiteral("1 clip"));
    EXPECT_EQ(DeckListing::listingText(12), QStringLiteral("12 clips"));
}
