/*
 * Scans the settings file's own folder, not its sub-folders, by a name pattern and sorts the
 * matches by modification time.
 */
#include "bank/SettingsSideFiles.h"

#include <algorithm>

namespace t618::bank
{
juce::Array<juce::File> settingsSideFiles (const juce::File& settingsFile, const juce::String& prefix)
{
    juce::Array<juce::File> files;
    for (const auto& entry :
         juce::RangedDirectoryIterator (settingsFile.getParentDirectory(), false, prefix + "*", juce::File::findFiles))
        if (! entry.getFile().getFileName().contains (".tmp-"))
            files.add (entry.getFile());
    // std::sort is not stable, so files with equal times come in no fixed order.
    std::sort (files.begin(), files.end(),
               [] (const juce::File& a, const juce::File& b)
               { return a.getLastModificationTime() < b.getLastModificationTime(); });
    return files;
}
} // namespace t618::bank
