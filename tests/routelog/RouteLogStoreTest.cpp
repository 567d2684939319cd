#include "RouteLogFixture.h"

#include "core/Overloaded.h"

#include <QRandomGenerator>

namespace {

QList<qint64> seqsOf(const RouteLogEntries &entries)
{
    QList<qint64> out;
    for (const RouteLog::Entry &entry : entries)
        out << entry.seq;
    return out;
}

// Flattens the groups into the entries they hold, newest first, checking each group's shape.
QList<qint64> flattenGroups(const RouteLog &log, QHash<QUuid, qint64> &pressGroups,
                            QHash<QUuid, qint64> &echoed)
{
    QList<qint64> out;
    for (const RouteLog::Group &group : log.groups()) {
        std::visit(Overloaded{
                       [&](const RouteLog::Group::Single &g) {
                           EXPECT_TRUE(g.entry->kind.isRoute());
                           out << g.entry->seq;
                       },
                       [&](const RouteLog::Group::Event &g) {
                           EXPECT_FALSE(g.entry->kind.isRoute());
                           out << g.entry->seq;
                       },
                       [&](const RouteLog::Press &p) {
                           EXPECT_FALSE(p.members.isEmpty());
                           pressGroups[p.action->id] += 1;
                           echoed[p.action->id] += p.members.size();
                           for (const RouteLog::Entry &member : p.members) {
                               EXPECT_EQ(member.press()->id, p.action->id);
                               out << member.seq;
                           }
                       },
                       [&](const RouteLog::Window &w) {
                           EXPECT_TRUE(!w.members.isEmpty() || w.seam);
                           if (w.seam)
                               out << w.seam->seq;
                           for (const RouteLog::Entry &member : w.members) {
                               EXPECT_EQ(member.window(), w.id);
                               out << member.seq;
                           }
                       },
                   },
                   group.value);
    }
    return out;
}

// Every invariant of the store, recomputed from the entries alone.
void checkInvariants(const RouteLog &log)
{
    const auto &entries = log.entries();
    ASSERT_LE(entries.size(), size_t(RouteLog::maxEntries));
    ASSERT_EQ(log.total(), qint64(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        ASSERT_EQ(entries[i].seq, log.nextSeq() - 1 - qint64(i));
        ASSERT_EQ(log.entry(entries[i].seq), entries[i]);
    }

    qint64 here = 0, elsewhere = 0, foreign = 0, away = 0, osc = 0, changes = 0;
    QHash<RouteLog::Slot, qint64> newest;
    QHash<qint64, qint64> superseded;
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        changes += it->kind.isRoute() || it->kind.isLock();
        here += it->origin == RouteLog::Origin::here;
        elsewhere += it->origin == RouteLog::Origin::elsewhere;
        foreign += it->origin == RouteLog::Origin::elsewhere && it->kind.isRoute();
        away += it->origin == RouteLog::Origin::whileAway;
        osc += it->origin == RouteLog::Origin::osc;
        if (it->kind.isRoute()) {
            const RouteLog::Slot slot{it->level, it->destination};
            if (newest.contains(slot))
                superseded.insert(newest.value(slot), it->seq);
            newest.insert(slot, it->seq);
        }
    }
    EXPECT_EQ(log.hereCount(), here);
    EXPECT_EQ(log.elsewhereCount(), elsewhere);
    EXPECT_EQ(log.foreignRouteCount(), foreign);
    EXPECT_EQ(log.awayCount(), away);
    EXPECT_EQ(log.oscCount(), osc);
    EXPECT_EQ(log.changes(), changes);
    EXPECT_EQ(log.newestBySlot(), newest);
    EXPECT_EQ(log.supersededBy(), superseded);

    QHash<QUuid, qint64> pressGroups, echoed;
    EXPECT_EQ(flattenGroups(log, pressGroups, echoed), seqsOf(entries));
    EXPECT_EQ(log.pressGroups(), pressGroups);
    EXPECT_EQ(log.echoedTotals(), echoed);
}

class RouteLogStoreTest : public RouteLogFixture { };

TEST_F(RouteLogStoreTest, RandomHistoryKeepsEveryInvariant)
{
    QRandomGenerator random(20251216);
    QList<RouteLog::Action> presses;
    for (int i = 0; i < 6; ++i)
        presses << action(QStringLiteral("Salvo %1").arg(i), RouteLog::Action::Kind::preset);
    qint64 mostDropped = 0;

    for (int step = 0; step < 9000; ++step) {
        clock.advance(random.bounded(0, 400));
        const qint64 destination = random.bounded(0, 12);
        const qint64 source = random.bounded(0, 6);
        const qint64 level = random.bounded(0, 2);
        const int op = random.bounded(0, 100);
        if (op < 30) {
            const RouteLog::Action &press = presses[random.bounded(0, int(presses.size()))];
            log.expect({.destination = destination, .level = level, .source = source, .expectsEcho = true},
                       press);
            log.record({.level = level,
                        .destination = destination,
                        .destinationLabel = QStringLiteral("Out"),
                        .prior = RouteLog::Prior::unknown(),
                        .to = source,
                        .toLabel = QStringLiteral("In")});
        } else if (op < 60) {
            const std::optional<qint64> to =
                random.bounded(0, 10) == 0 ? std::nullopt : std::optional<qint64>(source);
            log.record({.level = level,
                        .destination = destination,
                        .destinationLabel = QStringLiteral("Out"),
                        .prior = RouteLog::Prior::notRouted(),
                        .to = to,
                        .toLabel = QStringLiteral("In")});
        } else if (op < 70) {
            log.setOpenWindowID(QUuid::createUuid());
            const int changes = random.bounded(0, 4);
            for (int i = 0; i < changes; ++i)
                log.record({.level = level,
                            .destination = destination + i,
                            .destinationLabel = QStringLiteral("Out"),
                            .prior = RouteLog::Prior::unknown(),
                            .to = source,
                            .toLabel = QStringLiteral("In"),
                            .whileAway = true});
            if (random.bounded(0, 4) != 0)
                log.closeWindow(*log.openWindowID(), 5, changes);
        } else if (op < 78) {
            log.lock(destination, QStringLiteral("Out"), random.bounded(0, 2) == 0, RouteLog::Owner::another,
                     std::nullopt);
        } else if (op < 84) {
            log.linkLost(std::nullopt);
        } else if (op < 88) {
            log.connected();
        } else if (op < 90) {
            log.refused(QStringLiteral("no"));
        } else if (op < 99) {
            const qint64 seq = log.nextSeq() - 1 - random.bounded(0, 300);
            if (random.bounded(0, 2) == 0)
                log.attribute(seq, PanelIdentity{QStringLiteral("10.0.0.5"), std::nullopt, std::nullopt});
            else
                log.attribute(seq, QStringLiteral("Studio B"), QStringLiteral("10.0.0.9"));
        } else if (step % 3 == 0) {
            log.clear();
        }
        mostDropped = std::max(mostDropped, log.dropped());
        if (step % 97 == 0) {
            ASSERT_NO_FATAL_FAILURE(checkInvariants(log)) << "after step " << step;
        }
    }
    EXPECT_GT(mostDropped, 0);
    checkInvariants(log);
}

TEST_F(RouteLogStoreTest, TheInsertBeyondTheLimitDropsExactlyTheOldest)
{
    for (int i = 0; i < RouteLog::maxEntries; ++i)
        report(i % 40, 1);
    const qint64 generation = log.generation();
    report(3, 2);
    EXPECT_EQ(log.total(), 2000);
    EXPECT_EQ(log.dropped(), 1);
    EXPECT_EQ(log.inserted(), 2001);
    EXPECT_EQ(log.generation(), generation + 2);
    EXPECT_FALSE(log.entry(0).has_value());
    EXPECT_EQ(log.entries().back().seq, 1);
}

TEST_F(RouteLogStoreTest, ClearKeepsNumberingAndSupersedersFollowSlots)
{
    report(4, 1);
    report(4, 2, 1); // another level: not a superseder
    report(5, 2); // another destination
    report(4, 3);
    const RouteLog::Entry first = *log.entry(0);
    ASSERT_TRUE(log.superseder(first).has_value());
    EXPECT_EQ(log.superseder(first)->seq, 3);
    EXPECT_FALSE(log.superseder(*log.entry(1)).has_value());

    log.clear();
    log.connected();
    EXPECT_EQ(log.entries().front().seq, 4);
    EXPECT_TRUE(log.entry(4).has_value());
    EXPECT_FALSE(log.entry(3).has_value());
    EXPECT_EQ(log.inserted(), 5);
    EXPECT_EQ(log.total(), 1);
}

// Slots whose newest entry was trimmed long ago, across more slots than the log ever keeps,
// neither show in the slot map nor tie a new entry to a trimmed one.
TEST_F(RouteLogStoreTest, SlotsOfTrimmedEntriesAreForgotten)
{
    const auto route = [&](qint64 destination) {
        log.record({.destination = destination,
                    .destinationLabel = QStringLiteral("Out"),
                    .prior = RouteLog::Prior::unknown(),
                    .to = 1,
                    .toLabel = QStringLiteral("In")});
        return log.entries().front();
    };
    constexpr qint64 slots = 40'000;
    for (qint64 destination = 0; destination < slots - 1; ++destination)
        route(destination);
    const RouteLog::Entry last = route(slots - 1);
    EXPECT_EQ(log.newestBySlot().size(), RouteLog::maxEntries);
    EXPECT_EQ(log.supersededBy().size(), 0);

    route(0);
    EXPECT_EQ(log.supersededBy().size(), 0);
    const RouteLog::Entry again = route(slots - 1);
    ASSERT_TRUE(log.superseder(last).has_value());
    EXPECT_EQ(log.superseder(last)->seq, again.seq);
    EXPECT_EQ(log.newestBySlot().value(RouteLog::Slot{0, slots - 1}), again.seq);
    EXPECT_EQ(log.newestBySlot().size(), RouteLog::maxEntries - 1); // two kept entries on one slot

    // A slot no device reports is kept apart from the routers' slots, and forgotten the same way.
    const qint64 far = 5'000'000'000;
    const RouteLog::Entry farFirst = route(far);
    const RouteLog::Entry farAgain = route(far);
    EXPECT_EQ(log.superseder(farFirst)->seq, farAgain.seq);
    EXPECT_EQ(log.newestBySlot().value(RouteLog::Slot{0, far}), farAgain.seq);
    for (qint64 destination = 0; destination < RouteLog::maxEntries; ++destination)
        route(destination);
    EXPECT_FALSE(log.newestBySlot().contains(RouteLog::Slot{0, far}));
    EXPECT_EQ(log.newestBySlot().size(), RouteLog::maxEntries);
}

} // namespace
