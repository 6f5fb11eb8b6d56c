#include "look/DesktopLauncher.h"

#include <memory>
#include <vector>

namespace t618::gui
{
namespace
{
/** Launched programs still to be reaped, so none lingers as a zombie process. */
std::vector<std::unique_ptr<juce::ChildProcess>>& launched()
{
    static std::vector<std::unique_ptr<juce::ChildProcess>> processes;
    return processes;
}

void reapFinished()
{
    auto& list = launched();
    list.erase (std::remove_if (list.begin(), list.end(), [] (const auto& p) { return ! p->isRunning(); }), list.end());
}
} // namespace

juce::StringArray makeDesktopOpenCommand (const juce::String& target)
{
    return { "xdg-open", target };
}

bool openWithDesktop (const juce::String& target)
{
    reapFinished();

    if (target.isEmpty())
        return false;

    auto process = std::make_unique<juce::ChildProcess>();
    // No stream flags: the program's output goes to /dev/null instead of a pipe nobody reads.
    if (! process->start (makeDesktopOpenCommand (target), 0))
        return false;

    launched().push_back (std::move (process));
    return true;
}

juce::StringArray makeFileManagerCommand (const juce::File& folder)
{
    return makeDesktopOpenCommand (folder.getFullPathName());
}

bool openInFileManager (const juce::File& folder)
{
    if (folder == juce::File())
        return false;
    return openWithDesktop (folder.getFullPathName());
}
} // namespace t618::gui
