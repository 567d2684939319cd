#include "diagnostics/ProcessStats.h"

#include <QDir>
#include <QFile>

#include <sys/resource.h>
#include <unistd.h>

namespace {
// "Name:   1234 kB" in a /proc file, as bytes.
std::optional<quint64> kilobytesField(const QString &path, const QByteArray &name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.startsWith(QByteArray(name + ':')))
            continue;
        bool ok = false;
        const quint64 kb = line.mid(name.size() + 1).trimmed().split(' ').value(0).toULongLong(&ok);
        return ok ? std::optional<quint64>(kb * 1024) : std::nullopt;
    }
    return std::nullopt;
}
} // namespace

std::optional<quint64> ProcessStats::availableMemory()
{
    return kilobytesField(QStringLiteral("/proc/meminfo"), "MemAvailable");
}

std::optional<quint64> ProcessStats::residentMemory()
{
    return kilobytesField(QStringLiteral("/proc/self/status"), "VmRSS");
}

std::optional<double> ProcessStats::cpuSeconds()
{
    rusage usage{};
    if (::getrusage(RUSAGE_SELF, &usage) != 0)
        return std::nullopt;
    auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::optional<int> ProcessStats::threadCount()
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    if (!tasks.exists())
        return std::nullopt;
    return int(tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

std::optional<quint64> ProcessStats::physicalMemory()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long size = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || size <= 0)
        return std::nullopt;
    return quint64(pages) * quint64(size);
}
