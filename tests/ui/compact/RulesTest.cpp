// The pure rules of the compact layout: the port filter, the row's looks, the context strip and
// the texts of the source sheet and the take dock.
#include "CompactFixture.h"

#include "ui/compact/PhoneDockRules.h"
#include "ui/compact/PhonePortFilter.h"
#include "ui/compact/PhonePortRow.h"
#include "ui/compact/PhoneRoutingRules.h"
#include "ui/compact/PhoneSourceRules.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/TypeScale.h"

#include <gtest/gtest.h>

namespace {
// The least a filter needs: a number and some names. The filter reaches both through callables, so
// it can be tested without ports or a router.
struct Item {
    qint64 number;
    QStringList names;
};

// Returns the numbers in the order the filter gives them, so a comparison checks the ranking as
// well as the matches.
QList<qint64> numbersFor(const QList<Item> &items, const QString &query)
{
    QList<qint64> found;
    for (const Item &item : PhonePortFilter::filter(
             items, query, [](const Item &i) { return i.number; }, [](const Item &i) { return i.names; }))
        found.append(item.number);
    return found;
}
} // namespace

TEST(PhonePortFilter, RanksNumbersThenPrefixesThenNames)
{
    // For the query 12 these items hit the ranks one after another: 12 is the exact number, 120
    // begins with it, and 112 and 5 match by name. The number 112 contains 12 but does not begin
    // with it, so only its name "Cam 12" brings it in. Items of equal rank keep their list order,
    // hence 112 before 5.
    const QList<Item> items{{112, {QStringLiteral("Cam 12")}}, {120, {QStringLiteral("Monitor")}},
                            {12, {QStringLiteral("VTR")}},     {5, {QStringLiteral("Studio 12 feed")}},
                            {7, {QStringLiteral("Audio")}},    {3, {}},
                            {70, {QStringLiteral("Café")}}};
    // Twenty digits do not fit a signed 64-bit integer, whose largest value has 19, so this query
    // cannot be read as a number.
    const QString nines(20, QLatin1Char('9'));
    struct Case {
        QString query;
        QList<qint64> expected;
    };
    // Blank queries give the whole list in its own order, and white space around a query is
    // dropped. Space inside it counts: "1 2" finds nothing, while "12 f" is found within "Studio
    // 12 feed". A sign or a letter stops the query from being a number and leaves the names to
    // match. Case is ignored but accents are not, so "café" finds "Café" and "cafe" does not.
    const QList<Case> cases{
        {QStringLiteral("12"), {12, 120, 112, 5}},
        {QStringLiteral(""), {112, 120, 12, 5, 7, 3, 70}},
        {QStringLiteral(" \n "), {112, 120, 12, 5, 7, 3, 70}},
        {QStringLiteral(" 3\n"), {3}},
        {QStringLiteral("03"), {3}},
        {QStringLiteral("07"), {7}}, // leading zeros count for the exact number, not the prefix of 70
        {QStringLiteral("1 2"), {}},
        {QStringLiteral("+12"), {}},
        {QStringLiteral("12a"), {}},
        {QStringLiteral("12 f"), {5}},
        {nines, {}},
        {QStringLiteral("000000000000000000000003"), {3}}, // zeros alone do not overflow
        {QStringLiteral("vtr"), {12}},
        {QStringLiteral("cafe"), {}},
        {QStringLiteral("café"), {70}},
        {QStringLiteral("udi"), {5, 7}}, // "Studio 12 feed" and "Audio", in list order
        {QStringLiteral("١٢"), {}}, // digits of another script match only by name
    };
    for (const Case &c : cases)
        EXPECT_EQ(numbersFor(items, c.query), c.expected) << c.query.toStdString();
    // A lower rank sorts first: 1 is a number that begins with the query, 2 a match by name. The
    // overlong query cannot match as a number, yet it still matches a name with the same digits.
    EXPECT_EQ(PhonePortFilter::rank(QStringLiteral("12"), 120, {}), 1);
    EXPECT_EQ(PhonePortFilter::rank(nines, 0, {nines}), 2);
}

TEST(PhonePortRow, FillBorderAndTrailingFollowTheirPrecedence)
{
    const DesignEnv env;
    using Zone = PhonePortRow::Zone;
    using Kind = PhonePortRow::Trailing::Kind;
    // The five flags go into the row together with its trailing mark; the other fields are what
    // the row must make of them. The flags overlap on purpose, since a single flag would not show
    // which one wins.
    struct Case {
        bool pending, current, focused, locked, sending;
        PhonePortRow::Trailing trailing;
        double fillAlpha; // of the tint; 0 for the control background
        QColor border;
        double borderWidth;
        Zone zone;
    };
    const QColor tint = env.color(SystemColor::orange);
    const QColor grey = env.color(SystemColor::secondaryLabel, 0.55);
    // Pending beats current: the first row takes the stronger 0.18 fill and a 2-wide tinted
    // border, where current alone gives 0.12 and no visible border. Focus alone gives a grey
    // border, but pending overrides it. In the trailing zone a lock beats the spinner, and the
    // spinner beats whatever mark is set.
    const QList<Case> cases{
        {true, true, false, false, false, {Kind::check}, 0.18, tint, 2, Zone::check},
        {false, true, false, false, false, {Kind::none}, 0.12, Qt::transparent, 1, Zone::none},
        {true, false, true, false, false, {Kind::staged}, 0.18, tint, 2, Zone::staged},
        {false, false, true, false, false, PhonePortRow::Trailing::signal(true), 0, grey, 1, Zone::signal},
        {false, false, false, true, true, {Kind::check}, 0, Qt::transparent, 1, Zone::lock},
        {false, false, false, false, true, {Kind::staged}, 0, Qt::transparent, 1, Zone::spinner},
    };
    for (const Case &c : cases) {
        PhonePortRow row;
        row.isPending = c.pending;
        row.isCurrent = c.current;
        row.focused = c.focused;
        row.locked = c.locked;
        row.sending = c.sending;
        row.trailing = c.trailing;
        row.refusal = QStringLiteral("Refused"); // changes neither fill nor border
        // An alpha of 0 in the table means that the row is not tinted at all and shows the control
        // background at 0.55.
        const QColor expectedFill = c.fillAlpha > 0 ? env.color(SystemColor::orange, c.fillAlpha)
                                                    : env.color(SystemColor::controlBackground, 0.55);
        EXPECT_EQ(row.fill(env), expectedFill);
        EXPECT_EQ(row.borderColor(env), c.border);
        EXPECT_EQ(row.borderWidth(), c.borderWidth);
        EXPECT_EQ(row.zone(), c.zone);
    }
    // Two signal marks are equal when their flags are. The tables comparing trailing marks depend
    // on this: if the flag were ignored, a lost signal would pass for a present one.
    EXPECT_EQ(PhonePortRow::Trailing::signal(true), PhonePortRow::Trailing::signal(true));
    EXPECT_NE(PhonePortRow::Trailing::signal(true), PhonePortRow::Trailing::signal(false));
}

TEST(PhonePortRow, DetailAndAccessibleTextCombineTheRow)
{
    PhonePortRow row;
    row.number = 7;
    row.name = QStringLiteral("PGM");
    row.detail = QStringLiteral("← CAM 1");
    row.detailIsReported = false;
    // The flag wins over the text: the detail is still set here, but an unreported one must not be
    // shown as if it were known.
    EXPECT_EQ(row.detailLine(), QStringLiteral("not reported"));
    row.detailIsReported = true;
    row.detail.reset();
    // A reported row without a detail gives an empty line and not "not reported".
    EXPECT_EQ(row.detailLine(), QString());
    row.detail = QStringLiteral("← CAM 1");
    row.locked = true;
    row.sending = true;
    row.refusal = QStringLiteral("Locked on the router. Unlock it there before routing to it.");
    // The parts are joined by commas in a fixed order: number, name, detail, sending, refusal,
    // lock. The refusal keeps its own full stop, which is why "it., Locked" appears.
    EXPECT_EQ(
        row.accessibleText(),
        QStringLiteral("7, PGM, ← CAM 1, · sending, Locked on the router. Unlock it there before routing to "
                       "it., Locked"));
    // The caps hold at the largest text size.
    TypeScale::shared().setFactor(4);
    const auto m = PhonePortRow::Metrics::current();
    EXPECT_EQ(m.chipWidth, 72);
    EXPECT_EQ(m.chipHeight, 60);
    EXPECT_EQ(m.trailingWidth, 70);
    EXPECT_EQ(m.signalDot, 14);
    EXPECT_EQ(m.chipDigit, 30);
    TypeScale::shared().setFactor(1);
}

TEST(PhoneRoutingRules, ChipRowFollowsModeBreakawayAndLevels)
{
    // One level and 12 destinations, just below the filter's limit, so neither a choice of level
    // nor a filter has a reason to appear.
    ScriptedRouter one(ScriptedRouter::state(12, 1));
    RouterController &c = *one.controller;
    using Strip = PhoneRoutingRules::Strip;
    c.setTakeMode(TakeMode::immediate);
    // The outer parentheses are needed: braces do not shield commas from the preprocessor, and the
    // macro would otherwise see too many arguments.
    EXPECT_EQ(PhoneRoutingRules::strip(c), (Strip{false, true, false, false, false}));
    c.setTakeMode(TakeMode::confirm);
    EXPECT_EQ(PhoneRoutingRules::strip(c), Strip{});
    // With none of the flags set there is nothing to separate, so the divider is absent too.
    EXPECT_FALSE(PhoneRoutingRules::strip(c).divider());
    c.setBreakawayLevels({0});
    EXPECT_EQ(PhoneRoutingRules::strip(c), (Strip{false, false, true, false, false}));

    ScriptedRouter two(ScriptedRouter::state(13, 2));
    RouterController &d = *two.controller;
    d.setTakeMode(TakeMode::confirm);
    d.setBreakawayLevels({1});
    // Two levels and 13 destinations turn on the last two flags. The third, which a breakaway sets
    // on a router with one level, stays off here although a breakaway is armed.
    EXPECT_EQ(PhoneRoutingRules::strip(d), (Strip{false, false, false, true, true}));
}

TEST(PhoneRoutingRules, RowsReadTheRouterAndFilterOnlyFromThirteen)
{
    RouterState state = ScriptedRouter::state(12, 1);
    // The arguments are level, destination and source. The state is edited before the router takes
    // it, so the controller starts out with these oddities.
    state.routing.set(0, 2, 40); // a source the router lists no port for
    state.mutedDestinations.insert(3);
    state.routing.set(0, 3, std::nullopt);
    // Without a device number the row falls back to the index plus one, so destination 0 reads as
    // 1.
    state.destinations[0].deviceNumber = std::nullopt;
    ScriptedRouter router(state);
    RouterController &c = *router.controller;
    EXPECT_EQ(PhoneRoutingRules::rows(c, QStringLiteral("Out 5")).size(), 12); // no field, no filter
    const auto context = PhoneRoutingRules::RowContext::of(c);
    const PhonePortRow first =
        PhoneRoutingRules::destinationRow(context, c.state().destinations[0], std::nullopt);
    EXPECT_EQ(first.number, 1);
    EXPECT_EQ(first.detail, QStringLiteral("← In 1"));
    const PhonePortRow unlisted =
        PhoneRoutingRules::destinationRow(context, c.state().destinations[2], std::nullopt);
    // Source 40 has no port and so no name to show. The row says that its source is not reported
    // instead of making one up.
    EXPECT_FALSE(unlisted.detail);
    EXPECT_FALSE(unlisted.detailIsReported);
    const PhonePortRow muted =
        PhoneRoutingRules::destinationRow(context, c.state().destinations[3], std::nullopt);
    EXPECT_EQ(muted.detail, QStringLiteral("Muted"));
    // Muted is a known state, so it counts as reported even though the destination has no source.
    EXPECT_TRUE(muted.detailIsReported);
    // The names a filter searches are the destination's own and that of its source. A source
    // without a port is entered as a dash, which makes such rows findable by typing one.
    EXPECT_EQ(PhoneRoutingRules::destinationNames(c.state(), 0, c.state().destinations[2]),
              (QStringList{QStringLiteral("Out 3"), QStringLiteral("—")}));

    RouterState big = ScriptedRouter::state(13, 1);
    // Index 12 is the thirteenth and last destination, and the one row whose source name is a
    // dash.
    big.routing.set(0, 12, 40);
    ScriptedRouter thirteen(big);
    const QList<Port> found = PhoneRoutingRules::rows(*thirteen.controller, QStringLiteral("—"));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].index, 12);
    // The query matches the name of the source feeding destination 1. "In 12" does not contain "In
    // 2", so one row is left.
    EXPECT_EQ(PhoneRoutingRules::rows(*thirteen.controller, QStringLiteral("In 2")).size(),
              1); // by its source
}

TEST(PhoneSourceRules, HeaderSaysWhatIsChosen)
{
    RouterState state = ScriptedRouter::state(6, 1);
    // A device number takes the place of the index plus one in the eyebrow, so destination 0 reads
    // as 101. Destination 1 has none of its own set here and reads as 2.
    state.destinations[0].deviceNumber = 101;
    state.routing.set(0, 1, std::nullopt);
    ScriptedRouter router(state);
    RouterController &c = *router.controller;
    using Line = PhoneSourceRules::Line;
    struct Case {
        std::optional<int> destination;
        Line eyebrow;
        QString headline;
        Line fedBy;
    };
    // Destination 9 lies beyond the six the router lists. Its header falls back to the number 9 +
    // 1 = 10 and to a made-up headline with that number. An empty destination means that a source
    // is being chosen to send, which changes the wording and the eyebrow's colour.
    const QList<Case> cases{
        {0,
         {QStringLiteral("ROUTE TO DESTINATION 101"), SystemColor::orange},
         QStringLiteral("Out 1"),
         {QStringLiteral("now fed by In 1"), SystemColor::secondaryLabel}},
        {1,
         {QStringLiteral("ROUTE TO DESTINATION 2"), SystemColor::orange},
         QStringLiteral("Out 2"),
         {QStringLiteral("not reported"), SystemColor::tertiaryLabel}},
        {9,
         {QStringLiteral("ROUTE TO DESTINATION 10"), SystemColor::orange},
         QStringLiteral("Destination 10"),
         {QStringLiteral("not reported"), SystemColor::tertiaryLabel}},
        {std::nullopt,
         {QStringLiteral("SEND ONE SOURCE TO MANY"), SystemColor::green},
         QStringLiteral("Choose the source to send"),
         {QStringLiteral("Then tap the destinations to send it to."), SystemColor::secondaryLabel}},
    };
    c.setTakeMode(TakeMode::confirm);
    for (const Case &k : cases) {
        const auto h = PhoneSourceRules::header(c, k.destination);
        EXPECT_EQ(h.eyebrow, k.eyebrow);
        EXPECT_EQ(h.headline, k.headline);
        EXPECT_EQ(h.fedBy, k.fedBy);
        EXPECT_FALSE(h.directNotice);
    }
    c.setTakeMode(TakeMode::immediate);
    // The notice depends on the take mode: in immediate mode a choice routes at once, so the same
    // destination that had no notice in confirm mode now has one.
    EXPECT_TRUE(PhoneSourceRules::header(c, 0).directNotice);
}

TEST(PhoneSourceRules, SignalDetailAndTrailing)
{
    RouterState state = ScriptedRouter::state(4, 1);
    // Three kinds of status: a signal with a format, a signal without one, and no signal. Source 3
    // is left out, so it has no status at all.
    state.inputStatus.insert(0, InputSignalStatus{true, QStringLiteral("1080p50")});
    state.inputStatus.insert(1, InputSignalStatus{true, std::nullopt});
    state.inputStatus.insert(2, InputSignalStatus{false, std::nullopt});
    ScriptedRouter router(state);
    RouterController &c = *router.controller;
    using Trailing = PhonePortRow::Trailing;
    struct Case {
        int source;
        std::optional<QString> detail;
        Trailing trailing;
    };
    // A known format is shown as it is, and a signal without one gets a general text. Source 3 has
    // no status to show, so its detail is empty and the check is free to appear.
    const QList<Case> cases{{0, QStringLiteral("1080p50"), Trailing::signal(true)},
                            {1, QStringLiteral("Signal present"), Trailing::signal(true)},
                            {2, QStringLiteral("No signal"), Trailing::signal(false)},
                            {3, std::nullopt, Trailing{Trailing::Kind::check}}};
    for (const Case &k : cases) {
        const auto row = PhoneSourceRules::sourceRow(c, 3, c.state().sources[k.source], true);
        EXPECT_EQ(row.detail, k.detail) << k.source;
        EXPECT_EQ(row.trailing, k.trailing) << k.source;
    }
    // With the last argument false the status is left out: source 0 loses both its detail and its
    // signal mark. The check on source 3 does not come from the status and stays.
    const auto off = PhoneSourceRules::sourceRow(c, 3, c.state().sources[0], false);
    EXPECT_FALSE(off.detail);
    EXPECT_EQ(off.trailing, Trailing{});
    EXPECT_EQ(PhoneSourceRules::sourceRow(c, 3, c.state().sources[3], false).trailing,
              Trailing{Trailing::Kind::check});
    EXPECT_EQ(PhoneSourceRules::noMatch(QString()), QStringLiteral("No source matches “”"));
}

TEST(PhoneDockRules, TextsOfTheStagedTake)
{
    ScriptedRouter router(ScriptedRouter::state(6, 1));
    RouterController &c = *router.controller;
    using PhoneDockRules::Row;
    c.setTakeMode(TakeMode::confirm);
    auto d = PhoneDockRules::dock(c, false);
    EXPECT_EQ(d.row, Row::idle);
    EXPECT_EQ(d.idleHint, QStringLiteral("Tap a destination"));
    EXPECT_EQ(d.minimumHeight, 56);
    EXPECT_FALSE(d.directLine);

    c.focusDestination(2);
    d = PhoneDockRules::dock(c, false);
    // A destination alone is enough for the staged row. Names count from one, so index 2 is "Out
    // 3", and it stands on the first line because there is no source yet. The take stays disabled
    // and its label plain.
    EXPECT_EQ(d.row, Row::staged);
    EXPECT_EQ(d.first.text, QStringLiteral("Out 3"));
    EXPECT_EQ(d.second.text, QStringLiteral("Choose a source"));
    EXPECT_FALSE(d.takeEnabled);
    EXPECT_EQ(d.takeLabel, QStringLiteral("Take"));
    EXPECT_EQ(d.minimumHeight, 76);

    c.chooseSource(4);
    d = PhoneDockRules::dock(c, false);
    // Once there is a source, it takes the first line and the destination moves to the second
    // behind an arrow. The label joins the two: source 4 and destination 2 give "Take — In 5 → Out
    // 3".
    EXPECT_EQ(d.first, (PhoneDockRules::Text{QStringLiteral("In 5"), SystemColor::label}));
    EXPECT_EQ(d.second, (PhoneDockRules::Text{QStringLiteral("→ Out 3"), SystemColor::secondaryLabel}));
    EXPECT_TRUE(d.takeEnabled);
    EXPECT_EQ(d.takeLabel, QStringLiteral("Take — In 5 → Out 3"));
    EXPECT_EQ(d.takeTint, SystemColor::blue);

    // Drops the staged pair before the direction changes, so that the idle hint and the count
    // below start from nothing.
    c.clearPending();
    c.setDirection(RoutingDirection::sourceLed);
    c.focusSource(1);
    EXPECT_EQ(PhoneDockRules::dock(c, false).idleHint, QStringLiteral("Tap destinations to stage"));
    for (int destination : {0, 2, 3, 5})
        c.assignDestination(destination);
    d = PhoneDockRules::dock(c, false);
    // Several destinations are given as a count instead of by name, in the row and in the label
    // alike, which keeps both to one short line.
    EXPECT_EQ(d.second.text, QStringLiteral("→ 4 destinations"));
    EXPECT_EQ(d.takeLabel, QStringLiteral("Take — In 2 → 4 destinations"));

    c.setTakeMode(TakeMode::immediate);
    d = PhoneDockRules::dock(c, false);
    EXPECT_TRUE(d.directLine);
    // Immediate mode leaves nothing to confirm, so the staged row gives way to the direct line and
    // the height returns from 76 to 56.
    EXPECT_EQ(d.row, Row::none);
    EXPECT_EQ(d.minimumHeight, 56);
}

TEST(PhoneDockRules, UnlistedPortsReadNotReported)
{
    ScriptedRouter router(ScriptedRouter::state(6, 1));
    RouterController &c = *router.controller;
    c.setTakeMode(TakeMode::confirm);
    // Indexes the router lists no port for.
    c.focusDestination(40);
    // The focused destination has no port and so no name, and a neutral word stands in for it.
    EXPECT_EQ(PhoneDockRules::dock(c, false).first.text, QStringLiteral("Staged"));
    c.chooseSource(41);
    // A source and a destination make a pending take even when neither is listed; the texts below
    // are what such a take reads as.
    ASSERT_TRUE(c.pendingTake());
    const auto d = PhoneDockRules::dock(c, false);
    EXPECT_EQ(d.first,
              (PhoneDockRules::Text{QStringLiteral("Source not reported"), SystemColor::tertiaryLabel}));
    EXPECT_EQ(d.second,
              (PhoneDockRules::Text{QStringLiteral("Destination not reported"), SystemColor::tertiaryLabel}));
    // The label uses the lower-case wording and no arrow when the ports are unlisted, so it still
    // reads as a phrase.
    EXPECT_EQ(d.takeLabel, QStringLiteral("Take — source not reported destination not reported"));
}
