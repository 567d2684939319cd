#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

// How a benchmark with a speed target judges itself, the one way scripts/bench.sh reads: the
// counter `measured` holds the judged figure, `target_at_most` or `target_at_least` its target,
// and `within_target` 1 or 0 (`judge` names further figures). A full run fails on a 0; a smoke run reports
// the counters but judges nothing. The judged figure must hold from run to run on a shared machine: a median
// of the iterations, or a ratio of two figures measured in the same run, never the worst iteration, which one
// busy moment decides.
namespace BenchTarget {

// The middle value (the upper one of an even count); 0 for none.
inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The calling thread's CPU time, in milliseconds: the machine is shared, and time spent waiting
// for a core is no work of ours.
inline double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The same in seconds and in microseconds, for benchmarks that report in those units.
inline double threadCpuSeconds()
{
    return threadCpuMs() / 1e3;
}

inline double threadCpuUs()
{
    return threadCpuMs() * 1e3;
}

// The whole process's CPU time, in milliseconds: for work spread over several threads.
inline double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The thread's CPU milliseconds per iteration of a loop the library timed itself, from
// `threadCpuMs()` taken before the loop: a mean over the many iterations it runs.
inline double meanCpuMs(const benchmark::State &state, double startMs)
{
    return (threadCpuMs() - startMs) / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

// A benchmark with two targets names the second figure: its counters end in "_" and the name.
inline void judge(benchmark::State &state, double measured, double target, bool atMost,
                  const std::string &figure)
{
    const std::string suffix = figure.empty() ? std::string() : "_" + figure;
    state.counters["measured" + suffix] = measured;
    state.counters[(atMost ? "target_at_most" : "target_at_least") + suffix] = target;
    state.counters["within_target" + suffix] = (atMost ? measured <= target : measured >= target) ? 1 : 0;
}

inline void atMost(benchmark::State &state, double measured, double target, const std::string &figure = {})
{
    judge(state, measured, target, true, figure);
}

inline void atLeast(benchmark::State &state, double measured, double target, const std::string &figure = {})
{
    judge(state, measured, target, false, figure);
}

} // namespace BenchTarget
