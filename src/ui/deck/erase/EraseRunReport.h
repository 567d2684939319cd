#pragma once

#include <QString>

class QLocale;
class QTimeZone;
struct EraseRun;

// The plain-text log of one group erase run that the operator copies out: rebuilt from the run's
// current values on every call, in the given locale and time zone; the run is never changed.
namespace EraseRunReport {
QString text(const EraseRun &run, const QLocale &locale, const QTimeZone &zone);
// In the user's locale and the system's time zone.
QString text(const EraseRun &run);
} // namespace EraseRunReport
