#pragma once

#include "bank/FileStamp.h"
#include "bank/FolderEntries.h"

#include <juce_core/juce_core.h>

#include <unordered_map>
#include <utility>
#include <vector>

namespace t618::bank
{
/** The bank's folder listings kept between uses, so that stepping through a big bank
    reads no folder again that has not changed: the presets of a folder as
    listPresetsInFolder lists them, and the sub-folders of the bank as
    collectSubfolders finds them, in bank order. Every answer equals a fresh listing.

    Before a kept listing is used its folder is looked at once (one status call): the
    listing is used again only when the folder is the same folder with the same
    modification and change times, and every symbolic link in it still leads to a
    file or to a folder as it did. Adding, removing or renaming an entry changes the
    folder's times, so such a change shows at the next use. A folder whose times lie
    within the last few seconds of its listing is read afresh on every use: another
    change in the same tick of the file system's clock would leave its times as they
    were.

    Message thread only (the browser owns one). */
class BankListingCache
{
public:
    /** listPresetsInFolder (folder); access (when given) says whether permissions kept
        the folder's entries from being listed (then it lists no presets and no
        sub-folders), from the same look at the folder. */
    juce::Array<juce::File> presetsIn (const juce::File& folder, FolderAccess* access = nullptr);

    /** Every sub-folder of root at any depth (collectSubfolders) in bank order. */
    juce::Array<juce::File> subfoldersInBankOrder (const juce::File& root);

    /** Whether the folder holds any entry whose name does not begin with ".". */
    bool hasVisibleEntries (const juce::File& folder);

    /** Whether a folder of a kept listing is gone or changed since it was listed
        (one status call per folder). */
    bool foldersChangedSinceRead() const;

    /** How many folder listings were read from the file system so far. */
    int listingsRead() const { return reads; }

private:
    struct Listing
    {
        FileStamp stamp;
        bool kept = false;                                // its times had settled when it was read
        int serial = 0;                                   // rises with every listing made
        std::vector<std::pair<juce::String, bool>> links; // full path, leads to a folder
        std::vector<FolderEntry> entries;                 // until its presets are first asked for
        bool presetsMade = false;
        juce::Array<juce::File> presets;    // in bank order, once made
        juce::Array<juce::File> subfolders; // listing order
        bool hasVisibleEntries = false;
        bool refused = false;
    };

    /** The folder's listing, read afresh unless the kept one still holds. */
    Listing& listingOf (const juce::File& folder);
    static bool stillHolds (const Listing& listing, const FileStamp& now);
    /** Appends the folder's sub-folders depth first; answers the newest serial met. */
    int addSubfoldersOf (const juce::File& folder, juce::Array<juce::File>& list);

    std::unordered_map<juce::String, Listing> listings; // by the folder's full path
    Listing missing;                                    // the listing of a path that is no folder
    int serials = 0;                                    // serials given so far
    int reads = 0;                                      // folders listed so far

    // The last sorted tree, and the newest serial it was made from.
    juce::File treeRoot;
    juce::Array<juce::File> sortedTree;
    int treeSerial = -1;
};
} // namespace t618::bank
