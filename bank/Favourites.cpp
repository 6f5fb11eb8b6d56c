#include "bank/Favourites.h"

#include "bank/BankOrder.h"
#include "bank/BankPaths.h"
#include "bank/SettingsFile.h"
#include "bank/StarredPaths.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace t618::bank
{
namespace
{
// A path that begins with "~" is stored behind "./", so that no reader takes it for a
// home folder ("~" or "~user"); every other entry is stored as it is.
const juce::String homeGuard { "./" };
const juce::String guardedTilde { homeGuard + "~" };

bool hasParentPart (const juce::String& entry)
{
    for (auto part = entry.toRawUTF8(), p = part;; ++p)
    {
        if (*p != '/' && *p != 0)
            continue;
        if (p - part == 2 && part[0] == '.' && part[1] == '.')
            return true;
        if (*p == 0)
            return false;
        part = p + 1;
    }
}

/** The bank-relative path a stored line gives, or empty text when it would leave the
    bank (absolute, beginning with "~" unguarded, or with a ".." part), whoever wrote it. */
juce::String entryOfLine (const juce::String& line)
{
    const auto entry = line.startsWith (guardedTilde) ? line.substring (homeGuard.length()) : line;
    if (entry.startsWithChar ('/') || (entry.startsWithChar ('~') && entry == line) || hasParentPart (entry))
        return {};
    return entry;
}

FavouritesList parseFavourites (const juce::String& stored)
{
    FavouritesList list;

    for (const auto& line : juce::StringArray::fromLines (stored))
        if (line.containsNonWhitespaceChars())
            if (const auto entry = entryOfLine (line); entry.isNotEmpty())
                list.add (entry);

    removeDuplicatePaths (list);
    return list;
}

/** The first entry equal to path ignoring case (the only one in a list as read), or empty text. */
juce::String findIgnoringCase (const FavouritesList& list, const juce::String& path)
{
    for (const auto& entry : list)
        if (entry.equalsIgnoreCase (path))
            return entry;

    return {};
}

/** The file's bank-relative path when the list can store it and read it back as it
    is; else empty text (such a file cannot be starred). */
juce::String storablePath (const juce::File& file)
{
    const auto path = getBankRelativePath (file);
    return parseFavourites (toStoredFavourites ({ path })) == FavouritesList { path } ? path : juce::String();
}

/** Keeps the entries keep accepts, in their order, in one pass. */
template <typename Keep>
void keepEntries (FavouritesList& list, Keep&& keep)
{
    FavouritesList kept;
    kept.ensureStorageAllocated (list.size());
    for (const auto& entry : list)
        if (keep (entry))
            kept.add (entry);
    list.swapWith (kept);
}

/** The file an entry names: resolveBankRelativePath refuses a leading "~" (a home
    folder to the framework), so such an entry is joined to the bank part by part. */
juce::File resolveEntry (const juce::String& entry)
{
    if (! entry.startsWithChar ('~'))
        return resolveBankRelativePath (entry);

    if (entry.containsChar ('\\'))
        return {};

    auto file = getBankRoot();
    for (const auto& part : juce::StringArray::fromTokens (entry, "/", ""))
        if ((file = childFileForName (file, part)) == juce::File())
            return {};
    return file;
}

/** Removes the entries at the given indices (ascending), in one pass. */
void removeEntriesAt (FavouritesList& list, const juce::Array<int>& indices)
{
    int at = 0, next = 0;
    keepEntries (list,
                 [&] (const juce::String&)
                 {
                     const bool remove = next < indices.size() && indices[next] == at++;
                     next += remove ? 1 : 0;
                     return ! remove;
                 });
}

/** What a bank path names, told apart by device and entry number (a link is its own
    entry, not followed), or nothing. */
std::optional<std::pair<dev_t, ino_t>> itemOf (const juce::String& entry)
{
    const auto file = resolveEntry (entry);
    struct stat info;
    if (file == juce::File() || ::lstat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return std::nullopt;
    return std::make_pair (info.st_dev, info.st_ino);
}

bool namesSomething (const juce::String& entry)
{
    return itemOf (entry).has_value();
}

/** Tells the entries that are an item or lie inside it, once the item has been moved
    or removed. The part of an entry that differs from the item's path only in letter
    case was that item when it names nothing now (or names the item still, as on a
    file system that ignores case); when it names something else it is another item,
    whose stars stay. Each such part is looked at once. */
class EntriesUnder
{
public:
    explicit EntriesUnder (juce::String itemPath) : path (std::move (itemPath)) {}

    bool contains (const juce::String& entry)
    {
        if (isPathSameOrInside (entry, path))
            return true;
        if (! isPathSameOrInsideIgnoringCase (entry, path))
            return false;

        const auto part = entry.substring (0, path.length());
        const auto known = sameItem.find (part);
        if (known != sameItem.end())
            return known->second;
        return sameItem[part] = namesSameStarredItem (part, path);
    }

private:
    const juce::String path;
    std::unordered_map<juce::String, bool> sameItem;
};

/** The settings edit that reads the list, lets change edit it and stores it when
    change answers true. */
std::function<void (juce::PropertySet&)> favouritesEdit (std::function<bool (FavouritesList&)> change)
{
    return [change = std::move (change)] (juce::PropertySet& file)
    {
        auto list = parseFavourites (file.getValue (kFavouritesKey));
        if (change (list))
            file.setValue (kFavouritesKey, toStoredFavourites (list));
    };
}

/** Makes path starred (star) or not, as a click asked: a star is added (in place of a
    case variant that names nothing), or taken away when it is the path's. Answers
    whether the list changed; clash is set when another existing preset whose path
    differs only in case holds the one star the list keeps for both. */
bool applyStar (FavouritesList& list, const juce::String& path, bool star, bool& clash)
{
    const auto entry = findIgnoringCase (list, path);
    if (entry.isEmpty())
    {
        if (star)
            list.add (path);
        return star;
    }

    if (namesSameStarredItem (entry, path))
    {
        if (! star)
            list.removeString (entry);
        return ! star;
    }

    if (! star)
        return false;
    clash = namesSomething (entry);
    if (clash)
        return false;
    // A star of nothing makes way for this item's, last.
    list.removeString (entry);
    list.add (path);
    return true;
}

bool isStarredIn (const FavouritesList& list, const juce::String& path)
{
    const auto entry = findIgnoringCase (list, path);
    return entry.isNotEmpty() && namesSameStarredItem (entry, path);
}

/** The stars clicked while the settings file was busy and not written yet: the star
    each path's last click asked for. What this process reads shows them meanwhile. */
class ClickedStars
{
public:
    juce::uint64 remember (const juce::String& path, bool star)
    {
        const std::lock_guard<std::mutex> guard (lock);
        wanted[path] = { star, ++clicks };
        return clicks;
    }

    /** Once the click is written (or replaced by a later one of the same path). */
    void forget (const juce::String& path, juce::uint64 click)
    {
        const std::lock_guard<std::mutex> guard (lock);
        if (const auto found = wanted.find (path); found != wanted.end() && found->second.second == click)
            wanted.erase (found);
    }

    void applyTo (FavouritesList& list)
    {
        const std::lock_guard<std::mutex> guard (lock);
        for (const auto& [path, star] : wanted)
        {
            bool clash = false;
            applyStar (list, path, star.first, clash);
        }
    }

private:
    std::mutex lock;
    std::map<juce::String, std::pair<bool, juce::uint64>> wanted;
    juce::uint64 clicks = 0;
};

ClickedStars& clickedStars()
{
    static ClickedStars stars;
    return stars;
}

const juce::String starStepKind { "star" };

/** A star click another process kept because the file was busy: made as it would have been. */
const bool starClicksReplayed = []
{
    registerKeptStepReplay (starStepKind,
                            [] (juce::PropertySet& settings, const juce::String& path, const juce::String& value)
                            {
                                bool clash = false;
                                favouritesEdit ([&] (FavouritesList& list)
                                                { return applyStar (list, path, value == "1", clash); }) (settings);
                            });
    return true;
}();

/** The edit under one lock of the settings file. Answers whether the file was saved. */
bool updateFavourites (const std::function<bool (FavouritesList&)>& change)
{
    return updateSettingsFile (favouritesEdit (change));
}

bool isReadableFolder (const juce::String& path)
{
    const auto fd = ::open (path.toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close (fd);
    return true;
}

/** Whether the preset an entry names is known to be gone: walking from the bank root,
    a name is not there in a folder that can be read, a folder's place holds a file, or
    the last name is no preset file. A folder that cannot be reached (a link to a disk
    or share that is not mounted now, a folder that may not be read) tells nothing, and
    its stars stay. An entry that names no place in the bank can never be a preset. */
bool isKnownGone (const juce::String& entry)
{
    const auto file = resolveEntry (entry);
    if (file == juce::File())
        return true;
    if (file.existsAsFile())
        return false;

    auto folder = getBankRoot();
    const auto parts = juce::StringArray::fromTokens (file.getRelativePathFrom (folder), "/", "");
    for (int i = 0; i < parts.size(); ++i)
    {
        const auto item = folder.getChildFile (parts[i]);
        const auto path = item.getFullPathName().toRawUTF8();
        struct stat info;
        if (::lstat (path, &info) != 0)
            return errno == ENOENT && isReadableFolder (folder.getFullPathName());

        // What a link leads to must be there to tell anything.
        if (S_ISLNK (info.st_mode) && ::stat (path, &info) != 0)
            return false;

        if (i == parts.size() - 1)
            return ! S_ISREG (info.st_mode);
        if (! S_ISDIR (info.st_mode))
            return true;
        folder = item;
    }
    return false;
}

/** The positions of the entries whose presets are known to be gone, when removing them
    is safe; else none. */
juce::Array<int> entriesToPrune (const FavouritesList& list)
{
    juce::Array<int> missing;
    for (int i = 0; i < list.size(); ++i)
        if (isKnownGone (list[i]))
            missing.add (i);

    // Many stars missing at once more likely means a bank that is not there
    // right now (an unmounted disk) than presets that are gone.
    const bool prune = missing.size() == 1 || (missing.size() > 1 && 2 * missing.size() < list.size());
    return prune ? missing : juce::Array<int>();
}
} // namespace

juce::String getFavouritesSaveErrorText()
{
    return "The favorites list could not be saved (the settings file is not writable, or the disk is full). Nothing "
           "was changed; the stars are as they were.";
}

juce::String getFavouritesBusyText (bool starring)
{
    return juce::String ("Another instance of the plug-in is writing the settings file right now. The star will be ")
           + (starring ? "made" : "removed") + " as soon as the file is free.";
}

juce::String getFavouritesCannotStarText()
{
    return "That preset cannot be starred: its name or its folder's name holds a character the favorites list cannot "
           "store (a line break or a backslash), or it is not inside the preset bank. Rename it to star it.";
}

juce::String getFavouritesCaseClashText()
{
    return "That preset cannot be starred while another preset is starred whose name and folder differ from its own "
           "only in upper and lower case: the favorites list keeps one star for both. Unstar that one, or rename one "
           "of them.";
}

juce::String toStoredFavourites (const FavouritesList& list)
{
    juce::StringArray lines;
    for (const auto& entry : list)
        lines.add (entry.startsWithChar ('~') ? homeGuard + entry : entry);
    return lines.joinIntoString ("\n");
}

FavouritesList readFavourites()
{
    auto list = parseFavourites (readStoredFavourites());
    clickedStars().applyTo (list);
    return list;
}

juce::String readStoredFavourites()
{
    return readSetting (kFavouritesKey);
}

FavouritesList parseStoredFavourites (const juce::String& stored)
{
    return parseFavourites (stored);
}

FavouritesList getFavourites()
{
    return readFavourites();
}

bool writeFavourites (const FavouritesList& list)
{
    return updateSettingsFile ([&list] (juce::PropertySet& file)
                               { file.setValue (kFavouritesKey, toStoredFavourites (list)); });
}

void removeDuplicatePaths (FavouritesList& list)
{
    std::unordered_set<juce::String, StarredPaths::CaseBlindHash, StarredPaths::CaseBlindEqual> seen;
    seen.reserve ((size_t) list.size());
    keepEntries (list, [&seen] (const juce::String& entry) { return seen.insert (entry).second; });
}

bool namesSameStarredItem (const juce::String& a, const juce::String& b)
{
    if (a == b)
        return true;
    const auto first = itemOf (a);
    const auto second = itemOf (b);
    return first == second; // both nothing, or the same entry
}

bool isInFavourites (const juce::File& file)
{
    const auto path = getBankRelativePath (file);
    if (path.isEmpty())
        return false;
    const auto entry = findIgnoringCase (readFavourites(), path);
    return entry.isNotEmpty() && namesSameStarredItem (entry, path);
}

bool toggleFavourite (const juce::File& file, juce::String& error)
{
    juce::String notice;
    return toggleFavourite (file, error, notice);
}

bool toggleFavourite (const juce::File& file, juce::String& error, juce::String& notice)
{
    error.clear();
    notice.clear();

    const auto path = storablePath (file);
    if (path.isEmpty())
    {
        error = getFavouritesCannotStarText();
        return false;
    }

    // The click asks for the opposite of the star it sees, which a click not written
    // yet already shows.
    const bool star = ! isStarredIn (readFavourites(), path);
    const auto click = clickedStars().remember (path, star);
    const auto clash = std::make_shared<bool> (false);
    auto change = [path, star, click, clash] (FavouritesList& list)
    {
        clickedStars().forget (path, click);
        return applyStar (list, path, star, *clash);
    };

    // Made later, as other settings are, while another instance keeps the file busy;
    // a later click on the same preset replaces this one. Kept beside the file
    // meanwhile, the click outlives a host that quits first.
    const auto write = updateSettingsFileOrRetry (
        "star " + path, { {}, favouritesEdit (std::move (change)), KeptStep { starStepKind, path, star ? "1" : "0" } });
    if (write != SettingsWrite::deferred)
        clickedStars().forget (path, click);

    switch (write)
    {
        case SettingsWrite::saved:
            if (*clash)
                error = getFavouritesCaseClashText();
            return star && ! *clash;
        case SettingsWrite::deferred: notice = getFavouritesBusyText (star); return star;
        case SettingsWrite::notSaved: break;
    }
    error = getFavouritesSaveErrorText();
    return ! star;
}

int retargetFavourites (const juce::File& oldItem, const juce::File& newItem, juce::String& error)
{
    error.clear();

    const auto oldPath = getBankRelativePath (oldItem);
    if (oldPath.isEmpty())
        return 0;

    EntriesUnder moved (oldPath);

    const auto newPath = storablePath (newItem);
    if (newPath.isEmpty())
    {
        int staying = 0;
        for (const auto& entry : readFavourites())
            if (moved.contains (entry))
                ++staying;

        return -staying;
    }

    if (oldPath == newPath)
        return 0;

    int changed = 0;

    const bool saved = updateFavourites (
        [&] (FavouritesList& list)
        {
            for (auto& entry : list)
            {
                if (moved.contains (entry))
                {
                    entry = newPath + entry.substring (oldPath.length());
                    ++changed;
                }
            }

            if (changed == 0)
                return false;

            removeDuplicatePaths (list);
            return true;
        });

    if (! saved)
        error = getFavouritesSaveErrorText();

    return changed;
}

int removeFavouritesUnder (const juce::File& item, juce::String& error)
{
    error.clear();

    const auto path = getBankRelativePath (item);
    if (path.isEmpty())
        return 0;

    int removed = 0;
    EntriesUnder gone (path);

    const bool saved = updateFavourites (
        [&] (FavouritesList& list)
        {
            const auto before = list.size();
            keepEntries (list, [&gone] (const juce::String& entry) { return ! gone.contains (entry); });
            removed = before - list.size();
            return removed > 0;
        });

    if (! saved)
        error = getFavouritesSaveErrorText();

    return removed;
}

int pruneMissingFavourites (bool allowed)
{
    // Looked at without the lock first: the browser asks each time it reads the bank,
    // and there is rarely anything to remove.
    if (! allowed || entriesToPrune (readFavourites()).isEmpty())
        return 0;

    // The browser may be built on a host's thread: with the settings file busy the
    // pruning is left to the retry rather than waited for.
    const auto removed = std::make_shared<int> (0);
    auto prune = [removed] (FavouritesList& list)
    {
        const auto missing = entriesToPrune (list);
        removeEntriesAt (list, missing);
        *removed = missing.size();
        return ! missing.isEmpty();
    };
    const auto write = updateSettingsFileOrRetry ("prune favourites", { {}, favouritesEdit (std::move (prune)), {} });

    return write == SettingsWrite::saved ? *removed : 0;
}

juce::Array<juce::File> getFavouriteFiles()
{
    juce::Array<juce::File> files;

    for (const auto& entry : readFavourites())
    {
        const auto file = resolveEntry (entry);
        if (file.existsAsFile())
            files.add (file);
    }

    if (files.size() > 1)
        sortInBankOrder (files);

    return files;
}
} // namespace t618::bank
