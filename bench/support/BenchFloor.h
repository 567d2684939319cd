#pragma once

#include "BenchTarget.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

// A figure judged against a floor measured beside it in the same run: the plainest way of doing
// the same kind of work on the same input (a bare parse, a plain copy, one encode of the same
// bytes, a plain widget doing what the view does). A machine that is slower or busy makes both
// slower alike, so their ratio says what the code costs, where a time alone says what the machine
// was doing.
//
// The figure and the floor are measured in turns, which one goes first alternating, on the
// measuring thread's processor clock, and the median of the turns' ratios is judged: a busy moment
// spoils one turn, not the figure. A target keeps the meaning of the absolute figure it replaces:
// that figure over what the floor took on the reference machine, the one the figures were set on.
// Each benchmark names what its floor takes on this build machine (the median of a quiet run), and
// that is `slowerThanReference` times what it took there.
namespace BenchFloor {

// How much slower this build machine runs than the one the absolute targets were set on: Qt's JSON
// reader over the Ki Pro's 1.6 MB of descriptors took 12 ms there (DeckBench.cpp) and takes 22.5 ms
// here, on a processor of its own.
inline constexpr double slowerThanReference = 1.85;

class Turns {
public:
    // Times `work` and `floor` once each, in this turn's order; returns the work's milliseconds.
    template <typename Work, typename Floor>
    double time(Work &&work, Floor &&floor)
    {
        return timeBatch(1, work, floor);
    }

    // The same, `count` runs of each at a time: for work too short to time one run at a time.
    // Returns, and records, milliseconds per run.
    template <typename Work, typename Floor>
    double timeBatch(int count, Work &&work, Floor &&floor)
    {
        double spent = 0;
        double floorMs = 0;
        for (int step = 0; step < 2; ++step) {
            const bool ours = (step == 0) == oursFirst_;
            const double start = BenchTarget::threadCpuMs();
            for (int i = 0; i < count; ++i) {
                if (ours)
                    work();
                else
                    floor();
            }
            (ours ? spent : floorMs) = (BenchTarget::threadCpuMs() - start) / count;
        }
        oursFirst_ = !oursFirst_;
        add(spent, floorMs);
        return spent;
    }

    // The milliseconds `floor` takes on this thread's clock, added with `figure` measured just
    // before it: for figures timed by the code under measure itself.
    template <typename Floor>
    void addAfter(double figure, Floor &&floor)
    {
        const double start = BenchTarget::threadCpuMs();
        floor();
        add(figure, BenchTarget::threadCpuMs() - start);
    }

    // A figure and its floor measured elsewhere, in the same turn.
    void add(double figure, double floor)
    {
        figures_.push_back(figure);
        floors_.push_back(floor);
        if (floor > 0)
            ratios_.push_back(figure / floor);
    }

    double ratio() const { return BenchTarget::median(ratios_); }
    double figure() const { return BenchTarget::median(figures_); }
    double floor() const { return BenchTarget::median(floors_); }
    // The least floor of the run: the machine at its quietest.
    double leastFloor() const
    {
        return floors_.empty() ? 0 : *std::min_element(floors_.begin(), floors_.end());
    }
    bool empty() const { return ratios_.empty(); }

private:
    std::vector<double> figures_;
    std::vector<double> floors_;
    std::vector<double> ratios_;
    bool oursFirst_ = true;
};

// Judges the turns' ratio against `target` over the floor on the reference machine: `target` is
// the absolute figure the benchmark had, `floorHere` what the floor takes on this machine, both in
// the figure's unit. The counters show the figure's and the floor's medians of this run beside the
// ratio.
inline void judge(benchmark::State &state, const Turns &turns, double target, double floorHere, bool atMost,
                  const std::string &figure = {})
{
    const std::string suffix = figure.empty() ? std::string() : "_" + figure;
    BenchTarget::judge(state, turns.ratio(), target * slowerThanReference / floorHere, atMost, figure);
    state.counters["figure" + suffix] = turns.figure();
    state.counters["floor" + suffix] = turns.floor();
    state.counters["floor_least" + suffix] = turns.leastFloor();
    if (turns.empty())
        state.SkipWithError("no turn was measured");
}

inline void atMost(benchmark::State &state, const Turns &turns, double target, double floorHere,
                   const std::string &figure = {})
{
    judge(state, turns, target, floorHere, true, figure);
}

} // namespace BenchFloor
