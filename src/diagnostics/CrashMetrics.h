#pragma once

#include "diagnostics/CrashRecord.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// The daily metrics summary the crash store keeps: this process's peak memory (VmHWM) and CPU
// time, the unexpected exits of the last day as the store knows them, and the period covered.
namespace CrashMetrics {
struct Figures {
    std::optional<quint64> peakMemoryBytes;
    std::optional<double> cpuSeconds;
    QDateTime begin;
    QDateTime end;
};

// Reads the figures of this process over [begin, end].
Figures measure(const QDateTime &begin, const QDateTime &end);
// "Peak memory (last day)", "CPU time (last day)", "Unexpected exits in front (last day)" and
// "Metrics period"; the first two only when measured.
QMap<QString, QString> summary(const Figures &figures, const QList<CrashRecord> &records);
} // namespace CrashMetrics
