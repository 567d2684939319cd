// The cost a caller pays for one log line while eight threads log at once into a real file.
// The file work runs on the log's own thread, so the caller should see only the ring update
// and the hand-over: the median of one call is expected to stay at or below 5 µs.
#include "core/AppLog.h"
#include "support/BenchSmoke.h"
#include "support/BenchTarget.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <latch>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<QTemporaryDir> folder;
std::unique_ptr<AppLog> journal;
// Every thread's call costs, judged together once all have handed theirs in.
std::vector<std::vector<qint64>> threadCosts;
std::unique_ptr<std::latch> handedIn;

// Stands in for a system log that does not block the caller: the console would measure the
// terminal, not the log.
void discardSystemLog(QtMsgType, const QMessageLogContext &, const QString &)
{ }

// Argument 0: the system-log categories disabled; 1: enabled (formatted, then discarded).
void openJournal(const benchmark::State &state)
{
    qInstallMessageHandler(discardSystemLog);
    QLoggingCategory::setFilterRules(state.range(0) ? QString() : QStringLiteral("vantrel.*=false"));
    folder = std::make_unique<QTemporaryDir>();
    journal = std::make_unique<AppLog>(folder->filePath(QStringLiteral("diagnostic-log.jsonl")));
    threadCosts.assign(std::size_t(state.threads()), {});
    handedIn = std::make_unique<std::latch>(state.threads());
}

void closeJournal(const benchmark::State &)
{
    journal.reset(); // waits for the file work still queued
    folder.reset();
}

qint64 percentile(std::vector<qint64> &costs, double fraction)
{
    const auto at = costs.begin() + std::ptrdiff_t(double(costs.size() - 1) * fraction);
    std::nth_element(costs.begin(), at, costs.end());
    return *at;
}

void logFromEightThreads(benchmark::State &state)
{
    const QString message =
        QStringLiteral("Take on level 0: source 12 to destination 7 (thread %1)").arg(state.thread_index());
    std::vector<qint64> costs;
    costs.reserve(std::size_t(state.max_iterations));
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        journal->log(LogLevel::info, LogSubsystem::routing, message);
        costs.push_back(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - begin)
                .count());
    }
    state.counters["median_ns"] =
        benchmark::Counter(double(percentile(costs, 0.5)), benchmark::Counter::kAvgThreads);
    state.counters["p99_ns"] =
        benchmark::Counter(double(percentile(costs, 0.99)), benchmark::Counter::kAvgThreads);
    threadCosts[std::size_t(state.thread_index())] = std::move(costs);
    handedIn->arrive_and_wait();
    // One thread judges the median call of all, in microseconds.
    if (state.thread_index() == 0) {
        std::vector<double> all;
        for (const std::vector<qint64> &thread : threadCosts)
            all.insert(all.end(), thread.begin(), thread.end());
        BenchTarget::atMost(state, BenchTarget::median(std::move(all)) / 1000, 5);
    }
}

} // namespace

BENCHMARK(logFromEightThreads)
    ->ArgName("systemLog")
    ->Arg(0)
    ->Arg(1)
    ->Threads(8)
    ->Iterations(BenchSmoke::times(20000))
    ->UseRealTime()
    ->Repetitions(BenchSmoke::times(5))
    ->ReportAggregatesOnly(true)
    ->Setup(openJournal)
    ->Teardown(closeJournal);
