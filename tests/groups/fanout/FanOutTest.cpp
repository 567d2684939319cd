/*
 * Sends group actions to several devices at once through the shared GroupFanOutRunner and checks
 * how each member's outcome settles. Every controller sits on a stub driver that accepts writes
 * but reports nothing by itself, so a test decides what each device answers and when. Time is a
 * fake clock: a send starts a watch, the test makes devices speak, then advances the clock so that
 * the watch looks at them. The runner is shared by all tests, so each send uses a fresh group id,
 * and the fixture ends the watches before its controllers are destroyed.
 */
#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/DriverFactory.h"
#include "groups/fanout/GroupFanOutRunner.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Kind = MemberOutcome::State::Kind;

// A device that takes every write and reports only what the test makes it say.
class QuietDevice final : public RouterDriver {
public:
    // One map for each setConfiguration call, in the order received, so a test can tell what was
    // written and that nothing was.
    QList<QMap<QString, QString>> sentSettings;
    void say(const RouterDriverEvent &news) { Q_EMIT event(news); }
    QCoro::Task<> connect() override { co_return; }
    QCoro::Task<> disconnect() override { co_return; }
    DriverResult take(int, int, int) override { co_return {}; }
    DriverResult setLock(int, int, bool) override { co_return {}; }
    DriverResult setLabel(QString, int, PortKind) override { co_return {}; }
    DriverResult setConfiguration(QMap<QString, QString> settings) override
    {
        sentSettings.append(settings);
        co_return {};
    }
};

} // namespace

// Decks and converters on fake time, each behind its own controller.
class FanOut : public ::testing::Test {
protected:
    static constexpr std::array types{DriverFactory::DriverType::hyperDeck,
                                      DriverFactory::DriverType::teranexDemo};

    // The clock goes in first, so whatever the controllers schedule runs on fake time.
    void SetUp() override
    {
        Clock::install(&clock);
        for (auto type : types)
            DriverFactory::registerDriver(type, [this](const RouterConnection &record) {
                // The caller owns the driver; the fixture keeps a plain pointer to it, valid only
                // while that owner lives.
                auto made = std::make_unique<QuietDevice>();
                devices[record.id] = made.get();
                return made;
            });
    }

    void TearDown() override
    {
        // Stops any watch still running before its controllers go.
        for (const QUuid &group : groups)
            GroupFanOutRunner::shared().send(GroupAction::recordAll(), group, {}, false);
        // Destroys the drivers too, so the pointers in `devices` must not be used from here on.
        // The fake clock is still installed while this happens.
        controllers.clear();
        // The makers registered in SetUp capture this fixture, so they are replaced before it
        // goes.
        for (auto type : types)
            DriverFactory::registerDriver(type, {});
        // Comes last because the clock is a member of the fixture and must not stay installed
        // after it.
        Clock::install(nullptr);
    }

    // A deck, connected with the given settings unless `online` is false.
    GroupFanOut::Target deck(const QString &name, QMap<QString, QString> settings = {}, bool online = true)
    {
        RouterConnection record;
        record.vendor = RouterVendor::blackmagicHyperDeck;
        record.name = name;
        return member(record, settings, online);
    }

    // A simulator record that stands in for a Teranex, so it gets the teranexDemo driver and still
    // counts as a converter that takes the Teranex writes.
    GroupFanOut::Target teranex(const QString &name)
    {
        RouterConnection record;
        record.vendor = RouterVendor::simulator;
        record.simulates = RouterVendor::blackmagicTeranex;
        record.name = name;
        return member(record, {}, true);
    }

    GroupFanOut::Target member(const RouterConnection &record, const QMap<QString, QString> &settings,
                               bool online)
    {
        // The vector holds pointers, so the controller's address stays good for earlier targets
        // when later members make the vector grow.
        controllers.push_back(std::make_unique<RouterController>(record, nullptr, nullptr, nullptr));
        RouterController *controller = controllers.back().get();
        if (online) {
            // Connecting has to come before the device speaks: the lookup below gives a null
            // pointer until the factory has made a driver for this record.
            controller->connect();
            devices[record.id]->say(DriverEvent::Connected{RouterState{}});
            devices[record.id]->say(DriverEvent::ConfigurationChanged{settings});
            // Lets the controller's flush delay pass, so the settings just reported are in place
            // before a test sends anything. Making an online member therefore moves the clock for
            // every watch already running.
            clock.advance(RouterController::configFlushMs);
        }
        return GroupFanOut::Target{record.id, record.name, controller};
    }

    // Speaks as the device, with a single changed setting. The device is looked up by the target's
    // id, so the target must be one that went online under that id.
    void report(const GroupFanOut::Target &target, const QString &key, const QString &value)
    {
        devices[target.id]->say(DriverEvent::ConfigurationChanged{{{key, value}}});
    }

    // Remembers the id so that TearDown can end its watch; a group id made elsewhere would be
    // missed.
    QUuid group()
    {
        groups.append(QUuid::createUuid());
        return groups.last();
    }

    // The kinds come in the order of the report's outcomes, so the expected lists depend on the
    // order in which members were sent.
    QList<Kind> kinds(const QUuid &group) const
    {
        QList<Kind> found;
        for (const MemberOutcome &outcome : GroupFanOutRunner::shared().report(group).outcomes)
            found.append(outcome.state.kind);
        return found;
    }

    // Passes a whole watch's worth of time, so a watch already partly run is over as well.
    void watchToTheEnd() { clock.advance(GroupFanOut::checkIntervalMs * GroupFanOut::checkCount); }

    FakeClock clock;
    QHash<QUuid, QuietDevice *> devices;
    std::vector<std::unique_ptr<RouterController>> controllers;
    QList<QUuid> groups;
};

// Seven decks, one for each way a member can end, watched from the send, through one check, to the
// end of the watch.
TEST_F(FanOut, RecordSettlesEachMemberByTheFirstRuleThatApplies)
{
    const auto noRemote =
        deck(QStringLiteral("No remote"), {{QStringLiteral("remote.enabled"), QStringLiteral("false")}});
    const auto offline = deck(QStringLiteral("Offline"), {}, false);
    const auto recording =
        deck(QStringLiteral("Recording"), {{QStringLiteral("transport.status"), QStringLiteral("record")}});
    const auto takes =
        deck(QStringLiteral("Takes"), {{QStringLiteral("transport.status"), QStringLiteral("stopped")}});
    const auto refuses = deck(QStringLiteral("Refuses"));
    const auto drops = deck(QStringLiteral("Drops"));
    const auto silent = deck(QStringLiteral("Silent"));
    const QUuid g = group();
    GroupFanOutRunner &runner = GroupFanOutRunner::shared();
    runner.send(GroupAction::recordAll(), g, {noRemote, offline, recording, takes, refuses, drops, silent},
                false);
    // Only the two members that can't be sent to are settled at once. The deck that already
    // records is still shown as sending, since it settles only later.
    EXPECT_EQ(kinds(g),
              (QList<Kind>{Kind::unsupported, Kind::offline, Kind::sending, Kind::sending, Kind::sending,
                           Kind::sending, Kind::sending}));
    EXPECT_EQ(runner.report(g).outcomes[0].state.detail(QStringLiteral("recording")),
              QStringLiteral("Remote is off on this deck — not sent"));
    // Asking for value(0) gives an empty map when nothing was sent, so a missing write fails the
    // comparison and doesn't crash.
    EXPECT_EQ(devices[takes.id]->sentSettings.value(0).value(QStringLiteral("command")),
              QStringLiteral("record"));
    EXPECT_TRUE(devices[noRemote.id]->sentSettings.isEmpty());

    // Three members answer, each in its own way, before the first check. The deck already
    // recording and the silent one say nothing.
    report(takes, QStringLiteral("transport.status"), QStringLiteral("record"));
    devices[refuses.id]->say(DriverEvent::CommandRefused{QStringLiteral("Disk full.")});
    devices[drops.id]->say(DriverEvent::Disconnected{std::nullopt});
    clock.advance(GroupFanOut::checkIntervalMs);
    EXPECT_EQ(kinds(g),
              (QList<Kind>{Kind::unsupported, Kind::offline, Kind::sending, Kind::took, Kind::refused,
                           Kind::dropped, Kind::sending}));
    // No exception is given while members are still sending, although several have already failed.
    EXPECT_FALSE(runner.report(g).exception);
    watchToTheEnd();
    EXPECT_EQ(kinds(g),
              (QList<Kind>{Kind::unsupported, Kind::offline, Kind::already, Kind::took, Kind::refused,
                           Kind::dropped, Kind::silent}));
    // The five are no remote, offline, refused, dropped and silent. Already recording counts as
    // success, as does took, so 7 - 2 = 5.
    EXPECT_EQ(runner.report(g).exception, QStringLiteral("5 of 7 did not take Record"));
}

TEST_F(FanOut, ReadsAndUnconfirmableActionsEndAsSentNeverDropped)
{
    const auto one = deck(QStringLiteral("One"));
    const auto two = deck(QStringLiteral("Two"));
    const QUuid reads = group();
    // A refresh only asks for a reading, so there is no state to wait for: it ends as asked and
    // raises no exception.
    GroupFanOutRunner::shared().send(GroupAction::refreshAll(), reads, {one}, false);
    GroupAction blind = GroupAction::stopAll();
    // Without its confirm rule the stop can still be sent, but nothing can show that it worked, so
    // it ends as unconfirmable and not as silent.
    blind.confirm = {};
    const QUuid blindGroup = group();
    GroupFanOutRunner::shared().send(blind, blindGroup, {two}, false);
    watchToTheEnd();
    EXPECT_EQ(kinds(reads), QList<Kind>{Kind::asked});
    EXPECT_FALSE(GroupFanOutRunner::shared().report(reads).exception);
    EXPECT_EQ(kinds(blindGroup), QList<Kind>{Kind::unconfirmable});

    // Connect needs no connection: a member that never answers is silent, not dropped.
    const auto away = deck(QStringLiteral("Away"), {}, false);
    const QUuid connects = group();
    // The stub's connect() finishes without a Connected event, so the controller gets no answer
    // within the watch.
    GroupFanOutRunner::shared().send(GroupAction::connectAll(), connects, {away}, false);
    watchToTheEnd();
    EXPECT_EQ(kinds(connects), QList<Kind>{Kind::silent});
    EXPECT_EQ(
        GroupFanOutRunner::shared().report(connects).outcomes[0].state.detail(QStringLiteral("connected")),
        QStringLiteral("no answer — not connected"));
}

TEST_F(FanOut, AllOfflineSettlesAtOnceAndAMergedResendCountsEveryone)
{
    const auto a = deck(QStringLiteral("A"), {}, false);
    const auto b = deck(QStringLiteral("B"), {}, false);
    const auto c = deck(QStringLiteral("C"), {}, false);
    const QUuid g = group();
    GroupFanOutRunner &runner = GroupFanOutRunner::shared();
    runner.send(GroupAction::recordAll(), g, {a, b, c}, false);
    // The clock has not moved since the send: with nobody to wait for, the report is final
    // straight away.
    EXPECT_EQ(runner.report(g).exception, QStringLiteral("3 of 3 did not take Record"));

    const auto back =
        deck(QStringLiteral("B"), {{QStringLiteral("transport.status"), QStringLiteral("stopped")}});
    GroupFanOut::Target again = back;
    // The resend carries B's id but the controller of a deck that is online, as if B had come
    // back. The id decides which outcome is replaced.
    again.id = b.id;
    // Merging keeps the outcomes of A and C and replaces B's in its place.
    runner.send(GroupAction::recordAll(), g, {again}, true);
    // Uses `back`, not `again`, because the device is stored under the id its record was made
    // with.
    report(back, QStringLiteral("transport.status"), QStringLiteral("record"));
    watchToTheEnd();
    EXPECT_EQ(kinds(g), (QList<Kind>{Kind::offline, Kind::took, Kind::offline}));
    // The count covers the whole group and not just the one member resent: A and C are still
    // offline, so 2 of 3.
    EXPECT_EQ(runner.report(g).exception, QStringLiteral("2 of 3 did not take Record"));
}

TEST_F(FanOut, ANewSendStopsTheOldWatch)
{
    const auto a =
        deck(QStringLiteral("A"), {{QStringLiteral("transport.status"), QStringLiteral("stopped")}});
    const QUuid g = group();
    GroupFanOutRunner &runner = GroupFanOutRunner::shared();
    runner.send(GroupAction::recordAll(), g, {a}, false);
    // Making this deck advances the clock while the first watch runs; A still says stopped then,
    // so it stays sending.
    const auto other =
        deck(QStringLiteral("Other"), {{QStringLiteral("transport.status"), QStringLiteral("stopped")}});
    runner.send(GroupAction::stopAll(), g, {other}, true);
    // A does what the first send asked, but only after the second send has replaced the watch that
    // would have noticed.
    report(a, QStringLiteral("transport.status"), QStringLiteral("record"));
    watchToTheEnd();
    // The first watch never marks A; the second settles its own member.
    EXPECT_EQ(kinds(g), (QList<Kind>{Kind::sending, Kind::already}));
}

TEST_F(FanOut, AConverterTakesOnlyWhenTheUnitReportsTheValueBack)
{
    const auto quiet = teranex(QStringLiteral("Quiet"));
    const auto answers = teranex(QStringLiteral("Answers"));
    const QUuid g = group();
    const GroupAction bars = GroupAction::teranexPattern(QStringLiteral("Bars"));
    // Both converters get the same write; only the second will report the value back.
    GroupFanOutRunner::shared().send(bars, g, {quiet, answers}, false);
    // The written value shows at once in the settings, but proves nothing.
    EXPECT_EQ(quiet.controller->deviceConfig().raw.value(QStringLiteral("TEST PATTERN/Output")),
              QStringLiteral("Bars"));
    // One check passes with the written value already in the settings. Had the watch compared
    // those alone, both members would have been marked as took here.
    clock.advance(GroupFanOut::checkIntervalMs);
    EXPECT_EQ(kinds(g), (QList<Kind>{Kind::sending, Kind::sending}));
    report(answers, QStringLiteral("TEST PATTERN/Output"), QStringLiteral("Bars"));
    watchToTheEnd();
    EXPECT_EQ(kinds(g), (QList<Kind>{Kind::silent, Kind::took}));
}

// Which members each action leaves out, and in what words: a deck whose remote is reported off
// takes no transport command, only a Teranex (or a simulator of one) takes the converter writes,
// connected or not, and a connected device that is no camera takes no white balance.
TEST_F(FanOut, EachActionKnowsWhichMembersCannotTakeIt)
{
    const QString remoteOff = QStringLiteral("Remote is off on this deck");
    const QString notTeranex = QStringLiteral("Not in this converter's verified command set");
    const QString notCamera = QStringLiteral("White balance isn't in this camera's verified command set");
    const auto remote = [](const QString &value) {
        return QMap<QString, QString>{{QStringLiteral("remote.enabled"), value}};
    };
    // Builds a member that is never connected, so the answer has to come from the record's vendor
    // and what it simulates.
    const auto offlineAs = [this](RouterVendor vendor, std::optional<RouterVendor> simulates) {
        RouterConnection record;
        record.vendor = vendor;
        record.simulates = simulates;
        record.name = RouterVendors::displayName(vendor);
        return member(record, {}, false);
    };
    const auto remoteOffDeck = deck(QStringLiteral("Off"), remote(QStringLiteral("false")));
    const auto dropped = deck(QStringLiteral("Dropped"), remote(QStringLiteral("false")));
    // This deck reported its remote as off and then went away. Its last report must no longer rule
    // it out, which is why record gives no reason for it below.
    devices[dropped.id]->say(DriverEvent::Disconnected{std::nullopt});
    ASSERT_FALSE(dropped.controller->isConnected());

    struct Case {
        const char *what;
        GroupAction action;
        GroupFanOut::Target member;
        // Empty when the action can be sent to this member.
        std::optional<QString> reason;
    };
    const GroupAction bars = GroupAction::teranexPattern(QStringLiteral("Bars"));
    const GroupAction autoWhite = GroupAction::whiteBalanceAll(CameraState::WhiteBalance::automatic);
    // The rows with "False" and with no remote setting show that only the exact text "false" rules
    // a deck out. Refresh and connect don't depend on the remote at all.
    const Case cases[] = {
        {"record, remote off", GroupAction::recordAll(), remoteOffDeck, remoteOff},
        {"stop, remote off", GroupAction::stopAll(), remoteOffDeck, remoteOff},
        {"play, remote off", GroupAction::playAll(), remoteOffDeck, remoteOff},
        {"refresh, remote off", GroupAction::refreshAll(), remoteOffDeck, std::nullopt},
        {"connect, remote off", GroupAction::connectAll(), remoteOffDeck, std::nullopt},
        {"record, remote False", GroupAction::recordAll(), deck(QStringLiteral("Upper"), remote("False")),
         std::nullopt},
        {"record, remote on", GroupAction::recordAll(), deck(QStringLiteral("On"), remote("true")),
         std::nullopt},
        {"record, remote unknown", GroupAction::recordAll(), deck(QStringLiteral("Unknown")), std::nullopt},
        {"record, disconnected", GroupAction::recordAll(), dropped, std::nullopt},
        {"pattern, Teranex simulator", bars, teranex(QStringLiteral("Sim")), std::nullopt},
        {"pattern, offline Teranex", bars, offlineAs(RouterVendor::blackmagicTeranex, std::nullopt),
         std::nullopt},
        {"pattern, offline Image Pro", bars, offlineAs(RouterVendor::barcoImagePro, std::nullopt),
         notTeranex},
        {"pattern, plain simulator", bars, offlineAs(RouterVendor::simulator, std::nullopt), notTeranex},
        {"pattern, deck", GroupAction::teranexInput(QStringLiteral("SDI")), deck(QStringLiteral("Deck")),
         notTeranex},
        {"white balance, offline camera", autoWhite, offlineAs(RouterVendor::panasonicCamera, std::nullopt),
         std::nullopt},
        {"white balance, connected deck", autoWhite, deck(QStringLiteral("Not a camera")), notCamera},
    };
    // Asks the action directly, so no send or watch is involved; the row's text names the case
    // that failed.
    for (const Case &c : cases)
        EXPECT_EQ(c.action.unsupported(*c.member.controller), c.reason) << c.what;
}

TEST(GroupCatalogue, KindsOfferTheirControls)
{
    EXPECT_TRUE(GroupAction::controls(std::nullopt).isEmpty());
    EXPECT_TRUE(GroupAction::controls(DeviceKind::captureCard).isEmpty());
    EXPECT_FALSE(GroupAction::sharedControlNote(DeviceKind::deck));
    QStringList ids;
    for (const GroupControl &control : GroupAction::controls(DeviceKind::deck))
        ids.append(control.id());
    // Compares whole lists, so the order in which the controls are offered is fixed here as well
    // as their ids.
    EXPECT_EQ(ids, (QStringList{"record", "stop", "refresh", "connect", "disconnect"}));
    ids.clear();
    for (const GroupControl &control : GroupAction::controls(DeviceKind::camera))
        ids.append(control.id());
    EXPECT_EQ(ids, (QStringList{"wb-auto", "wb-indoor", "wb-outdoor", "connect", "disconnect"}));
    const QList<GroupControl> converter = GroupAction::controls(DeviceKind::converter);
    // Must stop the test when it fails, because the next line reads the second control and follows
    // its menu.
    ASSERT_EQ(converter.size(), 5);
    // Refers into the `converter` list, which has to outlive it.
    const GroupControl::Menu &output = *converter[1].menu;
    EXPECT_EQ(output.sections.size(), 7);
    EXPECT_EQ(output.sections[4].title, QStringLiteral("1080p"));
    EXPECT_EQ(output.sections[4].options[6].title, QStringLiteral("1080p59.94"));
    EXPECT_EQ(GroupAction::whiteBalanceAll(CameraState::WhiteBalance::colorTemperature).help,
              QStringLiteral("Set every connected camera in this group to colour temp white balance"));
}
