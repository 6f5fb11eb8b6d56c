#pragma once

// The counters both comparisons with x42-eq report (in process and through the
// built bundle), worked out the same way so their figures read alike.

#include <benchmark/benchmark.h>

#include <chrono>

namespace t618tools
{
inline double secondsBetween (std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double> (b - a).count();
}

/** Each iteration ran one long block's worth of audio (longBlock samples at rate) in
    blocks of the size measured: t618Seconds for ours, x42Seconds for x42-eq, and
    referenceSeconds for ours in one long block. */
inline void setVersusCounters (benchmark::State& state, double rate, int longBlock, int blocksPerLong,
                               double t618Seconds, double x42Seconds, double referenceSeconds)
{
    const auto iterations = (double) state.iterations();
    const double audio = iterations * longBlock / rate;
    const double t618Factor = audio / t618Seconds, x42Factor = audio / x42Seconds;
    state.counters["t618_x"] = t618Factor;
    state.counters["x42_x"] = x42Factor;
    state.counters["ratio"] = t618Factor / x42Factor;
    state.counters["per_sample_vs_1024"] = t618Seconds / referenceSeconds;
    state.counters["fixed_us"] =
        blocksPerLong > 1 ? 1.0e6 * (t618Seconds - referenceSeconds) / iterations / (blocksPerLong - 1) : 0.0;
}
} // namespace t618tools
