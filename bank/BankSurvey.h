#pragma once

#include "bank/FileStamp.h"
#include "bank/FolderWatch.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace t618::bank
{
/** What the bank poll saw of every folder of the bank, kept from one pass to the
    next so that a pass over a bank nobody touched reads no folder and no file: each
    folder is looked at with one status call, and read again (its entries listed, one
    status call each) only when its own stamp changed, the kernel reported a change
    in it (FolderWatch), its stamp is too recent to be trusted, or its turn for a
    routine look has come (every kFullLookPasses passes, for changes the kernel does
    not report, such as those made by another machine on a network share).

    Its walk is the index pass's walk: every folder below the root at any depth,
    leaving out symbolic links, names beginning with "." and names that are not valid
    UTF-8; and its fingerprint is the index pass's, the sum over the entries of their
    path hash plus their time in whole seconds times 1000.

    Poll thread only. */
class BankSurvey
{
public:
    /** One visible entry of a folder as it was last read. */
    struct Entry
    {
        juce::File file;
        FileStamp stamp;
        juce::int64 modificationTime = 0; // ms since the epoch, whole seconds times 1000
        juce::uint64 fingerprint = 0;     // path hash plus time; 0 for a link, which does not count
        bool isPreset = false;            // a file of the preset extension that the index lists

        bool isSubfolder() const { return stamp.isFolder && ! stamp.isLink; }
    };

    /** One folder as it was last read. */
    struct Folder
    {
        FileStamp stamp;
        bool settled = false;         // its stamp lay far enough back to be trusted
        bool watched = false;         // the kernel reports changes in it
        bool temporaries = false;     // it holds names of the writer's temporary files
        bool rowsPending = false;     // some of its presets still wait for a read (set by the index pass)
        std::vector<Entry> entries;   // in the file system's order
        juce::uint64 fingerprint = 0; // the sum over its entries
        juce::uint32 seenInLook = 0;
    };

    /** What one look found. */
    struct Outcome
    {
        bool rootIsFolder = false;
        bool stopped = false;                     // the thread was told to stop: nothing is known
        std::unordered_set<juce::String> changed; // folders new, or whose entries differ (full paths)
        std::unordered_set<juce::String> gone;    // folders seen before and no longer there

        bool foundChanges() const { return ! changed.empty() || ! gone.empty(); }
    };

    /** How many passes a folder the kernel watches goes without being read again. */
    static constexpr juce::uint32 kFullLookPasses = 40;

    /** Looks at the bank below root once more; a new root starts afresh. */
    Outcome look (const juce::File& root, const juce::Thread* thread);

    /** Forgets everything: the next look reads every folder. */
    void forget();

    /** The fingerprint of the whole bank at the last look. */
    juce::uint64 getFingerprint() const;

    const Folder* find (const juce::String& folderPath) const;
    /** The root of the last look (none before the first or after forget). */
    const juce::File& getRoot() const { return root; }

    /** The kernel's watch over the folders. Tests take its reports away before a look
        to stand for changes it never reports (made on another machine, on a share). */
    FolderWatch& getKernelWatch() { return watch; }

    /** Notes which folders (full paths) still have presets waiting for a read, among
        the folders in only (every folder when null); the others have none. */
    void setRowsPending (const std::unordered_set<juce::String>& pending, const std::unordered_set<juce::String>* only);
    /** The folders (full paths) with presets waiting for a read. */
    std::unordered_set<juce::String> foldersWithRowsPending() const;
    bool hasRowsPending() const;

    /** The folders holding names of the writer's temporary files, below the root
        ("/" between names, empty for the root). */
    juce::StringArray foldersWithTemporaries() const;

    /** A preset's folder as visitPresets names it: its full path, and its path below
        the root ("/" between names, empty for the root). */
    struct FolderPaths
    {
        juce::String full;
        juce::String belowRoot;
    };

    /** Calls visit for every preset of the given folders (all folders when the set is
        null; full paths) in the walk's order: the entries of each folder in the file
        system's order, a sub-folder's presets where the sub-folder is met. False when
        visit answered false or the thread was told to stop on the way. */
    bool visitPresets (const std::unordered_set<juce::String>* only, const juce::Thread* thread,
                       const std::function<bool (const Entry&, const FolderPaths&)>& visit) const;

private:
    /** Reads the folder's entries afresh; true when they differ from before. Cut short
        when thread is told to stop. */
    bool read (const juce::File& folder, const FileStamp& stamp, Folder& record, juce::int64 nowNs,
               const juce::Thread* thread);

    juce::File root;
    std::unordered_map<juce::String, Folder> folders; // by full path
    FolderWatch watch;
    juce::uint32 looks = 0;
};
} // namespace t618::bank
