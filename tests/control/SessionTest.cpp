/*
 * Takes a router controller through its sessions: connecting, losing the link, redialling, taking
 * in device news and ending writes the device has not answered. News enters through the scripted
 * driver's say or the echo helper, and the tests then read the controller's state, route log,
 * reports and error ledger. The driver pointer is null until the first dial, and a new connect
 * brings a new driver. The ledger is shared by the whole process, so its counts are compared with
 * a reading taken earlier in the same test.
 */
#include "ControllerFixture.h"

#include "control/ControllerServices.h"
#include "core/ErrorReporter.h"
#include "core/RunDetached.h"
#include "core/TextRules.h"

#include <QSignalSpy>

namespace {

// How many times the ledger has counted the session failure `code` so far.
qint64 ledgerCount(const QString &code)
{
    // Searches only the 200 rows that recent returns, and the first with this code in the device
    // category decides. A code not found counts as 0, so a first failure still reads as one more
    // than before.
    for (const ErrorReporter::LedgerRow &row : ErrorReporter::shared().recent(200)) {
        if (row.code == code && row.category == QStringLiteral("device"))
            return row.count;
    }
    return 0;
}

// Compares whole reports, so snapshots and Connected reports with the other flag are not counted.
int connectedReports(const QList<RouterController::Report> &reports, bool connected)
{
    return int(std::count(reports.cbegin(), reports.cend(),
                          RouterController::Report(ControllerReport::Connected{connected})));
}

using SessionTest = ControllerFixture;

TEST_F(SessionTest, ReconnectRecordsTheRoutesThatChangedWhileAway)
{
    connectWith();
    EXPECT_TRUE(controller->isConnected());
    driver->say(DriverEvent::Disconnected{QStringLiteral("The device stopped responding.")});
    EXPECT_TRUE(controller->routesUnwatched());
    EXPECT_EQ(controller->statusMessage(), QStringLiteral("The device stopped responding."));
    EXPECT_TRUE(std::holds_alternative<RouteLogKind::LinkLost>(newestEntry().kind.value));
    EXPECT_EQ(reports.last(), RouterController::Report(ControllerReport::Connected{false}));

    // Given in milliseconds; the entry that closes the gap holds the same time in seconds, 5.0.
    clock.advance(5000);
    RouterState back = routerState();
    back.routing.set(0, 2, 7);
    back.routing.set(1, 5, 0);
    // Opens the new session that the Connected news below belongs to.
    controller->redialIfDue(Clock::now());
    driver->say(DriverEvent::Connected{back});

    // The log is newest first. The closing entry was written last and is at 0, and the changes
    // were logged level by level, so destination 5 on level 1 sits above destination 2 on level 0.
    const auto &entries = controller->routeLog().entries();
    ASSERT_GE(entries.size(), 3u);
    const auto *closing = std::get_if<RouteLogKind::LinkBack>(&entries[0].kind.value);
    ASSERT_NE(closing, nullptr);
    EXPECT_EQ(closing->differed, 2);
    EXPECT_DOUBLE_EQ(closing->after, 5.0);
    EXPECT_EQ(entries[1].origin, RouteLogOrigin::whileAway);
    EXPECT_EQ(entries[1].destination, 5);
    EXPECT_EQ(entries[2].destination, 2);
    EXPECT_FALSE(controller->routesUnwatched());
    EXPECT_EQ(controller->failedRedials(), 0);
}

TEST_F(SessionTest, ABurstOfReportsNotifiesOncePerEventLoopTurn)
{
    connectWith();
    // Delivers what connecting left pending, so the spy counts the burst alone.
    QCoreApplication::processEvents();
    QSignalSpy changed(controller.get(), &RouterController::changed);
    // With 8 destinations, i = 0 sends source 1 to destination 0 and i = 8 sends it source 2. The
    // source moves on with each pass, so the burst is made of real changes and not just repeats.
    for (int i = 0; i < 10'000; ++i)
        echo(0, i % destinations, (i / destinations + 1) % sources);
    EXPECT_EQ(changed.count(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(SessionTest, IndexesBeyondTheCeilingAreIgnored)
{
    RouterState state = routerState();
    state.destinations.append(Port{999'999, PortKind::destination, QStringLiteral("Far"), std::nullopt});
    connectWith(state);
    const qsizetype before = controller->routeLog().entries().size();
    // One bad field each: the destination, the level, then the source. 1'000'000 is the first
    // index refused and 999'999 the last one taken.
    echo(0, 1'000'000, 1);
    echo(1'000'000, 1, 1);
    echo(0, 1, -1);
    EXPECT_EQ(controller->routeLog().entries().size(), before);
    echo(0, 999'999, 1);
    EXPECT_EQ(shown(999'999), 1);
}

namespace {

using Naming = QList<std::pair<const char *, RouterDriverEvent>>;

// Each kind of driver news made naming `index` in every place it names a level, an output, an
// input or a port; none for the kinds that name none. A new kind of news does not build here until
// it says which it is.
template <class News>
Naming naming(int index) = delete;
template <>
Naming naming<DriverEvent::Status>(int)
{
    return {};
}
template <>
Naming naming<DriverEvent::Connected>(int)
{
    return {};
}
template <>
Naming naming<DriverEvent::StateReplaced>(int)
{
    return {};
}
// The news holds level, output and input. Each item puts the index in one of them and keeps the
// others at 0 or 1, so a failure points at the place that let it through.
template <>
Naming naming<DriverEvent::RouteChanged>(int index)
{
    return {{"route to the output", DriverEvent::RouteChanged{0, index, 1}},
            {"route on the level", DriverEvent::RouteChanged{index, 1, 1}},
            {"route from the input", DriverEvent::RouteChanged{0, 1, index}}};
}
// Inputs and outputs are kept in separate lists, so the same news is made once for each.
template <>
Naming naming<DriverEvent::LabelChanged>(int index)
{
    return {
        {"input name", DriverEvent::LabelChanged{PortKind::source, index, QStringLiteral("Renamed")}},
        {"output name", DriverEvent::LabelChanged{PortKind::destination, index, QStringLiteral("Renamed")}}};
}
template <>
Naming naming<DriverEvent::LockChanged>(int index)
{
    return {{"lock", DriverEvent::LockChanged{index, true, true}}};
}
template <>
Naming naming<DriverEvent::InputStatusChanged>(int index)
{
    return {{"input signal",
             DriverEvent::InputStatusChanged{index, InputSignalStatus{true, QStringLiteral("1080p50")}}}};
}
template <>
Naming naming<DriverEvent::MuteChanged>(int index)
{
    return {{"mute", DriverEvent::MuteChanged{index, true}}};
}
template <>
Naming naming<DriverEvent::ConfigurationChanged>(int)
{
    return {};
}
template <>
Naming naming<DriverEvent::Disconnected>(int)
{
    return {};
}
template <>
Naming naming<DriverEvent::Error>(int)
{
    return {};
}
template <>
Naming naming<DriverEvent::CommandRefused>(int)
{
    return {};
}
template <>
Naming naming<DriverEvent::PartsUnknown>(int)
{
    return {};
}

// The fold asks naming for each alternative of the event variant, in the variant's order, and
// joins the lists. The specialisations have to stand above this point, because they must be
// declared before the first use that would otherwise pick the general template.
template <size_t... Kind>
Naming everyKindNaming(int index, std::index_sequence<Kind...>)
{
    Naming all;
    (all.append(naming<std::variant_alternative_t<Kind, RouterDriverEvent>>(index)), ...);
    return all;
}

// The number of kinds comes from the variant itself, so a kind added there is asked for here
// without a change to this code. That is what turns a forgotten specialisation into a build error.
Naming everyKindNaming(int index)
{
    return everyKindNaming(index, std::make_index_sequence<std::variant_size_v<RouterDriverEvent>>());
}

// What an event could change that the operator reads: the state, the route log and the sentence
// about reports cut.
struct Held {
    RouterState state;
    qsizetype logged = 0;
    std::optional<QString> cuts;
    // Compares all three members, so a change in one of them is enough to count as acted on.
    bool operator==(const Held &) const = default;
};

} // namespace

// Every kind of news naming an index below zero or at the ceiling or past it leaves the
// controller as it was, even where the device's state holds a port of that number; just below the
// ceiling the same news is acted on.
TEST_F(SessionTest, EveryKindOfNewsNamingAnIndexOutsideTheCeilingIsIgnored)
{
    RouterState state = routerState();
    for (const int index : {-1, deviceIndexLimit - 1, deviceIndexLimit}) {
        state.sources.append(Port{index, PortKind::source, QStringLiteral("Far"), std::nullopt});
        state.destinations.append(Port{index, PortKind::destination, QStringLiteral("Far"), std::nullopt});
    }
    const auto held = [this] {
        return Held{controller->state(), qsizetype(controller->routeLog().entries().size()),
                    controller->reportBounds().sentence()};
    };
    // Guards the loops below, which would check nothing and still pass if the list were empty.
    ASSERT_FALSE(everyKindNaming(0).isEmpty());
    for (const int index : {-1, deviceIndexLimit, deviceIndexLimit - 1}) {
        // The limit itself is outside: accepted indexes run from 0 to deviceIndexLimit - 1.
        const bool outside = index < 0 || index >= deviceIndexLimit;
        for (const auto &[what, news] : everyKindNaming(index)) {
            SCOPED_TRACE(std::string(what) + " at " + std::to_string(index));
            // Each item gets its own controller and session. Otherwise an item could find its
            // effect already there from the one before, and the comparison would say nothing about
            // it.
            rebuild();
            connectWith(state);
            const Held before = held();
            driver->say(news);
            const Held after = held();
            if (outside) {
                EXPECT_TRUE(after.state == before.state) << "the state took it";
                // No sentence and an empty sentence count as the same in the check after this one;
                // plain strings let a failure print both texts.
                EXPECT_EQ(after.logged, before.logged) << "the route log took it";
                EXPECT_EQ(after.cuts.value_or(QString()).toStdString(),
                          before.cuts.value_or(QString()).toStdString());
            } else {
                EXPECT_FALSE(after == before) << "the news was not acted on";
            }
        }
    }
}

// A state past the port and level bounds is held cut to them, names cut to their limit, and the
// panel is told once; a new session starts without the sentence.
TEST_F(SessionTest, AStatePastThePortAndLevelBoundsIsCutAndSaysSo)
{
    RouterState state = routerState();
    // Goes on from the fixture's own inputs to ports + 10, so 4106 inputs arrive for 4096 places
    // and 10 are cut. The levels run to 69 in the same way, which makes 70 for 64 places.
    for (int i = sources; i < ReportBounds::ports + 10; ++i)
        state.sources.append(Port{i, PortKind::source, QString(1000, u'n'), std::nullopt});
    for (int level = 2; level < ReportBounds::levels + 6; ++level)
        state.levels.append(RouterLevel{level, QStringLiteral("Level"), LevelKind::video});
    connectWith(state);
    EXPECT_EQ(controller->state().sources.size(), ReportBounds::ports);
    EXPECT_EQ(controller->state().levels.size(), ReportBounds::levels);
    // The last input kept is one of those with a name of 1000 characters, so it shows the cut to
    // the text limit.
    EXPECT_EQ(controller->state().sources.last().label.size(), deviceTextLimit);
    EXPECT_EQ(controller->reportBounds().cutCount(ReportBounds::Kind::sources), 10);
    const QString sentence =
        QStringLiteral("This device reported more than 4096 inputs, so the rest are not shown, "
                       "and more than 64 levels, so the rest are not shown.");
    EXPECT_EQ(controller->reportRefusal(), sentence);
    EXPECT_EQ(controller->lastError(), sentence);
    // The sentence goes as soon as the new session starts, before any state has arrived in it.
    controller->connect();
    EXPECT_EQ(controller->reportRefusal(), std::nullopt);
}

// A setting the controller refuses is said to be refused: one past the characters bound on its own,
// or past the key bound within its one report. Only keys that made room for newer ones are said
// to be dropped.
TEST_F(SessionTest, ASettingPastItsBoundIsSaidToBeRefusedNotDropped)
{
    // The bounds are worked out from the connection record, so the cases are built from them and
    // not from fixed numbers.
    const ReportBounds::Settings bound = ReportBounds::settingsFor(record);
    const QString keep = QString::number(bound.keys);
    const struct {
        const char *what;
        QMap<QString, QString> report;
        ReportBounds::Kind kind;
        QString sentence;
    } cases[] = {
        {"one value past the characters bound",
         {{QStringLiteral("Long"), QString(bound.chars, u'v')},
          {QStringLiteral("Short"), QStringLiteral("v")}},
         ReportBounds::Kind::longSettings,
         QStringLiteral(
             "This device reported settings longer than the %1 characters it keeps, which were ignored.")
             .arg(bound.chars)},
        {"more keys in one report than the bound",
         [&] {
             QMap<QString, QString> many;
             // Padding with zeros keeps the map's text order the same as the number order: Key
             // 000009 comes before Key 000010. Five keys more than the bound arrive in a single
             // report, so there are five to refuse.
             for (qsizetype n = 0; n < bound.keys + 5; ++n)
                 many.insert(QStringLiteral("Key %1").arg(n, 6, 10, QLatin1Char('0')), QStringLiteral("v"));
             return many;
         }(),
         ReportBounds::Kind::crowdedReports,
         QStringLiteral(
             "This device reported more settings at once than the %1 it keeps, so the rest of that "
             "report was ignored.")
             .arg(keep)},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.what);
        // Each case needs a new session, or the cut from the first would still be in the sentence
        // checked for the second.
        connectWith();
        driver->say(DriverEvent::ConfigurationChanged{each.report});
        // In the first case the long setting is counted and its short neighbour is not, which
        // gives 1. In the second it is the 5 keys past the bound.
        EXPECT_EQ(controller->reportBounds().cutCount(each.kind),
                  each.kind == ReportBounds::Kind::longSettings ? 1 : 5);
        EXPECT_EQ(controller->reportBounds().cutCount(ReportBounds::Kind::settings), 0)
            << "nothing made room";
        EXPECT_EQ(controller->reportRefusal(), each.sentence);
    }
}

TEST_F(SessionTest, OperatorDisconnectLogsTheLossAndStopsRedialling)
{
    connectWith();
    int ended = 0;
    controller->onSessionEnded = [&] { ++ended; };
    controller->disconnect();
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(controller->status().is<ConnectionStatus::Disconnected>());
    const auto *lost = std::get_if<RouteLogKind::LinkLost>(&newestEntry().kind.value);
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->reason, QStringLiteral("Disconnected from this computer."));
    // The operator ended this session, so a redial must leave it down, unlike one that ended
    // through an error or a lost link.
    controller->redialIfDue(Clock::now());
    EXPECT_TRUE(controller->status().is<ConnectionStatus::Disconnected>());
}

TEST_F(SessionTest, RedialBacksOffWhileAttemptsFail)
{
    connectWith();
    driver->say(DriverEvent::Error{QStringLiteral("Connection refused.")});
    const QDateTime start = Clock::now();
    // Seconds after the first failure at which a redial is due. The first is due at once, then the
    // gaps double, 2, 4, 8 and 16, and stop at 30: 14 + 16 = 30, 30 + 30 = 60, 60 + 30 = 90.
    const qint64 expected[] = {0, 2, 6, 14, 30, 60, 90};
    for (qint64 at : expected) {
        if (at > 0) {
            // One millisecond early must do nothing, which pins the start of each gap. The redial
            // at 0 has no gap before it to check.
            controller->redialIfDue(start.addSecs(at).addMSecs(-1));
            EXPECT_TRUE(controller->status().is<ConnectionStatus::Failed>()) << at;
        }
        controller->redialIfDue(start.addSecs(at));
        EXPECT_TRUE(controller->status().is<ConnectionStatus::Connecting>()) << at;
        // Fails the attempt just started, since a session that is still connecting would not be
        // dialled again in the next round.
        driver->say(DriverEvent::Error{QStringLiteral("Connection refused.")});
    }
}

TEST_F(SessionTest, ADropIsRecordedAndReportedOnceHoweverOftenTheDriverRepeatsIt)
{
    connectWith();
    const qint64 dropped = ledgerCount(QStringLiteral("session.dropped"));
    // Read after connecting, so the entry for the connection is already counted and only the loss
    // can add to it.
    const qsizetype entries = controller->routeLog().entries().size();
    for (int i = 0; i < 3; ++i)
        driver->say(DriverEvent::Disconnected{QStringLiteral("The device stopped responding.")});

    EXPECT_EQ(ledgerCount(QStringLiteral("session.dropped")), dropped + 1);
    ASSERT_TRUE(controller->lastReportable().has_value());
    EXPECT_EQ(controller->lastReportable()->message, QStringLiteral("The device stopped responding."));
    EXPECT_EQ(connectedReports(reports, false), 1);
    EXPECT_EQ(controller->routeLog().entries().size(), entries + 1) << "one loss of the link is logged";
}

TEST_F(SessionTest, ADropWithoutAReasonIsNotAFailure)
{
    connectWith();
    const qint64 dropped = ledgerCount(QStringLiteral("session.dropped"));
    // The link is still reported as lost, but with no reason given there is nothing to count in
    // the ledger or to show as a failure.
    driver->say(DriverEvent::Disconnected{std::nullopt});
    EXPECT_EQ(ledgerCount(QStringLiteral("session.dropped")), dropped);
    EXPECT_FALSE(controller->lastReportable().has_value());
    EXPECT_EQ(connectedReports(reports, false), 1);
}

TEST_F(SessionTest, AnErrorFailsTheSessionAndIsRecordedOnceAsAConnectFailure)
{
    connectWith();
    const qint64 failed = ledgerCount(QStringLiteral("connect.failed"));
    const qint64 dropped = ledgerCount(QStringLiteral("session.dropped"));
    driver->say(DriverEvent::Error{QStringLiteral("Connection refused.")});

    EXPECT_TRUE(controller->status().is<ConnectionStatus::Failed>());
    EXPECT_EQ(controller->lastError(), QStringLiteral("Connection refused."));
    // An error counts as a failed connect even when the session was already up, and not as a drop
    // as well.
    EXPECT_EQ(ledgerCount(QStringLiteral("connect.failed")), failed + 1);
    EXPECT_EQ(ledgerCount(QStringLiteral("session.dropped")), dropped);
    EXPECT_EQ(connectedReports(reports, false), 1);

    driver->say(DriverEvent::Error{QStringLiteral("Connection refused.")});
    EXPECT_EQ(connectedReports(reports, false), 1) << "a failed session is not lost twice";
}

TEST_F(SessionTest, AReplacedStateIsTakenWithoutANewSession)
{
    connectWith();
    // Leaves an undo entry and an in-flight mark behind, both of which the replaced state has to
    // clear.
    controller->take(3, 1);
    ASSERT_EQ(controller->undoStack().size(), 1);
    const qsizetype entries = controller->routeLog().entries().size();
    reports.clear();

    RouterState replaced = routerState();
    replaced.routing.set(0, 6, 2);
    replaced.sources[2].label = QStringLiteral("Camera 3");
    driver->say(DriverEvent::StateReplaced{replaced});

    EXPECT_EQ(shown(6), 2);
    EXPECT_EQ(controller->state().sources[2].label, QStringLiteral("Camera 3"));
    EXPECT_TRUE(controller->undoStack().isEmpty()) << "undo entries refer to the old state";
    EXPECT_TRUE(controller->inFlightDestinations().isEmpty());
    EXPECT_EQ(controller->routeLog().entries().size(), entries) << "no second 'connected' entry";
    // The snapshot must come alone: a Connected report beside it would announce a new session
    // while the old one goes on.
    EXPECT_EQ(reports, (QList<RouterController::Report>{ControllerReport::Snapshot{}}));
    EXPECT_TRUE(controller->isConnected());
}

// Panel claims and peers that answer as the test sets them, recording what they were told.
struct FakeWitnesses : PanelClaims, PeerJournal {
    std::optional<PanelIdentity> panel;
    QList<Route> journalled;
    QList<Route> asked;
    QList<Named> answers;

    void sync(const RouterConnection &) override { }
    std::optional<PanelIdentity> claimRoute(const RouterConnection &, int, int, int) override
    {
        // Hands the claim over once. The exchange empties panel, so the next route change finds no
        // claim and is asked of the peers.
        return std::exchange(panel, std::nullopt);
    }
    std::optional<PanelIdentity> claimLock(const RouterConnection &, int, bool) override { return {}; }
    void journalTake(const RouterConnection &, int level, int destination, int source) override
    {
        journalled.append(Route{level, destination, source});
    }
    void ask(const RouterConnection &, int level, int destination, int source, Named named) override
    {
        asked.append(Route{level, destination, source});
        // Kept and not called, so the test can answer later, when the entry is already in the log.
        answers.append(std::move(named));
    }
};

TEST_F(SessionTest, ARouteChangeIsJournalledCreditedToAPanelOrAskedOfThePeers)
{
    FakeWitnesses witnesses;
    ControllerServices &services = ControllerServices::shared();
    // Puts the shared services back when the test ends, also when an ASSERT returns early. A
    // shared_ptr built from null with a deleter still calls the deleter. Being declared after
    // witnesses, it runs before they are destroyed, so the services are not left pointing at them.
    const std::shared_ptr<void> restore(nullptr, [&services, saved = services](void *) { services = saved; });
    services.panelClaims = &witnesses;
    services.peers = &witnesses;
    connectWith();

    controller->take(5, 1, {.levels = QList<int>{0}});
    echo(0, 1, 5);
    EXPECT_EQ(witnesses.journalled, (QList<Route>{{0, 1, 5}})) << "our own take is journalled for peers";

    witnesses.panel = PanelIdentity{QStringLiteral("10.0.0.5"), QStringLiteral("Desk A"),
                                    PanelIdentity::NameSource::operatorLabel};
    echo(0, 2, 6);
    EXPECT_EQ(newestEntry().panel,
              (PanelIdentity{QStringLiteral("10.0.0.5"), QStringLiteral("Desk A"),
                             PanelIdentity::NameSource::operatorLabel}));
    EXPECT_TRUE(witnesses.asked.isEmpty()) << "a panel's change asks no peer";

    // The echo before used up the panel's claim, and no take was made here for destination 3, so
    // the peers are asked.
    echo(0, 3, 7);
    ASSERT_EQ(witnesses.asked, (QList<Route>{{0, 3, 7}}));
    witnesses.answers.first()(QStringLiteral("Gallery"), QStringLiteral("10.0.0.9"));
    EXPECT_EQ(newestEntry().peer, QStringLiteral("Gallery"));
    EXPECT_EQ(newestEntry().peerAddress, QStringLiteral("10.0.0.9"));

    const qsizetype entries = controller->routeLog().entries().size();
    // The take shows source 3 on destination 4, but the router then reports 4, the source it had
    // from the start. The log compares with the last report and not with the take being shown, so
    // it sees no change.
    controller->take(3, 4, {.levels = QList<int>{0}});
    echo(0, 4, 4);
    EXPECT_EQ(controller->routeLog().entries().size(), entries) << "a repeat is not logged";
    EXPECT_FALSE(controller->inFlightDestinations().contains(4)) << "but still ends the mark";
    // An empty source means unrouted. Destination 7 had a source on both levels, so each level
    // adds an entry.
    echo(0, 7, std::nullopt);
    echo(1, 7, std::nullopt);
    EXPECT_EQ(controller->routeLog().entries().size(), entries + 2) << "unrouting a reported crosspoint";
    // Nothing was reported for level 5, destination 20 before, so hearing that it has no source is
    // no change.
    driver->say(DriverEvent::RouteChanged{5, 20, std::nullopt});
    EXPECT_EQ(controller->routeLog().entries().size(), entries + 2) << "never reported: a repeat";
    EXPECT_EQ(witnesses.asked.size(), 1) << "nobody asked who unrouted";
}

TEST_F(SessionTest, ANewSessionStartsCleanAndANeverConnectedOneLogsNothingOnDisconnect)
{
    EXPECT_TRUE(controller->status().is<ConnectionStatus::Disconnected>());
    EXPECT_EQ(controller->state().deviceName, record.name);
    EXPECT_EQ(controller->state().vendor, record.vendor);
    EXPECT_FALSE(controller->wantsConnection());
    controller->redialIfDue(Clock::now());
    EXPECT_EQ(driver, nullptr) << "nothing dialled";

    // No Connected news arrives between these two calls, so there was no link that could be logged
    // as lost.
    controller->connect();
    controller->disconnect();
    EXPECT_TRUE(controller->routeLog().entries().empty());
    EXPECT_FALSE(controller->routesUnwatched());

    connectWith();
    ScriptedDriver *first = driver;
    // Keeps a write open across the change of session. The waiting write also keeps the old driver
    // alive, so first can still be read and released further down.
    driver->answer = ScriptedDriver::Answer::hold;
    controller->take(5, 1);
    // Gives the old session some settings, so that finding none after the next connect proves they
    // were cleared.
    driver->say(DriverEvent::ConfigurationChanged{{{QStringLiteral("me.selected"), QStringLiteral("1")}}});
    ASSERT_FALSE(controller->deviceConfig().raw.isEmpty());
    const int disconnects = first->disconnects;
    controller->connect();
    QCoreApplication::processEvents();
    EXPECT_NE(driver, first);
    EXPECT_GT(first->disconnects, disconnects) << "the old session's driver is let go";
    EXPECT_TRUE(controller->status().is<ConnectionStatus::Connecting>());
    EXPECT_TRUE(controller->undoStack().isEmpty());
    EXPECT_TRUE(controller->inFlightDestinations().isEmpty());
    EXPECT_TRUE(controller->deviceConfig().raw.isEmpty());
    controller->redialIfDue(Clock::now());
    EXPECT_EQ(driver->connects, 1) << "a connecting session is never dialled again";

    // A QPointer turns null when its object is deleted, which is how the last check sees the
    // driver go.
    const QPointer<ScriptedDriver> old(first);
    // The take put source 5 on show. If this refusal still reached the controller, destination 1
    // would fall back to 1 and an error would appear.
    first->release(false);
    EXPECT_FALSE(controller->lastError().has_value()) << "the old session's late refusal reaches nothing";
    EXPECT_EQ(shown(1), 5) << "nor puts anything back";
    EXPECT_TRUE(old.isNull()) << "the old driver goes once its own write has ended";
}

TEST_F(SessionTest, AWriteTheDeviceHasNotAnsweredEndsWithTheSession)
{
    connectWith();
    driver->answer = ScriptedDriver::Answer::hold;
    const QPointer<ScriptedDriver> first(driver);
    // Empty until the coroutine finishes, so a write still waiting can be told from one that ended
    // with an error.
    std::optional<std::expected<void, DriverError>> reset;
    // The lambda captures nothing and takes its pointers as parameters, which the coroutine copies
    // into its own frame. Captures would go with the lambda at the end of this statement, while
    // the coroutine is still waiting.
    runDetached([](RouterController *controller, auto *outcome) -> QCoro::Task<> {
        *outcome = co_await controller->resetDeviceNamesToDefaults();
    }(controller.get(), &reset));
    controller->toggleLock(2);
    ASSERT_FALSE(reset.has_value());

    // The driver is still holding both answers here, so it is the disconnect that ends the wait,
    // with notConnected and not with the driver's refusal.
    controller->disconnect();
    ASSERT_TRUE(reset.has_value()) << "the write ends with its session, answered or not";
    EXPECT_EQ(*reset, std::unexpected(DriverError::notConnected()));
    first->release(false);
    EXPECT_FALSE(controller->lastError().has_value());
    EXPECT_TRUE(first.isNull());
}

TEST_F(SessionTest, ATakeMadeForAnOscClientIsLoggedAsComingOverOsc)
{
    connectWith();
    // The sender is set only while the callback runs, but the take remembers where it came from
    // until its echo arrives afterwards and is logged.
    controller->actingForOSC(QStringLiteral("10.0.0.7"), [&] { controller->take(5, 1); });
    EXPECT_FALSE(controller->oscSender().has_value());
    echo(0, 1, 5);
    EXPECT_EQ(newestEntry().origin, RouteLogOrigin::osc);
    controller->take(6, 2);
    echo(0, 2, 6);
    EXPECT_EQ(newestEntry().origin, RouteLogOrigin::here);
}

TEST(RouterControllerNames, KindAndShortNameFollowWhatTheDeviceIs)
{
    RouterConnection hub;
    hub.vendor = RouterVendor::blackmagicVideohub;
    // Nothing is dialled in this test: the names follow from the connection record, so the null
    // arguments are enough.
    RouterController plain(hub, nullptr, nullptr, nullptr);
    EXPECT_EQ(plain.deviceShortName(), RouterVendors::shortName(RouterVendor::blackmagicVideohub));

    RouterConnection demo;
    demo.vendor = RouterVendor::simulator;
    // A demo takes its kind from the device it simulates, and only the ending of its short name
    // tells the two apart.
    demo.simulates = RouterVendor::blackmagicVideohub;
    RouterController simulated(demo, nullptr, nullptr, nullptr);
    EXPECT_EQ(simulated.deviceKind(), RouterVendors::kind(RouterVendor::blackmagicVideohub));
    EXPECT_EQ(simulated.deviceShortName(),
              RouterVendors::shortName(RouterVendor::blackmagicVideohub) + QStringLiteral(" demo"));

    // Only 1 takes the singular; 0 is plural.
    EXPECT_EQ(RouterController::plural(1, QStringLiteral("panel")), QStringLiteral("1 panel"));
    EXPECT_EQ(RouterController::plural(0, QStringLiteral("panel")), QStringLiteral("0 panels"));
    EXPECT_EQ(RouterController::plural(2, QStringLiteral("panel")), QStringLiteral("2 panels"));
}

TEST_F(SessionTest, AReportedMultiViewModelMakesAnyRouterAMultiView)
{
    // Changed before the rebuild, so that the new controller is made with this vendor.
    record.vendor = RouterVendor::blackmagicVideohub;
    rebuild();
    RouterState state = routerState();
    // The word is found inside a longer model text and in capitals, and it outweighs the kind that
    // the vendor alone would give.
    state.model = QStringLiteral("Blackmagic MULTIVIEW 16");
    connectWith(state);
    EXPECT_EQ(controller->deviceKind(), DeviceKind::multiView);
    EXPECT_EQ(controller->deviceShortName(), QStringLiteral("MultiView"));
}

} // namespace
