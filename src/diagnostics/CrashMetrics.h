#pragma once

#include "diagnostics/CrashRecord.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// The daily metrics summary the crash store keeps: this process's peak memory (VmHWM) and CPU
// time over the period since the previous summary (a day, or since launch for the first), the
// unexpected exits of the last day as the store knows them, and the period covered.
namespace CrashMetrics {
struct Figures {
    std::optional<quint64> peakMemoryBytes;
    std::optional<double> cpuSeconds;
    QDateTime begin;
    QDateTime end;
};

// What the process had used at one moment: its peak memory since the reading before and its
// CPU time since launch.
struct Reading {
    QDateTime at;
    std::optional<quint64> peakMemoryBytes;
    std::optional<double> cpuSeconds;
};

// Reads this process at `at`. The system keeps one peak for the process's whole life, so the
// reading lowers it to the present size: the next reading's peak is that of its own period.
Reading read(const QDateTime &at);
// The figures of the period between two readings: the later one's peak, the CPU time spent
// between them.
Figures between(const Reading &begin, const Reading &end);
// "Peak memory (last day)", "CPU time (last day)", "Unexpected exits in front (last day)" and
// "Metrics period"; the first two only when measured.
QMap<QString, QString> summary(const Figures &figures, const QList<CrashRecord> &records);
} // namespace CrashMetrics
