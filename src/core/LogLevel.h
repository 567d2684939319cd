#pragma once

#include "core/EnumNames.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// Severity of a log line. Levels compare by declaration order: debug is the lowest.
enum class LogLevel {
    debug,
    info,
    warning,
    error,
    critical,
};

inline constexpr std::array<LogLevel, 5> allLogLevels{
    LogLevel::debug, LogLevel::info, LogLevel::warning, LogLevel::error, LogLevel::critical,
};

inline constexpr auto logLevelNames = enumNames<LogLevel>("debug", "info", "warning", "error", "critical");

// The text stored in the log file: the case name.
inline QString rawValue(LogLevel level)
{
    return logLevelNames.rawValue(level);
}

// Exact match, letter case included; any other text names no level.
inline std::optional<LogLevel> logLevelFromRaw(QStringView text)
{
    return logLevelNames.fromRaw(text);
}
