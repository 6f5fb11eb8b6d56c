#include "bank/Favourites.h"

#include "bank/BankOrder.h"
#include "bank/BankPaths.h"
#include "bank/SettingsFile.h"

namespace t618::bank
{
namespace
{
// A path that begins with "~" is stored behind "./", so that no reader takes it for a
// home folder ("~" or "~user"); every other entry is stored as it is.
const juce::String homeGuard { "./" };

bool hasParentPart (const juce::String& entry)
{
    return juce::StringArray::fromTokens (entry, "/", "").contains ("..");
}

/** The bank-relative path a stored line gives, or empty text when it would leave the
    bank (absolute, beginning with "~" unguarded, or with a ".." part), whoever wrote it. */
juce::String entryOfLine (const juce::String& line)
{
    const auto entry = line.startsWith (homeGuard + "~") ? line.substring (homeGuard.length()) : line;
    if (entry.startsWithChar ('/') || (entry.startsWithChar ('~') && entry == line) || hasParentPart (entry))
        return {};
    return entry;
}

FavouritesList parseFavourites (const juce::String& stored)
{
    FavouritesList list;

    for (const auto& line : juce::StringArray::fromLines (stored))
        if (! line.trim().isEmpty())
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

/** The edit under one lock of the settings file. Answers whether the file was saved. */
bool updateFavourites (const std::function<bool (FavouritesList&)>& change)
{
    return updateSettingsFile (favouritesEdit (change));
}

/** The positions of the entries whose files are missing, when removing them is safe;
    else none. */
juce::Array<int> entriesToPrune (const FavouritesList& list)
{
    juce::Array<int> missing;
    for (int i = 0; i < list.size(); ++i)
        if (! resolveEntry (list[i]).existsAsFile())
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
    return parseFavourites (readSetting (kFavouritesKey));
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
    FavouritesList kept;

    for (const auto& entry : list)
        if (indexIgnoringCase (kept, entry) < 0)
            kept.add (entry);

    list.swapWith (kept);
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
            for (int i = list.size(); --i >= 0;)
            {
                if (isPathSameOrInside (list[i], path))
                {
                    list.remove (i);
                    ++removed;
                }
            }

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
        for (int i = missing.size(); --i >= 0;)
            list.remove (missing[i]);
        *removed = missing.size();
        return ! missing.isEmpty();
    };
    const auto write = updateSettingsFileOrRetry ("prune favourites", { {}, favouritesEdit (std::move (prune)) });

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
