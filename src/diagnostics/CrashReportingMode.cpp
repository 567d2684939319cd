#include "diagnostics/CrashReportingMode.h"

#include "core/Preferences.h"

#include <QMetaType>

namespace {
const QString modeKey = QStringLiteral("crashReportingMode");
}

CrashReportingMode CrashReportingModes::current()
{
    const QVariant stored = Preferences::settings()->value(modeKey);
    if (stored.typeId() != QMetaType::QString)
        return CrashReportingMode::ask;
    return crashReportingModeNames.fromRaw(stored.toString()).value_or(CrashReportingMode::ask);
}

void CrashReportingModes::setCurrent(CrashReportingMode mode)
{
    Preferences::settings()->setValue(modeKey, crashReportingModeNames.rawValue(mode));
}

QString CrashReportingModes::title(CrashReportingMode mode)
{
    switch (mode) {
    case CrashReportingMode::always:
        return QStringLiteral("Send automatically");
    case CrashReportingMode::never:
        return QStringLiteral("Don\u2019t send");
    case CrashReportingMode::ask:
        break;
    }
    return QStringLiteral("Ask each time");
}
