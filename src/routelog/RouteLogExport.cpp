/*
 * Writes the route log as readable text or as CSV. Both exports first resolve the scope into a
 * filter for entries and a test for whole groups, then walk the groups oldest first and turn each
 * into lines. The text form adds a header, day headings and a title line per press, with one
 * TextWriter carrying the current day through the walk; the CSV form gives one row per entry. A
 * press is written whole as soon as one of its members passes the filter, while the members of an
 * away window are filtered one by one.
 */
#include "routelog/RouteLogExport.h"

#include "core/Overloaded.h"
#include "routelog/RouteLog.h"
#include "routelog/RouteLogTexts.h"

#include <QLocale>
#include <QSet>
#include <QStringList>

#include <functional>

// Gives for example "Hub (M1, rack:9000)" for the name Hub, model M1, host rack and port 9000. A
// port is shown only beside a host and only from 1 up; with neither model nor host the bare name
// is returned.
QString RouteLogDevice::line() const
{
    QStringList parts;
    if (!model.isEmpty())
        parts << model;
    if (!host.isEmpty())
        parts << (port >= 1 ? host + u':' + QString::number(port) : host);
    if (parts.isEmpty())
        return name;
    return name + QStringLiteral(" (") + parts.join(QStringLiteral(", ")) + u')';
}

namespace {

using Include = std::function<bool(const RouteLogEntry &)>;

// The two halves work at different levels: include decides on a whole group by its anchor, filter
// on the entries inside it.
struct Resolved {
    RouteLogFilter filter;
    Include include;
};

// Only the Shown scope brings a filter of its own and lets all groups through. The other scopes
// take the filter that stands for everything and limit, if at all, by the anchor.
Resolved resolve(const RouteLogScope &scope, const QDateTime &now)
{
    return std::visit(
        Overloaded{
            [](const RouteLogScope::Shown &s) {
                return Resolved{s.filter, [](const RouteLogEntry &) { return true; }};
            },
            [](const RouteLogScope::From &s) {
                // The sequence number is captured by value, so the stored test holds no reference
                // into the scope.
                return Resolved{RouteLogFilter::everything(),
                                [seq = s.seq](const RouteLogEntry &e) { return e.seq >= seq; }};
            },
            [](const RouteLogScope::Everything &) {
                return Resolved{RouteLogFilter::everything(), [](const RouteLogEntry &) { return true; }};
            },
            [&](const RouteLogScope::LastTenMinutes &) {
                // The limit is fixed once per export and is inclusive: with now at 12:10:00, an
                // anchor at 12:00:00 is still in.
                const QDateTime since = now.addSecs(-600);
                return Resolved{RouteLogFilter::everything(),
                                [since](const RouteLogEntry &e) { return e.at >= since; }};
            },
        },
        scope.value);
}

// Visits the groups oldest first, skipping those whose anchor is out of scope.
template <typename Visit>
void walk(const RouteLog &log, const Include &include, Visit &&visit)
{
    const std::deque<RouteLogGroup> &groups = log.groups();
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
        // A group without an anchor is left out in every scope. One whose anchor passes is handed
        // over whole, so its members are not held to the scope one by one.
        const std::optional<RouteLogEntry> anchor = it->anchor();
        if (anchor && include(*anchor))
            visit(*it);
    }
}

QString grouped(qint64 value)
{
    // Uses the default locale's digit grouping, so 12345 reads "12,345" under an English one.
    return QLocale().toString(value);
}

// The numbers describe the whole log, not the exported part, even when the scope is narrower.
QString countsLine(const RouteLog &log)
{
    QString line =
        grouped(log.total()) + QStringLiteral(" changes kept (newest ") + grouped(RouteLog::maxEntries);
    if (log.dropped() > 0)
        line += QStringLiteral("; ") + grouped(log.dropped()) + QStringLiteral(" older dropped");
    line += QStringLiteral("). ") + grouped(log.hereCount()) + QStringLiteral(" from this computer, ") +
        grouped(log.elsewhereCount()) + QStringLiteral(" from another controller, ") +
        grouped(log.awayCount()) + QStringLiteral(" while disconnected");
    // Both branches end the sentence, so the full stop stands whether or not the OSC count is
    // named.
    line += log.oscCount() >= 1
        ? QStringLiteral(", ") + grouped(log.oscCount()) + QStringLiteral(" from OSC.")
        : QStringLiteral(".");
    if (log.blindSpells() > 0)
        line += u' ' + QString::number(log.blindSpells()) + QStringLiteral(" blind spell") +
            (log.blindSpells() == 1 ? QString() : QStringLiteral("s")) + u'.';
    return line;
}

// Empty when the export covers the whole log, which includes a Shown scope whose filter does not
// narrow anything; the header then has no such line.
std::optional<QString> scopeLine(const RouteLogScope &scope)
{
    return std::visit(
        Overloaded{
            [](const RouteLogScope::Shown &s) -> std::optional<QString> {
                if (!s.filter.narrows())
                    return std::nullopt;
                return QStringLiteral("Shown: ") + s.filter.description();
            },
            [](const RouteLogScope::From &) -> std::optional<QString> {
                return QStringLiteral("Shown: from the selected change to the newest");
            },
            [](const RouteLogScope::Everything &) -> std::optional<QString> { return std::nullopt; },
            [](const RouteLogScope::LastTenMinutes &) -> std::optional<QString> {
                return QStringLiteral("Shown: the last 10 minutes");
            },
        },
        scope.value);
}

QStringList header(const RouteLog &log, const RouteLogScope &scope, const RouteLogDevice &device)
{
    QStringList lines;
    lines << QStringLiteral("Route log — ") + device.line();
    lines << QStringLiteral("Recording since ") + RouteLogTexts::dayAndClock(log.recordingSince()) +
            QStringLiteral(". Times are this computer’s clock, and are when this computer was told — not "
                           "when the frame switched.");
    lines << countsLine(log);
    if (const std::optional<QString> line = scopeLine(scope))
        lines << *line;
    lines << QStringLiteral(
        "A Videohub tells every connected client that a route changed and never says which one changed it. "
        "This app can prove only its own takes, by matching the router’s echo to a take it had just sent. "
        "Locks are the exception: the protocol attributes those. A row that names another Vantrel is that "
        "copy’s own account, given when asked; the router does not confirm it.");
    return lines;
}

// Looks at the expected count as well as the members: a salvo of 8 with a single echo so far has
// one member but is still a press, and is shown as "1 of 8 echoed". An expected count of 0 or 1
// passes.
bool isLoneTake(const RouteLogPress &press)
{
    return press.members.size() == 1 && press.action->expected < 2;
}

bool anyPasses(const RouteLogFilter &filter, const RouteLogMembers &members)
{
    return std::any_of(members.cbegin(), members.cend(),
                       [&](const RouteLogEntry &e) { return filter.matches(e); });
}

// Builds a title such as "Salvo A — 2 outputs · OSC from desk · 3 of 8 echoed · 30 ms" after the
// clock text. The outputs and the slowest round trip come from this group's members; the echo
// count is handed in by the caller.
QString pressHeader(const RouteLogPress &press, const RouteLogEntry &first, qint64 echoed)
{
    QSet<qint64> outputs;
    std::optional<qint64> slowest;
    for (const RouteLogEntry &member : press.members) {
        // A set, so an output changed on two levels counts once: destinations 4, 4 and 7 give 2
        // outputs.
        outputs.insert(member.destination);
        if (member.roundTrip)
            slowest = std::max(slowest.value_or(*member.roundTrip), *member.roundTrip);
    }
    const qint64 n = outputs.size();
    QString title = RouteLogTexts::asciiArrows(press.action->label);
    if (press.continued)
        title += QStringLiteral(" (continued)");
    title += QStringLiteral(" — ") + QString::number(n) + QStringLiteral(" output") +
        (n == 1 ? QString() : QStringLiteral("s"));
    QStringList parts{title, press.action->whoWords()};
    // Shown only while echoes fall short of the expected number, so a fully echoed press carries
    // no count.
    if (echoed < press.action->expected)
        parts << QString::number(echoed) + QStringLiteral(" of ") + QString::number(press.action->expected) +
                QStringLiteral(" echoed");
    if (slowest)
        parts << QString::number(*slowest) + QStringLiteral(" ms");
    return first.clockText + QStringLiteral("  ") + parts.join(QStringLiteral(" · "));
}

// Turns groups into lines appended to the caller's list. It remembers the last day written, so one
// writer must see all groups of an export in order. The log, the filter and the list are held by
// reference and must outlive it.
class TextWriter {
public:
    TextWriter(const RouteLog &log, const RouteLogFilter &filter, QStringList &lines)
        : log_(log)
        , filter_(filter)
        , lines_(lines)
    { }

    void group(const RouteLogGroup &group)
    {
        std::visit(Overloaded{
                       [&](const RouteLogGroup::Single &g) { filtered(*g.entry); },
                       [&](const RouteLogGroup::Event &g) {
                           // Lock events obey the filter like routes do; other events, such as a
                           // lost link, are written whatever the filter says.
                           if (g.entry->kind.isLock())
                               filtered(*g.entry);
                           else
                               line(*g.entry, g.entry->sentence());
                       },
                       [&](const RouteLogPress &p) { press(p); },
                       [&](const RouteLogWindow &w) { window(w); },
                   },
                   group.value);
    }

private:
    void dayStep(const RouteLogEntry &entry)
    {
        // The first call finds no remembered day and so always writes a heading; later ones do so
        // only when the date key changes.
        if (lastDay_ && *lastDay_ == entry.dateKey)
            return;
        lines_ << QStringLiteral("---- ") + RouteLogTexts::day(entry.at) + QStringLiteral(" ----");
        lastDay_ = entry.dateKey;
    }

    void line(const RouteLogEntry &dating, const QString &text)
    {
        dayStep(dating);
        lines_ << text;
    }

    void filtered(const RouteLogEntry &entry)
    {
        // The filter is asked before the day step, so a rejected entry does not leave a heading
        // behind.
        if (filter_.matches(entry))
            line(entry, entry.sentence());
    }

    void press(const RouteLogPress &press)
    {
        // A lone take is written as an ordinary line without a title, and its one member decides
        // by itself.
        if (isLoneTake(press)) {
            filtered(press.members.first());
            return;
        }
        // One passing member is enough to write the press with all its members, including those
        // that do not match. An empty member list ends here too, so last() below has an element.
        if (!anyPasses(filter_, press.members))
            return;
        // Members are stored newest first, which makes the last one the oldest; it dates the
        // title.
        const RouteLogEntry &first = press.members.last();
        const qint64 echoed = log_.echoedTotal(press);
        line(first, pressHeader(press, first, echoed));
        for (auto it = press.members.crbegin(); it != press.members.crend(); ++it)
            lines_ << it->clockText + QStringLiteral("    ") + it->body();
    }

    // An away window has a single date, that of its anchor. Its members take no day step, so they
    // stay under that heading whatever their own date keys are. The seam is written regardless of
    // the filter; only the members are put to it.
    void window(const RouteLogWindow &window)
    {
        if (const std::optional<RouteLogEntry> anchor = RouteLogGroup{window}.anchor())
            dayStep(*anchor);
        if (window.seam)
            lines_ << window.seam->sentence();
        for (auto it = window.members.crbegin(); it != window.members.crend(); ++it) {
            if (filter_.matches(*it))
                lines_ << QStringLiteral("  ") + it->sentence();
        }
    }

    const RouteLog &log_;
    const RouteLogFilter &filter_;
    QStringList &lines_;
    std::optional<QString> lastDay_;
};

// Routes and locks explain how their attribution is known. Other events have no attribution to
// explain, so the column carries a fixed word for a connection and the event's own words for the
// rest.
QString proofCell(const RouteLogEntry &entry)
{
    if (entry.kind.isRoute() || entry.kind.isLock())
        return entry.proof.sentence();
    if (std::holds_alternative<RouteLogKind::Connected>(entry.kind.value))
        return QStringLiteral("connected");
    return entry.body();
}

QString kindCell(const RouteLogKind &kind)
{
    return std::visit(Overloaded{
                          [](const RouteLogKind::Route &) { return QStringLiteral("route"); },
                          [](const RouteLogKind::Lock &k) {
                              return k.locked ? QStringLiteral("lock_held") : QStringLiteral("lock_released");
                          },
                          [](const RouteLogKind::Connected &) { return QStringLiteral("connected"); },
                          [](const RouteLogKind::LinkLost &) { return QStringLiteral("link_lost"); },
                          [](const RouteLogKind::LinkBack &) { return QStringLiteral("link_back"); },
                          [](const RouteLogKind::Refused &) { return QStringLiteral("refused"); },
                      },
                      kind.value);
}

// Empty for an entry without an origin, and for a lock whose owner is unattributed even if an
// origin is set, so that the export does not name someone the protocol did not.
QString originCell(const RouteLogEntry &entry)
{
    if (!entry.origin)
        return {};
    const auto *lock = std::get_if<RouteLogKind::Lock>(&entry.kind.value);
    if (lock && lock->owner == RouteLogOwner::unattributed)
        return {};
    return RouteLogOrigins::exportWord(*entry.origin);
}

// Builds one row in the column order of the heading line in csv(). Each branch must add the same
// number of cells, 14 in all, or later columns shift. The action is null for entries written
// outside a press.
QString csvRow(const RouteLogEntry &e, const RouteLogAction *action)
{
    // An entry without an origin compares unequal here and keeps its date and time; changes from
    // an away window get blank ones.
    const bool away = e.origin == RouteLogOrigin::whileAway;
    const bool route = e.kind.isRoute();
    const bool ported = route || e.kind.isLock();
    QStringList cells{away ? QString() : e.dateKey, away ? QString() : e.clockText, kindCell(e.kind)};
    // Ports are 0-based inside and 1-based in the export: destination 4 is written as 5. Source
    // numbers below are shifted the same way.
    cells << (ported ? QString::number(e.destination + 1) : QString())
          << (ported ? e.destinationLabel : QString());
    if (route) {
        cells << (e.to ? QString::number(*e.to + 1) : QStringLiteral("not routed")) << e.toLabel;
        // The earlier source has three outcomes: a number with its label, "not routed" for a
        // crosspoint known to have been empty, and "not known" where nothing was recorded.
        if (const auto *source = std::get_if<RouteLogPrior::Source>(&e.prior.value))
            cells << QString::number(source->index + 1) << source->label;
        else if (std::holds_alternative<RouteLogPrior::NotRouted>(e.prior.value))
            cells << QStringLiteral("not routed") << QString();
        else
            cells << QStringLiteral("not known") << QString();
    } else {
        // Four blanks stand in for the in, in_label, was and was_label columns.
        cells << QString() << QString() << QString() << QString();
    }
    cells << (ported ? originCell(e) : QString());
    cells << (action ? RouteLogTexts::asciiArrows(action->label) : QString())
          << (action ? RouteLogAction::rawValue(action->kind) : QString());
    cells << proofCell(e) << (route && e.roundTrip ? QString::number(*e.roundTrip) : QString());
    // Escaping comes last and covers every cell, so code that adds a cell above passes plain text.
    for (QString &cell : cells)
        cell = RouteLogExport::csvCell(cell);
    return cells.join(u',');
}
} // namespace

namespace RouteLogExport {

QString text(const RouteLog &log, const RouteLogScope &scope, const RouteLogDevice &device,
             const QDateTime &now)
{
    const Resolved resolved = resolve(scope, now);
    QStringList lines = header(log, scope, device);
    lines << QString();
    // The writer appends to the list that already holds the header, and refers to the filter
    // inside resolved, which therefore has to stay alive until the walk ends.
    TextWriter writer(log, resolved.filter, lines);
    walk(log, resolved.include, [&](const RouteLogGroup &group) { writer.group(group); });
    return lines.join(u'\n');
}

QString csv(const RouteLog &log, const RouteLogScope &scope, const QDateTime &now)
{
    const Resolved resolved = resolve(scope, now);
    const RouteLogFilter &filter = resolved.filter;
    QStringList lines{QStringLiteral("date,time,kind,out,out_label,in,in_label,was,was_label,origin,press,"
                                     "press_kind,proof,round_trip_ms")};
    // Rows written through here have empty press columns, because no action is passed along.
    const auto filtered = [&](const RouteLogEntry &e) {
        if (filter.matches(e))
            lines << csvRow(e, nullptr);
    };
    walk(log, resolved.include, [&](const RouteLogGroup &group) {
        std::visit(Overloaded{
                       [&](const RouteLogGroup::Single &g) { filtered(*g.entry); },
                       [&](const RouteLogGroup::Event &g) {
                           if (g.entry->kind.isLock())
                               filtered(*g.entry);
                           else
                               lines << csvRow(*g.entry, nullptr);
                       },
                       [&](const RouteLogPress &p) {
                           // Same rule as in the text export: one match brings in all rows of the
                           // press. A lone take needs no case of its own, since its single member
                           // is then the whole test.
                           if (!anyPasses(filter, p.members))
                               return;
                           for (auto it = p.members.crbegin(); it != p.members.crend(); ++it)
                               lines << csvRow(*it, p.action.get());
                       },
                       [&](const RouteLogWindow &w) {
                           if (w.seam)
                               lines << csvRow(*w.seam, nullptr);
                           for (auto it = w.members.crbegin(); it != w.members.crend(); ++it)
                               filtered(*it);
                       },
                   },
                   group.value);
    });
    return lines.join(u'\n');
}

// Prepares one cell for a comma-separated row. Text starting with a character that spreadsheets
// may read as a formula gets an apostrophe in front; then, where needed, the cell is quoted.
QString csvCell(const QString &cell)
{
    QString s = cell;
    // Done before quoting so that the apostrophe lands inside the quotes: =SUM(1,2) first becomes
    // '=SUM(1,2) and, as it holds a comma, ends as "'=SUM(1,2)". The empty check guards front().
    if (!s.isEmpty() && QStringView(u"=+-@\t\r").contains(s.front()))
        s.prepend(u'\'');
    // Quotes inside are doubled, so 3" pipe becomes "3"" pipe". A cell without commas, quotes or
    // line breaks stays unquoted.
    if (s.contains(u',') || s.contains(u'"') || s.contains(u'\n') || s.contains(u'\r'))
        return u'"' + QString(s).replace(u'"', QStringLiteral("\"\"")) + u'"';
    return s;
}
} // namespace RouteLogExport
