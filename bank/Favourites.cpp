#include "bank/Favourites.h"

#include "bank/BankOrder.h"
#include "bank/BankPaths.h"
#include "bank/SettingsFile.h"

namespace t618::bank
{
namespace
{
// An entry that would leave the bank is no star of a bank preset, whoever wrote it.
bool leavesTheBank (const juce::String& entry)
{
    if (entry.startsWithChar ('/') || entry.startsWithChar ('~'))
        return true;

    for (const auto& part : juce::StringArray::fromTokens (entry, "/", ""))
        if (part == "..")
            return true;

    return false;
}

FavouritesList parseFavourites (const juce::String& stored)
{
    FavouritesList list;

    for (const auto& line : juce::StringArray::fromLines (stored))
        if (! line.trim().isEmpty() && ! leavesTheBank (line))
            list.add (line);

    removeDuplicatePaths (list);
    return list;
}

juce::String storedForm (const FavouritesList& list)
{
    return list.joinIntoString ("\n");
}

int indexIgnoringCase (const FavouritesList& list, const juce::String& path)
{
    for (int i = 0; i < list.size(); ++i)
        if (list[i].equalsIgnoreCase (path))
            return i;

    return -1;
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
                file.setValue (kFavouritesKey, storedForm (list));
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
                               { file.setValue (kFavouritesKey, storedForm (list)); });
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

    const auto path = getBankRelativePath (file);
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

    const auto newPath = getBankRelativePath (newItem);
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
    if (! allowed)
        return 0;

    int removed = 0;

    const bool saved = updateFavourites (
        [&removed] (FavouritesList& list)
        {
            juce::Array<int> missing;
            for (int i = 0; i < list.size(); ++i)
                if (! resolveBankRelativePath (list[i]).existsAsFile())
                    missing.add (i);

            // Many stars missing at once more likely means a bank that is not there
            // right now (an unmounted disk) than presets that are gone.
            const bool prune = missing.size() == 1 || (missing.size() > 1 && 2 * missing.size() < list.size());
            if (! prune)
                return false;

            for (int i = missing.size(); --i >= 0;)
                list.remove (missing[i]);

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
        const auto file = resolveBankRelativePath (entry);
        if (file.existsAsFile())
            files.add (file);
    }

    if (files.size() > 1)
        sortInBankOrder (files);

    return files;
}
} // namespace t618::bank
