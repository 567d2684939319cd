// Redacting what a problem report sends, and fitting its diagnostics under the size limit.
// Targets: a 400-entry log (about 60 KB) with the secrets of 50 devices within 25 ms of CPU; a
// 1 MB text within 500 ms; encoding a bundle that needs 8 trimming passes within 60 ms.
#include "diagnostics/DiagnosticsBundle.h"
#include "diagnostics/Redactor.h"
#include "support/BenchTarget.h"

#include <benchmark/benchmark.h>

namespace {

Redactor::Secrets fiftyDevices()
{
    Redactor::Secrets secrets{{QStringLiteral("Jordan Avery"), QStringLiteral("edit-bay-3")}, {}};
    for (int i = 0; i < 50; ++i) {
        const QString p = QStringLiteral("Device %1 (Videohub)").arg(i + 1);
        secrets.named.append({QStringLiteral("Studio Router %1").arg(i), p});
        secrets.named.append({QStringLiteral("10.1.%1.20").arg(i), p + QStringLiteral("'s address")});
        secrets.named.append({QStringLiteral("router-%1.studio").arg(i), p});
        secrets.exact.append(QStringLiteral("smb://nas%1.studio/Projects").arg(i));
    }
    return secrets;
}

// Log lines as the journal holds them: connections, failures, paths, addresses.
QString logText(int lines)
{
    const QString shapes[] = {
        QStringLiteral("connect: Studio Router %1 at 10.1.%1.20:9990 ready after 12 ms"),
        QStringLiteral("transfer: A001_C%1.mov to /Volumes/Media Drive/Day %1/ failed: timed out"),
        QStringLiteral("routing: take output %1 source 7 on Studio Router %1 confirmed"),
        QStringLiteral("config: import of /home/jordan/show %1.vantrelconfig failed: token=abc%1def"),
    };
    QStringList out;
    for (int i = 0; i < lines; ++i)
        out.append(QStringLiteral("2026-12-16T10:00:%1Z info ").arg(i % 60, 2, 10, QLatin1Char('0')) +
                   shapes[i % 4].arg(i % 50) + QStringLiteral(" (attempt 2 of 3; next try in 4 s)"));
    return out.join(u'\n');
}

void redactLog(benchmark::State &state)
{
    const Redactor redactor(fiftyDevices());
    QStringList lines = logText(400).split(u'\n');
    qint64 bytes = 0;
    for (const QString &line : lines)
        bytes += line.toUtf8().size();
    const double start = BenchTarget::threadCpuMs();
    for (auto _ : state) {
        for (const QString &line : lines)
            benchmark::DoNotOptimize(redactor.redact(line));
    }
    state.counters["bytes"] = double(bytes);
    BenchTarget::atMost(state, BenchTarget::meanCpuMs(state, start), 25);
}
BENCHMARK(redactLog)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void redactMegabyte(benchmark::State &state)
{
    const Redactor redactor(fiftyDevices());
    QString text = logText(400);
    while (text.size() < 1'000'000)
        text += u'\n' + text;
    text.truncate(1'000'000);
    const double start = BenchTarget::threadCpuMs();
    for (auto _ : state)
        benchmark::DoNotOptimize(redactor.redact(text));
    BenchTarget::atMost(state, BenchTarget::meanCpuMs(state, start), 500);
}
BENCHMARK(redactMegabyte)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Runs without spaces that cost a pattern engine the square of their length: dotted and dashed
// labels, mail-like and URL-like runs, a megabyte in all.
void redactHostileMegabyte(benchmark::State &state)
{
    const Redactor redactor(fiftyDevices());
    QString text;
    for (const QString &run : {QStringLiteral("a."), QStringLiteral("a-"), QStringLiteral("a@"),
                               QStringLiteral("a-a://"), QStringLiteral("/a")})
        text += run.repeated(200'000 / run.size()) + u' ';
    const double start = BenchTarget::threadCpuMs();
    for (auto _ : state)
        benchmark::DoNotOptimize(redactor.redact(text));
    BenchTarget::atMost(state, BenchTarget::meanCpuMs(state, start), 500);
}
BENCHMARK(redactHostileMegabyte)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void encodeWithTrimming(benchmark::State &state)
{
    // 400 entries of 30 KB each: 22 entries are still too many for 600,000 bytes, so only the
    // eighth pass (14 entries) fits.
    DiagnosticsBundle bundle{1, QDateTime::currentDateTimeUtc(), {}};
    DiagnosticSection log{QStringLiteral("log"), QStringLiteral("Recent log"),      QString(),
                          std::nullopt,          QList<DiagnosticSection::Entry>(), std::nullopt};
    for (int i = 0; i < 400; ++i)
        log.entries->append({QDateTime::currentDateTimeUtc(), QStringLiteral("info"), QStringLiteral("app"),
                             QString(30'000, QChar(u'a' + i % 26)), std::nullopt});
    bundle.sections.append(log);
    qsizetype kept = 0;
    const double start = BenchTarget::threadCpuMs();
    for (auto _ : state) {
        const QByteArray bytes = bundle.encoded(600'000);
        kept = bytes.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = double(kept);
    BenchTarget::atMost(state, BenchTarget::meanCpuMs(state, start), 60);
}
BENCHMARK(encodeWithTrimming)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace
