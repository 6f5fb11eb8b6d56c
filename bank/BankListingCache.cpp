#include "bank/BankListingCache.h"

#include "bank/BankListings.h"
#include "bank/BankOrder.h"
#include "bank/FolderEntries.h"

#include <sys/stat.h>
#include <unordered_set>
#include <vector>

namespace t618::bank
{
namespace
{
bool leadsToFolder (const juce::String& path)
{
    struct stat info;
    return ::stat (path.toRawUTF8(), &info) == 0 && S_ISDIR (info.st_mode);
}
} // namespace

bool BankListingCache::stillHolds (const Listing& listing, const FileStamp& now)
{
    if (! listing.kept || listing.stamp != now)
        return false;

    // A link's target can change without its folder changing.
    for (const auto& [path, toFolder] : listing.links)
        if (leadsToFolder (path) != toFolder)
            return false;

    return true;
}

BankListingCache::Listing& BankListingCache::listingOf (const juce::File& folder)
{
    FileStamp now;
    if (! readFileStamp (folder, now) || ! now.isFolder)
    {
        listings.erase (folder.getFullPathName());
        missing.serial = ++serials;
        return missing;
    }

    auto& listing = listings[folder.getFullPathName()];
    if (listing.serial != 0 && stillHolds (listing, now))
        return listing;

    const auto clock = currentTimeNs();
    auto access = FolderAccess::granted;
    // Names and kinds are all a listing keeps: a big folder costs no status call per preset.
    auto entries = listFolderEntries (folder, HiddenEntries::include, &access, EntryDetail::kinds);

    Listing fresh;
    fresh.stamp = now;
    fresh.kept = now.hasSettled (clock);
    fresh.serial = ++serials;
    fresh.refused = access == FolderAccess::refused;
    ++reads;
    for (const auto& entry : entries)
    {
        if (entry.isLink)
            fresh.links.emplace_back (entry.file.getFullPathName(), entry.leadsToFolder);
        if (isListedSubfolder (entry))
            fresh.subfolders.add (entry.file);
        if (! entry.name.startsWithChar ('.'))
            fresh.hasVisibleEntries = true;
    }
    // Its presets are sorted when first asked for: reading the folder tree needs none.
    fresh.entries = std::move (entries);

    listing = std::move (fresh);
    return listing;
}

juce::Array<juce::File> BankListingCache::presetsIn (const juce::File& folder, FolderAccess* access)
{
    auto& listing = listingOf (folder);
    if (access != nullptr)
        *access = listing.refused ? FolderAccess::refused : FolderAccess::granted;
    if (! listing.presetsMade)
    {
        listing.presets = presetsAmong (listing.entries);
        listing.presetsMade = true;
        listing.entries = {};
    }
    return listing.presets;
}

bool BankListingCache::hasVisibleEntries (const juce::File& folder)
{
    return listingOf (folder).hasVisibleEntries;
}

bool BankListingCache::foldersChangedSinceRead() const
{
    for (const auto& [path, listing] : listings)
    {
        FileStamp now;
        if (! readFileStamp (juce::File::createFileWithoutCheckingPath (path), now) || now != listing.stamp)
            return true;
    }
    return false;
}

int BankListingCache::addSubfoldersOf (const juce::File& folder, juce::Array<juce::File>& list)
{
    // Folders still to list, the next one last, rather than recursion: a deep tree
    // cannot exhaust the stack.
    std::vector<juce::File> pending { folder };
    int newest = 0;

    while (! pending.empty())
    {
        const auto current = std::move (pending.back());
        pending.pop_back();

        const auto& listing = listingOf (current);
        newest = juce::jmax (newest, listing.serial);
        if (current != folder)
            list.add (current);

        // Each folder before its own sub-folders, siblings in listing order.
        for (int i = listing.subfolders.size(); --i >= 0;)
            pending.push_back (listing.subfolders.getReference (i));
    }

    return newest;
}

juce::Array<juce::File> BankListingCache::subfoldersInBankOrder (const juce::File& root)
{
    juce::Array<juce::File> tree;
    const auto newest = addSubfoldersOf (root, tree);
    if (root == treeRoot && newest <= treeSerial)
        return sortedTree;

    if (tree.size() > 1)
        sortInBankOrder (tree);

    treeRoot = root;
    sortedTree = tree;
    treeSerial = serials;

    // Listings of folders that left the bank are dropped with the tree that held them.
    std::unordered_set<juce::String> inTree { root.getFullPathName() };
    for (const auto& folder : tree)
        inTree.insert (folder.getFullPathName());
    for (auto it = listings.begin(); it != listings.end();)
        it = inTree.count (it->first) > 0 ? std::next (it) : listings.erase (it);

    return sortedTree;
}
} // namespace t618::bank
