/*
 * Gets the host's path and recognises hosts by a name found anywhere in it, so a matching folder
 * name counts as well.
 */
#include "editor/HostDetection.h"

namespace t618::gui
{
juce::String getHostPath()
{
    return juce::File::getSpecialLocation (juce::File::hostApplicationPath).getFullPathName();
}

bool isArdourHost (const juce::String& hostPath)
{
    const auto path = hostPath.toLowerCase();
    return path.contains ("ardour") || path.contains ("mixbus");
}

bool isReaperHost (const juce::String& hostPath)
{
    return hostPath.toLowerCase().contains ("reaper");
}
} // namespace t618::gui
