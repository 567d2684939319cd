/*
 * Turns a preset and its diff into the words of its list row: a short status line, and the longer
 * change list shown when the row is expanded. Both builders take a diff the caller has already
 * worked out and return Line values that carry text, tone and symbol, so nothing is drawn or
 * measured here. Names, panels and the connection state are read from the controller on each call
 * and the reference time is passed in; no state is kept between calls.
 */
#include "ui/presets/SalvoRowText.h"

#include "control/RouterController.h"
#include "ui/presets/PresetText.h"

#include <QSet>

namespace {

using SalvoRowText::Line;
using SalvoRowText::Tone;

// Level (secondary), destination, the arrow (secondary), source (semibold), and what the
// destination shows now (secondary).
Line changeLine(const RouterController &controller, const Route &route)
{
    Line line{.tone = Tone::change};
    // With a single level the name would repeat on every change line without telling them apart,
    // so it is left out.
    if (controller.state().levels.size() >= 2)
        line.parts.append({.text = controller.levelName(route.level)});
    line.parts.append(
        {.text = PresetText::destinationName(controller, route.destination), .tone = Tone::change});
    line.parts.append({.symbol = QStringLiteral("arrow.left")});
    line.parts.append(
        {.text = PresetText::sourceName(controller, route.source), .tone = Tone::change, .strong = true});
    // When the router state has no source for this destination and level, the "was" piece is
    // dropped rather than filled with a placeholder.
    if (const std::optional<int> current = controller.state().source(route.destination, route.level))
        line.parts.append({.text = QStringLiteral("was ") + PresetText::sourceName(controller, *current)});
    // The flat text is joined from the same pieces, with the symbol spelled as a character, so the
    // two forms can't drift apart. Pieces "Mon 1", the arrow, "Cam 2" and "was Cam 5" give "Mon 1
    // ← Cam 2 was Cam 5".
    QStringList words;
    for (const Line &part : std::as_const(line.parts))
        words << (part.symbol.isEmpty() ? part.text : QStringLiteral("←"));
    line.text = words.join(QLatin1Char(' '));
    return line;
}

// Counts the preset's destinations that its own panel no longer holds. The set makes a destination
// routed on several levels count once: on a panel with 1 and 2, routes to 2, 5 and 5 give 1. A
// preset without a panel, or whose panel is not found, gives 0, which keeps the warning out of the
// list.
int offPanel(const RouterController &controller, const Salvo &salvo)
{
    if (!salvo.panelID)
        return 0;
    for (const SubPanel &panel : controller.panels()) {
        if (panel.id != *salvo.panelID)
            continue;
        const QSet<int> on(panel.destinationIndices.cbegin(), panel.destinationIndices.cend());
        QSet<int> off;
        for (const Route &route : salvo.routes) {
            if (!on.contains(route.destination))
                off.insert(route.destination);
        }
        return int(off.size());
    }
    return 0;
}

} // namespace

namespace SalvoRowText {

QString updateHelp(bool live)
{
    return live ? QStringLiteral("Already matches the current routing")
                : QStringLiteral("Update from current routing");
}

QString toggleHint(bool expanded)
{
    return expanded ? QStringLiteral("Hides the change list")
                    : QStringLiteral("Shows the exact route changes");
}

// Picks a unit by the size of the gap and rounds down: 150 seconds is "2 minutes ago", 20 days "2
// weeks ago". A month counts as 30 days and a year as 365, so 364 days still reads as 12 months.
// If either time is invalid, secsTo gives 0 and the result is "now".
QString relativeTime(const QDateTime &then, const QDateTime &now)
{
    const qint64 seconds = then.secsTo(now);
    const bool past = seconds >= 0;
    const qint64 span = std::abs(seconds);
    const auto phrase = [past](qint64 count, const QString &unit) -> QString {
        const QString amount = RouterController::plural(count, unit);
        return past ? amount + QStringLiteral(" ago") : QStringLiteral("in ") + amount;
    };
    if (span < 60)
        return QStringLiteral("now");
    if (span < 3600)
        return phrase(span / 60, QStringLiteral("minute"));
    if (span < 86400)
        return phrase(span / 3600, QStringLiteral("hour"));
    // Goes by elapsed hours, not the calendar: anything from 24 up to 48 hours is "yesterday", or
    // "tomorrow" when it lies ahead.
    if (span < 2 * 86400)
        return past ? QStringLiteral("yesterday") : QStringLiteral("tomorrow");
    if (span < 7 * 86400)
        return phrase(span / 86400, QStringLiteral("day"));
    if (span < 30 * 86400)
        return phrase(span / (7 * 86400), QStringLiteral("week"));
    if (span < 365 * 86400)
        return phrase(span / (30 * 86400), QStringLiteral("month"));
    return phrase(span / (365 * 86400), QStringLiteral("year"));
}

QList<Line> statusLine(const RouterController &controller, const Salvo &salvo, const SalvoDiff &diff,
                       const QDateTime &now)
{
    QList<Line> parts;
    // Offline the diff is not consulted at all, and the row states only how many routes the preset
    // holds.
    if (!controller.isConnected()) {
        parts.append({RouterController::plural(salvo.routes.size(), QStringLiteral("route"))});
    } else if (PresetText::isLive(diff)) {
        parts.append(
            {QStringLiteral("Active — matches current routing"), Tone::online, QStringLiteral("checkmark")});
    } else {
        // A bare count of 0 changes would hide that the locks are what still differs.
        if (diff.changes.isEmpty() && diff.lockedDiffering > 0)
            parts.append({QStringLiteral("Differs only on locked destinations")});
        else
            parts.append({RouterController::plural(diff.changes.size(), QStringLiteral("change"))});
        if (const qsizetype locks = PresetText::lockedDestinations(diff).size(); locks > 0)
            parts.append({QString::number(locks), Tone::warning, QStringLiteral("lock.fill")});
    }
    if (salvo.savedAt)
        parts.append({QStringLiteral("· ") + relativeTime(*salvo.savedAt, now)});
    return parts;
}

QList<Line> expansion(const RouterController &controller, const Salvo &salvo, const SalvoDiff &diff)
{
    QList<Line> lines;
    const bool live = PresetText::isLive(diff);
    if (live) {
        lines.append({QStringLiteral("Routing already matches this preset.")});
    } else {
        // Fifteen changes give twelve lines and "+3 more"; exactly twelve give no extra line. The
        // type is named because the limit is an int and the size a qsizetype.
        for (qsizetype i = 0; i < std::min<qsizetype>(maxChangeLines, diff.changes.size()); ++i)
            lines.append(changeLine(controller, diff.changes[i]));
        if (diff.changes.size() > maxChangeLines)
            lines.append({QStringLiteral("+%1 more").arg(diff.changes.size() - maxChangeLines)});
    }
    // Locked destinations are listed in full, outside the twelve-line limit, and also when the
    // preset is already live.
    for (int destination : PresetText::lockedDestinations(diff))
        lines.append(
            {PresetText::destinationName(controller, destination) + QStringLiteral(" — locked, will skip"),
             Tone::warning, QStringLiteral("lock.fill")});
    if (!diff.outOfRange.isEmpty())
        lines.append({RouterController::plural(diff.outOfRange.size(), QStringLiteral("route")) +
                      QStringLiteral(" won't fit this router and will be ignored.")});
    // Left out when live, since the first line already says so. The ending follows the count: "1
    // already matches", "3 already match".
    if (diff.alreadyMatching > 0 && !live)
        lines.append({QStringLiteral("%1 already match").arg(diff.alreadyMatching) +
                      (diff.alreadyMatching == 1 ? QStringLiteral("es") : QString())});
    if (const int off = offPanel(controller, salvo); off > 0)
        lines.append({.text = RouterController::plural(off, QStringLiteral("destination")) +
                          QStringLiteral(" no longer on this panel — still fires."),
                      .tone = Tone::warning,
                      .symbol = QStringLiteral("exclamationmark.triangle"),
                      .wraps = true});
    return lines;
}

} // namespace SalvoRowText
