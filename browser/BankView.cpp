/*
 * Keeps the folder list, the rows of the current view and the stars as copies in memory, replaced
 * by fresh reads of the bank. The three views share one presets array, so a row number holds only
 * until the next view is shown or the folders are read again. Missing favourites are pruned before
 * the stars are read, so the copy reflects the pruning.
 */
#include "browser/BankView.h"

#include "bank/BankPaths.h"
#include "bank/Favourites.h"

namespace t618::gui
{
namespace
{
const juce::String pathSeparator = juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 "));
} // namespace

void BankView::rereadFolders()
{
    // Taken before the lists are cleared: folderIndex counts in the old list, and the same folder
    // may have another index in the new one.
    const auto shownFolder = getShownFolder();

    folders.clearQuick();
    presets.clearQuick();

    const auto root = tidyBankRoot();
    folders.add (root);
    folders.addArray (listings.subfoldersInBankOrder (root));

    // A folder no longer listed gives -1 from indexOf, which jmax turns into 0, the root.
    folderIndex = 0;
    if (shownFolder != juce::File())
        folderIndex = juce::jmax (0, folders.indexOf (shownFolder));
}

void BankView::tidyFavourites()
{
    tidyBankRoot();
}

juce::File BankView::tidyBankRoot()
{
    const auto root = bank::getBankRoot();
    if (! root.exists())
        root.createDirectory();

    // Asked after the root is made, so the pruning learns whether the bank shows any content at
    // all.
    const auto bankHasEntries = root.isDirectory() && listings.hasVisibleEntries (root);
    bank::pruneMissingFavourites (bankHasEntries);
    readFavourites();
    return root;
}

bool BankView::showFolder (int i)
{
    if (! juce::isPositiveAndBelow (i, folders.size()))
        return false;
    folderIndex = i;
    view = View::folder;
    auto access = bank::FolderAccess::granted;
    presets = listings.presetsIn (folders[i], &access);
    // An empty list looks the same for an empty folder and a refused one, so the answer is kept
    // beside it.
    shownFolderRefused = access == bank::FolderAccess::refused;
    return true;
}

bool BankView::showFolderView()
{
    view = View::folder;
    return showFolder (folderIndex);
}

void BankView::showFavourites()
{
    view = View::favourites;
    presets = bank::getFavouriteFiles();
}

void BankView::showSearchResults (juce::Array<juce::File> rows, int matches)
{
    view = View::search;
    presets = std::move (rows);
    searchMatches = matches;
}

bool BankView::readFavourites()
{
    auto text = bank::readStoredFavourites();
    if (text == storedFavourites)
        return false;
    storedFavourites = std::move (text);

    auto read = bank::parseStoredFavourites (storedFavourites);
    // Text that differs but parses to the same list counts as no change: the new text is
    // remembered and starred stays as it is.
    if (read == favourites)
        return false;
    favourites = std::move (read);
    // Built from favourites, so the two must be replaced together.
    starred = bank::StarredPaths (favourites);
    return true;
}

juce::String BankView::getViewName() const
{
    return view == View::favourites ? "Favorites" : "Search";
}

juce::File BankView::getShownFolder() const
{
    return juce::isPositiveAndBelow (folderIndex, folders.size()) ? folders[folderIndex] : juce::File();
}

int BankView::indexOfFolder (const juce::File& folder) const
{
    return folder == juce::File() ? -1 : folders.indexOf (folder);
}

juce::File BankView::getPreset (int row) const
{
    return hasPresetRow (row) ? presets[row] : juce::File();
}

bool BankView::isFavourite (const juce::File& preset) const
{
    return starred.contains (bank::getBankRelativePath (preset));
}

bool BankView::isFavouriteRow (int row) const
{
    return hasPresetRow (row) && isFavourite (presets[row]);
}

juce::String BankView::getRelativeFolderText (const juce::File& folder) const
{
    const auto root = folders.isEmpty() ? juce::File() : folders[0];
    return folder.getRelativePathFrom (root).replace ("/", pathSeparator);
}

juce::String BankView::getFolderLabel (int i) const
{
    if (i < 1 || i >= folders.size())
        return "All / root";
    return getRelativeFolderText (folders[i]);
}

int BankView::getFolderDepth (int i) const
{
    if (i < 1 || i >= folders.size())
        return 0;
    const auto relative = folders[i].getRelativePathFrom (folders[0]);
    int slashes = 0;
    for (auto c : relative)
        if (c == '/')
            ++slashes;
    // A folder directly below the root has no slash and depth 1; A/B has one slash and depth 2.
    return 1 + slashes;
}
} // namespace t618::gui
