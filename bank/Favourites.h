#pragma once

#include <juce_core/juce_core.h>

namespace t618::bank
{
/** The starred presets, one list per user shared by every instance: bank-relative
    paths in the order of starring, no two equal ignoring case. Stored joined with line
    feeds under the key "favourites" of the per-user settings file; nothing is cached,
    every call reads the file afresh and every change is saved at once.

    Letter case: the list keeps one entry of paths equal ignoring case, as it always
    did (older lists read the same). A preset is known by its exact path; an entry that
    differs from it only in case stands for it only when the two name the same item
    (a file system that ignores case), or when neither names anything. On Linux
    "Bright" and "bRIGHT" are two presets, and removing, moving or starring one never
    touches the star of the other. */
using FavouritesList = juce::StringArray;

/** The settings key that holds the list. */
inline const char* const kFavouritesKey = "favourites";

/** The list as stored, cleaned: split at line ends, blank lines dropped, entries that
    leave the bank (absolute, beginning with "~", or with a ".." part) dropped, and
    later case variants of an entry dropped. An entry stored behind "./" because it
    begins with "~" reads without it. Stars clicked while the settings file was busy
    show as clicked until they are written. */
FavouritesList readFavourites();

/** The stored text of the list (the key's value as it is in the settings file). */
juce::String readStoredFavourites();

/** readFavourites' cleaning of a stored text. */
FavouritesList parseStoredFavourites (const juce::String& stored);

/** The stored form of a list: the entries joined with line feeds, an entry that
    begins with "~" behind "./" (a bare "~" would read as a home folder). */
juce::String toStoredFavourites (const FavouritesList& list);

/** The same; the entry point of the browser. */
FavouritesList getFavourites();

/** Stores the list; true when the settings file was saved (or already held it). */
bool writeFavourites (const FavouritesList& list);

/** Keeps each entry only when no earlier kept entry equals it ignoring case. */
void removeDuplicatePaths (FavouritesList& list);

/** Whether two bank-relative paths stand for the same starred item: equal, or, when
    they differ only in letter case, both naming the same entry of the file system (a
    file system that ignores case) or neither naming anything (nothing tells them
    apart). One that names something and one that names nothing are two items. */
bool namesSameStarredItem (const juce::String& a, const juce::String& b);

/** Whether the file's bank-relative path is starred (see namesSameStarredItem). */
bool isInFavourites (const juce::File& file);

/** Stars or unstars a file; answers the starred state after the call. A star that
    differs from its path only in letter case is its own star when it names the same
    item (then it is taken away), and is replaced when it names nothing. error is
    cleared, and set when the file cannot be starred (its path would not read back
    from the list as it is, or another existing preset whose path differs only in case
    holds the one star the list keeps for both) or the list could not be saved (the
    old state is answered then). The click asks for the opposite of the star shown
    (readFavourites). While another instance keeps the settings file busy past this
    thread's wait, the star is made later, as other settings are (SettingsWrite::
    deferred): the new state is answered and notice says so (it is cleared
    otherwise). */
bool toggleFavourite (const juce::File& file, juce::String& error, juce::String& notice);

/** The same, without the notice. */
bool toggleFavourite (const juce::File& file, juce::String& error);

/** Makes the stars of a moved or renamed file or folder (and of everything inside it)
    follow it, once it has moved; answers the number of entries changed, or minus the
    number of those stars when the new place has no bank-relative path (nothing
    changes then). A star under a path that differs from the old one only in letter
    case follows only when the two name the same item, or nothing any more (it
    moved with it). */
int retargetFavourites (const juce::File& oldItem, const juce::File& newItem, juce::String& error);

/** Removes the stars of a trashed file or folder and of everything inside it, once
    it is gone; answers the number removed. A star under a path that differs from the
    item's only in letter case goes only when the two name the same item, or nothing
    any more. */
int removeFavouritesUnder (const juce::File& item, juce::String& error);

/** Removes the stars of presets known to be gone: their folder can be read and they
    are not in it (or a folder on the way is known gone from one that can be read). A
    star in a folder that cannot be reached now (a link to a disk or share that is not
    mounted, a folder that may not be read) stays. Conservatively: one such entry
    always, more only while they are fewer than half of the list. Nothing when not
    allowed (the browser allows it only for a bank root holding something). Answers
    the number removed, 0 when the save failed. */
int pruneMissingFavourites (bool allowed);

/** The starred files that exist, in bank order. */
juce::Array<juce::File> getFavouriteFiles();

/** "The favorites list could not be saved ..." */
juce::String getFavouritesSaveErrorText();

/** "Another instance of the plug-in is writing the settings file ..." (a star, or its
    removal, that will be made once the file is free). */
juce::String getFavouritesBusyText (bool starring);

/** "That preset cannot be starred: ..." */
juce::String getFavouritesCannotStarText();

/** "That preset cannot be starred while ..." (a case variant of it is starred). */
juce::String getFavouritesCaseClashText();
} // namespace t618::bank
