#include "browser/BrowserIndex.h"

#include "bank/BankOrder.h"
#include "bank/BankPaths.h"
#include "bank/BankScan.h"
#include "bank/FileStamp.h"
#include "browser/BankTargets.h"

#include <algorithm>
#include <optional>

namespace t618::gui
{
namespace
{
/** A preset's folder below the bank root as the index names it ("/" between names,
    empty for the root). */
juce::String folderBelowRoot (const juce::File& preset)
{
    const auto root = bank::getBankRoot();
    const auto folder = preset.getParentDirectory();
    return folder == root ? juce::String() : folder.getRelativePathFrom (root);
}

/** The time of a file as the index counts it: whole seconds times 1000. */
juce::int64 indexTimeOf (const juce::File& file)
{
    bank::FileStamp stamp;
    return bank::readFileStamp (file, stamp) ? stamp.wholeSecondMs() : 0;
}

/** The row a moved preset makes at its new path: what the old row knew of it. */
bank::BankIndex::Entry rowMovedTo (const bank::BankIndex::Entry& row, const juce::File& to)
{
    if (! row.readAttempted)
        return bank::makeIndexRow (to, indexTimeOf (to), folderBelowRoot (to), false);

    PresetData record;
    record.note = row.description;
    record.tags = row.tags;
    return bank::makeIndexRow (to, indexTimeOf (to), folderBelowRoot (to), record, row.readOk);
}

bool isUnder (const juce::String& path, const juce::String& folderPrefix)
{
    return path.startsWith (folderPrefix);
}
} // namespace

BrowserIndex::BrowserIndex (bank::BankPollThread::Completion onPassFinished) : pollThread (std::move (onPassFinished))
{
}

BrowserIndex::Install BrowserIndex::install (std::shared_ptr<const bank::BankIndex> fresh, juce::uint32 passGeneration)
{
    if (fresh == nullptr)
        return Install::none;

    const auto same = fresh == index;
    index = std::move (fresh);
    const auto clearMarks = passGeneration == generation && hasStaleMarks();
    if (clearMarks)
    {
        staleFiles.clear();
        staleFolders.clear();
        movedRows.clear();
        movedPaths.clear();
    }
    return same && ! clearMarks ? Install::unchanged : Install::installed;
}

void BrowserIndex::visitCurrentRows (const std::function<void (const bank::BankIndex::Entry&)>& visit) const
{
    static const std::vector<bank::BankIndex::Entry> none;
    const auto& rows = index != nullptr ? index->entries : none;

    // Where each moved row stands among the index's rows (both are in index order).
    std::vector<size_t> places;
    places.reserve (movedRows.size());
    for (const auto& moved : movedRows)
        places.push_back (
            (size_t) (std::upper_bound (rows.begin(), rows.end(), moved, bank::comesBeforeInIndex) - rows.begin()));

    const auto marked = hasStaleMarks();
    size_t next = 0;
    for (size_t r = 0; r < rows.size(); ++r)
    {
        while (next < movedRows.size() && places[next] <= r)
            visit (movedRows[next++]);

        const auto& row = rows[r];
        if (marked && (isStale (row.file) || movedPaths.count (row.file.getFullPathName()) > 0))
            continue;
        visit (row);
    }
    while (next < movedRows.size())
        visit (movedRows[next++]);
}

bool BrowserIndex::isStale (const juce::File& preset) const
{
    if (staleFiles.empty() && staleFolders.empty())
        return false;

    const auto path = preset.getFullPathName();
    if (staleFiles.count (path) > 0)
        return true;
    for (const auto& folder : staleFolders)
        if (isUnder (path, folder))
            return true;
    return false;
}

void BrowserIndex::noteStaleFile (const juce::File& preset)
{
    staleFiles.insert (preset.getFullPathName());
    dropMovedRows (preset.getFullPathName(), false);
    ++generation;
}

void BrowserIndex::noteStaleFolder (const juce::File& folder)
{
    staleFolders.push_back (folder.getFullPathName() + "/");
    dropMovedRows (staleFolders.back(), true);
    ++generation;
}

void BrowserIndex::noteMovedPreset (const juce::File& from, const juce::File& to, const PresetData& record, bool readOk)
{
    // A rename that keeps the name leaves nothing stale: the new row stands in for the old.
    if (from != to)
        noteStaleFile (from);
    else
        ++generation;
    addMovedRow (bank::makeIndexRow (to, indexTimeOf (to), folderBelowRoot (to), record, readOk));
}

void BrowserIndex::noteMovedPreset (const juce::File& from, const juce::File& to)
{
    const auto path = from.getFullPathName();
    std::optional<bank::BankIndex::Entry> moved;
    if (const auto found = std::find_if (movedRows.begin(), movedRows.end(),
                                         [&path] (const auto& row) { return row.file.getFullPathName() == path; });
        found != movedRows.end())
        moved = rowMovedTo (*found, to);
    else if (index != nullptr && ! isStale (from))
        if (const auto row = index->rowByPath.find (path); row != index->rowByPath.end())
            moved = rowMovedTo (index->entries[(size_t) row->second], to);

    noteStaleFile (from);
    if (moved.has_value())
        addMovedRow (std::move (*moved));
}

void BrowserIndex::noteMovedFolder (const juce::File& from, const juce::File& to)
{
    const auto prefix = from.getFullPathName() + "/";
    std::vector<bank::BankIndex::Entry> moved;
    if (index != nullptr)
        for (const auto& row : index->entries)
        {
            const auto path = row.file.getFullPathName();
            if (isUnder (path, prefix) && ! isStale (row.file) && movedPaths.count (path) == 0)
                moved.push_back (rowMovedTo (row, rebaseInto (row.file, from, to)));
        }
    for (const auto& row : movedRows)
        if (isUnder (row.file.getFullPathName(), prefix))
            moved.push_back (rowMovedTo (row, rebaseInto (row.file, from, to)));

    noteStaleFolder (from);
    for (auto& row : moved)
        if (row.file != juce::File())
            addMovedRow (std::move (row));
}

void BrowserIndex::addMovedRow (bank::BankIndex::Entry row)
{
    const auto path = row.file.getFullPathName();
    dropMovedRows (path, false);
    movedPaths.insert (path);
    const auto at = std::upper_bound (movedRows.begin(), movedRows.end(), row, bank::comesBeforeInIndex);
    movedRows.insert (at, std::move (row));
}

void BrowserIndex::dropMovedRows (const juce::String& path, bool under)
{
    if (movedRows.empty())
        return;
    const auto drop = [&path, under] (const bank::BankIndex::Entry& row)
    {
        const auto rowPath = row.file.getFullPathName();
        return under ? isUnder (rowPath, path) : rowPath == path;
    };
    for (const auto& row : movedRows)
        if (drop (row))
            movedPaths.erase (row.file.getFullPathName());
    movedRows.erase (std::remove_if (movedRows.begin(), movedRows.end(), drop), movedRows.end());
}

void BrowserIndex::awaitFingerprint()
{
    fingerprintAwaited = true;
    passesBeforeLists = pollThread.getPassesStarted();
}

juce::uint64 BrowserIndex::fingerprintToCompare (juce::uint32 pass, juce::uint64 passFingerprint)
{
    if (! fingerprintAwaited)
        return passFingerprint;
    // A pass that began before the lists were read may have seen the bank before they did.
    if (pass > passesBeforeLists)
    {
        fingerprint = passFingerprint;
        fingerprintAwaited = false;
    }
    return fingerprint;
}

void BrowserIndex::startPass()
{
    pollThread.startPass (index, generation);
}

void BrowserIndex::stopPolling()
{
    pollThread.requestStop();
    pollThread.waitUntilIdle (pollStopWaitMs);
    pollThread.stop();
}
} // namespace t618::gui
