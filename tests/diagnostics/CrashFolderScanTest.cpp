#include "diagnostics/CrashFolderScan.h"
#include "core/Preferences.h"
#include "diagnostics/CrashMetrics.h"
#include "support/TestFiles.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstring>

namespace {

// A crash-report file of this application, `daysAgo` old by its modification time.
void report(const QString &folder, const QString &name, double daysAgo, qsizetype padTo = 0)
{
    const QJsonObject header{{QStringLiteral("bug_type"), QStringLiteral("309")},
                             {QStringLiteral("bundleID"), CrashFolderScan::bundleID()},
                             {QStringLiteral("incident_id"), name}};
    QByteArray bytes = QJsonDocument(header).toJson(QJsonDocument::Compact) + "\n{}";
    if (padTo > bytes.size())
        bytes.append(QByteArray(padTo - bytes.size(), ' '));
    const QString path = folder + u'/' + name;
    TestSupport::put(path, bytes);
    QFile file(path);
    file.open(QIODevice::ReadWrite);
    file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(qint64(-daysAgo * 86'400)),
                     QFileDevice::FileModificationTime);
}

QStringList keys(const QList<CrashRecord> &records)
{
    QStringList list;
    for (const CrashRecord &record : records)
        list.append(record.incidentKey);
    return list;
}

} // namespace

TEST(CrashFolderScanTest, TheFiveNewestOfThisProgramSinceTheCutOff)
{
    QTemporaryDir folder;
    report(folder.path(), QStringLiteral("prog-20.ips"), 20);
    report(folder.path(), QStringLiteral("prog-15.ips"), 15);
    for (int i = 1; i <= 6; ++i)
        report(folder.path(), QStringLiteral("prog-%1d.ips").arg(i), i * 0.1);
    report(folder.path(), QStringLiteral("prog-caps.IPS"), 0.01);
    report(folder.path(), QStringLiteral("other-1.ips"), 0.01);
    report(folder.path(), QStringLiteral("prog-big.ips"), 0.02, 4'000'000);
    report(folder.path(), QStringLiteral("prog-fits.ips"), 0.03, 3'999'999);
    Preferences::settings()->remove(QStringLiteral("crashLastIPSScan"));

    const QList<CrashRecord> found =
        CrashFolderScan::scan(folder.path(), std::nullopt, QStringLiteral("prog"));
    // Newest first: the too-large file takes a place among the five and is skipped.
    EXPECT_EQ(keys(found),
              (QStringList{QStringLiteral("ips:prog-fits.ips"), QStringLiteral("ips:prog-1d.ips"),
                           QStringLiteral("ips:prog-2d.ips"), QStringLiteral("ips:prog-3d.ips")}));
    // A given folder leaves the last-scan time alone.
    EXPECT_FALSE(Preferences::settings()->contains(QStringLiteral("crashLastIPSScan")));
    EXPECT_TRUE(CrashFolderScan::scan(folder.path(), QDateTime::currentDateTimeUtc(), QStringLiteral("prog"))
                    .isEmpty());
    EXPECT_TRUE(CrashFolderScan::scan(folder.path() + QStringLiteral("/missing"), std::nullopt,
                                      QStringLiteral("prog"))
                    .isEmpty());
}

TEST(CrashMetricsTest, SummaryCountsTheLastDaysUnexpectedExits)
{
    const QDateTime end(QDate(2025, 3, 1), QTime(14, 5, 9), Qt::UTC);
    QList<CrashRecord> records(4);
    records[0].kind = CrashRecord::Kind::crash;
    records[0].occurredAt = end.addSecs(-3600);
    records[1].kind = CrashRecord::Kind::abnormalExit;
    records[1].occurredAt = end.addSecs(-80'000);
    records[2].kind = CrashRecord::Kind::hang; // not an exit
    records[2].occurredAt = end.addSecs(-60);
    records[3].kind = CrashRecord::Kind::exception; // more than a day ago
    records[3].occurredAt = end.addSecs(-90'000);
    const QMap<QString, QString> summary =
        CrashMetrics::summary({std::nullopt, 12.9, end.addSecs(-600), end}, records);
    const QMap<QString, QString> expected{
        {QStringLiteral("CPU time (last day)"), QStringLiteral("12 s")},
        {QStringLiteral("Unexpected exits in front (last day)"), QStringLiteral("2")},
        {QStringLiteral("Metrics period"), QStringLiteral("2025-03-01T13:55:09Z to 2025-03-01T14:05:09Z")}};
    EXPECT_EQ(summary, expected);
}

// Each summary covers its own period: the CPU time spent since the reading before, and the peak
// memory reached since then, not since launch.
TEST(CrashMetricsTest, APeriodHoldsOnlyWhatItUsed)
{
    const QDateTime end(QDate(2025, 3, 2), QTime(14, 5, 9), Qt::UTC);
    const CrashMetrics::Reading dayBefore{end.addDays(-1), 900'000'000, 100.0};
    const CrashMetrics::Reading now{end, 300'000'000, 112.9};
    const CrashMetrics::Figures figures = CrashMetrics::between(dayBefore, now);
    EXPECT_EQ(figures.cpuSeconds, 112.9 - 100.0);
    EXPECT_EQ(figures.peakMemoryBytes, 300'000'000u);
    const QMap<QString, QString> summary = CrashMetrics::summary(figures, {});
    EXPECT_EQ(summary.value(QStringLiteral("CPU time (last day)")), QStringLiteral("12 s"));
    EXPECT_EQ(summary.value(QStringLiteral("Metrics period")),
              QStringLiteral("2025-03-01T14:05:09Z to 2025-03-02T14:05:09Z"));
    EXPECT_FALSE(CrashMetrics::between({end, std::nullopt, std::nullopt}, now).cpuSeconds);

    // A peak that passed before a reading is not the next period's.
    constexpr std::size_t size = 128 * 1024 * 1024;
    void *block = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(block, MAP_FAILED);
    std::memset(block, 1, size);
    ::munmap(block, size);
    const CrashMetrics::Reading withPeak = CrashMetrics::read(end);
    const CrashMetrics::Reading after = CrashMetrics::read(end.addDays(1));
    ASSERT_TRUE(withPeak.peakMemoryBytes && after.peakMemoryBytes);
    EXPECT_GE(*withPeak.peakMemoryBytes, size);
    EXPECT_LT(*after.peakMemoryBytes + size / 2, *withPeak.peakMemoryBytes);
    EXPECT_EQ(CrashMetrics::between(withPeak, after).peakMemoryBytes, after.peakMemoryBytes);
}
