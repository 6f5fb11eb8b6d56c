#pragma once

#include "browser/BankView.h"
#include "browser/BrowserButtons.h"
#include "browser/BrowserIndex.h"
#include "browser/BrowserLists.h"
#include "browser/MessageStrip.h"
#include "browser/PresetSearch.h"
#include "browser/TagEditor.h"

#include <map>

namespace t618::gui
{
/** What the message strip says of the mouse and the selection: the help of the
    control under the mouse (its help texts follow the user's setting; a preset
    row's name and detail always show), and the detail line (tags and description)
    of the selected preset. A preset's detail comes from the index when it is
    current, else from its file, read once per modification time. */
class HoverHelp
{
public:
    /** The browser's controls the help names. */
    struct Controls
    {
        BrowserLists& lists;
        const BrowserButtons& buttons;
        const PresetSearch& search;
        const TagEditor& tags;
    };

    HoverHelp (const BankView& bankView, const BrowserIndex& index, Controls controls, MessageStrip& strip,
               juce::Component& browser);

    /** At a timer tick: the help for where the mouse is now. */
    void update();
    /** The hover help for the mouse at p (browser coordinates). */
    juce::String getHoverHelpAt (juce::Point<int> p);
    /** The detail line of a preset row (-1: none) into the strip. */
    void showPresetDetail (int row);
    /** Forgets the details read from files (the lists were read again). */
    void forgetDetails() { detailCache.clear(); }

    /** A preset's detail as a row shows it: its tags, then its description. */
    static juce::String getRowDetail (const juce::StringArray& tags, const juce::String& description);

private:
    juce::String getHoverDetail (const juce::File& file);

    const BankView& bankView;
    const BrowserIndex& index;
    const Controls controls;
    MessageStrip& strip;
    juce::Component& browser;
    /** Full path to (modification time, detail) of presets read directly. */
    std::map<juce::String, std::pair<juce::int64, juce::String>> detailCache;
};
} // namespace t618::gui
