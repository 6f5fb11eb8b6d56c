#include "browser/FileManagerLauncher.h"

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

juce::StringArray makeFileManagerCommand (const juce::File& folder)
{
    return { "xdg-open", folder.getFullPathName() };
}

bool openInFileManager (const juce::File& folder)
{
    reapFinished();

    if (folder == juce::File())
        return false;

    auto process = std::make_unique<juce::ChildProcess>();
    // No stream flags: the program's output goes to /dev/null instead of a pipe nobody reads.
    if (! process->start (makeFileManagerCommand (folder), 0))
        return false;

    launched().push_back (std::move (process));
    return true;
}
} // namespace t618::gui
