// Redacting what a problem report sends, and fitting its diagnostics under the size limit.
// Targets: a 400-entry log (about 60 KB) with the secrets of 50 devices within 25 ms of CPU; a
// 1 MB text within 500 ms; encoding a bundle that needs 8 trimming passes within 60 ms. Each is
// judged against a floor measured in turn with it: one plain pattern replaced once over the same
// text (the redactor makes one pass per rule, about thirty), and Qt's JSON writer encoding the
// whole untrimmed bundle once.
#include "diagnostics/DiagnosticsBundle.h"
#include "diagnostics/Redactor.h"
#include "support/BenchFloor.h"
#include "support/BenchSmoke.h"
#include "support/Floors.h"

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

// The floor's pattern: the addresses among the digits, which every log line holds.
const QRegularExpression &plainPattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\b\\d+\\.\\d+\\.\\d+\\.\\d+\\b"));
    return pattern;
}

// `text` redacted in turns with the floor over the same text; judged against `target` ms where the
// floor takes `floorHere` ms here.
void redactInTurns(benchmark::State &state, const QString &text, double target, double floorHere)
{
    const Redactor redactor(fiftyDevices());
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const double spent = turns.time([&] { benchmark::DoNotOptimize(redactor.redact(text)); },
                                        [&] { Floors::replaceOnce(text, plainPattern()); });
        state.SetIterationTime(spent / 1e3);
    }
    BenchFloor::atMost(state, turns, target, floorHere);
}

// The log's lines redacted one by one, as a report's log section is.
void redactLog(benchmark::State &state)
{
    const Redactor redactor(fiftyDevices());
    const QStringList lines = logText(400).split(u'\n');
    qint64 bytes = 0;
    for (const QString &line : lines)
        bytes += line.toUtf8().size();
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const double spent = turns.time(
            [&] {
                for (const QString &line : lines)
                    benchmark::DoNotOptimize(redactor.redact(line));
            },
            [&] {
                for (const QString &line : lines)
                    Floors::replaceOnce(line, plainPattern());
            });
        state.SetIterationTime(spent / 1e3);
    }
    state.counters["bytes"] = double(bytes);
    // 25 ms where the floor takes 0.21 ms here.
    BenchFloor::atMost(state, turns, 25, 0.21);
}
BENCHMARK(redactLog)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchSmoke::times(60));

void redactMegabyte(benchmark::State &state)
{
    QString text = logText(400);
    while (text.size() < 1'000'000)
        text += u'\n' + text;
    text.truncate(1'000'000);
    // 500 ms where the floor takes 3.48 ms here.
    redactInTurns(state, text, 500, 3.48);
}
BENCHMARK(redactMegabyte)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchSmoke::times(10));

// Runs without spaces that cost a pattern engine the square of their length: dotted and dashed
// labels, mail-like and URL-like runs, a megabyte in all.
void redactHostileMegabyte(benchmark::State &state)
{
    QString text;
    for (const QString &run : {QStringLiteral("a."), QStringLiteral("a-"), QStringLiteral("a@"),
                               QStringLiteral("a-a://"), QStringLiteral("/a")})
        text += run.repeated(200'000 / run.size()) + u' ';
    // 500 ms where the floor takes 1.18 ms here.
    redactInTurns(state, text, 500, 1.18);
}
BENCHMARK(redactHostileMegabyte)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(10));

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
    const QJsonDocument whole(bundle.toJson());
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const double spent = turns.time(
            [&] {
                const QByteArray bytes = bundle.encoded(600'000);
                kept = bytes.size();
                benchmark::DoNotOptimize(bytes);
            },
            [&] { Floors::writeJson(whole); });
        state.SetIterationTime(spent / 1e3);
    }
    state.counters["bytes"] = double(kept);
    // 60 ms where one encode of the whole bundle takes 34.7 ms here.
    BenchFloor::atMost(state, turns, 60, 34.7);
}
BENCHMARK(encodeWithTrimming)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(30));

} // namespace
