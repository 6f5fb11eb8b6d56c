#pragma once

#include "browser/PresetBar.h"
#include "browser/PresetBrowser.h"
#include "core/EditorParts.h"
#include "display/IRGraph.h"
#include "editor/ABCompare.h"
#include "editor/AboutOverlay.h"
#include "editor/EditorEnvironment.h"
#include "editor/EditorMenu.h"
#include "editor/HelpLine.h"
#include "editor/HighPassPositionSwitch.h"
#include "editor/KeyHolder.h"
#include "editor/WindowGeometry.h"
#include "editor/WindowSizing.h"
#include "editor/X11ErrorTrap.h"
#include "look/FontLookAndFeel.h"
#include "look/InlineMenuHost.h"
#include "look/TransitionComponent.h"
#include "look/VBlankTimers.h"
#include "panel/PluginGUI.h"

#include <memory>
#include <optional>

namespace t618::gui
{
/** The plug-in window. It owns every part of it for its whole life and wires them
    together: the knob panel, the EQ display, the preset browser and bar, the menu
    (EditorMenu), the A/B buttons (ABCompare), the high-pass position switch, the
    size and layout with the layout switch (WindowSizing), the help line (HelpLine),
    the about box (AboutOverlay) and the fade overlay. It adds and places the
    children, routes the mouse, the buttons and the host's resizes to the part that
    owns them, runs the window's timers and keeps in step with a restored session.

    Geometry is in reference units of the 689-unit-high layout: x by width / L
    (L the layout width), y by height / 689. Message thread only. */
class PluginEditor : public juce::AudioProcessorEditor,
                     public juce::Button::Listener,
                     public juce::Slider::Listener,
                     public juce::MultiTimer,
                     public InlineMenuHost
{
public:
    enum TimerIds
    {
        stateTimer = 0,           // state sync, A/B dot, browser layout, about box, Hammer, viewability, size save
        resizeHelpTimer = 6,      // deferred resizes, sample rate, help line
        layoutRepaintTimer = 8,   // repaints after a layout switch
        displayTimer = 12,        // size limits of a changed display
        helpFadeTimer = 13,       // the help line's fade
        processorMeterTimer = 14, // the processor's meter tick, on the blank while on screen
        processorHousekeepingTimer = 15 // the processor's housekeeping tick, likewise
    };
    static constexpr int statePeriodMs = 100, resizeHelpPeriodMs = 30, layoutRepaintPeriodMs = 100;
    static constexpr int lastLayoutRepaintPeriodMs = 126, displayPeriodMs = 500;
    /** How often a window that is shown asks the server whether it still is: each
        question is a round trip that wakes the message thread, and a window hidden
        meanwhile only draws for nothing until the answer. Hidden, it asks every tick. */
    static constexpr juce::uint32 shownViewabilityPeriodMs = 1000;

    static constexpr float referenceHeight = WindowGeometry::referenceHeight;
    static constexpr float wideWidth = WindowGeometry::wideWidth, narrowWidth = WindowGeometry::narrowWidth;

    // Status durations and the rule of the help switch click.
    static constexpr int statusMs = 4000, noticeMs = 8000;
    static constexpr juce::uint32 overlayClickGuardMs = 60;

    /** On the parts of an instance: the processor's own, or a test's stand-ins. */
    explicit PluginEditor (core::EditorParts instance);
    PluginEditor (core::EditorParts instance, EditorEnvironment environment);
    ~PluginEditor() override;

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void moved() override;
    void parentSizeChanged() override;
    void setScaleFactor (float newScale) override;
    /** Runs for presses on every nested child too: closes overlays, switches the help. */
    void mouseDown (const juce::MouseEvent& e) override;
    int getControlParameterIndex (juce::Component& component) override;
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider*) override {}
    void timerCallback (int timerID) override;

    using InlineMenuHost::showInlineMenu;
    void showInlineMenu (juce::Component& anchor, juce::Point<int> position, std::vector<InlineMenu::Page> pages,
                         std::function<void (int)> onResult) override;

    /** Shows or hides the main children for an overlay (the about box). */
    void setControlsVisible (bool show);
    /** Stores the window's size as the default (the menu's Set Default Size). */
    bool saveDefaultSize();
    /** Whether meters and display pause because the window cannot be seen. */
    bool isPaused() const noexcept { return paused; }

    //==============================================================================
    // Parts, for the host, the tests and the pictures.
    PluginGUI& getPanel() noexcept { return panel; }
    IRGraph& getDisplay() noexcept { return display; }
    PresetBrowser& getBrowser() noexcept { return *bankBrowser; }
    PresetBar& getBar() noexcept { return *bankBar; }
    TransitionComponent& getTransition() noexcept { return transition; }
    HelpLine& getHelpLine() noexcept { return helpLine; }
    EditorMenu& getEditorMenu() noexcept { return menu; }
    ABCompare& getCompare() noexcept { return compare; }
    WindowSizing& getSizing() noexcept { return sizing; }
    AboutOverlay& getAbout() noexcept { return about; }
    HighPassPositionSwitch& getHighPassPosition() noexcept { return hpfPos; }

private:
    //==============================================================================
    void addButton (juce::Button& button, LAFs::ButtonLAF& look);
    void placeChildren();
    void bindBrowserCallbacks();
    void showPresetName (const juce::String& name);
    void showNameFromSlots();
    void applyFreshWindowState();
    void syncRestoredState();
    void presetLoaded (const juce::String& name);
    void switchLayoutClicked();
    /** Both meter-mode buttons follow the stored meter mode. */
    void followMeterModeEntry();
    void updateViewability();
    void tellNoticesOnceSeen();
    void stateTick();
    void layoutRepaintTick();

    //==============================================================================
    /** Set while the editor is torn down; declared first, so it outlives every other
        member and covers their teardown too. */
    std::optional<X11ErrorTrap> teardownTrap;
    const core::EditorParts instance;
    const EditorEnvironment environment;
    /** The session held no window state when the window opened. */
    const bool freshState;

    std::shared_ptr<FontLookAndFeel> lookAndFeel;
    HelpLine helpLine;
    std::unique_ptr<PresetBrowser> bankBrowser;
    std::unique_ptr<PresetBar> bankBar;
    EditorMenu menu;
    ABCompare compare;
    HighPassPositionSwitch hpfPos;
    WindowSizing sizing;
    bool browserHiddenForOverlay = false;
    juce::uint32 lastOverlayCloseTime = 0;
    bool paused = false;
    juce::uint32 lastViewabilityCheckMs = 0;
    bool noticesTold = false;
    PluginGUI panel;
    KeyHolder keys { *this, panel };
    AboutOverlay about;
    TransitionComponent transition;
    IRGraph display;
    /** The timers above, run from the display's vertical blank while the window is on
        screen: its idle ticks then cost no wake-up of their own. Last, so it goes first. */
    VBlankTimers ticks { *this, *this };
    int layoutRepaintPeriod = layoutRepaintPeriodMs;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PluginEditor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditor)
};

/** Turns keyboard focus off for every button inside the component (not itself). */
void disableButtonKeyboardFocus (juce::Component& component);
} // namespace t618::gui
