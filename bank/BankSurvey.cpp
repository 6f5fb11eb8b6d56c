/*
 * Keeps a record per folder between passes, so that a look can tell what changed without listing
 * folders that seem untouched. look walks down from the root, calls read where a record is new or
 * in doubt, and then drops the records it did not reach. The fingerprint, the pending marks, the
 * temporaries and visitPresets are answered from these records. A look that is stopped, or finds
 * no root folder, empties them, and the next one starts from nothing.
 */
#include "bank/BankSurvey.h"

#include "bank/BankScan.h"
#include "bank/FolderEntries.h"
#include "bank/StaleTemporaries.h"

namespace t618::bank
{
namespace
{
bool sameEntries (const std::vector<BankSurvey::Entry>& a, const std::vector<BankSurvey::Entry>& b)
{
    // Compared position by position, so the same files listed in another order count as a change.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].stamp != b[i].stamp || a[i].file.getFullPathName() != b[i].file.getFullPathName())
            return false;
    return true;
}
} // namespace

void BankSurvey::forget()
{
    folders.clear();
    watch.keepOnly ({});
    root = juce::File();
}

bool BankSurvey::read (const juce::File& folder, const FileStamp& stamp, Folder& record, juce::int64 nowNs,
                       const juce::Thread* thread)
{
    // Built apart from record, whose old entries are still needed for the comparison at the end.
    Folder fresh;
    fresh.stamp = stamp;
    // A change soon after a recent stamp could leave the same stamp, so look reads an unsettled
    // folder again next time.
    fresh.settled = stamp.hasSettled (nowNs);
    // Watched before it is read: a change after the read is then reported.
    fresh.watched = watch.watch (folder.getFullPathName());
    // The pending mark belongs to the index pass, not to the listing; without this copy a fresh
    // read would lose it.
    fresh.rowsPending = record.rowsPending;
    fresh.seenInLook = record.seenInLook;

    // Hidden names too: the writer's temporary files have them.
    for (auto& listed : listFolderEntries (folder, HiddenEntries::include, nullptr, EntryDetail::stamps, thread))
    {
        if (isSweptTemporaryName (listed.name.toRawUTF8()))
            fresh.temporaries = true;
        if (listed.name.startsWithChar ('.'))
            continue;

        Entry entry;
        entry.file = std::move (listed.file);
        entry.stamp = listed.stamp;
        entry.modificationTime = listed.modificationTime;
        // A link keeps fingerprint 0 and is no preset, but it stays among the entries, so adding
        // or removing one shows as a change.
        if (! listed.isLink)
        {
            entry.fingerprint =
                (juce::uint64) entry.file.getFullPathName().hashCode64() + (juce::uint64) entry.modificationTime;
            entry.isPreset = ! listed.isFolder && isIndexedPresetName (listed.name);
        }
        fresh.fingerprint += entry.fingerprint;
        fresh.entries.push_back (std::move (entry));
    }

    // The first test is needed for a new empty folder: its old and new entry lists are both empty
    // and would compare as equal.
    const bool changed = record.seenInLook == 0 || ! sameEntries (record.entries, fresh.entries);
    record = std::move (fresh);
    return changed;
}

BankSurvey::Outcome BankSurvey::look (const juce::File& bankRoot, const juce::Thread* thread)
{
    Outcome outcome;
    const auto stopRequested = [thread] { return thread != nullptr && thread->threadShouldExit(); };

    FileStamp rootStamp;
    if (! readFileStamp (bankRoot, rootStamp) || ! rootStamp.isFolder)
    {
        // gone stays empty here although the records are dropped; the caller learns of it from
        // rootIsFolder.
        forget();
        return outcome;
    }
    outcome.rootIsFolder = true;

    // forget also clears root, so the new root must be set after it.
    if (bankRoot != root)
        forget();
    root = bankRoot;

    // Counted up before use, so the first look is number 1 and 0 can mark a record not seen yet.
    const auto look = ++looks;
    const auto nowNs = currentTimeNs();
    const auto reported = watch.takeChanges();

    // Folders still to look at, the next one last, rather than recursion: a deep tree
    // cannot exhaust the stack. Each folder is looked at before its sub-folders.
    std::vector<juce::File> pending { bankRoot };
    juce::uint32 position = 0;
    while (! pending.empty())
    {
        if (stopRequested())
        {
            // Folders already read hold their new state, and the next look would find nothing new
            // in them. Forgetting makes it report them again.
            forget();
            outcome.stopped = true;
            return outcome;
        }

        const auto folder = std::move (pending.back());
        pending.pop_back();
        const auto path = folder.getFullPathName();

        FileStamp stamp;
        // A record from an earlier look keeps its old seenInLook here and is dropped below as
        // gone.
        if (! readFileStamp (folder, stamp) || ! stamp.isFolder)
            continue; // gone since its folder was read: that folder has changed and is read next time

        // Creates an empty record for a new path; its seenInLook of 0 forces the read.
        auto& record = folders[path];
        // Spreads the routine reads over the passes: in look 37 the folder at position 3 is due (3
        // + 37 = 40), in look 38 the one at position 2.
        const bool due = (position++ + look) % kFullLookPasses == 0;
        if (record.seenInLook == 0 || ! record.settled || record.stamp != stamp || ! record.watched || due
            || reported.everything || reported.folders.count (path) > 0)
        {
            const auto changed = read (folder, stamp, record, nowNs, thread);
            // A listing cut short by the thread's end is no listing of the folder.
            if (stopRequested())
            {
                forget();
                outcome.stopped = true;
                return outcome;
            }
            if (changed)
                outcome.changed.insert (path);
        }
        record.seenInLook = look;

        // Pushed in reverse because the last one is taken first: with sub-folders A and B, A and
        // what lies below it are looked at before B.
        for (auto it = record.entries.rbegin(); it != record.entries.rend(); ++it)
            if (it->isSubfolder())
                pending.push_back (it->file);
    }

    for (auto it = folders.begin(); it != folders.end();)
    {
        if (it->second.seenInLook == look)
        {
            ++it;
            continue;
        }
        // Noted before erase, which destroys the key.
        outcome.gone.insert (it->first);
        it = folders.erase (it);
    }

    if (! outcome.gone.empty())
    {
        std::unordered_set<juce::String> kept;
        for (const auto& [path, record] : folders)
            kept.insert (path);
        watch.keepOnly (kept);
    }
    return outcome;
}

juce::uint64 BankSurvey::getFingerprint() const
{
    // Adding the folders' sums gives the same total as one sum over the entries, since wrapping
    // addition does not depend on order.
    juce::uint64 sum = 0;
    for (const auto& [path, record] : folders)
        sum += record.fingerprint;
    return sum;
}

const BankSurvey::Folder* BankSurvey::find (const juce::String& folderPath) const
{
    // The pointer leads to the survey's own record and must not be kept across a later look or
    // forget, which may erase it.
    const auto found = folders.find (folderPath);
    return found != folders.end() ? &found->second : nullptr;
}

void BankSurvey::setRowsPending (const std::unordered_set<juce::String>& pending,
                                 const std::unordered_set<juce::String>* only)
{
    // Folders outside only keep the mark they had.
    for (auto& [path, record] : folders)
        if (only == nullptr || only->count (path) > 0)
            record.rowsPending = pending.count (path) > 0;
}

std::unordered_set<juce::String> BankSurvey::foldersWithRowsPending() const
{
    std::unordered_set<juce::String> pending;
    for (const auto& [path, record] : folders)
        if (record.rowsPending)
            pending.insert (path);
    return pending;
}

bool BankSurvey::hasRowsPending() const
{
    for (const auto& [path, record] : folders)
        if (record.rowsPending)
            return true;
    return false;
}

juce::StringArray BankSurvey::foldersWithTemporaries() const
{
    juce::StringArray relative;
    for (const auto& [path, record] : folders)
        if (record.temporaries)
            relative.add (juce::File (path) == root ? juce::String() : juce::File (path).getRelativePathFrom (root));
    return relative;
}

bool BankSurvey::visitPresets (const std::unordered_set<juce::String>* only, const juce::Thread* thread,
                               const std::function<bool (const Entry&, const FolderPaths&)>& visit) const
{
    /** A folder being walked: its record, the next entry to visit, its paths. */
    struct Frame
    {
        const Folder* record;
        size_t next;
        FolderPaths paths;
        bool wanted;
    };

    const auto wanted = [only] (const juce::String& path) { return only == nullptr || only->count (path) > 0; };
    const auto rootPath = root.getFullPathName();
    const auto* top = find (rootPath);
    // Having nothing to visit is no interruption, so the answer is true.
    if (top == nullptr)
        return true;

    std::vector<Frame> frames { { top, 0, { rootPath, {} }, wanted (rootPath) } };
    while (! frames.empty())
    {
        auto& frame = frames.back();
        if (frame.next == frame.record->entries.size())
        {
            frames.pop_back();
            continue;
        }

        const auto& entry = frame.record->entries[frame.next++];
        if (entry.isSubfolder())
        {
            const auto path = entry.file.getFullPathName();
            // A sub-folder that vanished between its parent's listing and its own look has no
            // record and is passed over.
            if (const auto* below = find (path))
            {
                const auto name = entry.file.getFileName();
                auto belowRoot = frame.paths.belowRoot.isEmpty() ? name : frame.paths.belowRoot + "/" + name;
                // Pushed even when unwanted, since a wanted folder may lie deeper. The frames
                // point into the survey's records, so visit must not start a look or forget them.
                frames.push_back ({ below, 0, { path, std::move (belowRoot) }, wanted (path) });
            }
            continue;
        }

        if (frame.wanted && entry.isPreset)
        {
            if (thread != nullptr && thread->threadShouldExit())
                return false;
            if (! visit (entry, frame.paths))
                return false;
        }
    }
    return true;
}
} // namespace t618::bank
