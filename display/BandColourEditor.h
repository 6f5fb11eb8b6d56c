#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include "display/DisplayBands.h"
#include "display/DisplayHost.h"
#include "display/DisplaySettings.h"

namespace t618::gui
{
/** A band's colour, chosen from a right click on its dot: the menu ("Color of ...",
    "Reset color"), and the colour selector in a call-out box, whose every change
    every window shows at once and which is written to the settings file 400 ms
    after the last change. Message thread. */
class BandColourEditor : public juce::ChangeListener
{
public:
    static constexpr int saveDelayMs = 400;

    /** The save waits on the timer of this id. */
    BandColourEditor (juce::Component& display, DisplayHost& host, const DisplaySettings& settings,
                      const DisplayBands& bands, juce::MultiTimer& timers, int saveTimerId);
    /** Closes an open selector, and writes a colour whose save still waits. */
    ~BandColourEditor() override;

    /** The menu for a band, at its dot. */
    void showMenu (int band);
    /** What a menu choice does: 1 opens the selector pointing at the target (display
        coordinates), 2 resets the band's colour. */
    void handleMenuResult (int band, int id, juce::Rectangle<int> target);
    /** The save timer ran out. */
    void saveNow();
    /** A change of the open selector: every window shows it, the save waits. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    juce::ColourSelector* getSelector() const noexcept { return selector.getComponent(); }
    /** The band whose colour waits to be written, or -1. */
    int getSavingBand() const noexcept { return savingBand; }

private:
    juce::Component& display;
    DisplayHost& host;
    const DisplaySettings& settings;
    const DisplayBands& bands;
    juce::MultiTimer& timers;
    const int saveTimer;
    juce::Component::SafePointer<juce::CallOutBox> box;
    juce::Component::SafePointer<juce::ColourSelector> selector;
    int menuBand = -1;   // the band of the last menu: the selector edits it
    int savingBand = -1; // the band whose colour the timer writes

    JUCE_DECLARE_NON_COPYABLE (BandColourEditor)
};
} // namespace t618::gui
