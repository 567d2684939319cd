#include "routelog/RouteLogTimeline.h"

#include "core/Overloaded.h"
#include "routelog/RouteLogTexts.h"

#include <QSet>

QString RouteLogRow::id() const
{
    const auto uuidText = [](const QUuid &id) -> QString {
        return id.toString(QUuid::WithoutBraces).toUpper();
    };
    return std::visit(Overloaded{
                          [&](const RouteLogPressRow &row) -> QString { return uuidText(row.id); },
                          [&](const RouteLogWindowRow &row) -> QString { return uuidText(row.id); },
                          [](const Day &row) -> QString { return QStringLiteral("day-") + row.key; },
                          [&](const auto &row) -> QString { return uuidText(row.entry.id); },
                      },
                      value);
}

std::optional<RouteLogEntry> RouteLogRow::entry() const
{
    return std::visit(
        Overloaded{
            [](const RouteLogPressRow &row) -> std::optional<RouteLogEntry> { return row.first; },
            [](const RouteLogWindowRow &row) { return row.seam; },
            [](const Day &) -> std::optional<RouteLogEntry> { return std::nullopt; },
            [](const auto &row) -> std::optional<RouteLogEntry> { return row.entry; },
        },
        value);
}

namespace {

class Builder {
public:
    Builder(const RouteLogGroups &groups, const RouteLogFilter &filter, const QSet<QUuid> &expanded,
            const QSet<QUuid> &collapsed)
        : groups_(groups)
        , filter_(filter)
        , expanded_(expanded)
        , collapsed_(collapsed)
    {
        const std::deque<RouteLogGroup> &all = groups.groups();
        if (all.size() >= 2) {
            const std::optional<RouteLogEntry> newest = all.front().anchor();
            const std::optional<RouteLogEntry> oldest = all.back().anchor();
            const auto key = [](const std::optional<RouteLogEntry> &e) {
                return e ? std::optional<QString>(e->dateKey) : std::nullopt;
            };
            severalDays_ = key(newest) != key(oldest);
        }
    }

    RouteLogTimeline build()
    {
        // Rows are large values; growing the list step by step would copy them over and over.
        out_.rows.reserve(qsizetype(groups_.groups().size()) * 2 + 16);
        for (const RouteLogGroup &group : groups_.groups()) {
            std::visit(Overloaded{
                           [&](const RouteLogGroup::Single &single) { addSingle(*single.entry); },
                           [&](const RouteLogPress &press) { addPress(press); },
                           [&](const RouteLogWindow &window) { addWindow(window); },
                           [&](const RouteLogGroup::Event &event) { addEvent(*event.entry); },
                       },
                       group.value);
        }
        return std::move(out_);
    }

private:
    void dayStep(const RouteLogEntry &entry)
    {
        if (!severalDays_)
            return;
        if (lastDay_ && *lastDay_ != entry.dateKey)
            out_.rows.append(RouteLogRow{RouteLogRow::Day{entry.dateKey, RouteLogTexts::day(entry.at)}});
        lastDay_ = entry.dateKey;
    }

    template <typename RowCase>
    void addFiltered(const RouteLogEntry &entry)
    {
        if (filter_.matches(entry)) {
            dayStep(entry);
            if constexpr (std::is_same_v<RowCase, RouteLogRow::Single>)
                out_.rows.append(RouteLogRow{RouteLogRow::Single{entry, false}});
            else
                out_.rows.append(RouteLogRow{RowCase{entry}});
            out_.shown += 1;
        } else if (entry.origin == RouteLogOrigin::elsewhere) {
            out_.hiddenElsewhere += 1;
        }
    }

    void addSingle(const RouteLogEntry &entry) { addFiltered<RouteLogRow::Single>(entry); }

    void addEvent(const RouteLogEntry &entry)
    {
        if (entry.kind.isLock()) {
            addFiltered<RouteLogRow::Lock>(entry);
            return;
        }
        dayStep(entry);
        out_.rows.append(RouteLogRow{RouteLogRow::Seam{entry}});
    }

    void addPress(const RouteLogPress &press)
    {
        if (press.members.size() == 1 && press.action->expected < 2) {
            addSingle(press.members.first());
            return;
        }
        RouteLogPressRow row;
        QSet<qint64> outputs;
        for (const RouteLogEntry &member : press.members) {
            if (filter_.matches(member))
                row.shown += 1;
            outputs.insert(member.destination);
            if (member.roundTrip)
                row.slowestMs = std::max(row.slowestMs.value_or(*member.roundTrip), *member.roundTrip);
        }
        if (row.shown == 0)
            return;
        out_.shown += row.shown;
        const RouteLogEntry &newest = press.members.first();
        row.id = press.id;
        row.action = *press.action;
        row.first = press.members.last();
        row.members = press.members.size();
        row.outputs = outputs.size();
        row.echoed = groups_.echoedTotal(press);
        row.expected = press.action->expected;
        if (row.first.clockText != newest.clockText)
            row.span = row.first.clockText + QChar(0x2013) + newest.clockText;
        row.continued = press.continued;
        row.expanded = expanded_.contains(press.id);
        dayStep(newest);
        out_.rows.append(RouteLogRow{row});
        if (!row.expanded)
            return;
        for (const RouteLogEntry &member : press.members)
            out_.rows.append(RouteLogRow{RouteLogRow::Member{member, !filter_.matches(member)}});
    }

    void addWindow(const RouteLogWindow &window)
    {
        RouteLogWindowRow row{window.id, window.seam ? std::optional(*window.seam) : std::nullopt,
                              window.members.size(), 0, !collapsed_.contains(window.id)};
        for (const RouteLogEntry &member : window.members) {
            if (filter_.matches(member))
                row.shown += 1;
        }
        out_.shown += row.shown;
        if (window.seam)
            dayStep(*window.seam);
        else if (!window.members.isEmpty())
            dayStep(window.members.first());
        out_.rows.append(RouteLogRow{row});
        if (!row.expanded)
            return;
        for (const RouteLogEntry &member : window.members)
            out_.rows.append(RouteLogRow{RouteLogRow::AwayMember{member, !filter_.matches(member)}});
    }

    const RouteLogGroups &groups_;
    const RouteLogFilter &filter_;
    const QSet<QUuid> &expanded_;
    const QSet<QUuid> &collapsed_;
    bool severalDays_ = false;
    std::optional<QString> lastDay_;
    RouteLogTimeline out_;
};
} // namespace

RouteLogTimeline RouteLogTimeline::build(const RouteLogGroups &groups, const RouteLogFilter &filter,
                                         const QSet<QUuid> &expandedPresses,
                                         const QSet<QUuid> &collapsedWindows)
{
    return Builder(groups, filter, expandedPresses, collapsedWindows).build();
}
