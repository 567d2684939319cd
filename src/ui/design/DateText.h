#pragma once

#include <QString>

class QDate;
class QDateTime;
class QLocale;

// The abbreviated date style of the operator's locale: its long date without the weekday, the
// month abbreviated ("18 Dec 2026", "Dec 18, 2026"), alone or followed by the locale's short time.
namespace DateText {
QString abbreviatedFormat(const QLocale &locale);
QString abbreviated(const QDate &date, const QLocale &locale);
// The date and time as they read in `at`'s own time zone; callers convert to local time first.
QString abbreviatedWithShortTime(const QDateTime &at, const QLocale &locale);
} // namespace DateText
