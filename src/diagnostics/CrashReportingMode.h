#pragma once

#include "core/EnumNames.h"

// The operator's choice whether crash reports are sent after asking, always, or never.
enum class CrashReportingMode { ask, always, never };

inline constexpr auto crashReportingModeNames = enumNames<CrashReportingMode>("ask", "always", "never");

namespace CrashReportingModes {
// The stored "crashReportingMode": exactly "always" or "never", anything else is ask.
CrashReportingMode current();
void setCurrent(CrashReportingMode mode);
} // namespace CrashReportingModes
