// The rule by which the panel proxy and the nearby-copy listeners share their places; the
// listeners' own tests show it on the wire.
#include "core/FairPlaces.h"
#include "core/HostAddressText.h"

#include <QHostAddress>
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <map>
#include <vector>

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

// Where quiet says nothing of a peer, at a newcomer's first try only a host holding two more than
// the newcomer's gives up a place, its quietest, however long every place has been silent.
TEST(FairPlacesTest, WhereQuietSaysNothingOnlyAHostHoldingTwoMoreGivesUpAPlaceAtOnce)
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
    EXPECT_EQ(places.kept(), 1) << "the refusal can say the place is kept";
    EXPECT_EQ(admit(places, 7, "x", 51'000), 0u);
    EXPECT_EQ(places.held(QStringLiteral("a")), 0);
    EXPECT_EQ(places.kept(), 0);
}

TEST(FairPlacesTest, NamesAHostByItsAddressAlone)
{
    EXPECT_EQ(hostAddressText(QHostAddress(QStringLiteral("::ffff:10.0.0.7"))), u"10.0.0.7");
    EXPECT_EQ(hostAddressText(QHostAddress(QStringLiteral("fe80::1%eth0"))), u"fe80::1");
    EXPECT_EQ(hostAddressText(QHostAddress()), std::nullopt);
}

constexpr FairPlaces::Limits panelPlaces{
    .places = 16, .perHost = 4, .evictionIntervalMs = 60'000, .keptForReturnMs = 30'000};

// Where quiet says nothing of a peer and every host holds one place, a newcomer that keeps trying
// every few seconds gets a place once it has tried for a minute: the one given out last. A second
// newcomer trying as long waits one more minute and takes the first newcomer's place, so the places
// given out earlier stay with their hosts.
TEST(FairPlacesTest, ANewcomerThatKeepsTryingGetsThePlaceGivenOutLastWithinAMinute)
{
    FairPlaces places(panelPlaces);
    for (quint64 place = 1; place <= 16; ++place)
        ASSERT_TRUE(places.admit(place, QStringLiteral("h%1").arg(place), qint64(place) * 1'000));
    const auto turns = [&](const char *newcomer, quint64 place, qint64 from, qint64 until) {
        for (qint64 now = from; now <= until; now += 5'000) {
            const auto admitted = places.admit(place, QString::fromLatin1(newcomer), now);
            if (admitted)
                return std::pair{now - from, admitted->evicted.value_or(0)};
        }
        return std::pair{qint64(-1), quint64(0)};
    };
    EXPECT_EQ(turns("x", 17, 100'000, 400'000), std::pair(qint64(60'000), quint64(16)));
    EXPECT_EQ(places.held(QStringLiteral("h16")), 0);
    EXPECT_EQ(turns("y", 18, 100'000, 400'000), std::pair(qint64(120'000), quint64(17)))
        << "one place a minute, and the one given out last";
    for (int host = 1; host <= 15; ++host)
        EXPECT_EQ(places.held(QStringLiteral("h%1").arg(host)), 1);

    // A newcomer that stops trying for more than a minute starts its wait again.
    EXPECT_FALSE(places.admit(19, QStringLiteral("z"), 300'000));
    EXPECT_FALSE(places.admit(19, QStringLiteral("z"), 361'000));
    EXPECT_FALSE(places.admit(19, QStringLiteral("z"), 420'000));
    EXPECT_TRUE(places.admit(19, QStringLiteral("z"), 421'000));
}

// One computer with sixteen addresses against four hosts holding four places each: with an
// address a place it takes, at once, every place a host holds beyond its first; its other
// addresses then take the places given out last, its own, a minute at a time, and each other host
// keeps a place however long they go on.
TEST(FairPlacesTest, OneComputerWithManyAddressesTakesAllButAPlaceAHost)
{
    FairPlaces places(panelPlaces);
    quint64 next = 1;
    for (int host = 0; host < 4; ++host) {
        for (int panel = 0; panel < 4; ++panel)
            ASSERT_TRUE(places.admit(next++, QStringLiteral("panels%1").arg(host), 0));
    }
    std::array<std::optional<quint64>, 16> held;
    int takenAtOnce = 0;
    for (qint64 now = 1'000; now <= 1'000 + 600'000; now += 10'000) {
        for (size_t i = 0; i < held.size(); ++i) {
            const quint64 place = held[i].value_or(next++);
            if (held[i])
                continue;
            const auto admitted = places.admit(place, QStringLiteral("10.0.0.%1").arg(i), now);
            if (!admitted)
                continue;
            held[i] = place;
            takenAtOnce += now == 1'000;
            if (admitted->evicted)
                std::ranges::replace(held, std::optional(*admitted->evicted), std::optional<quint64>());
        }
        for (int host = 0; host < 4; ++host)
            ASSERT_EQ(places.held(QStringLiteral("panels%1").arg(host)), 1) << "at " << now;
    }
    EXPECT_EQ(takenAtOnce, 12);
    EXPECT_EQ(std::ranges::count_if(held, [](const auto &place) { return place.has_value(); }), 12);
}

// A connection counts against its host: an IPv4 address, also mapped into IPv6; an IPv6 address by
// its /64 network, where a host's privacy addresses lie; a link-local one whole, as every computer
// on the link shares its network, with the link it came over; a loopback address whole.
TEST(FairPlacesTest, CountsAConnectionAgainstItsHost)
{
    const struct {
        const char *address;
        std::optional<QString> host;
    } cases[] = {
        {"10.0.0.7", QStringLiteral("10.0.0.7")},
        {"::ffff:10.0.0.7", QStringLiteral("10.0.0.7")},
        {"2001:db8:5:6:1c4f:9a2e:77b1:3d0", QStringLiteral("2001:db8:5:6::/64")},
        {"2001:db8:5:6:a9e3:51:8c2:ffff", QStringLiteral("2001:db8:5:6::/64")},
        {"2001:db8:5:7::1", QStringLiteral("2001:db8:5:7::/64")},
        {"fd00:1:2:3:4:5:6:7", QStringLiteral("fd00:1:2:3::/64")},
        {"fe80::1%eth0", QStringLiteral("fe80::1%eth0")},
        {"fe80::a8c3:12ff:fe00:7%eth0", QStringLiteral("fe80::a8c3:12ff:fe00:7%eth0")},
        {"fe80::1%eth1", QStringLiteral("fe80::1%eth1")},
        {"fe80::2", QStringLiteral("fe80::2")},
        {"::ffff:169.254.3.4", QStringLiteral("169.254.3.4")},
        {"::1", QStringLiteral("::1")},
        {"", std::nullopt},
    };
    for (const auto &each : cases)
        EXPECT_EQ(FairPlaces::hostOf(QHostAddress(QString::fromLatin1(each.address))), each.host)
            << each.address;
}

// Sixteen hosts hold a place each, and one of them keeps trying for a second: it holds as many as
// any other, so no place goes to it, and it holds up no newcomer behind it.
TEST(FairPlacesTest, AHostHoldingAsManyAsAnyOtherHoldsUpNoNewcomer)
{
    FairPlaces places(panelPlaces);
    for (quint64 place = 1; place <= 16; ++place)
        ASSERT_TRUE(places.admit(place, QStringLiteral("h%1").arg(place), 0));
    quint64 next = 17;
    std::optional<qint64> admittedAfter;
    for (qint64 now = 10'000; now <= 400'000 && !admittedAfter; now += 5'000) {
        EXPECT_FALSE(places.admit(next++, QStringLiteral("h1"), now)) << "at " << now;
        if (now >= 20'000 && places.admit(next++, QStringLiteral("x"), now))
            admittedAfter = now - 20'000;
    }
    EXPECT_EQ(admittedAfter, 60'000);
    EXPECT_EQ(places.held(QStringLiteral("h1")), 1);
}

// While the line holds as many hosts as it keeps, a newcomer is still in line from its first try:
// a host in line gives up its entry, and the newcomer's turn comes a minute later.
TEST(FairPlacesTest, ANewcomerIsInLineWhenTheLineIsFull)
{
    FairPlaces places(panelPlaces);
    for (quint64 place = 1; place <= 16; ++place)
        ASSERT_TRUE(places.admit(place, QStringLiteral("h%1").arg(place), 0));
    quint64 next = 17;
    for (qsizetype host = 0; host < panelPlaces.waitingKept; ++host)
        ASSERT_FALSE(places.admit(next++, QStringLiteral("w%1").arg(host), 1'000));
    std::optional<qint64> admittedAt;
    for (qint64 now = 30'000; now <= 300'000 && !admittedAt; now += 5'000) {
        if (places.admit(next++, QStringLiteral("x"), now))
            admittedAt = now;
    }
    EXPECT_EQ(admittedAt, 90'000) << "in line at 30 s, behind hosts that stopped trying at 1 s";
}

namespace {

// A mix of hosts on the panel places, simulated a second at a time: hosts that hold places and
// never let go, some of them trying for one more, some restarting a panel now and then; and
// newcomers, each from a moment of its own, trying every so many seconds, some giving up. A panel
// that loses its place keeps trying, as a real one reconnects. Each host holding no place that
// waits is held to the promise: its turn comes within a minute, and a minute more for each host
// in line at its first refusal, at its first try from then.
class PlacesMix {
public:
    explicit PlacesMix(quint32 seed)
        : random_(seed)
    {
        // Half the mixes with every place of a host of its own, where only waiting gets one.
        const bool onePlaceEach = random_.bounded(2) == 0;
        int left = panelPlaces.places;
        while (left > 0) {
            Host &host = add(0, 0);
            host.wants = onePlaceEach ? 1 : std::min(left, 1 + int(random_.bounded(panelPlaces.perHost)));
            left -= host.wants;
            if (host.wants < panelPlaces.perHost && random_.bounded(3) == 0)
                ++host.wants; // and keeps trying for one more
            host.restarts = random_.bounded(4) == 0;
        }
        for (int newcomer = int(random_.bounded(9)); newcomer > 0; --newcomer) {
            Host &host = add(qint64(random_.bounded(300)) * 1'000, 1);
            if (random_.bounded(5) == 0)
                host.givesUpMs = host.nextMs + qint64(10 + random_.bounded(190)) * 1'000;
        }
    }

    // Runs the mix; false, with the reason, once a host waits past its promise.
    std::optional<std::string> run(qint64 untilMs)
    {
        for (qint64 now = 0; now <= untilMs; now += 1'000) {
            for (size_t i = 0; i < hosts_.size(); ++i) {
                if (std::optional<std::string> broken = step(i, now))
                    return broken;
            }
        }
        return std::nullopt;
    }

private:
    struct Host {
        QString name;
        qint64 periodMs = 0;
        qint64 nextMs = 0;
        int wants = 0;
        std::vector<quint64> holds;
        std::optional<qint64> givesUpMs;
        bool restarts = false;
        std::optional<qint64> returnsMs; // a restarting panel comes back then
        std::optional<qint64> sinceMs; // its first refusal in this wait
        qint64 lastTriedMs = 0;
        int before = 0; // hosts in line at its first refusal
    };

    Host &add(qint64 fromMs, int wants)
    {
        Host &host = hosts_.emplace_back();
        host.name = QStringLiteral("10.0.%1.%2").arg(hosts_.size() / 200).arg(hosts_.size() % 200);
        host.periodMs = qint64(1 + random_.bounded(50)) * 1'000;
        host.nextMs = fromMs;
        host.wants = wants;
        return host;
    }

    bool inLine(const Host &host, qint64 nowMs) const
    {
        return host.sinceMs && nowMs - host.lastTriedMs <= panelPlaces.evictionIntervalMs;
    }

    void startWait(Host &host, qint64 nowMs)
    {
        host.sinceMs = nowMs;
        host.before = int(std::ranges::count_if(
            hosts_, [&](const Host &other) { return &other != &host && inLine(other, nowMs); }));
    }

    std::optional<std::string> step(size_t index, qint64 nowMs)
    {
        Host &host = hosts_[index];
        if (host.returnsMs && nowMs >= *host.returnsMs) {
            host.returnsMs.reset();
            host.nextMs = nowMs;
        } else if (host.restarts && host.sinceMs == std::nullopt && !host.holds.empty() && !host.returnsMs &&
                   random_.bounded(600) == 0) {
            places_.release(host.holds.back(), nowMs);
            host.holds.pop_back();
            host.returnsMs = nowMs + qint64(1 + random_.bounded(25)) * 1'000;
        }
        if (host.returnsMs || int(host.holds.size()) >= host.wants || nowMs < host.nextMs ||
            (host.givesUpMs && nowMs >= *host.givesUpMs))
            return broken(host, nowMs);
        host.nextMs = nowMs + host.periodMs;
        const quint64 place = next_++;
        const auto admitted = places_.admit(place, host.name, nowMs);
        if (!admitted) {
            if (!inLine(host, nowMs))
                startWait(host, nowMs);
            host.lastTriedMs = nowMs;
            return broken(host, nowMs);
        }
        if (admitted->evicted) {
            for (Host &other : hosts_) {
                if (std::erase(other.holds, *admitted->evicted) == 0)
                    continue;
                other.nextMs = nowMs + 1'000; // its panel reconnects
                // Already in line for one more, from now on it is held to a newcomer's promise.
                if (other.holds.empty() && inLine(other, nowMs))
                    startWait(other, nowMs);
            }
        }
        const std::optional<std::string> late = broken(host, nowMs);
        host.holds.push_back(place);
        host.sinceMs.reset();
        return late;
    }

    // A host holding nothing that has waited longer than it was promised.
    std::optional<std::string> broken(const Host &host, qint64 nowMs) const
    {
        if (!host.holds.empty() || !inLine(host, nowMs) || (host.givesUpMs && nowMs >= *host.givesUpMs))
            return std::nullopt;
        const qint64 promisedMs = panelPlaces.evictionIntervalMs * (1 + host.before) + host.periodMs;
        if (nowMs - *host.sinceMs <= promisedMs)
            return std::nullopt;
        return host.name.toStdString() + " waited " + std::to_string(nowMs - *host.sinceMs) + " ms with " +
            std::to_string(host.before) + " in line before it";
    }

    QRandomGenerator random_;
    FairPlaces places_{panelPlaces};
    std::vector<Host> hosts_;
    quint64 next_ = 1;
};

} // namespace

// The promise holds for any mix of hosts, trying or not.
TEST(FairPlacesTest, EveryNewcomerGetsItsTurnWithinAMinuteForEachHostInLineBeforeIt)
{
    for (quint32 seed = 1; seed <= 100; ++seed) {
        PlacesMix mix(seed);
        EXPECT_EQ(mix.run(25 * 60'000), std::nullopt) << "mix " << seed;
    }
}

// More hosts keep trying than the line keeps: four panels hold the places, seven hosts try four
// times a second and a newcomer, from the fifth minute, only every ten seconds. A panel that loses
// its place tries again at once. Whoever found the line first and however often the others try,
// every host trying gets its turns, the newcomer among them.
TEST(FairPlacesTest, PastTheLineEveryHostTryingGetsItsTurn)
{
    FairPlaces::Limits limits = panelPlaces;
    limits.places = 4;
    limits.waitingKept = 4;
    FairPlaces places(limits);
    struct Host {
        QString name;
        qint64 fromMs = 0;
        qint64 periodMs = 250;
        std::optional<quint64> holds;
        bool waited = false;
        int turns = 0;
    };
    std::vector<Host> hosts{{QStringLiteral("10.0.1.1"), 300'000, 10'000}};
    for (int i = 0; i < 11; ++i)
        hosts.push_back({QStringLiteral("10.0.0.%1").arg(i + 1)});
    quint64 next = 1;
    for (size_t i = 1; i <= 4; ++i) {
        hosts[i].holds = next;
        ASSERT_TRUE(places.admit(next++, hosts[i].name, 0));
    }
    constexpr qint64 until = 240 * 60'000;
    for (qint64 now = 250; now <= until; now += 250) {
        for (Host &host : hosts) {
            if (host.holds || now < host.fromMs || (now - host.fromMs) % host.periodMs != 0)
                continue;
            const auto admitted = places.admit(next, host.name, now);
            host.waited = host.waited || !admitted;
            if (!admitted)
                continue;
            ASSERT_TRUE(admitted->waited) << "every place stays taken";
            host.holds = next++;
            ++host.turns;
            for (Host &other : hosts) {
                if (other.holds == admitted->evicted)
                    other.holds.reset();
            }
        }
    }
    int turns = 0;
    for (const Host &host : hosts)
        turns += host.turns;
    EXPECT_GE(turns, 230) << "a place a minute";
    for (const Host &host : hosts) {
        if (host.waited) {
            EXPECT_GT(host.turns, 0) << host.name.toStdString() << " never had its turn";
        }
    }
}
