#pragma once

#include "routelog/RouteLog.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct ConnectionStatus;

// The words of the route log sheet, made from the log's records and counters. Pure functions, so
// the sheet, its rows and the tests read the same texts.
namespace RouteLogViewText {
// Digits of the larger port count: 1 up to 9 ports (and for none), 2 up to 99, and so on.
int padWidth(qsizetype sources, qsizetype destinations);
// A 0-based index as the 1-based number, zero-padded to `width` digits.
QString padded(qint64 index, int width);
// A count with the locale's digit grouping.
QString grouped(qint64 count);

// "was 03 CAM 3", "was not routed", "was not known".
QString wasText(const RouteLog::Entry &entry, int pad);

// The coverage line, and its warning tail while the router is not watched (empty otherwise).
struct Coverage {
    QString text;
    QString warning;
};
Coverage coverage(const RouteLog &log, bool routesUnwatched);

// The empty-log state for a router in that connection state.
struct EmptyState {
    QString symbol;
    QString headline;
    QString body;
};
EmptyState emptyLog(const ConnectionStatus &status, const QString &deviceName,
                    const QDateTime &recordingSince);
// The sheet's footnote, in the words of the router's protocol: the Videohub's, which alone says
// whose a lock is, or any other's.
QString footer(bool videohubProtocol, bool panelProxyEnabled);

// "Jump to top" or "3 new — jump to top".
QString pausePill(qint64 newEntries);
// "This computer", "Another controller", … and "Everything" for none.
QString originShortName(const std::optional<RouteLogOrigin> &origin);
// What "Everything" lists and counts: the changes, and the refusals, which are listed in a log of
// no change too.
qint64 everythingCount(const RouteLog &log);
// "Everything (2,000)", "OSC (3)".
QString originTitle(const std::optional<RouteLogOrigin> &origin, const RouteLog &log);
// "1 change from another controller is hidden".
QString suppression(qint64 hidden);
// "Nothing matches This computer · search “cam”."
QString nothingMatches(const RouteLog::Filter &filter);

// The press row's footnote, part by part; a part flagged `warning` is drawn in the warning ink.
struct Part {
    QString text;
    bool warning = false;
};
QList<Part> pressFootnote(const RouteLog::PressRow &press);
QString pressAccessible(const RouteLog::PressRow &press);
QString windowText(const RouteLog::WindowRow &window);
// The seam row's text; `fault` for a refusal.
QString seamText(const RouteLog::Entry &entry, bool *fault = nullptr);
// "locked by this computer", "released", …; empty for an entry that is no lock.
QString lockWords(const RouteLog::Entry &entry);

// Route and lock changes recorded at or after `now` − 10 min.
qint64 recentCount(const RouteLog &log, const QDateTime &now);
// "Route Log — <name> — 2025-03-07 14-05", with "/", NUL and control characters of the name
// turned into "-" and the name trimmed, so the name is a file name and never a path.
QString exportName(const QString &deviceName, const QDateTime &now);

// The who cell's symbol (empty for none).
QString whoSymbol(const RouteLog::Entry &entry);
} // namespace RouteLogViewText
