// The rule by which the panel proxy and the nearby-copy listeners share their places; the
// listeners' own tests show it on the wire.
#include "core/FairPlaces.h"
#include "core/HostAddressText.h"

#include <QHostAddress>
#include <gtest/gtest.h>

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
    places.release(7);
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
        places.release(place++);
        // Another connection takes the freed place at once.
        if (admitted)
            ASSERT_TRUE(places.admit(place++, QStringLiteral("x%1").arg(now), now));
    }
    EXPECT_EQ(taken, 3);
}

TEST(FairPlacesTest, NamesAHostByItsAddressAlone)
{
    EXPECT_EQ(hostAddressText(QHostAddress(QStringLiteral("::ffff:10.0.0.7"))), u"10.0.0.7");
    EXPECT_EQ(hostAddressText(QHostAddress(QStringLiteral("fe80::1%eth0"))), u"fe80::1");
    EXPECT_EQ(hostAddressText(QHostAddress()), std::nullopt);
}
