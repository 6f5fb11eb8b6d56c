#pragma once

#include "browser/BankView.h"
#include "browser/BrowserHost.h"
#include "browser/BrowserIndex.h"
#include "browser/BrowserLists.h"
#include "core/PresetTarget.h"

#include <functional>
#include <optional>

namespace t618::gui
{
/** Deleting to the desktop Trash after confirmation, moving presets and folders by
    dropping them on a folder row, and starring; the loaded preset, the stars and
    the index's stale marks follow each change. Only this bank's own rows may be
    moved or starred: any other drop touches nothing. */
class BankOrganiser
{
public:
    /** browser: the browser in its window, whose preset bars learn of a deleted loaded preset at once. */
    BankOrganiser (core::PresetTarget& presetTarget, BankView& bankView, BrowserLists& lists, BrowserIndex& index,
                   BrowserHost& host, juce::Component& browser);

    /** DELETE: asks, then moves the selected preset (or the folder shown, when the folder list was used last) to the Trash. */
    void doDelete();
    void deleteFolder (const juce::File& folder);
    /** A drop on a folder-list row: a move onto a folder, a star onto Favorites. */
    void handleDrop (const juce::String& description, int row);
    /** A click on a row's star. */
    void toggleStar (int row);

private:
    /** Moves a preset or folder to the Trash: true when it went; a missing item runs
        gone, a refusal shows failure. present says whether it was there just before. */
    bool moveItemToTrash (const juce::File& item, bool present, const std::function<void()>& gone,
                          const juce::String& failure);
    void trashPreset (const juce::File& file);
    void trashFolder (const juce::File& folder);
    void noteOwnDelete (const juce::File& file, const juce::String& name);
    /** True when the preset file is there; otherwise says it is gone and what did
        not happen, notes it stale and re-reads the lists. */
    bool isPresetStillThere (const juce::File& file, const juce::String& whatDidNotHappen);
    /** True for a folder-list index; otherwise says the folder is gone and re-reads the lists. */
    bool isDestinationInBank (int destination);
    /** Moves a preset or folder to moved, replacing nothing: false after saying why
        nothing moved, taken (moved's name in use: "takenBy. Rename one of them
        first...") or refused ("couldNotMove. Something took that name..."). */
    bool moveUnlessTaken (const juce::File& item, const juce::File& moved, bool taken, const juce::String& takenBy,
                          const juce::String& couldNotMove);
    void moveFolder (const juce::String& path, int destination);
    void movePreset (const juce::String& path, int destination);
    /** Stars or un-stars a file and refreshes what lists favourites: whether it is
        starred now, or nothing after the error was shown. notice says when the star
        is made later (the settings file was busy). */
    std::optional<bool> toggleFavouriteOf (const juce::File& file, juce::String& notice);

    core::PresetTarget& presetTarget;
    BankView& bankView;
    BrowserLists& lists;
    BrowserIndex& index;
    BrowserHost& host;
    juce::Component& browser;
};
} // namespace t618::gui
