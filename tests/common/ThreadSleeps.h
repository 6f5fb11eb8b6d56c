#pragma once

// How often threads of this process have gone to sleep (their voluntary context
// switches, from /proc): a thread woken for nothing costs a sleep each time.

#include <juce_core/juce_core.h>

#include <fstream>
#include <functional>
#include <string>

namespace t618test
{
/** The sleeps so far of every thread of this process that the filter takes, given
    its task folder (/proc/self/task/<id>) and its name. */
inline long threadSleeps (const std::function<bool (const juce::File& task, const juce::String& name)>& takes)
{
    long total = 0;
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
    {
        if (! takes (task, task.getChildFile ("comm").loadFileAsString().trim()))
            continue;
        std::ifstream status (task.getChildFile ("status").getFullPathName().toStdString());
        for (std::string line; std::getline (status, line);)
            if (line.rfind ("voluntary_ctxt_switches:", 0) == 0)
                total += std::stol (line.substr (line.find (':') + 1));
    }
    return total;
}
} // namespace t618test
