// The cost a caller pays for one log line while eight threads log at once into a real file.
// The file work runs on the log's own thread, so the caller should see only the ring update
// and the hand-over: a call is expected to cost its caller at most 5 µs of processor time (the
// median of its wall time is shown beside it). It is judged against a floor measured in the same
// run on the same threads: the same message put plainly in a ring of 2000 under a lock of the
// thread's own, as many times. The floor's lock is nobody else's, so the floor says how fast the
// machine does that work and not how many of the eight threads happened to run at once.
#include "core/AppLog.h"
#include "support/BenchFloor.h"
#include "support/BenchSmoke.h"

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
// The plain rings, one a thread: the same messages under a lock of their own, the newest 2000 kept.
struct PlainRing {
    std::mutex lock;
    std::deque<QString> lines;
};
std::vector<std::unique_ptr<PlainRing>> plainRings;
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
    plainRings.clear();
    for (int i = 0; i < state.threads(); ++i)
        plainRings.push_back(std::make_unique<PlainRing>());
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
    PlainRing &plain = *plainRings[std::size_t(state.thread_index())];
    const double floorStart = BenchTarget::threadCpuUs();
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
        const std::lock_guard guard(plain.lock);
        plain.lines.push_back(message);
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
        BenchFloor::Turns turns;
        turns.add(mean(threadCosts), mean(floorCosts));
        // 5 µs where a thread's own plain ring takes 0.05 µs here.
        BenchFloor::atMost(state, turns, 5, 0.05);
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
