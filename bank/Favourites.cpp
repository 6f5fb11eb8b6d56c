#include "bank/Favourites.h"

#include "bank/BankOrder.h"
#include "bank/BankPaths.h"
#include "bank/SettingsFile.h"
#include "bank/StarredPaths.h"

#include <unordered_set>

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

int indexIgnoringCase (const FavouritesList& list, const juce::String& path)
{
    for (int i = 0; i < list.size(); ++i)
        if (list[i].equalsIgnoreCase (path))
            return i;

    return -1;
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

/** Reads the list, lets change edit it and stores it when change answers true, under
    one lock of the settings file. Answers whether the file was saved. */
bool updateFavourites (const std::function<bool (FavouritesList&)>& change)
{
    return updateSettingsFile (
        [&change] (juce::PropertySet& file)
        {
            auto list = parseFavourites (file.getValue (kFavouritesKey));
            if (change (list))
                file.setValue (kFavouritesKey, toStoredFavourites (list));
        });
}
} // namespace

juce::String getFavouritesSaveErrorText()
{
    return "The favorites list could not be saved (the settings file is not writable, or the disk is full). Nothing "
           "was changed; the stars are as they were.";
}

juce::String getFavouritesCannotStarText()
{
    return "That preset cannot be starred: its name or its folder's name holds a character the favorites list cannot "
           "store (a line break or a backslash), or it is not inside the preset bank. Rename it to star it.";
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
    return parseFavourites (readStoredFavourites());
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

bool isInFavourites (const juce::File& file)
{
    const auto path = getBankRelativePath (file);
    return path.isNotEmpty() && indexIgnoringCase (readFavourites(), path) >= 0;
}

bool toggleFavourite (const juce::File& file, juce::String& error)
{
    error.clear();

    const auto path = storablePath (file);
    if (path.isEmpty())
    {
        error = getFavouritesCannotStarText();
        return false;
    }

    bool wasStarred = false;

    const bool saved = updateFavourites (
        [&] (FavouritesList& list)
        {
            const auto at = indexIgnoringCase (list, path);
            wasStarred = at >= 0;

            if (wasStarred)
                list.remove (at);
            else
                list.add (path);

            return true;
        });

    if (! saved)
    {
        error = getFavouritesSaveErrorText();
        return wasStarred;
    }

    return ! wasStarred;
}

int retargetFavourites (const juce::File& oldItem, const juce::File& newItem, juce::String& error)
{
    error.clear();

    const auto oldPath = getBankRelativePath (oldItem);
    if (oldPath.isEmpty())
        return 0;

    const auto newPath = storablePath (newItem);
    if (newPath.isEmpty())
    {
        int staying = 0;
        for (const auto& entry : readFavourites())
            if (isPathSameOrInside (entry, oldPath))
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
                if (isPathSameOrInside (entry, oldPath))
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

    const bool saved = updateFavourites (
        [&] (FavouritesList& list)
        {
            const auto before = list.size();
            keepEntries (list, [&path] (const juce::String& entry) { return ! isPathSameOrInside (entry, path); });
            removed = before - list.size();
            return removed > 0;
        });

    if (! saved)
        error = getFavouritesSaveErrorText();

    return removed;
}

int pruneMissingFavourites (bool allowed)
{
    if (! allowed)
        return 0;

    int removed = 0;

    const bool saved = updateFavourites (
        [&removed] (FavouritesList& list)
        {
            juce::Array<int> missing;
            for (int i = 0; i < list.size(); ++i)
                if (! resolveEntry (list[i]).existsAsFile())
                    missing.add (i);

            // Many stars missing at once more likely means a bank that is not there
            // right now (an unmounted disk) than presets that are gone.
            const bool prune = missing.size() == 1 || (missing.size() > 1 && 2 * missing.size() < list.size());
            if (! prune)
                return false;

            removeEntriesAt (list, missing);

            removed = missing.size();
            return true;
        });

    return saved ? removed : 0;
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
