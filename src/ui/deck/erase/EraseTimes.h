#pragma once

#include <QString>

class QDateTime;
class QLocale;
class QTimeZone;

// The two date forms of an erase run's card and report, in a locale and a time zone: the start
// stamp (abbreviated month, day and year, then hours, minutes and seconds) and the clock time.
namespace EraseTimes {
QString stamp(const QDateTime &at, const QLocale &locale, const QTimeZone &zone);
QString clock(const QDateTime &at, const QLocale &locale, const QTimeZone &zone);
// Whole seconds from `from` to `to` as "7s", "1m 05s"; "0s" when `to` lies before `from`.
QString elapsed(const QDateTime &from, const QDateTime &to);
// A coarse "12 s", "4 min", "2 hr 5 min" for the time since the press.
QString since(const QDateTime &from, const QDateTime &to);
} // namespace EraseTimes
