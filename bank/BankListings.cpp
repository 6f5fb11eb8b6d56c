#include "bank/BankListings.h"

#include "bank/BankOrder.h"
#include "bank/FolderEntries.h"
#include "bank/PresetRules.h"
#include "model/Identifiers.h"

#include <vector>

namespace t618::bank
{
void collectSubfolders (const juce::File& folder, juce::Array<juce::File>& list)
{
    // Folders still to list, the next one last, rather than recursion: a deep tree
    // cannot exhaust the stack.
    std::vector<juce::File> pending { folder };

    while (! pending.empty())
    {
        const auto current = std::move (pending.back());
        pending.pop_back();
        if (current != folder)
            list.add (current);

        // Each folder before its own sub-folders, siblings in listing order.
        const auto entries = listVisibleEntries (current, EntryDetail::kinds);
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            if (isListedSubfolder (*it))
                pending.push_back (it->file);
    }
}

bool isListedSubfolder (const FolderEntry& entry)
{
    return entry.isFolder && ! entry.isLink && ! entry.name.startsWithChar ('.');
}

juce::Array<juce::File> listPresetsInFolder (const juce::File& folder)
{
    return presetsAmong (listFolderEntries (folder, HiddenEntries::include, nullptr, EntryDetail::kinds));
}

juce::Array<juce::File> presetsAmong (const std::vector<FolderEntry>& entries)
{
    juce::Array<juce::File> presets;
    presets.ensureStorageAllocated ((int) entries.size());

    for (const auto& entry : entries)
    {
        const auto& name = entry.name;
        if (! entry.leadsToFolder && name.endsWithIgnoreCase (ids::presetExtension) && ! name.startsWith ("._")
            && ! isTemporaryFileName (name.dropLastCharacters (ids::presetExtension.length())))
            presets.add (entry.file);
    }

    sortInFolderOrder (presets);

    // Every name here ends in the extension, which holds the name's last ".": looking
    // at the path's end makes no text per preset.
    static const juce::String defaultEnd = "/Default" + ids::presetExtension;
    const auto isDefault = [] (const juce::File& file)
    { return file.getFullPathName().endsWithIgnoreCase (defaultEnd); };

    if (! presets.isEmpty() && ! isDefault (presets.getReference (0)))
    {
        for (int i = 1; i < presets.size(); ++i)
        {
            if (isDefault (presets.getReference (i)))
            {
                presets.move (i, 0);
                break;
            }
        }
    }

    return presets;
}

juce::Array<juce::File> listPresetsInFolders (const juce::Array<juce::File>& folders)
{
    juce::Array<juce::File> presets;

    for (const auto& folder : folders)
        presets.addArray (listPresetsInFolder (folder));

    return presets;
}
} // namespace t618::bank
