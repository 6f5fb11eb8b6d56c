#pragma once

// The message thread's share of one core while audio runs in real time on a thread
// of its own, as a host would run it: what an open window costs.

#include "tools/bench/MessageLoop.h"
#include "tools/render/DisplayScene.h"

#include <atomic>
#include <chrono>
#include <sys/resource.h>
#include <thread>

namespace t618bench
{
inline double threadCpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_THREAD, &usage);
    return (double) usage.ru_utime.tv_sec + (double) usage.ru_stime.tv_sec
           + 1.0e-6 * (double) (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

/** Settles for settleMs (the measurements after band changes end), then runs the
    message loop for measureMs with the scene's audio in real time on another
    thread; answers the message thread's CPU time over the wall time, in percent. */
inline double messageThreadPercent (t618::render::DisplayScene& scene, int settleMs, int measureMs)
{
    runMessageLoop (settleMs);

    std::atomic<bool> running { true };
    std::thread audio (
        [&]
        {
            const auto blockTime = std::chrono::microseconds ((long) (1.0e6 * 512 / 48000.0));
            auto next = std::chrono::steady_clock::now();
            while (running.load())
            {
                scene.processBlock();
                next += blockTime;
                std::this_thread::sleep_until (next);
            }
        });

    const double cpu0 = threadCpuSeconds();
    const double wall = runMessageLoop (measureMs);
    const double cpu = threadCpuSeconds() - cpu0;

    running.store (false);
    audio.join();
    return 100.0 * cpu / wall;
}
} // namespace t618bench
