#pragma once

// Watches threads that must keep making progress and ends the process when one has
// made none for a while: a test whose threads deadlock fails instead of hanging
// its test program. Meant for a test body that runs in a process of its own (a
// death test); the watchdog takes no lock, so a cycle among the others cannot hold
// it up.

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace t618test
{
class ProgressWatchdog
{
public:
    static constexpr int maxThreads = 32;
    /** The exit status of a process a stalled thread ended. */
    static constexpr int stallExitCode = 3;

    /** Ends the process when a watched thread has not beaten for stallMs; context
        goes into the message (the seed of a run, say). */
    ProgressWatchdog (int stallMs, std::string context) : stallLimitMs (stallMs), what (std::move (context))
    {
        thread = std::thread ([this] { run(); });
    }

    ~ProgressWatchdog()
    {
        stopping.store (true);
        thread.join();
    }

    /** Watches a thread from now on: answers its slot, for beat() and unwatch(). A
        slot given back by unwatch() is taken again, so a long run that keeps making
        and ending threads never runs out. */
    int watch (const std::string& name)
    {
        for (int slot = 0; slot < maxThreads; ++slot)
        {
            auto& s = slots[(size_t) slot];
            bool taken = false;
            if (! s.inUse.compare_exchange_strong (taken, true))
                continue;
            std::snprintf (s.name, sizeof (s.name), "%s", name.c_str());
            s.lastMs.store (nowMs());
            s.watched.store (true);
            return slot;
        }
        std::abort(); // more threads at once than the watchdog was made for
    }

    /** A sign of progress from the slot's thread. */
    void beat (int slot) noexcept { slots[(size_t) slot].lastMs.store (nowMs()); }

    /** The thread ends or is about to wait on purpose: no longer watched. */
    void unwatch (int slot) noexcept
    {
        slots[(size_t) slot].watched.store (false);
        slots[(size_t) slot].inUse.store (false);
    }

private:
    struct Slot
    {
        char name[48] {}; // written before watched is set
        std::atomic<bool> inUse { false };
        std::atomic<bool> watched { false };
        std::atomic<long long> lastMs { 0 };
    };

    static long long nowMs() noexcept
    {
        using namespace std::chrono;
        return duration_cast<milliseconds> (steady_clock::now().time_since_epoch()).count();
    }

    void run()
    {
        while (! stopping.load())
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
            const auto now = nowMs();
            for (int i = 0; i < maxThreads; ++i)
            {
                const auto& s = slots[(size_t) i];
                if (s.watched.load() && now - s.lastMs.load() > stallLimitMs)
                {
                    std::fprintf (stderr, "watchdog: no progress on the %s thread for %lld ms (%s): a deadlock\n",
                                  s.name, now - s.lastMs.load(), what.c_str());
                    std::fflush (stderr);
                    std::_Exit (stallExitCode);
                }
            }
        }
    }

    const int stallLimitMs;
    const std::string what;
    std::array<Slot, maxThreads> slots;
    std::atomic<bool> stopping { false };
    std::thread thread;
};
} // namespace t618test
