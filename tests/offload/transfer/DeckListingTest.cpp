#include "offload/transfer/DeckListing.h"

#include "FtpPeers.h"

#include <gtest/gtest.h>
#include <unistd.h>

using DeckListing::OrderKey;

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
