#pragma once

// The message loop as a host runs it, for the benchmarks that measure what an
// instance or a window costs while the loop runs.

#include "tests/common/MessagePump.h"

#include <chrono>

namespace t618bench
{
/** Runs the message loop for about ms milliseconds, asleep until the next event as a
    host's loop is; answers the wall time it ran, in seconds. */
inline double runMessageLoop (int ms)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto end = start + std::chrono::milliseconds (ms);
    while (Clock::now() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
    return std::chrono::duration<double> (Clock::now() - start).count();
}
} // namespace t618bench
