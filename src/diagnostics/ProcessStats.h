#pragma once

#include <QtGlobal>

#include <optional>

// Facts of this computer and this process, as Linux gives them; none when it cannot. Any thread.
namespace ProcessStats {
std::optional<quint64> availableMemory(); // MemAvailable of /proc/meminfo
std::optional<double> cpuSeconds(); // user and system time of this process
std::optional<quint64> residentMemory(); // VmRSS of /proc/self/status
std::optional<int> threadCount(); // the entries of /proc/self/task
std::optional<quint64> physicalMemory();
} // namespace ProcessStats
