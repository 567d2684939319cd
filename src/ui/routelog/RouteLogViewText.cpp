#include "ui/routelog/RouteLogViewText.h"

#include "core/ConnectionStatus.h"
#include "routelog/RouteLogBodies.h"
#include "routelog/RouteLogBudget.h"
#include "routelog/RouteLogTexts.h"

#include <QLocale>

namespace RouteLogViewText {

namespace {
QString plural(qint64 count, const QString &word)
{
    return QString::number(count) + QLatin1Char(' ') + word + (count == 1 ? QString() : QStringLiteral("s"));
}

QString clock(const QDateTime &at)
{
    return RouteLogTexts::stamp(at).clock;
}
} // namespace

int padWidth(qsizetype sources, qsizetype destinations)
{
    return int(QString::number(std::max<qsizetype>({sources, destinations, 1})).size());
}

QString padded(qint64 index, int width)
{
    return QStringLiteral("%1").arg(index + 1, width, 10, QLatin1Char('0'));
}

QString grouped(qint64 count)
{
    return QLocale().toString(count);
}

QString wasText(const RouteLog::Entry &entry, int pad)
{
    if (const auto *source = std::get_if<RouteLogPrior::Source>(&entry.prior.value))
        return QStringLiteral("was ") + padded(source->index, pad) + QLatin1Char(' ') + source->label;
    if (std::holds_alternative<RouteLogPrior::NotRouted>(entry.prior.value))
        return QStringLiteral("was not routed");
    return QStringLiteral("was not known");
}

// The count the filters show is of changes (routes and locks), while the limit is on entries, which
// also hold connection events and refusals: when the two differ both are named, so a log of one
// connection event does not read "1 kept" beside "Everything (0)".
namespace {
QString keptCount(const RouteLog &log)
{
    const auto counted = [](qint64 count, const QString &one, const QString &many) -> QString {
        return grouped(count) + QLatin1Char(' ') + (count == 1 ? one : many);
    };
    const QString changes = counted(log.changes(), QStringLiteral("change"), QStringLiteral("changes"));
    if (log.changes() == log.total())
        return changes;
    return changes + QStringLiteral(" · ") +
        counted(log.total(), QStringLiteral("entry"), QStringLiteral("entries"));
}
} // namespace

Coverage coverage(const RouteLog &log, bool routesUnwatched)
{
    const QString limit = grouped(RouteLog::maxEntries);
    QString text = QStringLiteral("Recording since ") + clock(log.recordingSince());
    if (log.dropped() <= 0)
        text += QStringLiteral(" · ") + keptCount(log) + QStringLiteral(" kept of the newest ") + limit;
    else if (log.total() >= RouteLog::maxEntries)
        text += QStringLiteral(" · newest ") + limit + QStringLiteral(" kept — older changes dropped");
    else
        text += QStringLiteral(" · newest ") + grouped(log.total()) +
            QStringLiteral(" kept — older changes dropped, as the route logs of every device share %1 MB")
                .arg(RouteLogBudget::heldBytes / (1024 * 1024));
    text += QStringLiteral(" · this computer’s clock · not saved when the app quits");
    Coverage out{text, {}};
    if (routesUnwatched && log.blindSince())
        out.warning = QStringLiteral(" · not watching since ") + clock(*log.blindSince());
    return out;
}

EmptyState emptyLog(const ConnectionStatus &status, const QString &deviceName,
                    const QDateTime &recordingSince)
{
    if (status.is<ConnectionStatus::Connected>())
        return {
            QStringLiteral("list.bullet.rectangle"),
            QStringLiteral("Nothing has moved since ") + clock(recordingSince),
            QStringLiteral("Every change from now on is listed here — from this computer and from anything "
                           "else on the network. Kept while the app runs; the newest ") +
                grouped(RouteLog::maxEntries) + QLatin1Char('.')};
    return {QStringLiteral("bolt.horizontal"), QStringLiteral("Not watching"),
            QStringLiteral("This app is not connected to ") + deviceName +
                QStringLiteral(", so nothing is being recorded. Changes made while it is away are found by "
                               "comparing the router’s table when it comes back.")};
}

QString footer(bool videohubProtocol, bool panelProxyEnabled)
{
    // Only the Videohub protocol says whose a lock is; the others name neither the client that
    // routed nor the one holding a lock.
    const QString elsewhere = videohubProtocol
        ? QStringLiteral("a Videohub tells every connected client that a route changed and never which one "
                         "changed it")
        : QStringLiteral("the router says that a route changed and never which client changed it");
    const QString locks = videohubProtocol
        ? QStringLiteral("Locks are the exception — the protocol says whose a lock is, so lock rows name an "
                         "owner.")
        : QStringLiteral("Nor does it say whose a lock is, so lock rows name no owner.");
    QString text =
        QStringLiteral("This computer’s takes are proven — every route is registered before it is "
                       "sent and matched to the router’s echo. Nothing else can be: ") +
        elsewhere +
        QStringLiteral(
            ", so anything unmatched came from another controller, the frame’s front panel, or another "
            "copy of this app. ") +
        locks +
        QStringLiteral(
            " A row that names another Vantrel is that copy’s own word for it, with the address its "
            "answer came from. A hardware panel or another brand’s software is never named: the "
            "router does not say.");
    if (panelProxyEnabled)
        text += QStringLiteral(" The one exception is a panel pointed at this computer’s panel proxy: this "
                               "computer sees what that panel sends, so its rows name it.");
    return text;
}

QString pausePill(qint64 newEntries)
{
    if (newEntries < 1)
        return QStringLiteral("Jump to top");
    return QString::number(newEntries) + QStringLiteral(" new — jump to top");
}

QString originShortName(const std::optional<RouteLogOrigin> &origin)
{
    if (!origin)
        return QStringLiteral("Everything");
    switch (*origin) {
    case RouteLogOrigin::here:
        return QStringLiteral("This computer");
    case RouteLogOrigin::elsewhere:
        return QStringLiteral("Another controller");
    case RouteLogOrigin::whileAway:
        return QStringLiteral("While away");
    case RouteLogOrigin::osc:
        return QStringLiteral("OSC");
    }
    return {};
}

qint64 everythingCount(const RouteLog &log)
{
    return log.changes() + log.refusals();
}

QString originTitle(const std::optional<RouteLogOrigin> &origin, const RouteLog &log)
{
    qint64 count = everythingCount(log);
    if (origin) {
        switch (*origin) {
        case RouteLogOrigin::here:
            count = log.hereCount();
            break;
        case RouteLogOrigin::elsewhere:
            count = log.elsewhereCount();
            break;
        case RouteLogOrigin::whileAway:
            count = log.awayCount();
            break;
        case RouteLogOrigin::osc:
            count = log.oscCount();
            break;
        }
    }
    return originShortName(origin) + QStringLiteral(" (") + grouped(count) + QLatin1Char(')');
}

QString suppression(qint64 hidden)
{
    return plural(hidden, QStringLiteral("change")) + QStringLiteral(" from another controller ") +
        (hidden == 1 ? QStringLiteral("is") : QStringLiteral("are")) + QStringLiteral(" hidden");
}

QString nothingMatches(const RouteLog::Filter &filter)
{
    return QStringLiteral("Nothing matches ") + filter.description() + QLatin1Char('.');
}

QList<Part> pressFootnote(const RouteLog::PressRow &press)
{
    QList<Part> parts{{plural(press.outputs, QStringLiteral("output"))}};
    if (press.span)
        parts.append({*press.span});
    if (press.echoed < press.expected)
        parts.append({QStringLiteral("%1 of %2 echoed").arg(press.echoed).arg(press.expected), true});
    if (press.slowestMs)
        parts.append({QString::number(*press.slowestMs) + QStringLiteral(" ms")});
    if (press.shown < press.members)
        parts.append({QStringLiteral("%1 of %2 shown").arg(press.shown).arg(press.members)});
    return parts;
}

QString pressAccessible(const RouteLog::PressRow &press)
{
    return press.action.label + QStringLiteral(", ") + plural(press.outputs, QStringLiteral("output"));
}

QString windowText(const RouteLog::WindowRow &window)
{
    const RouteLogKind::LinkBack *back =
        window.seam ? std::get_if<RouteLogKind::LinkBack>(&window.seam->kind.value) : nullptr;
    QString text;
    if (!back) {
        text = QStringLiteral("Not watching · ") + plural(window.members, QStringLiteral("route")) +
            QStringLiteral(" differed so far");
    } else {
        text = QStringLiteral("Back ") + window.seam->clockText + QStringLiteral(" after ") +
            RouteLog::duration(back->after) + QStringLiteral(" · ");
        text += back->differed != 0
            ? plural(back->differed, QStringLiteral("route")) + QStringLiteral(" differed while away")
            : QStringLiteral("nothing had changed");
    }
    if (window.shown < window.members)
        text += QStringLiteral(" · %1 of %2 shown").arg(window.shown).arg(window.members);
    return text;
}

QString seamText(const RouteLog::Entry &entry, bool *fault)
{
    if (fault)
        *fault = false;
    if (const auto *lost = std::get_if<RouteLogKind::LinkLost>(&entry.kind.value)) {
        QString text = QStringLiteral("Link lost ") + entry.clockText;
        if (lost->reason)
            text += QStringLiteral(" — “") + *lost->reason + QStringLiteral("”");
        return text;
    }
    if (const auto *refused = std::get_if<RouteLogKind::Refused>(&entry.kind.value)) {
        if (fault)
            *fault = true;
        // Its time, as the other seams say theirs: the toast that told of it is gone by now.
        return RouteLogBodies::refusalLine(refused->message, refused->take) + QStringLiteral(" · ") +
            entry.clockText;
    }
    if (std::holds_alternative<RouteLogKind::Connected>(entry.kind.value))
        return QStringLiteral("Connected ") + entry.clockText;
    return entry.body();
}

QString lockWords(const RouteLog::Entry &entry)
{
    const auto *lock = std::get_if<RouteLogKind::Lock>(&entry.kind.value);
    if (!lock)
        return {};
    switch (lock->owner) {
    case RouteLogOwner::thisMac:
        return lock->locked ? QStringLiteral("locked by this computer")
                            : QStringLiteral("released — was this computer’s");
    case RouteLogOwner::another:
        return lock->locked ? QStringLiteral("locked by another controller")
                            : QStringLiteral("released — was another controller’s");
    case RouteLogOwner::unattributed:
        break;
    }
    return lock->locked ? QStringLiteral("locked") : QStringLiteral("released");
}

qint64 recentCount(const RouteLog &log, const QDateTime &now)
{
    const QDateTime cutoff = now.addSecs(-600);
    qint64 count = 0;
    for (const RouteLog::Entry &entry : log.entries()) {
        if (entry.at < cutoff)
            break;
        if (entry.kind.isRoute() || entry.kind.isLock())
            ++count;
    }
    return count;
}

QString exportName(const QString &deviceName, const QDateTime &now)
{
    QString name = deviceName;
    for (QChar &c : name) {
        if (c == QLatin1Char('/') || c.unicode() < 0x20 || c.unicode() == 0x7f ||
            c.category() == QChar::Other_Control)
            c = QLatin1Char('-');
    }
    name = name.trimmed();
    static const QString pattern = QStringLiteral("yyyy-MM-dd HH-mm");
    return QStringLiteral("Route Log — ") + name + QStringLiteral(" — ") +
        QLocale().toString(now.toLocalTime(), pattern);
}

QString whoSymbol(const RouteLog::Entry &entry)
{
    if (entry.peer)
        return QStringLiteral("desktopcomputer");
    if (entry.panel)
        return QStringLiteral("keyboard");
    if (!entry.origin)
        return {};
    switch (*entry.origin) {
    case RouteLogOrigin::here:
        return QStringLiteral("checkmark.seal");
    case RouteLogOrigin::elsewhere:
        return QStringLiteral("questionmark.circle");
    case RouteLogOrigin::whileAway:
        return QStringLiteral("eye.slash");
    case RouteLogOrigin::osc:
        return QStringLiteral("dot.radiowaves.left.and.right");
    }
    return {};
}

} // namespace RouteLogViewText
