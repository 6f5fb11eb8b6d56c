#include "bank/BankScan.h"

#include "bank/BankOrder.h"
#include "bank/FolderEntries.h"
#include "bank/PresetFile.h"
#include "bank/PresetRules.h"
#include "bank/SearchFold.h"
#include "model/Identifiers.h"

#include <vector>

namespace t618::bank
{
namespace
{
struct Walk
{
    const juce::Thread* thread;
    BankIndex* index;
    const BankIndex* previous;
    int& budget;
    const PresetReadFunction& read;

    bool stopRequested() const { return thread != nullptr && thread->threadShouldExit(); }

    bool isIndexedPreset (const FolderEntry& entry) const
    {
        const auto extensionLength = ids::presetExtension.length();
        return entry.name.length() > extensionLength && entry.name.endsWithIgnoreCase (ids::presetExtension)
               && ! isTemporaryFileName (entry.name.dropLastCharacters (extensionLength));
    }

    // Adds the preset's row; false when the walk must stop.
    bool addRow (const FolderEntry& entry, const juce::String& folderPath)
    {
        const auto path = entry.file.getFullPathName();

        if (previous != nullptr)
        {
            if (const auto it = previous->rowByPath.find (path); it != previous->rowByPath.end())
            {
                const auto& old = previous->entries[(size_t) it->second];
                if (old.modificationTime == entry.modificationTime && old.readAttempted)
                {
                    index->entries.push_back (old);
                    return true;
                }
            }
        }

        BankIndex::Entry row;
        row.file = entry.file;
        row.modificationTime = entry.modificationTime;

        const auto name = entry.name.dropLastCharacters (ids::presetExtension.length());

        if (budget <= 0)
        {
            ++index->unreadCount;
            row.searchText = foldForSearch (name + " " + folderPath);
            index->entries.push_back (std::move (row));
            return true;
        }

        if (stopRequested())
            return false;

        --budget;
        PresetData record;
        row.readAttempted = true;
        row.readOk = read ? read (entry.file, record) : readPresetFile (entry.file, record);
        row.description = record.note;
        row.tags = record.tags;
        for (const auto& tag : row.tags)
            row.foldedTags.add (foldForSearch (tag));
        row.searchText =
            foldForSearch (name + " " + folderPath + " " + row.description + " " + row.tags.joinIntoString (" "));
        index->entries.push_back (std::move (row));
        return true;
    }

    /** A folder being walked: its entries, the next one to visit, its folder path. */
    struct Frame
    {
        std::vector<FolderEntry> entries;
        size_t next = 0;
        juce::String folderPath;
    };

    // The fingerprint of the folder's subtree, 0 when told to stop. The folders on the
    // way down are kept in a list rather than by recursion, so a deep tree cannot
    // exhaust the stack; the order is that of a recursive walk.
    juce::uint64 scan (const juce::File& folder, const juce::String& folderPath)
    {
        juce::uint64 sum = 0;
        std::vector<Frame> frames;
        frames.push_back ({ listVisibleEntries (folder), 0, folderPath });

        while (! frames.empty())
        {
            auto& frame = frames.back();
            if (frame.next == frame.entries.size())
            {
                frames.pop_back();
                continue;
            }

            const auto entry = frame.entries[frame.next++];

            if (stopRequested())
                return 0;

            if (entry.isLink)
                continue;

            sum += (juce::uint64) entry.file.getFullPathName().hashCode64() + (juce::uint64) entry.modificationTime;

            if (entry.isFolder)
            {
                auto path = frame.folderPath.isEmpty() ? entry.name : frame.folderPath + "/" + entry.name;
                frames.push_back ({ listVisibleEntries (entry.file), 0, std::move (path) });
                continue;
            }

            if (index == nullptr || ! isIndexedPreset (entry))
                continue;

            if (! addRow (entry, frame.folderPath))
                return 0;
        }

        return stopRequested() ? 0 : sum;
    }
};
} // namespace

juce::uint64 scanBankFolder (const juce::File& root, const juce::File& folder, const juce::Thread* thread,
                             BankIndex* index, const BankIndex* previous, int& budget, const PresetReadFunction& read)
{
    const auto folderPath =
        folder == root ? juce::String() : folder.getRelativePathFrom (root).replaceCharacter ('\\', '/');
    Walk walk { thread, index, previous, budget, read };
    return walk.scan (folder, folderPath);
}

bool buildBankIndex (const juce::File& root, const juce::Thread* thread, BankIndex& index, const BankIndex* previous,
                     int budget, const PresetReadFunction& read)
{
    if (! root.isDirectory())
        return false;

    index = BankIndex {};
    auto remaining = budget;
    index.fingerprint = scanBankFolder (root, root, thread, &index, previous, remaining, read);

    if (thread != nullptr && thread->threadShouldExit())
        return false;

    sortIndexEntries (index.entries);

    index.rowByPath.clear();
    index.rowByPath.reserve (index.entries.size());
    for (size_t row = 0; row < index.entries.size(); ++row)
        index.rowByPath.emplace (index.entries[row].file.getFullPathName(), (int) row);

    return true;
}
} // namespace t618::bank
