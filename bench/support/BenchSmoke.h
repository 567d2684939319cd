#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

// A smoke run (scripts/bench.sh --smoke, which sets VANTREL_BENCH_SMOKE=1) runs every benchmark
// once on small inputs, to show that each still runs and does what it measures. It judges no
// speed target: small inputs on a busy machine say nothing about speed.
namespace BenchSmoke {

// Read when called, so that it also holds for the registrations made before main.
inline bool on()
{
    const char *value = std::getenv("VANTREL_BENCH_SMOKE");
    return value && std::strcmp(value, "1") == 0;
}

// A benchmark's iteration or repetition count: once in a smoke run.
inline int64_t times(int64_t normal)
{
    return on() ? 1 : normal;
}

// An input size: the small one in a smoke run.
template <typename T>
T size(T normal, T small)
{
    return on() ? small : normal;
}

} // namespace BenchSmoke
