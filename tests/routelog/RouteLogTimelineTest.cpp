/*
 * Checks how a route log becomes display rows, how filters change those rows and their counts, and
 * how durations and search texts are converted. The timeline tests fill the log through the
 * fixture, ask it for a timeline and compare the string signature() makes of it, newest row first,
 * so one string pins both the order and the kind of the rows. Single rows are then picked by index
 * to check counts, spans and ids. Destinations count from 0 in the calls and from 1 in texts, so
 * destination 2 is OUT 3.
 */
#include "RouteLogFixture.h"

#include "core/Overloaded.h"

namespace {

// One letter per row (a dimmed member in lower case), press and window rows with members/shown.
QString signature(const RouteLog::Timeline &timeline)
{
    QStringList out;
    for (const RouteLog::Row &row : timeline.rows) {
        // There is no catch-all branch, so a row type added to the variant stops this from
        // compiling until it gets a letter.
        out << std::visit(Overloaded{
                              [](const RouteLog::Row::Single &) -> QString { return QStringLiteral("S"); },
                              [](const RouteLog::PressRow &r) -> QString {
                                  return QStringLiteral("P%1/%2").arg(r.members).arg(r.shown);
                              },
                              [](const RouteLog::Row::Member &r) -> QString {
                                  return r.dim ? QStringLiteral("m") : QStringLiteral("M");
                              },
                              [](const RouteLog::Row::AwayMember &r) -> QString {
                                  return r.dim ? QStringLiteral("a") : QStringLiteral("A");
                              },
                              [](const RouteLog::WindowRow &r) -> QString {
                                  return QStringLiteral("W%1/%2").arg(r.members).arg(r.shown);
                              },
                              [](const RouteLog::Row::Seam &) -> QString { return QStringLiteral("E"); },
                              [](const RouteLog::Row::Lock &) -> QString { return QStringLiteral("L"); },
                              [](const RouteLog::Row::Day &) -> QString { return QStringLiteral("D"); },
                          },
                          row.value);
    }
    return out.join(u' ');
}

class RouteLogTimelineTest : public RouteLogFixture {
protected:
    // Oldest to newest: a change from elsewhere on OUT 1, a lone take on OUT 2, a salvo of
    // three echoes on OUT 3 to 5, another controller's lock on OUT 7, a drop, and an away
    // window of two changes on OUT 8 and 9 with its closing line.
    void SetUp() override
    {
        RouteLogFixture::SetUp();
        // No expectation precedes this report, so it counts as a change from elsewhere. The take
        // below registers its expectation first, which makes its report ours.
        report(0, 0);
        log.expect({.destination = 1, .level = 0, .source = 1, .expectsEcho = true},
                   action(QStringLiteral("Take")));
        report(1, 1);
        salvo = action(QStringLiteral("Morning"), RouteLog::Action::Kind::preset);
        // The three expectations share one action and thus one id, so their echoes gather under a
        // single press row.
        for (qint64 d = 2; d <= 4; ++d)
            log.expect({.destination = d, .level = 0, .source = 5, .expectsEcho = true}, salvo);
        for (qint64 d = 2; d <= 4; ++d)
            report(d, 5);
        log.lock(6, QStringLiteral("Out"), true, RouteLog::Owner::another, std::nullopt);
        log.linkLost(std::nullopt);
        window = QUuid::createUuid();
        // The records below carry whileAway but no window id, so the id is set before them and the
        // same one is closed after them.
        log.setOpenWindowID(window);
        log.record({.destination = 7,
                    .destinationLabel = QStringLiteral("Out"),
                    .prior = RouteLog::Prior::unknown(),
                    .to = 0,
                    .toLabel = QStringLiteral("In"),
                    .whileAway = true});
        log.record({.destination = 8,
                    .destinationLabel = QStringLiteral("Out"),
                    .prior = RouteLog::Prior::unknown(),
                    .to = 0,
                    .toLabel = QStringLiteral("In"),
                    .whileAway = true});
        log.closeWindow(window, 3, 2);
    }

    RouteLog::Action salvo;
    QUuid window;
};

TEST_F(RouteLogTimelineTest, CountingRules)
{
    // Groups run newest first: window 0, drop 1, lock 2, salvo 3. An entry added to SetUp after
    // the salvo shifts this index.
    const auto pressId = [&] { return std::get<RouteLog::Press>(log.groups()[3].value).id; };
    struct Case {
        const char *name;
        RouteLog::Filter filter;
        bool expandPress;
        bool collapseWindow;
        const char *rows;
        // Counts log entries, not rows: unfiltered, 2 away changes, 1 lock, 3 echoes and 2 singles
        // make 8. The window header and the drop add nothing.
        qint64 shown;
        // Counts entries from elsewhere that the filter removed, here the change on OUT 1 and the
        // lock. The window's two changes are left out even when it is collapsed, and so is our own
        // take.
        qint64 hiddenElsewhere;
    };
    // The window and the drop stay under each of these filters, the window with 0 shown, while a
    // press, single or lock without a match disappears. An opened press lists its members newest
    // first, so OUT 3, the salvo's first echo, comes last in "m m M".
    const QList<Case> cases{
        {"everything", RouteLog::Filter::everything(), false, false, "W2/2 A A E L P3/3 S S", 8, 0},
        {"ours only", RouteLog::Filter::make(RouteLog::Origin::here, {}, {}, {}), false, false,
         "W2/0 a a E P3/3 S", 4, 2},
        {"one output of the salvo", RouteLog::Filter::make({}, QStringLiteral("out 3"), {}, {}), true, false,
         "W2/0 a a E P3/1 m m M", 1, 2},
        {"collapsed window, nothing matches", RouteLog::Filter::make({}, QStringLiteral("zebra"), {}, {}),
         false, true, "W2/0 E", 0, 2},
        {"source filter", RouteLog::Filter::make({}, {}, {}, 5), false, false, "W2/0 a a E P3/3", 3, 2},
        {"lock by text", RouteLog::Filter::make({}, QStringLiteral("locked by another"), {}, {}), false,
         false, "W2/0 a a E L", 1, 1},
    };
    for (const Case &c : cases) {
        QSet<QUuid> expanded, collapsed;
        if (c.expandPress)
            expanded << pressId();
        if (c.collapseWindow)
            collapsed << window;
        const RouteLog::Timeline timeline = log.timeline(c.filter, expanded, collapsed);
        EXPECT_EQ(signature(timeline), QString::fromLatin1(c.rows)) << c.name;
        EXPECT_EQ(timeline.shown, c.shown) << c.name;
        EXPECT_EQ(timeline.hiddenElsewhere, c.hiddenElsewhere) << c.name;
    }
}

TEST_F(RouteLogTimelineTest, PressRowCarriesItsCounts)
{
    const RouteLog::Timeline timeline = log.timeline(RouteLog::Filter::everything(), {}, {});
    // The window header and its two members take rows 0 to 2, the drop 3 and the lock 4.
    const auto &row = std::get<RouteLog::PressRow>(timeline.rows[5].value);
    EXPECT_EQ(row.action.id, salvo.id);
    EXPECT_EQ(row.first.destination, 2);
    EXPECT_EQ(row.outputs, 3);
    EXPECT_EQ(row.echoed, 3);
    EXPECT_EQ(row.expected, 3);
    // SetUp never advances the clock, so the echoes take 0 ms and there is no time span to show.
    EXPECT_EQ(row.slowestMs, 0);
    EXPECT_FALSE(row.span.has_value());
    EXPECT_FALSE(row.continued);
    EXPECT_EQ(timeline.rows[5].id(), row.id.toString(QUuid::WithoutBraces).toUpper());
}

class RouteLogDaysTest : public RouteLogFixture { };

TEST_F(RouteLogDaysTest, OlderDaysGetASeparatorAndTheNewestNone)
{
    report(0, 0);
    EXPECT_EQ(signature(log.timeline(RouteLog::Filter::everything(), {}, {})), QStringLiteral("S"));
    report(1, 0);
    clock.advance(24 * 3600 * 1000);
    report(2, 0);
    clock.advance(24 * 3600 * 1000);
    log.refused(QStringLiteral("busy"));
    const RouteLog::Timeline timeline = log.timeline(RouteLog::Filter::everything(), {}, {});
    // From the newest: the refusal, which shares the letter E with a lost link, has no separator;
    // then come the second day's one report and the first day's two.
    EXPECT_EQ(signature(timeline), QStringLiteral("E D S D S S"));
    // entry() counts from 0 at the oldest, so entry 2 is the second day's report: a separator
    // stands above the day it names.
    EXPECT_EQ(timeline.rows[1].id(), QStringLiteral("day-") + log.entry(2)->dateKey);
}

TEST(RouteLogDuration, Texts)
{
    // Seconds are rounded before they are split, so 59.5 becomes 60 and reads "1 min 0 s", not "60
    // s". Negative values count as 0, and from one hour up the seconds are dropped.
    const QList<std::pair<double, QString>> cases{
        {0, QStringLiteral("0 s")},
        {42, QStringLiteral("42 s")},
        {59.5, QStringLiteral("1 min 0 s")},
        {-4, QStringLiteral("0 s")},
        {3599, QStringLiteral("59 min 59 s")},
        {7199.6, QStringLiteral("2 h 0 min")},
        {7500, QStringLiteral("2 h 5 min")},
    };
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(RouteLog::duration(seconds), text) << seconds;
}

TEST(RouteLogFilterParse, Needles)
{
    using N = RouteLog::Filter::Needle;
    // A prefix counts only with a number after it, so "out" alone stays a text search. Texts are
    // stored in lower case, and the number after a prefix is kept as typed, counted from 1.
    const QList<std::pair<QString, N>> cases{
        {QStringLiteral("   "), N{}},
        {QStringLiteral("12"), N{N::Number{12}}},
        {QStringLiteral("-3"), N{N::Number{-3}}},
        {QStringLiteral("OUT5"), N{N::Destination{5}}},
        {QStringLiteral("d 12"), N{N::Destination{12}}},
        {QStringLiteral("i3"), N{N::Source{3}}},
        {QStringLiteral("out"), N{N::Text{QStringLiteral("out")}}},
        {QStringLiteral("Cam 2"), N{N::Text{QStringLiteral("cam 2")}}},
        {QStringLiteral("x5"), N{N::Text{QStringLiteral("x5")}}},
    };
    for (const auto &[text, needle] : cases)
        EXPECT_EQ(RouteLog::Filter::parse(text), needle) << text.toStdString();
    // The description trims the search text but keeps its case, unlike the parsed needle, and
    // shows destination 4 as OUT 5.
    EXPECT_EQ(
        RouteLog::Filter::make(RouteLog::Origin::elsewhere, QStringLiteral(" Cam "), 4, {}).description(),
        QStringLiteral("Another controller · search “Cam” · OUT 5 only"));
}

} // namespace

TEST_F(RouteLogFixture, InterruptedPressShowsTwoRunsThatKeepTheirIdsAcrossFilters)
{
    const RouteLog::Action salvo = action(QStringLiteral("Evening"), RouteLog::Action::Kind::preset);
    for (qint64 d = 0; d <= 2; ++d)
        log.expect({.destination = d, .level = 0, .source = 4, .expectsEcho = true}, salvo);
    report(0, 4);
    report(9, 1); // another controller's change cuts the salvo's run
    report(1, 4);
    clock.advance(1000);
    report(2, 4);

    const RouteLog::Timeline all = log.timeline(RouteLog::Filter::everything(), {}, {});
    EXPECT_EQ(signature(all), QStringLiteral("P2/2 S P1/1"));
    const auto &newer = std::get<RouteLog::PressRow>(all.rows[0].value);
    const auto &older = std::get<RouteLog::PressRow>(all.rows[2].value);
    EXPECT_NE(newer.id, older.id);
    EXPECT_TRUE(newer.continued);
    EXPECT_FALSE(older.continued);
    // Both runs report the echoes of the whole press, 3 of 3, although their rows hold 2 and 1
    // members.
    EXPECT_EQ(newer.echoed, 3);
    EXPECT_EQ(older.echoed, 3);
    EXPECT_EQ(older.expected, 3);
    // The second between the last two echoes gives the newer run a span, from its oldest member to
    // its newest, entry 3. The older run has one member and so none.
    EXPECT_EQ(newer.span, newer.first.clockText + QChar(0x2013) + log.entry(3)->clockText);
    EXPECT_FALSE(older.span.has_value());

    // Source 4 hides the change that separated the runs. They must still not merge, and since only
    // the newer id is expanded, the older run stays closed.
    const RouteLog::Timeline narrowed = log.timeline(RouteLog::Filter::make({}, {}, {}, 4), {newer.id}, {});
    EXPECT_EQ(signature(narrowed), QStringLiteral("P2/2 M M P1/1"));
    EXPECT_EQ(narrowed.rows[0].id(), all.rows[0].id());
    EXPECT_EQ(narrowed.rows[3].id(), all.rows[2].id());
    EXPECT_EQ(narrowed.rows[1].id(), log.entry(3)->id.toString(QUuid::WithoutBraces).toUpper());
}
