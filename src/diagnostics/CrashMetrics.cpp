#include "diagnostics/CrashMetrics.h"

#include "core/Json.h"
#include "diagnostics/BuiltInDiagnostics.h"
#include "diagnostics/ProcessStats.h"

#include <QFile>

#include <algorithm>

namespace {

std::optional<quint64> peakResident()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (!line.startsWith("VmHWM:"))
            continue;
        bool ok = false;
        const quint64 kib = line.mid(6).trimmed().split(' ').value(0).toULongLong(&ok);
        return ok ? std::optional(kib * 1024) : std::nullopt;
    }
    return std::nullopt;
}

bool unexpectedExit(CrashRecord::Kind kind)
{
    return kind == CrashRecord::Kind::crash || kind == CrashRecord::Kind::exception ||
        kind == CrashRecord::Kind::abnormalExit;
}

} // namespace

CrashMetrics::Reading CrashMetrics::read(const QDateTime &at)
{
    Reading reading{at, peakResident(), ProcessStats::cpuSeconds()};
    QFile peak(QStringLiteral("/proc/self/clear_refs"));
    if (peak.open(QIODevice::WriteOnly))
        peak.write("5");
    return reading;
}

CrashMetrics::Figures CrashMetrics::between(const Reading &begin, const Reading &end)
{
    std::optional<double> spent;
    if (begin.cpuSeconds && end.cpuSeconds)
        spent = std::max(0.0, *end.cpuSeconds - *begin.cpuSeconds);
    return {end.peakMemoryBytes, spent, begin.at, end.at};
}

QMap<QString, QString> CrashMetrics::summary(const Figures &figures, const QList<CrashRecord> &records)
{
    QMap<QString, QString> map;
    if (figures.peakMemoryBytes)
        map.insert(QStringLiteral("Peak memory (last day)"),
                   BuiltInDiagnostics::memorySize(*figures.peakMemoryBytes));
    if (figures.cpuSeconds)
        map.insert(QStringLiteral("CPU time (last day)"),
                   QString::number(qint64(*figures.cpuSeconds)) + QStringLiteral(" s"));
    const QDateTime dayBefore = figures.end.addSecs(-86'400);
    const auto exits = std::ranges::count_if(records, [&](const CrashRecord &r) {
        return unexpectedExit(r.kind) && r.occurredAt > dayBefore && r.occurredAt <= figures.end;
    });
    map.insert(QStringLiteral("Unexpected exits in front (last day)"), QString::number(exits));
    map.insert(QStringLiteral("Metrics period"),
               Json::dateText(figures.begin) + QStringLiteral(" to ") + Json::dateText(figures.end));
    return map;
}
