/*
 * Turns a preset folder tree into index rows and a 64-bit sum over its paths and times.
 * buildBankIndex empties the index, lets scanBankFolder run a Walk from the root, then sorts the
 * rows and only afterwards maps paths to row numbers. For a preset, addRow copies the previous
 * row, reads the file while the shared budget lasts, or lists it by name; makeIndexRow builds the
 * last two kinds. Old rows are found through the previous index's path map, so that map must be
 * filled beforehand.
 */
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
/** The file name without the preset extension. */
juce::String presetNameOf (const juce::File& file)
{
    // Cuts by length without comparing, so the name must already end in the extension, in whatever
    // case.
    return file.getFileName().dropLastCharacters (ids::presetExtension.length());
}

// The arguments of one scan, held for its length. budget is a reference so that reads count down
// in the caller's variable.
struct Walk
{
    const juce::Thread* thread;
    BankIndex* index;
    const BankIndex* previous;
    int& budget;
    const PresetReadFunction& read;

    bool stopRequested() const { return thread != nullptr && thread->threadShouldExit(); }

    // Adds the preset's row; false when the walk must stop.
    bool addRow (const FolderEntry& entry, const juce::String& folderPath)
    {
        const auto path = entry.file.getFullPathName();

        if (previous != nullptr)
        {
            if (const auto it = previous->rowByPath.find (path); it != previous->rowByPath.end())
            {
                // The map holds positions, so it is valid only while previous->entries keeps the
                // order it had in mapIndexRows.
                const auto& old = previous->entries[(size_t) it->second];
                // The walk has no stamp to offer, only the time. A row that was merely listed by
                // name fails here and so gets another chance at a read.
                if (stillHolds (old, {}, entry.modificationTime))
                {
                    index->entries.push_back (old);
                    return true;
                }
            }
        }

        // Tested after the copy, so reused rows cost no budget. With a budget of 2 and five new
        // presets, two are read, three are listed by name and unreadCount grows by 3.
        if (budget <= 0)
        {
            ++index->unreadCount;
            index->entries.push_back (makeIndexRow (entry.file, entry.modificationTime, folderPath, false));
            return true;
        }

        if (stopRequested())
            return false;

        --budget;
        index->entries.push_back (makeIndexRow (entry.file, entry.modificationTime, folderPath, true, read));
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

            // Skipped before the sum, so a link neither counts nor is followed; one leading to a
            // parent folder cannot make the walk circle.
            if (entry.isLink)
                continue;

            // Unsigned, so the sum may wrap, and the order of the entries does not affect it.
            // Folders count with their own path and time too.
            sum += (juce::uint64) entry.file.getFullPathName().hashCode64() + (juce::uint64) entry.modificationTime;

            if (entry.isFolder)
            {
                // "Bass" met inside "Synths" becomes "Synths/Bass". push_back may reallocate
                // frames and leave the frame reference dangling, so nothing may use it afterwards
                // in this round.
                auto path = frame.folderPath.isEmpty() ? entry.name : frame.folderPath + "/" + entry.name;
                frames.push_back ({ listVisibleEntries (entry.file), 0, std::move (path) });
                continue;
            }

            if (index == nullptr || ! isIndexedPresetName (entry.name))
                continue;

            if (! addRow (entry, frame.folderPath))
                return 0;
        }

        // Catches a stop that came during the last file's read.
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

bool isIndexedPresetName (const juce::String& name)
{
    const auto extensionLength = ids::presetExtension.length();
    // The strict length test refuses a file named just like the extension, with nothing before it.
    return name.length() > extensionLength && name.endsWithIgnoreCase (ids::presetExtension)
           && ! isTemporaryFileName (name.dropLastCharacters (extensionLength));
}

BankIndex::Entry makeIndexRow (const juce::File& file, juce::int64 modificationTime, const juce::String& folderPath,
                               bool readFile, const PresetReadFunction& read)
{
    if (! readFile)
    {
        BankIndex::Entry row;
        row.file = file;
        row.modificationTime = modificationTime;
        row.searchText = foldForSearch (presetNameOf (file) + " " + folderPath);
        return row;
    }

    PresetData record;
    // An empty read function tests false, which selects readPresetFile. A failed read still yields
    // a row, with readOk false.
    const auto ok = read ? read (file, record) : readPresetFile (file, record);
    return makeIndexRow (file, modificationTime, folderPath, record, ok);
}

BankIndex::Entry makeIndexRow (const juce::File& file, juce::int64 modificationTime, const juce::String& folderPath,
                               const PresetData& record, bool readOk)
{
    BankIndex::Entry row;
    row.file = file;
    row.modificationTime = modificationTime;
    // Set even when the read failed: stillHolds then accepts the row, and a broken file is not
    // read again until it changes.
    row.readAttempted = true;
    row.readOk = readOk;
    row.description = record.note;
    row.tags = record.tags;
    for (const auto& tag : row.tags)
        row.foldedTags.add (foldForSearch (tag));
    // The record's own name plays no part: the row is found by its file's name.
    row.searchText = foldForSearch (presetNameOf (file) + " " + folderPath + " " + row.description + " "
                                    + row.tags.joinIntoString (" "));
    return row;
}

bool stillHolds (const BankIndex::Entry& row, const FileStamp& stamp, juce::int64 modificationTime)
{
    if (! row.readAttempted)
        return false;
    // One unknown stamp is enough to fall back on the time.
    if (row.stamp.isKnown() && stamp.isKnown())
        return row.stamp == stamp;
    return row.modificationTime == modificationTime;
}

void mapIndexRows (BankIndex& index)
{
    // Run this again after reordering entries, since row numbers are stored. If a path occurs
    // twice, emplace keeps the first row.
    index.rowByPath.clear();
    index.rowByPath.reserve (index.entries.size());
    for (size_t row = 0; row < index.entries.size(); ++row)
        index.rowByPath.emplace (index.entries[row].file.getFullPathName(), (int) row);
}

bool buildBankIndex (const juce::File& root, const juce::Thread* thread, BankIndex& index, const BankIndex* previous,
                     int budget, const PresetReadFunction& read)
{
    if (! root.isDirectory())
        return false;

    // Emptied before old rows are looked up, so previous must be a different object. A stop after
    // this point leaves index partly filled, to be ignored on false.
    index = BankIndex {};
    auto remaining = budget;
    index.fingerprint = scanBankFolder (root, root, thread, &index, previous, remaining, read);

    // Asks the thread rather than testing the sum for 0, because an empty bank sums to 0 as well.
    if (thread != nullptr && thread->threadShouldExit())
        return false;

    sortIndexEntries (index.entries);
    mapIndexRows (index);
    return true;
}
} // namespace t618::bank
