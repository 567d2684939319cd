#pragma once

#include "core/EnumNames.h"

#include <QString>

// The operator's choice whether crash reports are sent after asking, always, or never.
enum class CrashReportingMode { ask, always, never };

inline constexpr auto crashReportingModeNames = enumNames<CrashReportingMode>("ask", "always", "never");

namespace CrashReportingModes {
// The stored "crashReportingMode": exactly "always" or "never", anything else is ask.
CrashReportingMode current();
void setCurrent(CrashReportingMode mode);
// The mode as the operator reads it: "Ask each time", "Send automatically", "Don’t send".
QString title(CrashReportingMode mode);
} // namespace CrashReportingModes
