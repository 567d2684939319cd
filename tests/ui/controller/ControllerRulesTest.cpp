/*
 * Checks the controller panel's decisions and wording apart from its widgets: device kinds, the
 * selection headline, poll intervals, the camera on a bus, proxy route conditions, desk button
 * rows, rule sentences and duplicate rules. Most tests build plain records and links and compare
 * the returned value or text. Two need live state and use the fixture: one reads a connected
 * simulated switcher, the other depends on the order in which the link store saved its rules.
 */
#include "ControllerFixture.h"

#include "core/Port.h"
#include "core/SonyProxyRoute.h"
#include "links/PadAssignment.h"
#include "ui/controller/ControllerRules.h"
#include "ui/controller/DeskButtons.h"

using namespace ControllerRules;

namespace {

// The trigger is the program bus either way; `program` only picks which lamp the action lights.
// The mapping runs from switcher source to camera number.
DeviceLink tallyLink(const QUuid &switcher, const QUuid &rig, QMap<qint64, qint64> mapping,
                     bool program = true)
{
    DeviceLink link;
    link.name = QStringLiteral("Tally");
    link.trigger = DeviceLink::SwitcherProgram{switcher};
    if (program)
        link.action = DeviceLink::CameraTallyProgram{rig};
    else
        link.action = DeviceLink::CameraTallyPreview{rig};
    link.mapping = mapping;
    return link;
}

} // namespace

TEST(ControllerRules, KindsAndLampsFollowTheDecisiveVendor)
{
    const QHash<RouterVendor, DeviceKind> expected{
        {RouterVendor::simulator, DeviceKind::router},
        {RouterVendor::blackmagicVideohub, DeviceKind::router},
        {RouterVendor::rossUltrix, DeviceKind::router},
        {RouterVendor::ajaKumo, DeviceKind::router},
        {RouterVendor::genericSWP08, DeviceKind::router},
        {RouterVendor::lightware, DeviceKind::router},
        {RouterVendor::extronXTP, DeviceKind::router},
        {RouterVendor::evertzQuartz, DeviceKind::router},
        {RouterVendor::utahScientific, DeviceKind::router},
        {RouterVendor::blackmagicMultiView, DeviceKind::multiView},
        {RouterVendor::blackmagicTeranex, DeviceKind::converter},
        {RouterVendor::barcoImagePro, DeviceKind::converter},
        {RouterVendor::blackmagicCapture, DeviceKind::captureCard},
        {RouterVendor::blackmagicHyperDeck, DeviceKind::deck},
        {RouterVendor::ajaKiPro, DeviceKind::deck},
        {RouterVendor::blackmagicATEM, DeviceKind::switcher},
        {RouterVendor::custom, DeviceKind::custom},
        {RouterVendor::viscaCamera, DeviceKind::camera},
        {RouterVendor::panasonicCamera, DeviceKind::camera},
        {RouterVendor::panasonicController, DeviceKind::controller},
        {RouterVendor::sonyController, DeviceKind::controller},
        {RouterVendor::canonController, DeviceKind::controller},
        {RouterVendor::deckGroup, DeviceKind::deckGroup},
        {RouterVendor::hyperDeckTransport, DeviceKind::transfer},
        {RouterVendor::atemSuperSource, DeviceKind::superSource},
        {RouterVendor::blackmagicMediaPlayer, DeviceKind::mediaPlayer},
        {RouterVendor::pjlinkProjector, DeviceKind::projector},
    };
    // A vendor typed twice above would collapse into one hash entry, so the count catches a slip
    // in the table.
    ASSERT_EQ(expected.size(), 27);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        RouterConnection real;
        real.vendor = it.key();
        real.simulates = RouterVendor::viscaCamera; // ignored on every real record
        // Among real records only the Panasonic camera can light a lamp, while a simulator can
        // whatever it simulates.
        const bool lamp = it.key() == RouterVendor::panasonicCamera || it.key() == RouterVendor::simulator;
        EXPECT_EQ(canLightTally(real), lamp) << int(it.key());
        // The simulator's own entry is left out because this record simulates a camera, so its
        // kind would be camera and not the router in the table.
        if (it.key() == RouterVendor::simulator)
            continue;
        EXPECT_EQ(real.kindForLinking(), it.value()) << int(it.key());
        RouterConnection simulated;
        simulated.vendor = RouterVendor::simulator;
        simulated.simulates = it.key();
        EXPECT_EQ(simulated.kindForLinking(), it.value()) << int(it.key());
        EXPECT_TRUE(canLightTally(simulated));
    }
    // A simulator that simulates nothing, or names itself, falls back to router.
    RouterConnection plain;
    plain.vendor = RouterVendor::simulator;
    EXPECT_EQ(plain.kindForLinking(), DeviceKind::router);
    plain.simulates = RouterVendor::simulator;
    EXPECT_EQ(plain.kindForLinking(), DeviceKind::router);
}

TEST(ControllerRules, SelectionHeadlineAndPollRules)
{
    const auto sel = [](const QString &value) {
        return selected({{CameraPanelKeys::selectedCamera, value}});
    };
    // A leading plus sign is accepted and 0 is a real selection, while empty text, letters or a
    // leading space give no selection at all.
    EXPECT_EQ(sel(QStringLiteral("+7")), 7);
    EXPECT_EQ(sel(QStringLiteral("0")), 0);
    for (const QString &none : {QString(), QStringLiteral("abc"), QStringLiteral(" 3")})
        EXPECT_FALSE(sel(none).has_value()) << none.toStdString();
    // A missing or unknown source word both fall back to polled.
    EXPECT_EQ(selectionSource({}), SelectionSource::polled);
    EXPECT_EQ(selectionSource({{CameraPanelKeys::selectionSource, QStringLiteral("odd")}}),
              SelectionSource::polled);

    // The source is judged first: 3 is both selected and live here, yet an unavailable source
    // still gives its own sentence.
    EXPECT_EQ(headline(SelectionSource::unavailable, 3, 3), "This panel cannot report its selection");
    EXPECT_EQ(headline(SelectionSource::proxied, std::nullopt, 3),
              "Waiting for the panel to address a camera");
    EXPECT_EQ(headline(SelectionSource::polled, std::nullopt, 3), "Nothing selected on the panel");
    EXPECT_EQ(headline(SelectionSource::polled, 3, 3), "Selected on the panel — and live");
    EXPECT_EQ(headline(SelectionSource::polled, 3, 4), "Selected on the panel");

    // `raw` is the interval stored in the record and `shown` the one used. Canon has a floor of
    // 1000, so 500 becomes 1000 and 1500 stays; the Panasonic panel takes 30 as it is, and with
    // nothing stored it uses 200.
    struct Case {
        RouterVendor vendor;
        std::optional<RouterVendor> simulates;
        std::optional<int> raw;
        qint64 shown;
    };
    const QList<Case> cases{
        {RouterVendor::canonController, std::nullopt, std::nullopt, 1000},
        {RouterVendor::canonController, std::nullopt, 500, 1000},
        {RouterVendor::canonController, std::nullopt, 1500, 1500},
        {RouterVendor::panasonicController, std::nullopt, std::nullopt, 200},
        {RouterVendor::panasonicController, std::nullopt, 30, 30},
        {RouterVendor::simulator, RouterVendor::canonController, 500, 1000},
        {RouterVendor::sonyController, std::nullopt, std::nullopt, 200},
    };
    for (const Case &c : cases) {
        RouterConnection panel;
        panel.vendor = c.vendor;
        panel.simulates = c.simulates;
        panel.controllerPollMillisecondsRaw = c.raw;
        EXPECT_EQ(pollInterval(panel), c.shown);
        // The wording goes by family, so a simulator standing in for a Canon panel gets the Canon
        // explanation as well as its floor.
        EXPECT_EQ(pollExplanation(panel).startsWith(u"Read through"),
                  family(panel) == RouterVendor::canonController);
    }
    // The first 34 characters end just after "camera. ", which pins the singular for one; zero
    // takes the plural.
    EXPECT_EQ(proxiedExplanation(1).left(34), "Read by standing in for 1 camera. ");
    EXPECT_TRUE(proxiedExplanation(0).startsWith(u"Read by standing in for 0 cameras."));
}

TEST_F(ControllerFixture, CameraOnBusNeedsOneAgreeingSwitcherOnTheFirstBank)
{
    const auto atem = add(record(RouterVendor::simulator, "Demo ATEM", RouterVendor::blackmagicATEM));
    const auto other = add(record(RouterVendor::simulator, "Second ATEM", RouterVendor::blackmagicATEM));
    const auto heads = add(rig(RouterVendor::simulator, "Rig", 4));
    RouterController *bus = connect(atem);
    ASSERT_TRUE(bus->isConnected());
    // State counts outputs from 0. Output 0 is read as the program bus and output 1 as preview,
    // both on level 0.
    const int program = bus->state().source(0, 0).value_or(-1);
    const int preview = bus->state().source(1, 0).value_or(-1);
    // Without a program source the mapping key below would be -1 and the checks would prove
    // nothing.
    ASSERT_GE(program, 0);

    const auto rules = [&](const QList<DeviceLink> &links) {
        return tallyRules(links, store->connections());
    };
    // The keys are the switcher's sources as its state gives them, with no 1 added, so the lookup
    // can use the bus value directly.
    const DeviceLink plain = tallyLink(atem.id, heads.id, {{program, 3}, {preview, 4}});
    EXPECT_FALSE(cameraOnBus(0, rules({}), *store));
    EXPECT_EQ(cameraOnBus(0, rules({plain}), *store), 3);
    EXPECT_EQ(cameraOnBus(1, rules({plain}), *store), 4);
    // A second rule that also says camera 3 does no harm. One that says camera 5 for the same
    // source leaves no answer, and so does a rule on a second switcher, even though it names
    // camera 3 too.
    EXPECT_EQ(cameraOnBus(0, rules({plain, tallyLink(atem.id, heads.id, {{program, 3}})}), *store), 3);
    EXPECT_FALSE(cameraOnBus(0, rules({plain, tallyLink(atem.id, heads.id, {{program, 5}})}), *store));
    EXPECT_FALSE(cameraOnBus(0, rules({plain, tallyLink(other.id, heads.id, {{program, 3}})}), *store));

    DeviceLink off = plain;
    off.isEnabled = false;
    const DeviceLink green = tallyLink(atem.id, heads.id, {{program, 3}}, false);
    const DeviceLink orphan = tallyLink(QUuid::createUuid(), heads.id, {{program, 3}});
    // Each of the three fails for its own reason: switched off, lights the preview lamp, or names
    // a switcher that is not in the registry.
    EXPECT_TRUE(rules({off, green, orphan}).isEmpty());
    // A disabled tally rule is still enough to offer clearing, but a rig with no rule at all is
    // not.
    EXPECT_TRUE(offersClearTally(store->connections(), {off}));
    EXPECT_FALSE(offersClearTally(store->connections(), {}));

    // Nothing changes but the bank, and the rule that gave camera 3 above now gives none.
    bus->setDeviceSetting(QStringLiteral("command"), QStringLiteral("me:1"));
    settle();
    EXPECT_FALSE(cameraOnBus(0, rules({plain}), *store));
}

TEST(ControllerRules, ProxyRouteConditions)
{
    SonyProxyRoute route;
    route.camera = 2;
    route.listenHost = QStringLiteral("10.0.0.5");
    route.listenPort = 52381;
    const QString p = QStringLiteral("controller.route.2.");
    // The smallest set of settings for a route that is up: the reported address equals host and
    // port of the route, and it is bound.
    const Settings served{{p + "address", "10.0.0.5:52381"}, {p + "bound", "yes"}};
    using K = RouteCondition::Kind;
    // An empty `next` means the case checks the kind alone.
    struct Case {
        bool connected;
        Settings settings;
        K kind;
        QString next;
    };
    // Lays the extra keys over the served ones; where both hold a key, the extra value wins.
    const auto with = [&](Settings extra) {
        Settings all = served;
        all.insert(extra);
        return all;
    };
    const QList<Case> cases{
        {false, served, K::offline, "Connect the panel."},
        {true, {}, K::notStarted, "Routes are read when the panel connects. Reconnect to pick this one up."},
        {true, with({{p + "address", "10.0.0.5:1"}}), K::notStarted, {}},
        {true, with({{p + "address", "10.0.0.5"}}), K::notStarted, {}},
        {true, with({{p + "bound", "no"}}), K::unbound,
         "The app could not listen on this address, and did not say why."},
        {true, with({{p + "bound", "no"}, {p + "failure", "Address in use"}}), K::unbound, "Address in use"},
        {true, with({{p + "lastTraffic", "1700000000.5"}, {p + "discoverable", "no"}}), K::heard, {}},
        {true, with({{p + "discoverable", "no"}}), K::undiscoverable,
         "Nothing can find this stand-in yet, and the app did not say why."},
        {true, with({{p + "discoverable", "yes"}}), K::unheard, {}},
    };
    for (const Case &c : cases) {
        const RouteCondition condition = routeCondition(route, c.connected, c.settings);
        EXPECT_EQ(condition.kind, c.kind);
        if (!c.next.isEmpty()) {
            EXPECT_EQ(nextStep(condition, route, c.settings), c.next);
        }
    }
    const RouteCondition heard = routeCondition(route, true, with({{p + "lastTraffic", "1700000000"}}));
    // The age is counted from the time the panel was last heard: 65 seconds later reads as 1 min,
    // 5 sec.
    EXPECT_EQ(conditionText(heard, heard.heard.addSecs(65)),
              "All 4 steps done — panel sent 1 min, 5 sec ago");
    // Heard is the last step, so there is nothing left to tell the operator.
    EXPECT_FALSE(nextStep(heard, route, {}).has_value());

    const Settings findable = with({{p + "discoverable", "yes"}});
    const QString instruction = *nextStep(routeCondition(route, true, findable), route, findable);
    EXPECT_TRUE(instruction.startsWith(u"In Sony's RM-IP Setup Tool, type slot 2 into the panel's Camera "
                                       u"Table by hand: address 10.0.0.5. Do NOT"));
    route.listenHost.clear();
    const Settings listed{{p + "discoveryIdentity", "SRG-X400 #2"}};
    EXPECT_TRUE(
        nextStep({K::unheard}, route, listed)->contains(u"address this address, listed as SRG-X400 #2. "));

    RouterConnection panel;
    SonyProxyRoute zero;
    zero.camera = 0;
    panel.sonyProxyRoutes = {zero, route};
    // A route for camera 0 is left out of the list, so only the one for camera 2 remains.
    EXPECT_EQ(proxyRoutes(panel).size(), 1);
}

TEST(ControllerRules, DeskButtonRows)
{
    const QUuid rigA = QUuid::createUuid();
    const QUuid rigB = QUuid::createUuid();
    const auto seat = [](QUuid rig, qint64 button, QString name, QString address, bool lightable) {
        return PadAssignment::Seat{rig,     std::nullopt, button, name, QStringLiteral("Rig"),
                                   address, lightable};
    };
    // Each button is a case: 1 has one camera, 2 has two from different rigs, 3 has an address of
    // spaces, 4 cannot be lit, 5 has a camera but no usable tally, and 6 has no seat.
    const QList<PadAssignment::Seat> seats{
        seat(rigA, 1, "Wide", "10.0.0.1", true),  seat(rigA, 2, "Jib", "10.0.0.2", true),
        seat(rigB, 2, "Crane", "10.0.0.3", true), seat(rigB, 3, "Spare", "  ", true),
        seat(rigB, 4, "Sony", "10.0.0.4", false), seat(rigA, 5, "Five", "10.0.0.5", true),
    };
    DeviceLink routing;
    routing.action = DeviceLink::Route{QUuid::createUuid(), 12, 0};
    // Only button 1 has an input, so the other rows have no route to show.
    routing.mapping = {{1, 5}};
    const DeviceLink preview = tallyLink(QUuid(), rigA, {{9, 1}}, false);
    // Two sources light camera 1. Row 1 below shows 3, the lower number, not 7, which was written
    // first.
    const DeviceLink first = tallyLink(QUuid(), rigA, {{7, 1}, {3, 1}});
    const DeviceLink second = tallyLink(QUuid(), rigA, {{4, 5}});
    const QMap<qint64, QString> inputs{{5, "VTR"}};
    const QMap<qint64, QString> outputs{{12, "Monitor"}};
    const QMap<qint64, QString> sources{{3, "  Cam 3  "}};

    // The preview link stands first in the list and must be passed over when the first program
    // link is looked for.
    const QList<DeskButton> rows =
        DeskButtons::rows(6, seats, routing, {preview, first, second}, inputs, outputs, sources);
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows[0].camera, "Wide");
    EXPECT_EQ(rows[0].routeText, "In 5 · VTR → Out 12 · Monitor");
    EXPECT_EQ(rows[0].tallySource, 3);
    // The source name was stored with spaces around it, which are trimmed before it is shown.
    EXPECT_EQ(rows[0].tallyText, "lit by 3 · Cam 3");
    // Two cameras on one button give a count in place of a name, and no rig, since neither can be
    // chosen over the other.
    EXPECT_EQ(rows[1].camera, "2 cameras");
    EXPECT_FALSE(rows[1].rig.has_value());
    EXPECT_EQ(rows[1].tallyText, "shared — cannot be lit");
    EXPECT_EQ(rows[1].routeText, "does nothing when pressed");
    // An address made only of spaces leaves the button without a camera, and so without a tally
    // text.
    EXPECT_FALSE(rows[2].camera.has_value());
    EXPECT_EQ(rows[2].tallyText, "");
    EXPECT_EQ(rows[3].tallyText, "no tally over IP");
    // Only the rig's first program link counts, even when it maps nothing to the button.
    EXPECT_EQ(rows[4].tallyText, "no tally source");
    // The number of rows is held between 1 and 200, so a count of 0 still builds one.
    EXPECT_EQ(DeskButtons::rows(0, seats, std::nullopt, {}, {}, {}, {}).size(), 1);
    EXPECT_EQ(DeskButtons::rows(200, seats, std::nullopt, {}, {}, {}, {}).size(), 200);
    // A count no desk has builds the desk's most rows, not a billion.
    EXPECT_EQ(DeskButtons::rows(2'000'000'000, seats, std::nullopt, {}, {}, {}, {}).size(), 200);
    // A name of spaces counts as no name, which leaves the bare number without a separator.
    EXPECT_EQ(DeskButtons::port(2, {{2, "   "}}), "2");

    const QList<Port> ports{Port{4, PortKind::source, "CAM A", 5}, Port{7, PortKind::source, "CAM B", 5},
                            Port{1, PortKind::source, "Plain", std::nullopt}};
    // Two ports carry the number 5 and the first one keeps it. "Plain" has no number of its own,
    // so its index 1 becomes 2.
    EXPECT_EQ(names(ports), (QMap<qint64, QString>{{5, "CAM A"}, {2, "Plain"}}));
    // Switcher names are keyed by the index itself, so the same port is 1 here and not 2.
    EXPECT_EQ(switcherSourceNames(ports).value(1), "Plain");
}

TEST(ControllerRules, RuleSentences)
{
    RouterConnection router = ControllerFixture::record(RouterVendor::blackmagicVideohub, "Hub");
    RouterConnection panel = ControllerFixture::record(RouterVendor::panasonicController, "RP");
    const QList<RouterConnection> registry{router, panel};
    DeviceLink link;
    link.trigger = DeviceLink::ControllerSelection{panel.id};
    link.action = DeviceLink::Route{router.id, 7, 2};
    EXPECT_EQ(ruleSentence(link, registry), "Camera selected on panel on RP → route on Hub to output 7");
    // An empty output map reads like none at all: the sentence still names the one output. Only an
    // entry such as 2 to 3 turns it into "per button".
    link.outputs = QMap<qint64, qint64>{};
    EXPECT_EQ(ruleSentence(link, registry), "Camera selected on panel on RP → route on Hub to output 7");
    link.outputs = QMap<qint64, qint64>{{2, 3}};
    EXPECT_EQ(ruleSentence(link, registry), "Camera selected on panel on RP → route on Hub, per button");
    // This id belongs to no record in the registry, which is the case of a rule left behind by a
    // removed device.
    link.trigger = DeviceLink::SwitcherPreview{QUuid::createUuid()};
    link.action = DeviceLink::CameraTallyPreview{router.id};
    EXPECT_EQ(ruleSentence(link, registry),
              "Preview bus changes on a device no longer here → green tally on Hub");
    link.trigger = DeviceLink::SwitcherProgram{router.id};
    link.action = DeviceLink::SelectOnController{panel.id};
    EXPECT_EQ(ruleSentence(link, registry), "Program bus changes on Hub → select on RP");
}

TEST_F(ControllerFixture, DuplicateRemovalKeepsTheCopySavedLastThisRun)
{
    const QUuid switcher = QUuid::createUuid();
    const QUuid rig = QUuid::createUuid();
    DeviceLink a = tallyLink(switcher, rig, {});
    DeviceLink b = tallyLink(switcher, rig, {});
    b.trigger = DeviceLink::SwitcherPreview{switcher}; // the trigger's kind is not part of the intent
    DeviceLink c = tallyLink(switcher, rig, {});
    DeviceLink d;
    d.action = DeviceLink::Route{rig, 3, 0};
    // Copying d copies its id as well, so e and f each need a new one to be links of their own.
    DeviceLink e = d;
    e.id = QUuid::createUuid();
    // The third value differs from d and the two still count as duplicates; f has another output,
    // 4, and stays outside the group.
    e.action = DeviceLink::Route{rig, 3, 2};
    DeviceLink f = d;
    f.id = QUuid::createUuid();
    f.action = DeviceLink::Route{rig, 4, 0};
    store->links().setLinks({a, b, c, d, e, f});

    auto groups = duplicateGroups(store->links().links());
    // Two groups come out: a, b and c light the same rig, while d and e route to the same output.
    ASSERT_EQ(groups.size(), 2);
    const auto ids = [](const QList<DeviceLink> &links) {
        QList<QUuid> out;
        for (const DeviceLink &link : links)
            out.append(link.id);
        return out;
    };
    // With no rule edited since the list was set, the last of each group stays: c of the first and
    // e of the second.
    EXPECT_EQ(ids(surplusCopies(groups, store->links())), (QList<QUuid>{a.id, b.id, d.id}));
    EXPECT_EQ(duplicateTitle(3), "3 duplicate rules are active");
    EXPECT_EQ(removeDuplicatesTitle(3), "Remove 3 Duplicates");
    EXPECT_EQ(duplicateTitle(1), "One duplicate rule is active");
    EXPECT_EQ(removeDuplicatesTitle(1), "Remove 1 Duplicate");

    a.name = QStringLiteral("Edited a moment ago");
    // Saving a makes it the latest copy in its group, so c becomes surplus in its place. The group
    // of d and e was not touched and gives the same answer as before.
    store->links().save(a);
    groups = duplicateGroups(store->links().links());
    EXPECT_EQ(ids(surplusCopies(groups, store->links())), (QList<QUuid>{b.id, c.id, d.id}));
}

TEST(ControllerRules, UnsureNoticeAndLogTime)
{
    EXPECT_EQ(unsureNotice({"Tally"}),
              "“Tally” still names the button that camera left, and another camera is on "
              "it. Check that rule — nothing in it was changed.");
    // The names are joined by the current locale, so the expected text is built with the same call
    // and not written out.
    EXPECT_TRUE(unsureNotice({"A", "B", "C"})
                    .startsWith(QLocale().createSeparatedList({"A", "B", "C"}) +
                                " still name the button that camera left."));
    // Only minutes and seconds are compared, because a locale may write the hour as 14 or as 2.
    EXPECT_TRUE(timeOfDay(QDateTime(QDate(2026, 1, 2), QTime(14, 5, 9))).contains(u"05:09"));
}
