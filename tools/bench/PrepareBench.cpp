// What a host pays for each instance it adds, or for every track of a session it
// opens: the first preparation of a new instance.
//
// BM_FirstPrepare/rate:<hz>: a new stereo PluginProcessor prepared once for
// 512-sample blocks; the time is that prepareToPlay alone. Counters: "prepare_MB"
// (heap taken by the preparation) and "instance_MB" (the instance's whole heap
// once prepared: construction and preparation), "prepare_cpu_ms" (the
// preparing thread's CPU time, page faults included: steadier than the wall time
// on a loaded machine) and "prepare_faults" (its minor page faults: pages the
// kernel populated in one call count as well). The heap is glibc's count of bytes
// in use (arenas plus mapped blocks), so run it on its own:
//   build/tools/t618_bench --benchmark_filter=BM_FirstPrepare
// One instance is built and prepared before the timing, so work done once per
// process (the settings file, shared tables) is not charged to each new instance.
// Every instance is kept until the end, as a host's tracks keep theirs, so each new
// one takes memory fresh from the system, as in a host (an instance built where an
// earlier one was dropped reuses pages it touched and looks cheaper);
// tools/firstprepare measures each sample in a process of its own.
// Targets: under 20 ms and 6 MB an instance at 192 kHz.

#include <benchmark/benchmark.h>

#include "core/PluginProcessor.h"

#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

using namespace t618;
using namespace t618::core;

namespace
{
constexpr int kBlock = 512;
constexpr double kMegabyte = 1.0e6;

double heapInUse()
{
    const auto info = mallinfo2();
    return (double) (info.uordblks + info.hblkhd);
}

long threadMinorFaults()
{
    rusage usage {};
    getrusage (RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

std::unique_ptr<PluginProcessor> makeInstance (double rate)
{
    auto p = std::make_unique<PluginProcessor>();
    p->setRateAndBufferSizeDetails (rate, kBlock);
    return p;
}

void BM_FirstPrepare (benchmark::State& state)
{
    const double rate = (double) state.range (0);
    std::vector<std::unique_ptr<PluginProcessor>> kept;
    kept.push_back (makeInstance (rate));
    kept.back()->prepareToPlay (rate, kBlock);

    double prepareBytes = 0.0, instanceBytes = 0.0, cpuSeconds = 0.0, faults = 0.0;
    for (auto _ : state)
    {
        const double before = heapInUse();
        auto p = makeInstance (rate);
        const double built = heapInUse();

        const long faults0 = threadMinorFaults();
        const double cpu0 = threadCpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        p->prepareToPlay (rate, kBlock);
        const auto t1 = std::chrono::steady_clock::now();
        cpuSeconds += threadCpuSeconds() - cpu0;
        faults += (double) (threadMinorFaults() - faults0);
        state.SetIterationTime (std::chrono::duration<double> (t1 - t0).count());

        const double prepared = heapInUse();
        prepareBytes += prepared - built;
        instanceBytes += prepared - before;
        kept.push_back (std::move (p));
    }

    const auto n = (double) state.iterations();
    state.counters["prepare_MB"] = prepareBytes / n / kMegabyte;
    state.counters["instance_MB"] = instanceBytes / n / kMegabyte;
    state.counters["prepare_cpu_ms"] = 1.0e3 * cpuSeconds / n;
    state.counters["prepare_faults"] = faults / n;
}
} // namespace

BENCHMARK (BM_FirstPrepare)
    ->ArgName ("rate")
    ->Arg (44100)
    ->Arg (48000)
    ->Arg (96000)
    ->Arg (192000)
    ->UseManualTime()
    ->Iterations (20)
    ->Unit (benchmark::kMillisecond);
