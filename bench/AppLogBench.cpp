// The cost a caller pays for one log line while eight threads log at once into a real file.
// The file work runs on the log's own thread, so the caller should see only the ring update and
// the hand-over. It is judged against a floor measured in the same run on the same threads: the
// same messages, each stamped with the time, put plainly in one ring of 2000 that the eight share
// under one lock, as many times. A call may cost its caller at most 5 times the plain ring's
// processor time (the median of its wall time is shown beside it). What eight writers of one ring
// pay each other follows how many of them the machine runs at once, for the log and the plain ring
// alike: here a call costs 11-12 µs and the plain ring 7-8.5 µs with eight processors free, and
// 0.5 µs and 0.2 µs on two. A floor of each thread's own ring, which nobody contends for, made the
// ratio say how many processors were free (it read 246 with eight free, and 25 on a busy machine).
#include "core/AppLog.h"
#include "core/Clock.h"
#include "support/BenchSmoke.h"
#include "support/BenchTarget.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <latch>
#include <memory>
#include <mutex>
#include <numeric>
#include <vector>

namespace {

std::unique_ptr<QTemporaryDir> folder;
std::unique_ptr<AppLog> journal;
// What a call cost each thread's processor, and what the plain ring's did, in microseconds: judged
// together once all have handed theirs in.
std::vector<double> threadCosts;
std::vector<double> floorCosts;
// The plain ring the eight threads share: the same messages, each with the time it was put in,
// under one lock, the newest 2000 kept.
struct PlainLine {
    QDateTime at;
    QString text;
};
struct PlainRing {
    std::mutex lock;
    std::deque<PlainLine> lines;
};
std::unique_ptr<PlainRing> plainRing;
std::unique_ptr<std::latch> handedIn;
std::unique_ptr<std::latch> handedOver;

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
    threadCosts.assign(std::size_t(state.threads()), 0);
    floorCosts.assign(std::size_t(state.threads()), 0);
    plainRing = std::make_unique<PlainRing>();
    handedIn = std::make_unique<std::latch>(state.threads());
    handedOver = std::make_unique<std::latch>(state.threads());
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
    const double cpuStart = BenchTarget::threadCpuUs();
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        journal->log(LogLevel::info, LogSubsystem::routing, message);
        costs.push_back(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - begin)
                .count());
    }
    const double calls = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    const double oursUs = (BenchTarget::threadCpuUs() - cpuStart) / calls;
    // The floor, as many times on the same threads once every thread has logged.
    handedIn->arrive_and_wait();
    PlainRing &plain = *plainRing;
    const double floorStart = BenchTarget::threadCpuUs();
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
        PlainLine line{Clock::now(), message};
        const std::lock_guard guard(plain.lock);
        plain.lines.push_back(std::move(line));
        if (plain.lines.size() > 2000)
            plain.lines.pop_front();
    }
    const double floorUs = (BenchTarget::threadCpuUs() - floorStart) / calls;
    state.counters["median_ns"] =
        benchmark::Counter(double(percentile(costs, 0.5)), benchmark::Counter::kAvgThreads);
    state.counters["p99_ns"] =
        benchmark::Counter(double(percentile(costs, 0.99)), benchmark::Counter::kAvgThreads);
    threadCosts[std::size_t(state.thread_index())] = oursUs;
    floorCosts[std::size_t(state.thread_index())] = floorUs;
    handedOver->arrive_and_wait();
    // One thread judges what a call cost its caller, the threads' mean, against the plain ring's.
    if (state.thread_index() == 0) {
        const auto mean = [](const std::vector<double> &each) {
            return std::accumulate(each.begin(), each.end(), 0.0) /
                double(std::max<std::size_t>(each.size(), 1));
        };
        const double floor = mean(floorCosts);
        state.counters["figure"] = mean(threadCosts);
        state.counters["floor"] = floor;
        BenchTarget::atMost(state, floor > 0 ? mean(threadCosts) / floor : 1e9, 5);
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
