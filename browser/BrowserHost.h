#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace t618::gui
{
/** What the browser's tasks (loading, saving, renaming, tags, organising, menus)
    ask of the browser that holds them: to answer the user, to read the bank into
    its lists again after an own change, to show a preset's detail line, and to
    follow the loaded preset's name for the preset bar. The browser is the one
    implementation; a test of one task may stand in its own that records. */
class BrowserHost
{
public:
    virtual ~BrowserHost() = default;

    /** One sentence in the message strip for 4 s; to the editor while the browser is closed. */
    virtual void showMessage (const juce::String& text) = 0;
    /** Asks in the inline confirmation panel; action runs after OK, nothing after CANCEL. */
    virtual void confirm (const juce::String& question, std::function<void()> action) = 0;

    /** Reads the bank into the lists again, keeping the folder shown and the selection. */
    virtual void rebuildLists() = 0;
    /** Reads the Favorites or Search view again on a later turn of the message loop. */
    virtual void rebuildViewLater() = 0;
    /** The strip's detail line for a preset row (its tags and description), none for -1. */
    virtual void showPresetDetail (int row) = 0;

    /** The loaded preset as the browser names it and finds it when stepping. */
    virtual juce::String getLoadedName() const = 0;
    /** A load or a save made name the loaded preset; a loaded preset's note goes to the editor. */
    virtual void presetLoaded (const juce::String& name, const juce::String& note) = 0;
    /** The loaded preset was renamed. */
    virtual void loadedPresetRenamed (const juce::String& name) = 0;
    /** Closes the browser (a load that closes it). */
    virtual void closeBrowser() = 0;
};
} // namespace t618::gui
