#pragma once

// How often each thread of this process went to sleep and was woken again: the
// kernel's count of voluntary context switches of every task under /proc/self/task.

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace t618bench
{
struct ThreadWakeups
{
    std::string name;
    long long wakeups = 0;
};

/** Every thread of the process now, by thread id. */
inline std::map<long, ThreadWakeups> readThreadWakeups()
{
    std::map<long, ThreadWakeups> threads;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator ("/proc/self/task", error))
    {
        std::ifstream status (task.path() / "status");
        ThreadWakeups thread;
        std::string line;
        while (std::getline (status, line))
        {
            if (line.rfind ("Name:", 0) == 0)
                thread.name = line.substr (line.find_first_not_of (" \t", 5));
            else if (line.rfind ("voluntary_ctxt_switches:", 0) == 0)
                thread.wakeups = std::stoll (line.substr (24));
        }
        threads[std::stol (task.path().filename().string())] = thread;
    }
    return threads;
}

/** The wake-ups of each thread between two readings (a thread that ended meanwhile
    counts as far as it came; one that started counts from zero). */
inline std::map<long, ThreadWakeups> wakeupsBetween (const std::map<long, ThreadWakeups>& before,
                                                     const std::map<long, ThreadWakeups>& after)
{
    auto result = after;
    for (auto& [tid, thread] : result)
        if (const auto old = before.find (tid); old != before.end())
            thread.wakeups -= old->second.wakeups;
    return result;
}
} // namespace t618bench
