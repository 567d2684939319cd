#pragma once

#include "core/EnumNames.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// The category of a log line: the area of the program that wrote it. The case name is both
// the system-log category and the text stored in the log file.
enum class LogSubsystem {
    app,
    connection,
    routing,
    transfer,
    erase,
    config,
    store,
    capture,
    feedback,
    crash,
    performance,
    activity,
};

inline constexpr std::array<LogSubsystem, 12> allLogSubsystems{
    LogSubsystem::app,      LogSubsystem::connection, LogSubsystem::routing,     LogSubsystem::transfer,
    LogSubsystem::erase,    LogSubsystem::config,     LogSubsystem::store,       LogSubsystem::capture,
    LogSubsystem::feedback, LogSubsystem::crash,      LogSubsystem::performance, LogSubsystem::activity,
};

inline constexpr auto logSubsystemNames =
    enumNames<LogSubsystem>("app", "connection", "routing", "transfer", "erase", "config", "store", "capture",
                            "feedback", "crash", "performance", "activity");

inline QString rawValue(LogSubsystem subsystem)
{
    return logSubsystemNames.rawValue(subsystem);
}

// Exact match, letter case included; any other text names no category.
inline std::optional<LogSubsystem> logSubsystemFromRaw(QStringView text)
{
    return logSubsystemNames.fromRaw(text);
}
