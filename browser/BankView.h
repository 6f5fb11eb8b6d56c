#pragma once

#include "bank/BankListingCache.h"
#include "bank/StarredPaths.h"

#include <juce_core/juce_core.h>

namespace t618::gui
{
/** What the browser's two lists show of the bank: its folders (the bank root first,
    then every folder at any depth in bank order), the view (a folder, Favorites or
    the matches of a search) with its presets, and the stars as last read. It reads
    the bank and knows no widget; the lists paint it and the tasks read it.
    Message thread only. */
class BankView
{
public:
    enum class View
    {
        folder,
        favourites,
        search
    };

    explicit BankView (View firstView = View::folder) : view (firstView) {}

    /** Reads the folders again: the bank root (made when missing) and every
        sub-folder; the folder shown stays shown where it is still listed, else the
        root. The stars are pruned of missing presets and read again. The presets
        are emptied: the caller shows its view again. */
    void rereadFolders();
    /** The part of rereadFolders a window does when it opens with the lists hidden:
        the bank root made when missing, the stars pruned of missing presets and read
        again. No folder below the root is read. */
    void tidyFavourites();

    /** The folder view of folder i; false (nothing changes) outside the list. */
    bool showFolder (int i);
    /** Back to the folder view of the folder shown last; false when that lies outside the list. */
    bool showFolderView();
    void showFavourites();
    /** The Search view: its rows (at most the search's cap) and how many matched in all. */
    void showSearchResults (juce::Array<juce::File> rows, int matches);
    /** The folder the folder view shows when the lists are read again. */
    void setFolderIndex (int i) { folderIndex = i; }
    /** Reads the stars again; true when they changed. The open Favorites view calls
        this every 1.5 s: while the stored text is the one read last, nothing else is done. */
    bool readFavourites();

    View getView() const { return view; }
    /** "Favorites" or "Search": the view's name in sentences. */
    juce::String getViewName() const;
    int getFolderIndex() const { return folderIndex; }
    const juce::Array<juce::File>& getFolders() const { return folders; }
    /** The folder the folder view shows, or none when the index lies outside the list. */
    juce::File getShownFolder() const;
    /** Whether the folder view shows a folder whose permissions keep its presets from being listed. */
    bool isShownFolderRefused() const { return view == View::folder && shownFolderRefused; }
    int indexOfFolder (const juce::File& folder) const;

    const juce::Array<juce::File>& getPresets() const { return presets; }
    bool hasPresetRow (int row) const { return juce::isPositiveAndBelow (row, presets.size()); }
    /** The preset of a row, or none outside the list. */
    juce::File getPreset (int row) const;
    int rowOf (const juce::File& preset) const { return presets.indexOf (preset); }
    int getSearchMatches() const { return searchMatches; }

    const juce::StringArray& getFavourites() const { return favourites; }
    /** Whether the preset is starred, as bank::isInFavourites answers for the stars as last read. */
    bool isFavourite (const juce::File& preset) const;
    bool isFavouriteRow (int row) const;

    /** A folder's path below the bank root, its parts joined by " · ". */
    juce::String getRelativeFolderText (const juce::File& folder) const;
    /** Folder i as the lists and messages name it ("All / root" for the root). */
    juce::String getFolderLabel (int i) const;
    /** How deep folder i lies below the root (0 for the root). */
    int getFolderDepth (int i) const;

    /** The folder listings behind folders and presets, kept while their folders do not change. */
    bank::BankListingCache& getListings() { return listings; }

private:
    /** The bank root, made when missing, with the stars pruned and read again. */
    juce::File tidyBankRoot();

    juce::Array<juce::File> folders;
    juce::Array<juce::File> presets;
    bank::BankListingCache listings;
    int folderIndex = 0;
    bool shownFolderRefused = false;
    View view;
    juce::StringArray favourites;
    juce::String storedFavourites; // the text favourites were read from
    bank::StarredPaths starred;
    int searchMatches = 0;
};
} // namespace t618::gui
