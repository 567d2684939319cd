/*
 * Sends real OSC messages to a running server and checks three things: the outcome it notes, the
 * replies the sender gets and the state of the device controllers. Most tests use heard(), which
 * waits for the server's own note of one message, while send() gathers the replies when those
 * matter. Numbers in messages count from 1 and indexes into controller state from 0, so output 5
 * is checked as index 4. Tests that install a group fan-out detach it again before it goes out of
 * scope, because the server outlives it.
 */
#include "OSCFixture.h"

#include "groups/fanout/GroupAction.h"
#include "groups/fanout/GroupFanOutRunner.h"
#include "osc/OSCGroupFanOut.h"
#include "osc/OSCGroupRunner.h"

namespace {

using namespace OSCTest;
using A = OSCArgument;

// Adds one OSC client to the server fixture. The base SetUp has to run first, since the client is
// built from the fixture's port.
class ExecutionTest : public ServerFixture {
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        owned = std::make_unique<Client>(port);
        client = owned.get();
    }

    // What the sender is told, and the outcome the server noted.
    struct Answer {
        QList<OSCMessage> replies;
        QString outcome;
        bool refused = false;
    };

    // Collects replies through untilPong() and marks the answer refused if one of them is
    // addressed to /vantrel/error.
    Answer send(const OSCMessage &message)
    {
        Answer answer;
        client->send(message);
        answer.replies = client->untilPong();
        for (const auto &each : answer.replies) {
            if (each.address == u"/vantrel/error")
                answer.refused = true;
        }
        return answer;
    }

    // The outcome noted for one message, without a fence.
    OSCServer::Heard heard(const OSCMessage &message)
    {
        // Runs the event loop until the server signals a change, for five seconds at most. A
        // timeout gives back a default Heard, which then fails the caller's comparison with the
        // expected outcome text.
        QSignalSpy changed(&server, &OSCServer::changed);
        client->send(message);
        if (!changed.wait(5000) || !server.lastHeard())
            return {};
        return *server.lastHeard();
    }

    // Owns the client for the length of the test; the plain pointer beside it is what the tests
    // use.
    std::unique_ptr<Client> owned;
    Client *client = nullptr;
};

QString notConnected(const QString &name)
{
    return name + " is not connected. Vantrel does not connect to a device for OSC — connect it here first.";
}

TEST_F(ExecutionTest, RoutesInDirectModeCreditedToTheSender)
{
    // Output 5, input 3, level 1: the controller must show source 2 at destination 4 on level 0,
    // and level 1 must stay as it was.
    const auto routed = heard(msg("/vantrel/main_router/route", {A::int32(5), A::int32(3), A::int32(1)}));
    EXPECT_EQ(routed.outcome, u"routed PGM 1 ← GFX 1") << qPrintable(routed.outcome);
    EXPECT_FALSE(routed.refused);
    EXPECT_EQ(controller(router).state().source(4, 0), 2);
    EXPECT_NE(controller(router).state().source(4, 1), 2);
    settle();
    const RouteLog &log = controller(router).routeLog();
    // The entry has to match in all respects at once: origin OSC, destination index 4, and the
    // client's key in its sentence. A route logged for another sender would not count.
    const bool credited =
        std::any_of(log.entries().begin(), log.entries().end(), [&](const RouteLogEntry &entry) {
            return entry.origin == RouteLogOrigin::osc && entry.destination == 4 &&
                entry.sentence().contains(client->key());
        });
    EXPECT_TRUE(credited);

    // With no level argument the route goes to all three levels, and the source may be given by
    // name instead of number.
    heard(msg("/vantrel/main_router/route", {A::int32(6), A::string("vtr 1")}));
    for (int level = 0; level < 3; ++level)
        EXPECT_EQ(controller(router).state().source(5, level), 1) << level;
}

TEST_F(ExecutionTest, StagesInTakeModeUntilATakeOrAClear)
{
    RouterController &main = controller(router);
    main.setTakeMode(TakeMode::confirm);
    const auto staged = heard(msg("/vantrel/main_router/route", {A::int32(2), A::int32(7)}));
    EXPECT_TRUE(staged.outcome.endsWith(u" — waiting for a Take")) << qPrintable(staged.outcome);
    // Staging alone must not move the crosspoint: input 7, index 6, may arrive only with the take
    // below.
    EXPECT_NE(main.state().source(1, 0), 6);
    EXPECT_EQ(heard(msg("/vantrel/main_router/take")).outcome, u"took 1 destination ← SAT 1");
    EXPECT_EQ(main.state().source(1, 0), 6);

    // Stages again so that there is something to clear; the take that follows finds nothing, which
    // shows that the clear really emptied it.
    heard(msg("/vantrel/main_router/route", {A::int32(3), A::int32(7)}));
    EXPECT_EQ(heard(msg("/vantrel/main_router/clear")).outcome, u"cleared what was staged");
    EXPECT_EQ(heard(msg("/vantrel/main_router/take")).outcome, u"Nothing is staged on Main Router.");
    EXPECT_EQ(heard(msg("/vantrel/main_router/route", {A::int32(3), A::int32(7), A::int32(1)})).outcome,
              u"Main Router is in Take mode, where a route is staged on the panel's levels. Send it without "
              u"a level, "
              u"or switch Main Router to Direct.");
}

TEST_F(ExecutionTest, RefusesWhatCannotBeRouted)
{
    struct Case {
        OSCMessage message;
        QString reason;
    };
    // Index 7 is output 8 in a message, the one the locked case in the table addresses.
    controller(router).toggleLock(7);
    settle();
    const std::vector<Case> cases = {
        {msg("/vantrel/main_router/route", {A::int32(1), A::int32(1), A::int32(9)}),
         "Main Router has no level 9."},
        {msg("/vantrel/main_router/route", {A::int32(40), A::int32(1)}), "Main Router has no output 40."},
        {msg("/vantrel/main_router/route", {A::int32(8), A::int32(1)}), "OUT 1 on Main Router is locked."},
        {msg("/vantrel/far_router/route", {A::int32(1), A::int32(1)}), notConnected("Far Router")},
        {msg("/vantrel/deck_a/route", {A::int32(1), A::int32(1)}), "Deck A has no crosspoints to route."},
        {msg("/vantrel/main_router/take"),
         "Nothing is staged on Main Router. It is in Direct mode, where a route cuts at once."},
        {msg("/vantrel/main_router/stop"), "Main Router is not a deck."},
        {msg("/vantrel/nobody/take"), "No device is called “nobody”. Spaces in a name are written as _."},
    };
    for (const Case &each : cases) {
        const auto answer = send(each.message);
        // Compares the whole reply list, so an error that is missing, doubled or joined by some
        // other reply fails as well.
        EXPECT_EQ(answer.replies, QList<OSCMessage>{error(each.message.address, each.reason)})
            << qPrintable(each.message.address) << " " << qPrintable(each.reason);
    }
    // Being addressed while not connected must not create a controller for the far router.
    EXPECT_EQ(store->existingController(far.id), nullptr);
}

TEST_F(ExecutionTest, LocksAndReleasesOnlyWhatThisComputerHolds)
{
    // The lock flag is taken both as a boolean and as an integer: true locks here and 0 releases.
    const OSCMessage lock = msg("/vantrel/main_router/lock", {A::int32(3), A::boolean(true)});
    const OSCMessage release = msg("/vantrel/main_router/lock", {A::int32(3), A::int32(0)});
    EXPECT_EQ(heard(release).outcome, u"REC 1 was not locked");
    EXPECT_EQ(heard(lock).outcome, u"locked REC 1");
    settle();
    EXPECT_TRUE(controller(router).state().isLocked(2));
    // Repeating a lock is reported as already done; it does not toggle, so a sender may safely
    // send the same message twice.
    EXPECT_EQ(heard(lock).outcome, u"REC 1 was already locked");
    EXPECT_EQ(heard(release).outcome, u"released REC 1");
    settle();
    EXPECT_FALSE(controller(router).state().isLocked(2));
}

TEST_F(ExecutionTest, FiresPresetsByNameIgnoringCase)
{
    RouterController &main = controller(router);
    // "Twice" and "twice" can both be stored, but they collide once case is ignored, so firing
    // either is refused as ambiguous. "show" finds only "SHOW", and the outcome quotes the stored
    // spelling.
    main.saveSalvo(QStringLiteral("SHOW"), std::nullopt);
    main.saveSalvo(QStringLiteral("Twice"), std::nullopt);
    main.saveSalvo(QStringLiteral("twice"), std::nullopt);
    EXPECT_EQ(heard(msg("/vantrel/main_router/preset", {A::string("show")})).outcome, u"fired preset “SHOW”");
    EXPECT_EQ(heard(msg("/vantrel/main_router/salvo", {A::string("twice")})).outcome,
              u"2 presets on Main Router are called “twice”. Rename one so OSC can tell them apart.");
    EXPECT_EQ(heard(msg("/vantrel/main_router/preset", {A::string("none")})).outcome,
              u"Main Router has no preset called “none”.");
    // The preset that fired a moment ago is refused once the router is in Take mode.
    main.setTakeMode(TakeMode::confirm);
    EXPECT_TRUE(heard(msg("/vantrel/main_router/preset", {A::string("show")})).refused);
}

// A preset is refused when nothing of it can apply, and fired with a word on the routes that sit
// on locked destinations.
TEST_F(ExecutionTest, APresetSaysWhatItCouldNotApply)
{
    RouterController &main = controller(router);
    main.saveSalvo(QStringLiteral("Stage"), std::nullopt);
    // Takes the number as a message does, from 1, so lock(3) shows up as index 2 in the state.
    const auto lock = [&](int number) {
        EXPECT_FALSE(heard(msg("/vantrel/main_router/lock", {A::int32(number), A::boolean(true)})).refused);
    };
    lock(3);
    lock(4);
    settle();
    ASSERT_TRUE(main.state().isLocked(2) && main.state().isLocked(3));
    // Every route on a locked destination is skipped, on each level, though none would change.
    const qsizetype skipped = 2 * main.state().levels.size();
    // Two locked destinations on three levels make 6 skipped routes; the rest of the preset still
    // fires.
    EXPECT_EQ(heard(msg("/vantrel/main_router/preset", {A::string("stage")})).outcome,
              QStringLiteral("fired preset “Stage” (%1 locked routes skipped)").arg(skipped));

    // Locks the remaining destinations, passing over 3 and 4, which are locked already. With no
    // free destination left, the preset is refused instead of firing with everything skipped.
    for (int number = 1; number <= int(main.state().destinations.size()); ++number)
        if (number != 3 && number != 4)
            lock(number);
    settle();
    EXPECT_EQ(heard(msg("/vantrel/main_router/preset", {A::string("stage")})).outcome,
              u"“Stage” has no routes that apply to Main Router.");
}

// What OSC carries out is held by the router's controller and route log for a while: past its
// count of recent crosspoints a route is refused, and the sender and the pane are told, until the
// oldest have run out.
TEST_F(ExecutionTest, RoutesPastTheRecentCountAreRefusedUntilTheOldestRunOut)
{
    RouterController &main = controller(router);
    // Both the number of full bundles that fill the limit and the milliseconds the loop uses up,
    // because the clock moves by 1 after each bundle. The two agree only while maxRecent is a
    // whole multiple of maxMessagesPerPacket.
    const qint64 bundles = OSCRouteLimit::maxRecent / OSCServer::maxMessagesPerPacket;
    for (qint64 carried = 0; carried < OSCRouteLimit::maxRecent; carried += OSCServer::maxMessagesPerPacket) {
        OSCBundle bundle{OSCTimeTag{}, {}};
        // Naming level 1 makes each message count as one crosspoint; without a level it would set
        // one on each level and the limit would be reached too early. The remainders keep outputs
        // and inputs within 1 to 8.
        for (int i = 0; i < OSCServer::maxMessagesPerPacket; ++i)
            bundle.elements.push_back(
                OSCPacket{msg("/vantrel/main_router/route",
                              {A::int32(i % 8 + 1), A::int32((carried + i) % 8 + 1), A::int32(1)})});
        client->exchange(OSCPacket{bundle});
        clock.advance(1);
    }
    // Reaching the limit exactly is still allowed; the next route is the first to go over it.
    ASSERT_EQ(server.refusedCount(), 0);
    const OSCMessage route = msg("/vantrel/main_router/route", {A::int32(2), A::int32(3), A::int32(1)});
    const QString reason =
        QStringLiteral("Too many routes at once: OSC carries out at most %1 crosspoints in 2.5 s. Wait a "
                       "moment and send it again.")
            .arg(OSCRouteLimit::maxRecent);
    const OSCServer::Heard refused = heard(route);
    EXPECT_TRUE(refused.refused);
    EXPECT_EQ(refused.outcome, reason);
    // The server's note and the sender's reply must carry the same reason.
    EXPECT_EQ(client->untilPong(), QList<OSCMessage>{error(route.address, reason)});
    EXPECT_NE(main.state().source(1, 0), 2) << "the refused route was carried out";

    // The first bundle's routes run out; the count has room again.
    clock.advance(OSCRouteLimit::windowMs - bundles);
    // The clock now stands windowMs past the first bundle but only windowMs - 1 past the second,
    // so just the oldest routes have left the count.
    EXPECT_FALSE(heard(route).refused);
    EXPECT_EQ(main.state().source(1, 0), 2);
}

// Stands in for the real fan-out: it notes each call and sends nothing to the decks.
class RecordingFanOut : public OSCGroupFanOut {
public:
    void send(OSCDeckVerb verb, const QUuid &group, const QList<Member> &members) override
    {
        calls.append({verb, group, members.size()});
    }
    struct Call {
        OSCDeckVerb verb;
        QUuid group;
        qsizetype members;
    };
    QList<Call> calls;
};

TEST_F(ExecutionTest, DrivesDecksAndRefusesUnsafeClipNames)
{
    RouterController &deckA = controller(deck);
    // Reads the last command anew at each call, so the checks can tell a command that went out
    // from one that was refused.
    const auto command = [&] { return deckA.deviceConfig().raw.value(QStringLiteral("command")); };
    EXPECT_EQ(heard(msg("/vantrel/deck_a/record", {A::string(" Take 1 ")})).outcome,
              u"record “Take 1” sent to Deck A");
    // The spaces around " Take 1 " are trimmed both in the command and in the reported name.
    EXPECT_EQ(command(), u"record:name:Take 1");
    // The literal is split after \x1b because a hex escape takes in as many hex digits as follow,
    // and B is one.
    EXPECT_EQ(heard(msg("/vantrel/deck_a/record",
                        {A::string("A\x1b"
                                   "B")}))
                  .outcome,
              u"A clip name can't hold line breaks or other control characters.");
    // The refused name left the previous command in place, so nothing was sent to the deck.
    EXPECT_EQ(command(), u"record:name:Take 1");
    EXPECT_EQ(heard(msg("/vantrel/deck_a/stop")).outcome, u"stop sent to Deck A");
    EXPECT_EQ(command(), u"stop");
    EXPECT_EQ(heard(msg("/vantrel/ki_pro/record", {A::string("X")})).outcome,
              u"Ki Pro does not name takes from Vantrel. Send record without a name.");
    EXPECT_EQ(heard(msg("/vantrel/ki_pro/record")).outcome, u"record sent to Ki Pro");
    settle();
    ASSERT_EQ(controller(kiPro).deviceConfig().raw.value("transport.status"), u"record");
    // Once the deck reports recording, the same message that was refused for its name is answered
    // with "already recording", so that check comes before the one on names.
    EXPECT_EQ(heard(msg("/vantrel/ki_pro/record", {A::string("X")})).outcome,
              u"Ki Pro was already recording");
}

TEST_F(ExecutionTest, AddressesARenamedDeviceByItsNewNameAtOnce)
{
    // The address token comes from the current name, so the new one works and the old one stops
    // working without a restart or a new connection.
    store->rename(router.id, QStringLiteral("Big Router"));
    EXPECT_EQ(heard(msg("/vantrel/big_router/clear")).outcome, u"cleared what was staged");
    EXPECT_TRUE(heard(msg("/vantrel/main_router/clear")).outcome.startsWith(u"No device is called"));
    const auto book = server.addressBook();
    ASSERT_EQ(book.size(), 4);
    EXPECT_EQ(book.front().token, QStringLiteral("big_router"));
}

TEST_F(ExecutionTest, SendsGroupCommandsThroughTheFanOut)
{
    RecordingFanOut fanOut;
    server.setGroupFanOut(&fanOut);
    // The third id belongs to no device. It is left out of the total, which is why the outcome
    // says 2 decks and not 3.
    DeviceGroup decks{QUuid::createUuid(),
                      QStringLiteral("Decks"),
                      QStringLiteral("deck"),
                      {deck.id, kiPro.id, QUuid::createUuid()}};
    DeviceGroup cameras{QUuid::createUuid(), QStringLiteral("Cams"), QStringLiteral("camera"), {}};
    store->groups().setGroups({decks, cameras});
    // The disconnected deck still counts as a member and is passed to the fan-out, but not among
    // those the stop was sent to: 1 of 2.
    store->existingController(kiPro.id)->disconnect();
    EXPECT_EQ(heard(msg("/vantrel/group/decks/stop")).outcome, u"Stop sent to 1 of 2 decks in Decks");
    ASSERT_EQ(fanOut.calls.size(), 1);
    EXPECT_EQ(fanOut.calls.front().verb, OSCDeckVerb::stop);
    EXPECT_EQ(fanOut.calls.front().members, 2);
    EXPECT_EQ(heard(msg("/vantrel/group/cams/play")).outcome, u"“Cams” is not a group of decks.");
    server.setGroupFanOut(nullptr);
}

TEST_F(ExecutionTest, GroupCommandsReachTheGroupPanelsFanOut)
{
    OSCGroupRunner runner;
    server.setGroupFanOut(&runner);
    DeviceGroup decks{QUuid::createUuid(), QStringLiteral("Decks"), QStringLiteral("deck"), {deck.id}};
    store->groups().setGroups({decks});
    EXPECT_EQ(heard(msg("/vantrel/group/decks/stop")).outcome, u"Stop sent to 1 of 1 deck in Decks");
    EXPECT_EQ(controller(deck).deviceConfig().raw.value(QStringLiteral("command")), u"stop");
    // The report is read from the shared runner, which shows that a command from OSC ends up where
    // the group panel's own actions are kept.
    const GroupFanOutRunner::Report report = GroupFanOutRunner::shared().report(decks.id);
    ASSERT_TRUE(report.action.has_value());
    EXPECT_EQ(report.action->id, GroupAction::stopAll().id);
    EXPECT_EQ(report.outcomes.size(), 1);
    server.setGroupFanOut(nullptr);
}

// A deck in preview is not stopped: the group stop sent over OSC waits for it to report stopped
// and counts it as taken, never as stopped already.
TEST_F(ExecutionTest, AGroupStopTakesADeckOutOfPreview)
{
    OSCGroupRunner runner;
    server.setGroupFanOut(&runner);
    DeviceGroup decks{QUuid::createUuid(), QStringLiteral("Decks"), QStringLiteral("deck"), {deck.id}};
    store->groups().setGroups({decks});
    RouterController &deckA = controller(deck);
    deckA.setDeviceSetting(QStringLiteral("command"), QStringLiteral("preview"));
    settle();
    // Makes sure the deck has really reached preview; otherwise the stop could pass without
    // testing this case.
    ASSERT_EQ(deckA.deviceConfig().raw.value(QStringLiteral("transport.status")), u"preview");

    EXPECT_EQ(heard(msg("/vantrel/group/decks/stop")).outcome, u"Stop sent to 1 of 1 deck in Decks");
    settle();
    EXPECT_EQ(deckA.deviceConfig().raw.value(QStringLiteral("transport.status")), u"stopped");
    const GroupFanOutRunner::Report report = GroupFanOutRunner::shared().report(decks.id);
    ASSERT_EQ(report.outcomes.size(), 1);
    EXPECT_EQ(report.outcomes.front().state.kind, MemberOutcome::State::Kind::took);
    server.setGroupFanOut(nullptr);
}

TEST_F(ExecutionTest, AnswersPingDevicesAndDump)
{
    const auto devices = send(msg("/vantrel/devices")).replies;
    ASSERT_EQ(devices.size(), 4);
    EXPECT_EQ(devices[0],
              msg("/vantrel/device",
                  {A::string("main_router"), A::string("Main Router"), A::string("router"), A::int32(1),
                   A::string(OSCDirectory::idText(router.id))}));
    // The fourth argument is the connected flag: 1 for the main router above, 0 for the last
    // device listed.
    EXPECT_EQ(devices[3].arguments[3], A::int32(0));
    // A device that is not connected has no state to list, so its dump is the connected flag
    // alone.
    EXPECT_EQ(send(msg("/vantrel/far_router/dump")).replies,
              QList<OSCMessage>{msg("/vantrel/far_router/connected", {A::int32(0)})});
    const auto dump = send(msg("/vantrel/main_router/dump")).replies;
    // connected, 3 levels × 16 routes, 16 locks.
    ASSERT_EQ(dump.size(), 1 + 48 + 16);
    EXPECT_EQ(dump[1],
              msg("/vantrel/main_router/routed",
                  {A::int32(1), A::int32(1), A::int32(1), A::string("MON 1"), A::string("CAM 1"),
                   A::string("state")}));
    EXPECT_EQ(dump.last(), msg("/vantrel/main_router/locked", {A::int32(16), A::int32(0), A::string("")}));
    // An address the server itself uses for reporting is taken without a reply, not even an error.
    EXPECT_TRUE(send(msg("/vantrel/main_router/routed", {A::int32(1)})).replies.isEmpty());
}

TEST_F(ExecutionTest, RefusesEverythingBeforeTheRegistryIsThere)
{
    // With no store even the device list is refused with the starting message, not answered as an
    // empty list.
    server.setStore(nullptr);
    EXPECT_EQ(heard(msg("/vantrel/devices")).outcome, u"Vantrel is still starting.");
}

} // namespace
