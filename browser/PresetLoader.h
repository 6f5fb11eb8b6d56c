#pragma once

#include "browser/BankView.h"
#include "browser/BrowserHost.h"
#include "browser/BrowserLists.h"
#include "browser/InlinePanels.h"
#include "browser/PresetSearch.h"
#include "core/PresetTarget.h"

namespace t618::gui
{
class BankWalk;

/** Loading a preset from the list into the processor, and stepping to the previous
    or next preset for the preset bar: inside the list on screen in the Favorites
    and Search views, through the whole bank folder by folder in the folder view,
    wrapping at both ends. It remembers the neighbours of the preset loaded last, so
    a step from a preset that has gone still lands beside where it was. */
class PresetLoader
{
public:
    /** The neighbours of the preset loaded last, and the view they were taken in. */
    struct WalkMemory
    {
        juce::File previous, next;
        juce::String key;
    };

    PresetLoader (core::PresetTarget& presetTarget, BankView& bankView, BrowserLists& lists, const PresetSearch& search,
                  InlinePanels& panels, BrowserHost& host);

    /** Loads a row into the processor and records it as the loaded preset; closeAfter closes the browser. */
    void loadRow (int row, bool closeAfter);
    /** One step (delta > 0 forward), over the lists as they are. */
    void step (int delta);
    /** With the browser closed and its lists just read: in the folder view, the loaded
        preset's folder when the list does not hold it. */
    void showFolderOfLoadedPreset();
    /** Selects the loaded preset in its folder (the folder view) or in the view. */
    void selectLoadedPreset();

    const WalkMemory& getWalkMemory() const { return walk; }

private:
    void stepThroughBank (int delta);
    void rememberWalkPosition (int row);
    juce::String getViewKey() const;

    core::PresetTarget& presetTarget;
    BankView& bankView;
    BrowserLists& lists;
    const PresetSearch& search;
    InlinePanels& panels;
    BrowserHost& host;
    WalkMemory walk;
    /** The walk a step is taking, while it loads its target. */
    BankWalk* cachedWalk = nullptr;
};
} // namespace t618::gui
