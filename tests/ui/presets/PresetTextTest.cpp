// The preset views' sentences and rules, against a simulated router's real diff.
#include "PresetFixture.h"

#include "ui/presets/PresetChip.h"
#include "ui/presets/PresetText.h"

#include <gtest/gtest.h>

namespace {

// Each call makes a new id and leaves the save time unset. Without a panel the preset belongs to
// the full router.
Salvo salvoOf(const QString &name, const QList<Route> &routes, std::optional<QUuid> panel = std::nullopt)
{
    return Salvo{QUuid::createUuid(), name, routes, std::nullopt, panel};
}

// The source now routed to a destination on a level.
int now(RouterController &controller, int destination, int level = 0)
{
    // Dereferenced without a check, so ask only for a destination and level that have a source.
    return *controller.state().source(destination, level);
}

} // namespace

TEST(PresetText, FireTitlesAndMessages)
{
    PresetRouter router;
    RouterController &c = *router;
    // Always a valid source that differs from the current one on this eight-source router: 3 gives
    // 4, and 7 wraps to 0.
    const int other = (now(c, 0) + 1) % 8;
    const QString dest2 = c.state().destinations[2].label;
    const QString dest3 = c.state().destinations[3].label;
    // Locked before any diff is taken, because the skipped destinations in the messages come from
    // these two locks.
    c.toggleLock(2);
    c.toggleLock(3);
    router.settle(0);

    struct Case {
        const char *what;
        QList<Route> routes;
        QString button;
        QString message;
    };
    // A route is written as level, destination, source. In the locked case destination 2 appears
    // on two levels but is named once, and destination 3 is named although its source already
    // matches, so a lock outranks a match. Only the route to destination 0 is left as a change. In
    // the out-of-range case destination 40 and level 7 are each counted, which makes 2.
    const QList<Case> cases{
        {"re-assert",
         {Route{0, 0, now(c, 0)}, Route{0, 1, now(c, 1)}, Route{1, 0, now(c, 0, 1)},
          Route{1, 1, now(c, 1, 1)}},
         QStringLiteral("Fire — Re-assert 4 Routes"),
         QStringLiteral("Routing already matches — firing re-asserts 4 crosspoints.")},
        {"one change, one match",
         {Route{0, 0, other}, Route{0, 1, now(c, 1)}},
         QStringLiteral("Fire — 1 Change"),
         QStringLiteral("Changes 1 crosspoint (1 already matches).")},
        {"two locked routes on one destination",
         {Route{0, 0, other}, Route{0, 2, other}, Route{1, 2, other}, Route{0, 3, now(c, 3)}},
         QStringLiteral("Fire — 1 Change"),
         QStringLiteral("Changes 1 crosspoint. Skipping ") + dest2 + QStringLiteral(", ") + dest3 +
             QStringLiteral(" (locked).")},
        {"out of range: a missing port and a missing level",
         {Route{0, 40, 1}, Route{7, 0, 1}},
         QStringLiteral("Fire — Re-assert 0 Routes"),
         QStringLiteral(
             "Nothing to fire — no route in this preset applies right now. 2 out-of-range routes ignored.")},
        {"empty",
         {},
         QStringLiteral("Fire — Re-assert 0 Routes"),
         QStringLiteral("Nothing to fire — no route in this preset applies right now.")},
    };
    for (const Case &test : cases) {
        const Salvo salvo = salvoOf(QStringLiteral("Wide"), test.routes);
        const SalvoDiff diff = c.diff(salvo);
        EXPECT_EQ(PresetText::fireButtonTitle(diff), test.button) << test.what;
        EXPECT_EQ(PresetText::fireMessage(c, salvo, diff), test.message) << test.what;
    }
    // With no diff the button has no count to show, and with no preset the title is empty.
    EXPECT_EQ(PresetText::fireButtonTitle(std::nullopt), QStringLiteral("Fire"));
    EXPECT_EQ(PresetText::fireTitle(salvoOf(QStringLiteral("Wide"), {})), QStringLiteral("Fire “Wide”?"));
    EXPECT_EQ(PresetText::fireTitle(std::nullopt), QString());
}

TEST(PresetText, SkippedNamesStopAtThreeAndPanelNotes)
{
    PresetRouter router;
    RouterController &c = *router;
    for (int d = 0; d < 4; ++d)
        c.toggleLock(d);
    router.settle(0);
    QList<Route> routes;
    for (int d = 0; d < 4; ++d)
        routes.append(Route{0, d, now(c, d)});
    // One unlocked change beside four locked matches, so the message has something to fire as well
    // as something to skip.
    routes.append(Route{0, 5, (now(c, 5) + 1) % 8});
    const Salvo full = salvoOf(QStringLiteral("A"), routes);
    const QString message = PresetText::fireMessage(c, full, c.diff(full));
    // Four destinations are skipped and three are named, which leaves one for the count.
    EXPECT_TRUE(message.contains(QStringLiteral(" +1 more (locked)."))) << message.toStdString();

    const SubPanel stage = router.addPanel(QStringLiteral("Stage"), {5, 6});
    const SubPanel booth = router.addPanel(QStringLiteral("Booth"), {6, 7});
    const Salvo captured = salvoOf(QStringLiteral("B"), {Route{0, 5, 1}}, stage.id);
    EXPECT_TRUE(PresetText::fireMessage(c, captured, c.diff(captured))
                    .endsWith(QStringLiteral("Changes only destinations captured from “Stage”.")));
    // A panel id that matches no saved panel. The message must then name no panel, and the opening
    // quote mark would give one away.
    const Salvo orphan = salvoOf(QStringLiteral("C"), {Route{0, 5, 1}}, QUuid::createUuid());
    EXPECT_FALSE(PresetText::fireMessage(c, orphan, c.diff(orphan)).contains(QStringLiteral("“")));
    // Booth holds 6 and 7, while the preset writes to 5, which is hidden when Booth is active.
    c.setActivePanelID(booth.id);
    EXPECT_TRUE(
        PresetText::fireMessage(c, orphan, c.diff(orphan))
            .endsWith(QStringLiteral("Fires on the full router, including ports hidden by “Booth”.")));
}

TEST(PresetText, ChipFormFollowsTheDiff)
{
    PresetRouter router;
    RouterController &c = *router;
    c.toggleLock(4);
    router.settle(0);
    const int other = (now(c, 0) + 1) % 8;
    struct Case {
        const char *what;
        QList<Route> routes;
        bool connected;
        PresetChip::Form form;
    };
    // Out-of-range routes do not spoil a live chip, but alone they leave it disabled. A locked
    // destination that differs does spoil it: the preset no longer matches in full, so the chip
    // offers to fire. Locked routes alone leave nothing to fire, even when they match.
    const QList<Case> cases{
        {"all match", {Route{0, 0, now(c, 0)}}, true, PresetChip::Form::live},
        {"all match but one out of range",
         {Route{0, 0, now(c, 0)}, Route{0, 99, 1}},
         true,
         PresetChip::Form::live},
        {"a change", {Route{0, 0, other}}, true, PresetChip::Form::fire},
        {"a change while offline", {Route{0, 0, other}}, false, PresetChip::Form::disabled},
        {"matches but a locked destination differs",
         {Route{0, 0, now(c, 0)}, Route{0, 4, other}},
         true,
         PresetChip::Form::fire},
        {"only locked and matching", {Route{0, 4, now(c, 4)}}, true, PresetChip::Form::disabled},
        {"no routes", {}, true, PresetChip::Form::disabled},
        {"all out of range", {Route{0, 99, 1}}, true, PresetChip::Form::disabled},
    };
    for (const Case &test : cases)
        EXPECT_EQ(PresetChip::formFor(c.diff(salvoOf(QStringLiteral("X"), test.routes)), test.connected),
                  test.form)
            << test.what;
}

TEST(PresetText, DefaultNamesAndWhereANameSaves)
{
    const QUuid panel = QUuid::createUuid();
    // The gap at 2 is not filled, and "PRESET 3" counts despite its capitals, so the next name is
    // 4.
    const QList<Salvo> scope{salvoOf(QStringLiteral("Preset 1"), {}),
                             salvoOf(QStringLiteral("PRESET 3"), {})};
    EXPECT_EQ(PresetText::proposedName(scope), QStringLiteral("Preset 4"));
    EXPECT_EQ(PresetText::proposedName({}), QStringLiteral("Preset 1"));

    const QList<Salvo> all{salvoOf(QStringLiteral("Stage Wide"), {}),
                           salvoOf(QStringLiteral("Booth"), {}, panel)};
    // A typed name that matches a preset in the same scope, apart from case and outer spaces,
    // takes the stored spelling.
    EXPECT_EQ(PresetText::nameToSave(all, std::nullopt, QStringLiteral("  stage wide \n")),
              QStringLiteral("Stage Wide"));
    EXPECT_EQ(PresetText::nameToSave(all, panel, QStringLiteral("Stage Wide")), QStringLiteral("Stage Wide"));
    EXPECT_EQ(PresetText::nameToSave(all, panel, QStringLiteral(" booth")), QStringLiteral("Booth"));
    // Booth belongs to the panel, so in the full router's scope "booth" is a new name and keeps
    // its typed spelling.
    EXPECT_EQ(PresetText::nameToSave(all, std::nullopt, QStringLiteral("booth ")), QStringLiteral("booth"));
    // Nothing but white space gives no name at all, which is different from an empty one.
    EXPECT_EQ(PresetText::nameToSave(all, std::nullopt, QStringLiteral(" \t ")), std::nullopt);
}
