#include "ui/sidebar/SidebarText.h"
#include "core/CameraEndpoint.h"
#include "ui/sidebar/SharedText.h"

#include <gtest/gtest.h>

using namespace SidebarText;

namespace {

RouterConnection record(RouterVendor vendor, const QString &host = {}, int port = 0)
{
    RouterConnection made;
    made.name = QStringLiteral("Main");
    made.vendor = vendor;
    made.host = host;
    made.port = port;
    return made;
}

QStringList texts(const QList<CompositeSummary::Run> &runs)
{
    QStringList out;
    for (const auto &run : runs)
        out.append(run.text);
    return out;
}

} // namespace

TEST(SidebarText, AddressLinePerVendor)
{
    RouterConnection bonjour = record(RouterVendor::blackmagicVideohub);
    bonjour.bonjourName = QStringLiteral("Studio Hub");
    const struct {
        RouterConnection record;
        QString line;
    } cases[] = {
        {record(RouterVendor::simulator, "10.0.0.1"), "Demo"},
        {record(RouterVendor::blackmagicCapture), "This computer"},
        {record(RouterVendor::hyperDeckTransport, "10.0.0.1", 21), ""},
        {record(RouterVendor::blackmagicMediaPlayer), "Not cabled yet"},
        {record(RouterVendor::blackmagicMediaPlayer, "x"), "This computer"},
        {record(RouterVendor::blackmagicHyperDeck, "10.0.0.5", 9993), "10.0.0.5"},
        {record(RouterVendor::blackmagicHyperDeck, "10.0.0.5", 9994), "10.0.0.5:9994"},
        {bonjour, "Studio Hub"},
        {record(RouterVendor::blackmagicVideohub), "No address"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(addressLine(c.record), c.line) << qPrintable(c.line);
}

TEST(SidebarText, LineThreePrecedence)
{
    const RouterConnection hub = record(RouterVendor::blackmagicVideohub, "10.0.0.1", 9990);
    using Ink = LineThree::Ink;
    const QString ending = " — not the one this entry was confirmed against";
    const struct {
        IdentityState identity;
        QStringList twins;
        LineThree expected;
    } cases[] = {
        {IdentityState::mismatch(std::nullopt),
         {"Deck 2"},
         {"A different unit is answering" + ending, Ink::warning, false}},
        {IdentityState::mismatch("Spare"), {}, {"Answering as Spare" + ending, Ink::warning, false}},
        {IdentityState::unconfirmed(),
         {"Deck 2"},
         {"Same address as “Deck 2” · 10.0.0.1", Ink::warning, false}},
        {IdentityState::confirmed(),
         {"A", "B", "C"},
         {"Same address as 3 other entries · 10.0.0.1", Ink::warning, false}},
        {IdentityState::unconfirmed(), {}, {"10.0.0.1 · unconfirmed", Ink::tertiary, false}},
        {IdentityState::confirmed(), {}, {"10.0.0.1", Ink::secondary, true}},
        {IdentityState::notApplicable(), {}, {"10.0.0.1", Ink::secondary, true}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(lineThree(hub, c.identity, c.twins.size(), c.twins.value(0)), c.expected)
            << qPrintable(c.expected.text);
    const QString refused =
        QStringLiteral("This device reported more than 4096 inputs, so the rest are not shown.");
    EXPECT_EQ(lineThree(hub, IdentityState::confirmed(), 1, QStringLiteral("Deck 2"), refused),
              (LineThree{refused, Ink::warning, false}));
}

TEST(SidebarText, ModelClauseGivesWayToWarningsAndRepeatedNames)
{
    const auto none = IdentityState::notApplicable();
    EXPECT_EQ(modelClause("Studio Videohub", "Videohub", "Videohub", none, 0), std::nullopt);
    EXPECT_EQ(modelClause("Main", "Smart Videohub", "Smart Videohub", none, 0), "Smart Videohub");
    EXPECT_EQ(modelClause("Main", "Smart Videohub", "Smart Videohub", none, 1), std::nullopt);
    EXPECT_EQ(modelClause("Main", "Smart Videohub", "x", IdentityState::mismatch(std::nullopt), 0),
              std::nullopt);
    EXPECT_EQ(modelClause("videohub 12g", "Videohub", "Videohub", none, 0), std::nullopt);
    const CompositeSummary heads{"2 heads", {}};
    EXPECT_EQ(deviceLineTwo("AW-UE150", heads), "AW-UE150 · 2 heads");
    EXPECT_EQ(deviceLineTwo("AW-UE150", std::nullopt), "AW-UE150");

    RouterConnection sim = record(RouterVendor::simulator);
    sim.simulates = RouterVendor::blackmagicHyperDeck;
    EXPECT_EQ(tileSymbol(sim), RouterVendors::symbol(RouterVendor::blackmagicHyperDeck));
    EXPECT_EQ(transportSymbol(sim.transport()), "square.dashed");
    EXPECT_TRUE(
        deviceHelpText(sim, ConnectionStatus::connected(), {}, "Model").startsWith("Online, demo device · "));
    EXPECT_EQ(tileSymbol(record(RouterVendor::simulator)), RouterVendors::symbol(RouterVendor::simulator));
}

TEST(SidebarText, SharedWordsAndHostPrefixes)
{
    const struct {
        QStringList names;
        QString suffix;
    } suffixes[] = {
        {{"North Deck Pro", "South Deck Pro"}, "Deck Pro"},
        {{"Deck A", "Deck B"}, ""},
        {{"A HyperDeck", "B HyperDeck"}, ""},
        {{"Deck Pro", "Deck Pro"}, ""},
        {{"North Deck Pro"}, ""},
        {{"  North  Deck Pro ", "South Deck   Pro"}, "Deck Pro"},
        {{"North Deck Pro", "South deck Pro"}, ""},
    };
    for (const auto &c : suffixes)
        EXPECT_EQ(SharedText::commonSuffix(c.names), c.suffix) << qPrintable(c.names.join('|'));
    const struct {
        QStringList hosts;
        QString prefix;
    } prefixes[] = {
        {{"a.b.c.1", "a.b.c.2"}, "a.b.c."},
        {{"a.b.c.1", "a.b.c.1"}, "a.b.c."},
        {{"a.b.c", "a.b.d.1"}, "a.b."},
        {{"x.b.c.1", "a.b.c.1"}, ""},
        {{"a.b.c.1", ""}, ""},
        {{"a.b.c.1"}, ""},
    };
    for (const auto &c : prefixes)
        EXPECT_EQ(SharedText::commonHostPrefix(c.hosts), c.prefix) << qPrintable(c.hosts.join('|'));
}

TEST(SidebarText, GroupRostersAndTypeLines)
{
    using K = DeviceKind;
    const MemberState on{true, false, false}, rec{true, false, true}, off{}, dialing{false, true, false};
    const struct {
        QList<MemberState> members;
        std::optional<DeviceKind> kind;
        QStringList runs;
    } cases[] = {
        {{on, on}, K::router, {"All online"}},
        {{on, on}, K::deck, {"All online"}},
        {{on, rec}, K::deck, {"1 deck recording"}},
        {{rec, rec, off}, K::deck, {"2 decks recording", " · ", "1 offline"}},
        {{dialing, off}, K::router, {"Connecting…"}},
        {{rec, dialing}, K::deck, {"1 deck recording", " · ", "Connecting…"}},
        {{on, off}, K::router, {"1 online", " · ", "1 offline"}},
        {{off, off}, K::router, {"2 offline"}},
        {{on, off}, K::deck, {"1 offline"}},
        {{}, K::deck, {"No devices yet"}},
        {{on, off}, std::nullopt, {"2 devices"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(texts(roster(c.members, c.kind)), c.runs) << qPrintable(c.runs.join(""));
    EXPECT_EQ(separated(roster({on, off}, K::router))[1].tint, CompositeSummary::Tint::routine);
    const auto three = separated(
        {{QUuid::createUuid(), "a", {}}, {QUuid::createUuid(), "b", {}}, {QUuid::createUuid(), "c", {}}});
    EXPECT_EQ(three.size(), 5);

    RouterConnection deck = record(RouterVendor::blackmagicHyperDeck);
    RouterConnection simDeck = record(RouterVendor::simulator);
    simDeck.simulates = RouterVendor::blackmagicHyperDeck;
    const RouterConnection bareSim = record(RouterVendor::simulator);
    const RouterConnection hub = record(RouterVendor::blackmagicVideohub);
    DeviceGroup group;
    group.name = "Stage Left";
    group.kindRaw = "deck";
    EXPECT_EQ(typeLine(group, {deck, simDeck}), "HyperDeck Group");
    EXPECT_EQ(typeLine(group, {}), "Recorder Group");
    group.kindRaw = "router";
    EXPECT_EQ(typeLine(group, {bareSim, hub}), "Router Group");
    group.kindRaw = "spaceship";
    EXPECT_EQ(typeLine(group, {hub}), "Group");
    EXPECT_EQ(summary(group, {on, off}).countClause, "2 devices");
    group.kindRaw = "deck";
    EXPECT_EQ(summary(group, {on}).countClause, "1 recorder");
    EXPECT_EQ(summary(group, {on, on, on}).countClause, "3 recorders");
    EXPECT_EQ(summary(group, {}).countClause, "");

    const GroupBadge shared = badge({deck, simDeck}, {off, on});
    EXPECT_EQ(shared.symbol, RouterVendors::symbol(RouterVendor::blackmagicHyperDeck));
    EXPECT_TRUE(shared.isLive);
    EXPECT_EQ(badge({}, {}), (GroupBadge{"rectangle.3.group", std::nullopt, false}));

    const CompositeSummary recorders = summary(group, {on, on, on});
    EXPECT_EQ(groupLineTwo(group, "HyperDeck Group", recorders, "Deck Pro", 3), "3 × Deck Pro");
    EXPECT_EQ(groupLineTwo(group, "HyperDeck Group", recorders, "", 3), "HyperDeck Group · 3 recorders");
    group.name = "HyperDeck Group";
    EXPECT_EQ(groupLineTwo(group, "HyperDeck Group", recorders, "", 3), "3 recorders");
}

TEST(SidebarText, MemberRowFacts)
{
    RouterConnection deck = record(RouterVendor::blackmagicHyperDeck, "10.0.0.12", 9993);
    deck.name = "Deck 3";
    deck.deckID = 3;
    MemberInput in{deck,         ConnectionStatus::connected(), "Rack", "Playing", false,
                   std::nullopt, IdentityState::confirmed()};
    MemberFacts facts = memberFacts(in);
    EXPECT_EQ(facts.label, "10.0.0.12");
    EXPECT_EQ(facts.slotTooltip, "Deck 3 · in Rack · Playing · 10.0.0.12");
    EXPECT_EQ(facts.accessibleLabel, "Deck 3, Deck 3, in Rack");
    EXPECT_EQ(splitSlot(facts, "10.0.0."), std::pair(QString("10.0.0."), QString("12")));
    EXPECT_EQ(splitSlot(facts, "10.0.0.12"), std::nullopt);

    in.stateDetail = "Recording";
    in.stateIsAlert = true;
    facts = memberFacts(in);
    EXPECT_TRUE(facts.alerting);
    EXPECT_EQ(splitSlot(facts, "10.0.0."), std::nullopt);
    EXPECT_EQ(facts.accessibleValue, "Online, Recording, at 10.0.0.12");

    in.status = ConnectionStatus::disconnected();
    in.twinName = "Spare";
    facts = memberFacts(in);
    EXPECT_EQ(facts.label, "Offline");
    EXPECT_FALSE(facts.warns);
    EXPECT_EQ(facts.slotTooltip, "Deck 3 · in Rack · Offline · Same address as “Spare”");
    EXPECT_EQ(facts.accessibleValue, "Offline. Same address as “Spare”");

    in.status = ConnectionStatus::connected();
    in.stateIsAlert = false;
    in.identity = IdentityState::mismatch("Other");
    facts = memberFacts(in);
    EXPECT_TRUE(facts.warns);
    EXPECT_EQ(facts.warningSentence,
              "Answering as Other — not the one this entry was confirmed against. Same address as “Spare”");

    in.status = ConnectionStatus::failed("Refused");
    facts = memberFacts(in);
    EXPECT_EQ(facts.label, "Failed");
    EXPECT_TRUE(facts.accessibleValue.startsWith("Error. Refused"));

    RouterConnection sim = record(RouterVendor::simulator);
    facts = memberFacts({sim, ConnectionStatus::connected(), "G", std::nullopt, false, std::nullopt, {}});
    EXPECT_FALSE(facts.addressMode);
    EXPECT_EQ(facts.accessibleValue, "Online, demo device");
    RouterConnection player = record(RouterVendor::blackmagicMediaPlayer);
    EXPECT_EQ(memberAddressWord(player), "Not cabled yet");
}

TEST(SidebarText, HeadRowsHeaderAndConfirmations)
{
    CameraEndpoint head;
    head.number = 2;
    head.name = "Rig";
    EXPECT_EQ(headTitle(head, "Rig"), "Camera 2");
    EXPECT_EQ(headAccessibleLabel(head, "Rig"), "Camera 2, Camera 2, in Rig");
    EXPECT_EQ(headAddress(head), "No address");
    head.name = "";
    head.host = "10.0.0.9";
    head.port = 52381;
    EXPECT_EQ(headTitle(head, "Rig"), "Camera 2");
    EXPECT_EQ(headAddress(head), "10.0.0.9:52381");
    head.name = "Wide";
    EXPECT_EQ(headTitle(head, "Rig"), "Wide");

    // The numbers are the hardware's; with no hardware there is no summary.
    const struct {
        int online, total;
        bool connecting;
        QString text;
    } headers[] = {{0, 0, false, ""},
                   {3, 3, false, "3 online"},
                   {2, 3, false, "1 offline"},
                   {2, 3, true, "Connecting…"}};
    for (const auto &c : headers)
        EXPECT_EQ(statusSummary(c.online, c.total, c.connecting), c.text);
    EXPECT_EQ(unconfirmedNotice(1), "1 unconfirmed device");
    EXPECT_EQ(unconfirmedNotice(2), "2 unconfirmed devices");

    EXPECT_EQ(deleteManyTitle(5), "Delete 5 devices?");
    EXPECT_EQ(deleteManyButton(5), "Delete 5 Devices");
    EXPECT_TRUE(deleteManyMessage({"A", "B"}).startsWith("A, B.\n\nTheir panels"));
    EXPECT_TRUE(deleteManyMessage({"A"}).endsWith("Undo (Ctrl+Z) restores all of it in one step."));
    EXPECT_EQ(deleteOneTitle("Deck"), "Delete “Deck”?");
    EXPECT_EQ(deleteOneMessage(2, 0),
              "Also deletes 2 virtual panels, 0 presets, and any custom labels for this "
              "device. Undo (Ctrl+Z) restores them.");
    EXPECT_TRUE(deleteOneMessage(1, 1).startsWith("Also deletes 1 virtual panel, 1 preset,"));
    EXPECT_EQ(deleteOneMessage(0, 0),
              "Its panels, presets, labels and group memberships go with it. Undo (Ctrl+Z) "
              "restores them.");
    DeviceGroup group;
    group.memberIDs = {QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid()};
    EXPECT_EQ(
        deleteGroupMessage(group),
        "The 3 devices in it are not affected. No device, connection, panel, preset or label is removed.");
}
