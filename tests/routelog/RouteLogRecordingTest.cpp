#include "RouteLogFixture.h"

#include "core/Overloaded.h"

#include <QCoreApplication>
#include <QSignalSpy>

namespace {

class RouteLogRecordingTest : public RouteLogFixture { };

TEST_F(RouteLogRecordingTest, AnEchoOfOurTakeIsOursWithItsRoundTrip)
{
    log.expect({.destination = 4, .level = 0, .source = 2, .expectsEcho = true}, std::nullopt);
    clock.advance(1234);
    EXPECT_EQ(report(4, 2), RouteLog::Origin::here);
    const RouteLog::Entry &entry = log.entries().front();
    EXPECT_EQ(entry.roundTrip, 1234);
    EXPECT_EQ(entry.proof, RouteLog::Proof{RouteLog::Proof::Echoed{1234}});
    EXPECT_EQ(entry.proof.sentence(),
              QStringLiteral("The router echoed this 1234 ms after a take this computer registered."));
    EXPECT_EQ(log.expectationCount(), 0);
    EXPECT_EQ(log.hereCount(), 1);
}

TEST_F(RouteLogRecordingTest, WhatNoExpectationMatchesWasMadeElsewhere)
{
    log.expect({.destination = 4, .level = 0, .source = 2, .expectsEcho = true}, std::nullopt);
    EXPECT_EQ(report(4, 3), RouteLog::Origin::elsewhere); // other source
    EXPECT_EQ(report(4, 2, 1), RouteLog::Origin::elsewhere); // other level
    EXPECT_EQ(log.record({.destination = 4,
                          .destinationLabel = QStringLiteral("Out"),
                          .prior = RouteLog::Prior::unknown(),
                          .toLabel = QStringLiteral("not routed")}),
              RouteLog::Origin::elsewhere); // unrouted is never matched
    EXPECT_EQ(log.expectationCount(), 1);
    const RouteLog::Entry &entry = log.entries().front();
    EXPECT_EQ(entry.proof, RouteLog::Proof{RouteLog::Proof::Unmatched{}});
    EXPECT_FALSE(entry.roundTrip.has_value());
    EXPECT_EQ(log.foreignRouteCount(), 3);
}

TEST_F(RouteLogRecordingTest, AnEchoLaterThanTwoAndAHalfSecondsIsNotOurs)
{
    log.expect({.destination = 1, .level = 0, .source = 1, .expectsEcho = true}, std::nullopt);
    log.expect({.destination = 2, .level = 0, .source = 1, .expectsEcho = true}, std::nullopt);
    clock.advance(2500);
    EXPECT_EQ(report(1, 1), RouteLog::Origin::here); // exactly 2.5 s still lives
    clock.advance(100);
    EXPECT_EQ(report(2, 1), RouteLog::Origin::elsewhere);
    EXPECT_EQ(log.expectationCount(), 0);
}

TEST_F(RouteLogRecordingTest, TwinExpectationsMatchOldestFirstAndCreditTheirPress)
{
    RouteLog::Action salvo = action(QStringLiteral("Morning"), RouteLog::Action::Kind::preset);
    log.expect({.destination = 7, .level = 0, .source = 3, .expectsEcho = true}, salvo);
    clock.advance(10);
    log.expect({.destination = 7, .level = 0, .source = 3, .expectsEcho = true}, salvo);
    log.expect({.destination = 8, .level = 0, .source = 3, .expectsEcho = false}, salvo);
    EXPECT_EQ(log.expectedCounts().value(salvo.id), 2);
    clock.advance(30);
    report(7, 3);
    EXPECT_EQ(log.entries().front().roundTrip, 40);
    report(7, 3);
    EXPECT_EQ(log.entries().front().roundTrip, 30);
    const RouteLog::Action *press = log.entries().front().press();
    ASSERT_NE(press, nullptr);
    EXPECT_EQ(press->expected, 2);
    EXPECT_TRUE(log.entries().front().sentence().endsWith(QStringLiteral(" · Morning")));

    // The count outlives the matched expectations until the last one of the press expires.
    EXPECT_EQ(log.expectedCounts().value(salvo.id), 2);
    clock.advance(3000);
    log.expireExpectations(Clock::now());
    EXPECT_TRUE(log.expectedCounts().isEmpty());
    EXPECT_EQ(log.expectationCount(), 0);
}

TEST_F(RouteLogRecordingTest, APressReadsAsEchoedByItsRunsOrByItsOwnMembersWhenNotCounted)
{
    RouteLog::Action salvo = action(QStringLiteral("Morning"), RouteLog::Action::Kind::preset);
    for (int destination : {7, 8})
        log.expect({.destination = destination, .level = 0, .source = 3, .expectsEcho = true}, salvo);
    report(7, 3);
    report(8, 3);
    ASSERT_FALSE(log.groups().empty());
    const auto *run = std::get_if<RouteLogPress>(&log.groups().front().value);
    ASSERT_NE(run, nullptr);
    const RouteLogPress kept = *run;
    EXPECT_EQ(log.echoedTotal(kept), 2);
    log.clear();
    EXPECT_EQ(log.echoedTotal(kept), 2) << "a press without a count reads as its own members";
}

// Echoes mostly come back in the order they were sent; those that do not must still find their
// own expectation, and in-order ones after them, expiry and the next press must be unaffected.
TEST_F(RouteLogRecordingTest, EchoesOutOfOrderStillMatchTheirOwnExpectations)
{
    const RouteLog::Action salvo = action(QStringLiteral("Evening"), RouteLog::Action::Kind::preset);
    log.expectAll({{1, 0, 5, true}, {2, 0, 5, true}, {3, 0, 5, true}, {4, 0, 5, true}, {1, 1, 5, true}},
                  salvo);
    EXPECT_EQ(log.expectedCounts().value(salvo.id), 5);
    clock.advance(20);
    const struct {
        qint64 destination;
        qint64 level;
        RouteLog::Origin origin;
    } echoes[] = {
        {3, 0, RouteLog::Origin::here}, // out of order
        {1, 0, RouteLog::Origin::here}, // the oldest again
        {3, 0, RouteLog::Origin::elsewhere}, // already matched
        {1, 1, RouteLog::Origin::here},      {2, 0, RouteLog::Origin::here},
    };
    for (const auto &echo : echoes) {
        EXPECT_EQ(report(echo.destination, 5, echo.level), echo.origin)
            << echo.destination << "/" << echo.level;
        if (echo.origin == RouteLog::Origin::here) {
            EXPECT_EQ(log.entries().front().press()->expected, 5);
        }
    }
    EXPECT_EQ(log.expectationCount(), 1);
    EXPECT_EQ(log.expectations().front().destination, 4);

    clock.advance(2600);
    EXPECT_EQ(report(4, 5), RouteLog::Origin::elsewhere); // expired meanwhile
    EXPECT_EQ(log.expectationCount(), 0);
    EXPECT_TRUE(log.expectedCounts().isEmpty());

    const RouteLog::Action take = action(QStringLiteral("Take"));
    log.expectAll({{6, 0, 1, true}, {7, 0, 1, false}}, take);
    EXPECT_EQ(log.expectedCounts().value(take.id), 1);
    EXPECT_EQ(report(7, 1), RouteLog::Origin::here);
    EXPECT_EQ(report(6, 1), RouteLog::Origin::here);
    EXPECT_EQ(log.expectationCount(), 0);
}

// A salvo's echoes change the log thousands of times in one turn; a view is told once, after.
TEST_F(RouteLogRecordingTest, ABurstOfChangesIsAnnouncedOnceAfterTheTurn)
{
    QSignalSpy entries(&log, &RouteLog::entriesChanged);
    QSignalSpy expectations(&log, &RouteLog::expectationsChanged);
    QSignalSpy counts(&log, &RouteLog::expectedCountsChanged);
    const RouteLog::Action salvo = action(QStringLiteral("Night"), RouteLog::Action::Kind::preset);
    QList<RouteLogCrosspoint> crosspoints;
    for (qint64 destination = 0; destination < 100; ++destination)
        crosspoints.append({destination, 0, 2, true});
    log.expectAll(crosspoints, salvo);
    for (qint64 destination = 0; destination < 100; ++destination)
        report(destination, 2);
    EXPECT_EQ(entries.count() + expectations.count() + counts.count(), 0);

    QCoreApplication::processEvents();
    EXPECT_EQ(entries.count(), 1);
    EXPECT_EQ(expectations.count(), 1);
    EXPECT_EQ(counts.count(), 1);
    EXPECT_EQ(log.total(), 100);
}

TEST_F(RouteLogRecordingTest, ATakeAskedForOverOscIsCreditedToTheSender)
{
    log.expect({.destination = 0, .level = 0, .source = 0, .expectsEcho = true},
               action(QStringLiteral("Take"), RouteLog::Action::Kind::take, QStringLiteral("10.1.1.1:9000")));
    EXPECT_EQ(report(0, 0), RouteLog::Origin::osc);
    const RouteLog::Entry &entry = log.entries().front();
    EXPECT_TRUE(entry.sentence().endsWith(QStringLiteral("   OSC from 10.1.1.1:9000")));
    EXPECT_TRUE(std::holds_alternative<RouteLog::Proof::OscEchoed>(entry.proof.value));
    EXPECT_EQ(log.oscCount(), 1);
}

TEST_F(RouteLogRecordingTest, DifferencesFoundAfterAReconnectionFillTheAwayWindow)
{
    log.linkLost(QStringLiteral("timed out"));
    ASSERT_TRUE(log.blindSince().has_value());
    clock.advance(65000);
    log.expect({.destination = 3, .level = 0, .source = 1, .expectsEcho = true},
               std::nullopt); // an open expectation is not proof after a drop
    const QUuid window = QUuid::createUuid();
    log.setOpenWindowID(window);
    EXPECT_EQ(log.record({.destination = 3,
                          .destinationLabel = QStringLiteral("Out"),
                          .prior = RouteLog::Prior::source(0, QStringLiteral("Black")),
                          .to = 1,
                          .toLabel = QStringLiteral("Cam"),
                          .whileAway = true}),
              RouteLog::Origin::whileAway);
    log.record({.destination = 4,
                .destinationLabel = QStringLiteral("Out"),
                .prior = RouteLog::Prior::notRouted(),
                .to = 1,
                .toLabel = QStringLiteral("Cam"),
                .whileAway = true});
    const RouteLog::Entry away = log.entries().front();
    EXPECT_EQ(away.clockText, QStringLiteral("—"));
    EXPECT_TRUE(away.sentence().startsWith(QStringLiteral("   --   ")));
    EXPECT_EQ(away.window(), window);
    EXPECT_EQ(log.expectationCount(), 1);

    log.closeWindow(window, 65.2, 2);
    EXPECT_FALSE(log.blindSince().has_value());
    EXPECT_FALSE(log.openWindowID().has_value());
    EXPECT_EQ(log.entries().front().body(),
              QStringLiteral("---- back after 1 min 5 s; 2 routes differed while away: ----"));
    ASSERT_EQ(log.groups().size(), 2u);
    const auto *group = std::get_if<RouteLog::Window>(&log.groups().front().value);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->members.size(), 2);
    ASSERT_TRUE(group->seam);
    EXPECT_EQ(log.awayCount(), 2);
}

TEST_F(RouteLogRecordingTest, RouteBodyPadsPortsAndLabels)
{
    log.setPortDigits(4);
    log.record({.levelName = QStringLiteral("Video"),
                .destination = 11,
                .destinationLabel = QStringLiteral("Mon"),
                .prior = RouteLog::Prior::source(0, QStringLiteral("Black")),
                .to = 6,
                .toLabel = QStringLiteral("Cam 7")});
    EXPECT_EQ(
        log.entries().front().body(),
        QStringLiteral("Video  IN    7  Cam 7         -> OUT   12  Mon           (was IN    1  Black)"));
    log.setPortDigits(2);
    log.record({.destinationLabel = QStringLiteral("A"),
                .prior = RouteLog::Prior::unknown(),
                .toLabel = QStringLiteral("not routed")});
    EXPECT_TRUE(log.entries().front().body().startsWith(QStringLiteral("not routed        ") +
                                                        QStringLiteral("  -> OUT   1")));
    EXPECT_TRUE(log.entries().front().body().endsWith(QStringLiteral("  (was not known)")));
    EXPECT_EQ(log.entries().front().searchKey().left(18), QStringLiteral(" out 1 o1 1 d1 a n"));
}

TEST_F(RouteLogRecordingTest, AChangeMadeElsewhereIsCreditedOnceToAPanelOrAPeer)
{
    log.expect({.destination = 0, .level = 0, .source = 0, .expectsEcho = true}, std::nullopt);
    report(0, 0);
    EXPECT_FALSE(log.attribute(0, PanelIdentity{QStringLiteral("10.0.0.5"), std::nullopt, std::nullopt}));

    report(1, 1);
    const PanelIdentity desk{QStringLiteral("10.0.0.5"), QStringLiteral("Desk A"),
                             PanelIdentity::NameSource::operatorLabel};
    const qint64 generation = log.generation();
    EXPECT_TRUE(log.attribute(1, desk));
    EXPECT_EQ(log.generation(), generation + 1);
    const RouteLog::Entry entry = *log.entry(1);
    EXPECT_EQ(entry.proof.sentence(),
              QStringLiteral(
                  "Nobody here asked for this. The panel at 10.0.0.5 (Desk A) is pointed at this computer, "
                  "and this computer saw the command leave that panel’s connection before passing it to the "
                  "router. The name is the one you gave that address."));
    EXPECT_TRUE(entry.searchKey().endsWith(QStringLiteral(" panel 10.0.0.5 desk a ")));
    EXPECT_EQ(entry.whoLabel(), QStringLiteral("Desk A"));
    const auto *single = std::get_if<RouteLog::Group::Single>(&log.groups().front().value);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(*single->entry, entry);
    EXPECT_FALSE(log.attribute(1, QStringLiteral("Studio B"), std::nullopt));

    report(2, 2);
    EXPECT_TRUE(log.attribute(2, QString(70, u'x'), QStringLiteral("fe80::1%en0")));
    EXPECT_EQ(log.entry(2)->peer, QString(64, u'x'));
    EXPECT_FALSE(log.entry(2)->peerAddress.has_value());
    EXPECT_FALSE(log.attribute(99, QStringLiteral("Studio B"), std::nullopt));
}

} // namespace

namespace {

class RouteLogLockTest : public RouteLogFixture { };

TEST_F(RouteLogLockTest, LockHoldersFromProtocolOscAndPanel)
{
    const PanelIdentity panel{QStringLiteral("10.0.0.5"), std::nullopt, std::nullopt};
    struct Case {
        bool request; // an OSC request for the same destination and state
        bool locked;
        RouteLog::Owner owner;
        bool viaPanel;
        const char *words;
        std::optional<RouteLog::Origin> origin;
        int proof; // index of the proof case
    };
    using O = RouteLog::Origin;
    using W = RouteLog::Owner;
    const QList<Case> cases{
        {true, true, W::thisMac, false, "locked by this computer — asked for over OSC from desk", O::osc, 6},
        {true, false, W::thisMac, false, "released — was this computer’s — asked for over OSC from desk",
         std::nullopt, 6},
        {false, true, W::thisMac, false, "locked by this computer", O::here, 4},
        {true, true, W::another, false, "locked by another controller", O::elsewhere, 4},
        {false, false, W::another, false, "released — was another controller’s", std::nullopt, 5},
        {false, true, W::unattributed, false, "locked", std::nullopt, 5},
        {true, true, W::unattributed, true,
         "locked — asked for over OSC from desk — sent by the panel at 10.0.0.5 through this computer",
         O::elsewhere, 10},
    };
    qint64 destination = 0;
    for (const Case &c : cases) {
        if (c.request)
            log.expectLock(destination, c.locked, QStringLiteral("desk"));
        log.lock(destination, QStringLiteral("Out"), c.locked, c.owner,
                 c.viaPanel ? std::optional(panel) : std::nullopt);
        const RouteLog::Entry &entry = log.entries().front();
        EXPECT_TRUE(entry.body().endsWith(QStringLiteral("  ") + QString::fromUtf8(c.words)))
            << entry.body().toStdString();
        EXPECT_EQ(entry.origin, c.origin) << c.words;
        EXPECT_EQ(int(entry.proof.value.index()), c.proof) << c.words;
        EXPECT_EQ(log.lockRequests().size(), c.owner == W::another && c.request ? 1 : 0) << c.words;
        log.clear();
        ++destination;
    }
}

TEST_F(RouteLogLockTest, ARequestExpiresAndTheSearchKeepsLockWordsInTheirCase)
{
    log.expectLock(2, true, QStringLiteral("desk"));
    clock.advance(3000);
    log.lock(2, QStringLiteral("Out"), true, RouteLog::Owner::thisMac, std::nullopt);
    EXPECT_EQ(log.entries().front().origin, RouteLog::Origin::here);
    EXPECT_TRUE(log.lockRequests().isEmpty());
    EXPECT_TRUE(
        RouteLog::Filter::make({}, QStringLiteral("locked by this"), {}, {}).matches(log.entries().front()));

    // The lock words enter the search key in their own case, so a lower-cased needle misses "OSC".
    log.expectLock(3, true, QStringLiteral("desk"));
    log.lock(3, QStringLiteral("Out"), true, RouteLog::Owner::thisMac, std::nullopt);
    EXPECT_FALSE(
        RouteLog::Filter::make({}, QStringLiteral("over OSC"), {}, {}).matches(log.entries().front()));
    EXPECT_TRUE(
        RouteLog::Filter::make({}, QStringLiteral("asked for"), {}, {}).matches(log.entries().front()));
}

TEST_F(RouteLogLockTest, LinkEventsSetTheBlindState)
{
    log.linkLost(std::nullopt);
    EXPECT_EQ(log.entries().front().body(), QStringLiteral("---- link lost ----"));
    EXPECT_EQ(log.blindSince(), Clock::now());
    const QDateTime since = log.recordingSince();
    clock.advance(1000);
    log.connected();
    EXPECT_FALSE(log.blindSince().has_value());
    EXPECT_EQ(log.recordingSince(), since);
    log.closeWindow(QUuid::createUuid(), 1, 1);
    EXPECT_EQ(log.entries().front().body(),
              QStringLiteral("---- back after 1 s; 1 route differed while away: ----"));
    log.closeWindow(QUuid::createUuid(), 0, 0);
    EXPECT_EQ(log.entries().front().body(),
              QStringLiteral("---- back after 0 s; 0 routes differed while away ----"));
    log.refused(QStringLiteral("Locked"));
    EXPECT_EQ(log.entries().front().sentence(),
              log.entries().front().clockText +
                  QStringLiteral("  ---- the device refused the last command: Locked ----"));
    EXPECT_EQ(log.blindSpells(), 1);
    log.clear();
    clock.advance(1000);
    log.connected();
    EXPECT_EQ(log.recordingSince(), Clock::now());
}

} // namespace
