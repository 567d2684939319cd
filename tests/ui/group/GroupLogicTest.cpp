#include "GroupPageRig.h"

#include "ui/group/GroupActionButton.h"
#include "ui/group/GroupActionCard.h"
#include "ui/group/GroupEraseSheet.h"

using Kind = MemberOutcome::State::Kind;

namespace {

MemberOutcome outcome(const QString &name, Kind kind, const QString &text = {})
{
    return {QUuid::createUuid(), name, {kind, text}};
}

QStringList titles(const QList<DeviceGroupView::MenuItem> &items)
{
    QStringList shown;
    for (const auto &item : items) {
        if (item.kind == DeviceGroupView::MenuItem::Kind::divider)
            shown.append(QStringLiteral("—"));
        else
            shown.append(item.title + (item.enabled ? QString() : QStringLiteral(" (off)")));
    }
    return shown;
}

} // namespace

using GroupLogic = GroupPageRig;

TEST_F(GroupLogic, CensusSubtitleAndSizeFollowTheMembers)
{
    const RouterConnection a = demoDeck(QStringLiteral("Deck A"));
    const RouterConnection b = demoDeck(QStringLiteral("Deck B"));
    const RouterConnection c = add(QStringLiteral("Deck C"), RouterVendor::blackmagicHyperDeck, 1);
    makeGroup(QStringLiteral("Rack"), {a, b, c});
    DeviceGroupView &page = open();
    controller(a).setDeviceSetting(QStringLiteral("command"), QStringLiteral("record"));
    ASSERT_TRUE(runUntil([&] { return page.deckTransport(a) == HyperDeckConfig::Transport::record; }));
    EXPECT_EQ(page.subtitle(), QStringLiteral("3 members · 2 online · 1 offline · 1 recording"));
    EXPECT_EQ(page.censusParts().last().tint, SystemColor::red);
    EXPECT_EQ(page.sizeLine(), QStringLiteral("Group of 3 recorders"));
    EXPECT_EQ(page.membersTitle(), QStringLiteral("Recorders"));

    // A group with no member here, and one of a kind this build does not know.
    makeGroup(QStringLiteral("Gone"), {}, QStringLiteral("deck"), {QUuid::createUuid()});
    DeviceGroupView empty(*store, group);
    EXPECT_TRUE(empty.censusParts().isEmpty());
    EXPECT_EQ(empty.subtitle(), QStringLiteral("Recorder Group · no devices on this computer"));
    EXPECT_EQ(empty.sizeLine(), QStringLiteral("Recorder group — devices not on this computer"));
    EXPECT_EQ(empty.symbol(), QStringLiteral("square.stack.3d.up"));
    makeGroup(QStringLiteral("Future"), {a}, QStringLiteral("hologram"));
    DeviceGroupView future(*store, group);
    EXPECT_EQ(future.membersTitle(), QStringLiteral("Devices"));
    EXPECT_TRUE(future.controls().isEmpty());
    EXPECT_EQ(future.sizeLine(), QStringLiteral("Group of 1 device"));
    EXPECT_TRUE(future.candidates().isEmpty());
}

TEST_F(GroupLogic, ConfirmationTextsAndHelpNameTheLeftOut)
{
    const RouterConnection a = demoDeck(QStringLiteral("Deck 1"));
    const RouterConnection b = add(QStringLiteral("Deck 2"), RouterVendor::blackmagicHyperDeck, 1);
    const RouterConnection c = add(QStringLiteral("Deck 4"), RouterVendor::blackmagicHyperDeck, 1);
    makeGroup(QStringLiteral("Rack"), {a, b, c});
    DeviceGroupView &page = open();
    GroupAction wipe = GroupAction::recordAll();
    wipe.verb = QStringLiteral("Wipe");
    wipe.isDestructive = true;
    wipe.confirmDetail = QStringLiteral("This wipes.");
    struct Case {
        std::optional<QList<QUuid>> scope;
        QString title;
        QString message;
    };
    const QList<Case> cases{
        {std::nullopt, "Wipe on 1 of 3 recorders?",
         "This wipes. Not sent to Deck 2 (offline), Deck 4 (offline)."},
        {QList<QUuid>{c.id, b.id}, "Wipe on 0 of 2 recorders?",
         "Sending again to the recorders that did not take it: Deck 2, Deck 4. This wipes. Not sent to Deck "
         "2 "
         "(offline), Deck 4 (offline)."},
        {QList<QUuid>{a.id}, "Wipe on 1 of 1 recorder?",
         "Sending again to the recorders that did not take it: Deck 1. This wipes."},
        {QList<QUuid>{QUuid::createUuid()}, "Wipe on 0 of 0 recorders?",
         "Sending again to the recorders that did not take it: . This wipes."},
    };
    for (const Case &one : cases) {
        EXPECT_EQ(page.confirmTitle({wipe, one.scope}), one.title);
        EXPECT_EQ(page.confirmMessage({wipe, one.scope}), one.message);
    }
    const GroupAction record = GroupAction::recordAll();
    EXPECT_EQ(page.actionHelp(record, page.plan(record, std::nullopt)),
              record.help + QStringLiteral(". Not sent to Deck 2 (offline), Deck 4 (offline)."));
    const GroupAction connectAll = GroupAction::connectAll();
    EXPECT_EQ(page.redundantSentence(connectAll),
              QStringLiteral("All 3 devices in this group are already connected"));
    EXPECT_FALSE(page.isRedundant(connectAll, page.plan(connectAll, std::nullopt)));
    makeGroup(QStringLiteral("Solo"), {a});
    DeviceGroupView solo(*store, group);
    EXPECT_TRUE(solo.isRedundant(connectAll, solo.plan(connectAll, std::nullopt)));
    EXPECT_EQ(solo.redundantSentence(connectAll),
              QStringLiteral("The device in this group is already connected"));
}

TEST_F(GroupLogic, VerdictsAndRanking)
{
    makeGroup(QStringLiteral("Rack"), {});
    DeviceGroupView &page = open();
    const auto report = [&](const QList<MemberOutcome> &outcomes, const std::optional<GroupAction> &action) {
        GroupFanOutRunner::shared().update(group.id, [&](GroupFanOutRunner::Report &r) {
            r.outcomes = outcomes;
            r.action = action;
        });
    };
    struct Case {
        QList<Kind> kinds;
        std::optional<GroupAction> action;
        QString headline;
        SystemColor tint;
    };
    const QList<Case> cases{
        {{Kind::took, Kind::took, Kind::took},
         GroupAction::recordAll(),
         "All 3 recorders took it",
         SystemColor::green},
        {{Kind::took}, GroupAction::recordAll(), "All 1 recorder took it", SystemColor::green},
        {{Kind::asked, Kind::asked, Kind::asked},
         GroupAction::refreshAll(),
         "Asked all 3 recorders",
         SystemColor::secondaryLabel},
        {{Kind::asked, Kind::silent, Kind::asked},
         GroupAction::refreshAll(),
         "Asked 2 of 3",
         SystemColor::orange},
        {{Kind::offline, Kind::took, Kind::took},
         GroupAction::recordAll(),
         "2 of 3 took it",
         SystemColor::orange},
        {{Kind::sending, Kind::refused},
         GroupAction::recordAll(),
         "Sent — waiting on 1 of 2",
         SystemColor::secondaryLabel},
        {{Kind::took}, std::nullopt, "All 1 recorder took it", SystemColor::green},
    };
    for (const Case &one : cases) {
        QList<MemberOutcome> outcomes;
        for (Kind kind : one.kinds)
            outcomes.append(outcome(QStringLiteral("M"), kind));
        report(outcomes, one.action);
        EXPECT_EQ(page.verdict().headline, one.headline);
        EXPECT_EQ(page.verdict().tint, one.tint) << one.headline.toStdString();
    }
    report({outcome("A", Kind::took), outcome("B", Kind::silent), outcome("C", Kind::already),
            outcome("D", Kind::dropped)},
           GroupAction::recordAll());
    QStringList ranked;
    for (const MemberOutcome &o : page.rankedOutcomes())
        ranked.append(o.name);
    EXPECT_EQ(ranked, QStringList({"B", "D", "A", "C"}));
    // In flight: report order holds.
    report({outcome("A", Kind::took), outcome("B", Kind::sending), outcome("C", Kind::already),
            outcome("D", Kind::dropped)},
           GroupAction::recordAll());
    ranked.clear();
    for (const MemberOutcome &o : page.rankedOutcomes())
        ranked.append(o.name);
    EXPECT_EQ(ranked, QStringList({"A", "B", "C", "D"}));
}

TEST_F(GroupLogic, EraseOutcomesAndWhenTheRunShows)
{
    struct Case {
        EraseState::Kind state;
        std::optional<QString> reread;
        Kind kind;
        QString text;
    };
    const QList<Case> cases{
        {EraseState::Kind::waiting, {}, Kind::working, "t"},
        {EraseState::Kind::erasing, {}, Kind::working, "t"},
        {EraseState::Kind::erasedConfirmed, {}, Kind::erased, "t"},
        {EraseState::Kind::erasedConfirmed, QStringLiteral("no clips"), Kind::erased, "t · no clips"},
        {EraseState::Kind::erasedUnchecked, {}, Kind::erasedUnchecked, "t"},
        {EraseState::Kind::refused, {}, Kind::refused, "t"},
        {EraseState::Kind::notSent, {}, Kind::unsupported, "t"},
        {EraseState::Kind::noAnswer, {}, Kind::inDoubt, "t"},
    };
    for (const Case &one : cases) {
        EraseEntry entry;
        entry.state = {one.state, QStringLiteral("t")};
        entry.reread = one.reread;
        const MemberOutcome::State state = DeviceGroupView::eraseOutcome(entry);
        EXPECT_EQ(state.kind, one.kind);
        EXPECT_EQ(state.text, one.text);
    }
    const RouterConnection a = demoDeck(QStringLiteral("Demo"));
    makeGroup(QStringLiteral("Rack"), {a});
    DeviceGroupView &page = open();
    EXPECT_FALSE(page.showsRun());
    const DeviceGroupView::EraseTarget all;
    page.confirmErase(all, QStringLiteral("exFAT"), {}, {}, QStringLiteral("Rack"));
    ASSERT_TRUE(page.eraseRun());
    EXPECT_TRUE(page.showsRun());
    // A later non-erase action with outcomes hands the card back; a closed run is not shown.
    page.send(GroupAction::refreshAll(), std::nullopt);
    EXPECT_FALSE(page.showsRun());
    page.confirmErase(all, QStringLiteral("exFAT"), {}, {}, QStringLiteral("Rack"));
    EXPECT_TRUE(page.showsRun());
    page.clearReport();
    EXPECT_FALSE(page.showsRun());
    EXPECT_TRUE(page.outcomes().isEmpty());
    EXPECT_FALSE(page.lastAction());
}

TEST_F(GroupLogic, RowWordsOrdinalsAndStacking)
{
    const RouterConnection a = demoDeck(QStringLiteral("Deck A"));
    const RouterConnection off = add(QStringLiteral("Deck B"), RouterVendor::blackmagicHyperDeck, 1);
    makeGroup(QStringLiteral("Rack"), {a, off});
    DeviceGroupView &page = open();
    EXPECT_EQ(DeviceGroupView::statusWord(controller(off), std::nullopt),
              QStringLiteral("Offline — not receiving commands"));
    EXPECT_EQ(DeviceGroupView::statusWord(controller(a), std::nullopt), QStringLiteral("Online"));
    EXPECT_EQ(DeviceGroupView::statusWord(controller(a), HyperDeckConfig::Transport::preview),
              QStringLiteral("Ready"));
    struct Time {
        QMap<QString, QString> raw;
        std::optional<QString> shown;
    };
    const QList<Time> times{
        {{{"slot.1.recording time", "3600"}}, QStringLiteral("1h 0m")},
        {{{"slot.1.recording time", "7500"}}, QStringLiteral("2h 5m")},
        {{{"slot.1.recording time", "59"}}, QStringLiteral("0m")},
        {{{"slot.1.recording time", "0"}}, std::nullopt},
        {{{"slot.1.recording time", "-5"}}, std::nullopt},
        {{{"slot.1.recording time", "lots"}}, std::nullopt},
        {{{"transport.slot id", "2"}, {"slot.2.recording time", "2700"}}, QStringLiteral("45m")},
        {{{"transport.slot id", "x"}, {"slot.1.recording time", "2700"}}, QStringLiteral("45m")},
    };
    for (const Time &one : times)
        EXPECT_EQ(DeviceGroupView::remainingTime(one.raw), one.shown);
    EXPECT_TRUE(page.stacks(589, false));
    EXPECT_FALSE(page.stacks(590, false));
    EXPECT_FALSE(page.stacks(0, false));
    EXPECT_TRUE(page.stacks(1200, true));
    makeGroup(QStringLiteral("Cams"), {a}, QStringLiteral("camera"));
    DeviceGroupView cams(*store, group);
    EXPECT_TRUE(cams.stacks(319, false));
    EXPECT_FALSE(cams.stacks(320, false));
}

TEST_F(GroupLogic, MemberMenuAndCandidates)
{
    const RouterConnection demo = demoDeck(QStringLiteral("Demo"));
    const RouterConnection off = add(QStringLiteral("Far"), RouterVendor::blackmagicHyperDeck, 1);
    const RouterConnection kiPro = add(QStringLiteral("Ki"), RouterVendor::ajaKiPro, 1);
    const RouterConnection spare = add(QStringLiteral("Spare"), RouterVendor::blackmagicHyperDeck, 1);
    const RouterConnection other = add(QStringLiteral("Other"), RouterVendor::blackmagicHyperDeck, 1);
    DeviceGroup elsewhere;
    elsewhere.name = QStringLiteral("Elsewhere");
    elsewhere.kindRaw = QStringLiteral("deck");
    elsewhere.memberIDs = {other.id, QUuid::createUuid()};
    makeGroup(QStringLiteral("Rack"), {demo, off, kiPro});
    store->groups().setGroups({group, elsewhere});
    DeviceGroupView &page = open();
    // The erase section is offered only where this build has the erase confirmation.
    const bool erase = GroupEraseSheet::available();
    const auto section = [&](const QString &reason) {
        return erase ? QStringList({"—", "Erase… (off)", "Not now — " + reason + " (off)"}) : QStringList();
    };
    EXPECT_EQ(titles(page.memberMenuItems(demo)),
              QStringList({"Edit…", "Disconnect", "Identify — Flash This Deck"}) +
                  section(QStringLiteral("demo — nothing on it to erase")) +
                  QStringList({"—", "Remove from Group", "Move Up (off)", "Move Down"}));
    EXPECT_EQ(titles(page.memberMenuItems(off)),
              QStringList({"Edit…", "Connect"}) + section(QStringLiteral("offline")) +
                  QStringList({"—", "Remove from Group", "Move Up", "Move Down"}));
    EXPECT_EQ(titles(page.memberMenuItems(kiPro)),
              QStringList({"Edit…", "Connect", "—", "Remove from Group", "Move Up", "Move Down (off)"}));
    QStringList offered;
    for (const RouterConnection &c : page.candidates())
        offered.append(c.name);
    EXPECT_EQ(offered, QStringList({"Spare"}));
}
