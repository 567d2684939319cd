// The rule by which the panel proxy and the nearby-copy listeners share their places; the
// listeners' own tests show it on the wire.
#include "core/FairPlaces.h"
#include "core/HostAddressText.h"

#include <QHostAddress>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

using Refusal = FairPlaces::Refusal;

constexpr FairPlaces::Limits limits{
    .places = 4, .perHost = 3, .silenceMs = 1'000, .evictionIntervalMs = 5'000};

// The place a newcomer took, 0 for none taken, or the refusal.
std::expected<quint64, Refusal> admit(FairPlaces &places, quint64 place, const char *host, qint64 nowMs)
{
    const auto admitted = places.admit(place, QString::fromLatin1(host), nowMs);
    if (!admitted)
        return std::unexpected(admitted.error());
    return admitted->evicted.value_or(0);
}

} // namespace

TEST(FairPlacesTest, AHostHoldsItsShareAndNoPlaceIsTakenBeforeItsConnectionFallsSilent)
{
    FairPlaces places(limits);
    for (quint64 place : {1, 2, 3})
        EXPECT_EQ(admit(places, place, "a", 0), 0u);
    EXPECT_EQ(admit(places, 4, "a", 0), std::unexpected(Refusal::hostFull));
    EXPECT_EQ(admit(places, 5, "b", 0), 0u);
    // Every place taken, none silent yet.
    EXPECT_EQ(admit(places, 6, "c", 999), std::unexpected(Refusal::allTaken));
    // Silent now: of the host holding most, the one silent longest.
    places.heard(1, 500);
    EXPECT_EQ(admit(places, 7, "c", 1'000), 2u);
    // A released place is free again without taking any.
    places.release(7, 1'000);
    EXPECT_EQ(admit(places, 8, "d", 1'000), 0u);
}

TEST(FairPlacesTest, OnlySilentPlacesOfHostsHoldingMoreAreTaken)
{
    const struct {
        const char *name;
        std::function<void(FairPlaces &)> before; // given places 1 to 4 held by a, a, b, c since 0
        const char *newcomer;
        std::expected<quint64, Refusal> outcome;
    } cases[] = {
        {"a connection that once spoke counts as silent",
         [](FairPlaces &p) {
             p.heard(1, 100);
             p.heard(2, 1'500);
         },
         "d", 1u},
        {"one that spoke within the silence time is live",
         [](FairPlaces &p) {
             p.heard(1, 1'500);
             p.heard(2, 1'500);
         },
         "d", 3u},
        {"one being answered is live",
         [](FairPlaces &p) {
             for (quint64 place : {1, 2, 3, 4})
                 p.answering(place);
         },
         "d", std::unexpected(Refusal::allTaken)},
        {"the host holding the most gains nothing", [](FairPlaces &) {}, "a",
         std::unexpected(Refusal::allTaken)},
        {"a host holding one takes from a host holding two", [](FairPlaces &p) { p.heard(1, 1'000); }, "c",
         2u},
    };
    for (const auto &each : cases) {
        FairPlaces places(limits);
        quint64 place = 1;
        for (const char *host : {"a", "a", "b", "c"})
            ASSERT_TRUE(places.admit(place++, QString::fromLatin1(host), 0));
        each.before(places);
        EXPECT_EQ(admit(places, 9, each.newcomer, 2'000), each.outcome) << each.name;
    }
}

// Four silent places of four hosts; "e" connects, is served and leaves over and over.
TEST(FairPlacesTest, AHostThatKeepsReconnectingTakesOnePlaceAnInterval)
{
    FairPlaces places(limits);
    quint64 place = 1;
    for (const char *host : {"a", "b", "c", "d"})
        ASSERT_TRUE(places.admit(place++, QString::fromLatin1(host), 0));
    int taken = 0;
    for (qint64 now = 1'000; now < 1'000 + 3 * limits.evictionIntervalMs; now += 100) {
        const auto admitted = places.admit(place, QStringLiteral("e"), now);
        if (admitted && admitted->evicted)
            ++taken;
        places.release(place++, now);
        // Another connection takes the freed place at once.
        if (admitted) {
            ASSERT_TRUE(places.admit(place++, QStringLiteral("x%1").arg(now), now));
        }
    }
    EXPECT_EQ(taken, 3);
}

// Two hosts hold all eight places and close and reopen each of their four connections every
// 1.5 s, staggered, never asking anything. A third host asking every two seconds is answered and
// leaves at once; a connection of theirs that loses its place reopens at the next tick.
TEST(FairPlacesTest, HostsThatKeepReplacingTheirConnectionsStaySilent)
{
    constexpr FairPlaces::Limits served{
        .places = 8, .perHost = 4, .silenceMs = 2'000, .evictionIntervalMs = 1'000};
    FairPlaces places(served);
    quint64 next = 1;
    std::array<std::optional<quint64>, 8> held;
    const auto holder = [](size_t i) { return QString::fromLatin1(i < 4 ? "a" : "b"); };
    int asked = 0;
    int answered = 0;
    for (qint64 now = 0; asked < 28; now += 125) {
        for (size_t i = 0; i < held.size(); ++i) {
            const bool due = now % 1'500 == qint64(i) * 125;
            if (held[i] && !due)
                continue;
            if (held[i])
                places.release(*held[i], now);
            held[i] = next++;
            if (!places.admit(*held[i], holder(i), now))
                held[i].reset();
        }
        if (now == 0 || now % 2'000 != 0)
            continue;
        ++asked;
        const quint64 asker = next++;
        const auto admitted = places.admit(asker, QStringLiteral("c"), now);
        if (!admitted)
            continue;
        ++answered;
        if (admitted->evicted)
            std::ranges::replace(held, std::optional<quint64>(*admitted->evicted), std::optional<quint64>());
        places.answering(asker);
        places.release(asker, now);
    }
    EXPECT_EQ(answered, asked);
    EXPECT_EQ(FairPlaces::longestWaitMs(served), 3'000);
}

// Where quiet says nothing of a peer, only a host holding two more than the newcomer's gives up a
// place, its quietest, however long every place has been silent.
TEST(FairPlacesTest, WhereQuietSaysNothingOnlyAHostHoldingTwoMoreGivesUpAPlace)
{
    constexpr FairPlaces::Limits panels{.places = 6, .perHost = 4, .evictionIntervalMs = 60'000};
    const struct {
        const char *name;
        std::vector<const char *> holders; // places 1 to 6, heard at their number's second
        const char *newcomer;
        std::expected<quint64, Refusal> outcome;
    } cases[] = {
        {"hosts holding one each keep their places",
         {"a", "b", "c", "d", "e", "f"},
         "g",
         std::unexpected(Refusal::allTaken)},
        {"one more than the newcomer is not enough",
         {"a", "a", "b", "c", "d", "e"},
         "b",
         std::unexpected(Refusal::allTaken)},
        {"two more gives up its quietest", {"a", "b", "c", "c", "b", "d"}, "g", 2u},
        {"of the host holding the most", {"a", "a", "b", "b", "b", "c"}, "c", 3u},
        {"however recently it spoke", {"a", "a", "a", "b", "c", "d"}, "d", 1u},
    };
    for (const auto &each : cases) {
        FairPlaces places(panels);
        quint64 place = 1;
        for (const char *host : each.holders) {
            ASSERT_TRUE(places.admit(place, QString::fromLatin1(host), 0)) << each.name;
            places.heard(place, qint64(place) * 1'000);
            ++place;
        }
        EXPECT_EQ(admit(places, 9, each.newcomer, 3'600'000), each.outcome) << each.name;
    }
}

// A place whose connection ends stays its host's for the time kept: another host finds every
// place taken meanwhile, the host comes back to it, and once the time is up it is free for anyone.
TEST(FairPlacesTest, APlaceIsKeptForItsHostToComeBack)
{
    constexpr FairPlaces::Limits panels{
        .places = 3, .perHost = 2, .evictionIntervalMs = 60'000, .keptForReturnMs = 30'000};
    FairPlaces places(panels);
    for (const auto &[place, host] : {std::pair{1, "a"}, {2, "b"}, {3, "c"}})
        ASSERT_TRUE(places.admit(place, QString::fromLatin1(host), 0));
    places.release(1, 1'000);
    EXPECT_EQ(admit(places, 4, "x", 1'000), std::unexpected(Refusal::allTaken));
    EXPECT_EQ(places.held(QStringLiteral("a")), 1);
    EXPECT_EQ(admit(places, 5, "a", 20'000), 0u);
    places.release(5, 21'000);
    EXPECT_EQ(admit(places, 6, "x", 50'999), std::unexpected(Refusal::allTaken));
    EXPECT_EQ(admit(places, 7, "x", 51'000), 0u);
    EXPECT_EQ(places.held(QStringLiteral("a")), 0);
}

TEST(FairPlacesTest, NamesAHostByItsAddressAlone)
{
    EXPECT_EQ(hostAddressText(QHostAddress(QStringLiteral("::ffff:10.0.0.7"))), u"10.0.0.7");
    EXPECT_EQ(hostAddressText(QHostAddress(QStringLiteral("fe80::1%eth0"))), u"fe80::1");
    EXPECT_EQ(hostAddressText(QHostAddress()), std::nullopt);
}
