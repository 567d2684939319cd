/*
 * Appends each step to one process-wide list, created on first use, and echoes it to the log.
 */
#include "app/StartupTrace.h"

#include "core/AppLog.h"

namespace {
QStringList &record()
{
    static QStringList steps;
    return steps;
}
} // namespace

void StartupTrace::note(const QString &step)
{
    record().append(step);
    AppLog::debug(LogSubsystem::app, QStringLiteral("start-up: ") + step);
}

const QStringList &StartupTrace::steps()
{
    return record();
}

void StartupTrace::clear()
{
    record().clear();
}
