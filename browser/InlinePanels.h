#pragma once

#include "browser/SavePanel.h"
#include "browser/SaveScrim.h"
#include "browser/WarningInlinePanel.h"

#include <functional>

namespace t618::gui
{
/** The browser's two inline panels, the edit panel and the confirmation panel, with
    the blurred scrim behind whichever is open: at most one is open at a time. It
    closes and asks, takes every key while a panel is open, walks Tab among the
    panel's fields, and keeps the edit panel's message line (a message stays 4 s
    before the help of the field under the mouse replaces it). The browser adds the
    three to itself, scrim first. Message thread only. */
class InlinePanels
{
public:
    /** browser: the component the panels lie over (its picture is the scrim's); clock:
        the millisecond counter of the message line's expiry. */
    InlinePanels (juce::Component& browser, std::function<juce::uint32()> clock);

    SavePanel& getSavePanel() { return savePanel; }
    WarningInlinePanel& getWarningPanel() { return warningPanel; }
    SaveScrim& getScrim() { return scrim; }

    bool isOpen() const { return savePanel.isVisible() || warningPanel.isVisible(); }
    bool isSavePanelOpen() const { return savePanel.isVisible(); }

    /** Closes both panels: what a task does before it fills the edit panel. */
    void closeAll();
    void closeSavePanel();
    /** Asks in the confirmation panel (the edit panel closes); action runs after OK. */
    void confirm (const juce::String& question, std::function<void()> action);

    /** The keys while a panel is open: Tab and Shift+Tab walk its fields and buttons,
        Return presses OK, Escape CANCEL; every key is taken (true). False with no
        panel open. */
    bool handleKey (const juce::KeyPress& key);

    /** A message while the edit panel is open also goes into its message line, for 4 s. */
    void showMessage (const juce::String& text);
    /** At a timer tick with the edit panel open: the help of the field under the mouse, once the message's 4 s are over. */
    void updateHelp();
    /** At a timer tick with the edit panel closed: its message line is forgotten. */
    void forgetMessage();
    /** When the message in the edit panel's line may give way to help; 0 for none. */
    juce::uint32 getMessageExpiry() const { return messageExpiry; }

    /** Places the panels over the browser's bounds; the scrim follows. */
    void layout();
    void applyColours();

private:
    void updateScrim (bool panelOpen);
    void moveFocus (bool backwards);

    juce::Component& browser;
    const std::function<juce::uint32()> now;
    SaveScrim scrim;
    SavePanel savePanel;
    WarningInlinePanel warningPanel;
    juce::uint32 messageExpiry = 0;
};
} // namespace t618::gui
