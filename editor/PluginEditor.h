#pragma once

#include "browser/ZRBankBar.h"
#include "browser/ZRBankBrowser.h"
#include "core/PluginProcessor.h"
#include "display/IRGraph.h"
#include "editor/EditorEnvironment.h"
#include "editor/T618FitWithinConstrainer.h"
#include "editor/X11ErrorTrap.h"
#include "look/AlphaFader.h"
#include "look/InlineMenu.h"
#include "look/InlineMenuHost.h"
#include "look/MToggleButton.h"
#include "look/T618FontLookAndFeel.h"
#include "look/TransitionComponent.h"
#include "look/VersionWindowGui.h"
#include "panel/ButtonLAF.h"
#include "panel/ControlHelp.h"
#include "panel/PluginGUI.h"

#include <map>
#include <memory>
#include <optional>

namespace t618::gui
{
/** The plug-in window. It owns every part of it for its whole life: the knob panel,
    the EQ display, the preset browser and bar, the menu and A/B buttons, the
    high-pass position and layout switches, the inline menu, the about box and the
    fade overlay; it wires them together, lays them out in the narrow (372 x 689)
    or wide (1092 x 689) layout at any height, keeps the window state in the
    session, runs the window's timers and draws the help line.

    Geometry is in reference units of the 689-unit-high layout: x by width / L
    (L the layout width), y by height / 689. Message thread only.

    The implementation is spread over files by job: PluginEditor (construction,
    painting, mouse, small routines), EditorLayout (sizes and layouts),
    EditorTimers (the timers and the REAPER height restore), EditorCompare (A/B),
    EditorMenu (the menu, buttons and the about box) and EditorHelpLine. */
class PluginEditor : public juce::AudioProcessorEditor,
                     public juce::Button::Listener,
                     public juce::Slider::Listener,
                     public juce::MultiTimer,
                     public InlineMenuHost
{
public:
    enum TimerIds
    {
        stateTimer = 0,         // state sync, A/B dot, browser layout, about box, Hammer, viewability, size save
        resizeHelpTimer = 6,    // deferred resizes, sample rate, help line
        layoutRepaintTimer = 8, // repaints after a layout switch
        displayTimer = 12,      // size limits of a changed display
        helpFadeTimer = 13      // the help line's fade
    };
    static constexpr int statePeriodMs = 100, resizeHelpPeriodMs = 30, layoutRepaintPeriodMs = 100;
    static constexpr int lastLayoutRepaintPeriodMs = 126, displayPeriodMs = 500, helpFadePeriodMs = 10;
    static constexpr float helpFadeOutStep = 0.1f, helpFadeInStep = 1.0f / 18.0f;

    // Reference sizes.
    static constexpr float referenceHeight = 689.0f;
    static constexpr float wideWidth = 1092.0f, narrowWidth = 372.0f;
    static constexpr float wideAspect = 1.5849056f, narrowAspect = 0.53991294f;
    static constexpr int minimumWidth = 186, minimumHeight = 344;
    static constexpr float displayFraction = 0.9f;
    // REAPER: the smallest height as a share of the reference, and the desktop
    // scale above which its windows need the editor's own sizing.
    static constexpr float reaperMinimumFraction = 0.5f, scaledDisplayThreshold = 1.01f;

    // Status durations and the rule of the help switch click.
    static constexpr int statusMs = 4000, noticeMs = 8000;
    static constexpr juce::uint32 overlayClickGuardMs = 60;
    static constexpr int peakMeterMode = 2;

    // Menu ids.
    enum MenuIds
    {
        aboutId = 1,
        enPrintId = 3,
        dePrintId = 4,
        jaPrintId = 5,
        enDarkId = 6,
        deDarkId = 7,
        jaDarkId = 8,
        quickGuideId = 9,
        defaultSizeId = 10,
        labelsId = 11,
        tooltipId = 12,
        presetFolderId = 17,
        backLinkId = -100,
        manualsLinkId = -101
    };

    explicit PluginEditor (core::PluginProcessor& processor);
    PluginEditor (core::PluginProcessor& processor, EditorEnvironment environment);
    ~PluginEditor() override;

    //==============================================================================
    // Window (PluginEditor.cpp).
    void mouseDown (const juce::MouseEvent& e) override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics& g) override;
    int getControlParameterIndex (juce::Component& component) override;
    void sliderValueChanged (juce::Slider*) override {}
    void setControlsVisible (bool show);
    void writeVersionStamp();

    //==============================================================================
    // Sizes and layouts (EditorLayout.cpp).
    void resized() override;
    void moved() override;
    void parentSizeChanged() override;
    void setScaleFactor (float newScale) override;

    void applyLayout (bool useStoredSize);
    void relayout (bool useStoredSize);
    void relayoutKeepingHeight();
    void updateBrowserLayout();
    void updateSizeLimits();
    void centreInParent();
    void fitToDisplay();
    int getPersistentHeight() const;
    int getMaximumHeight() const;
    bool isNearConstrainedSize() const;
    float getLayoutWidth() const;
    float getEffectiveLayoutWidth() const;
    /** The layout switch's action, run while the fade covers the window. */
    void switchLayout();

    //==============================================================================
    // Timers (EditorTimers.cpp).
    void timerCallback (int timerID) override;
    void restoreReaperHeight();

    //==============================================================================
    // A/B compare (EditorCompare.cpp).
    void switchSlot (int target);
    void copySlot();
    void setSlotButtonState (int currentSlot);
    void refreshSlotDifference();
    void captureSlotBaseline();
    void presetLoaded (const juce::String& name);

    //==============================================================================
    // Menu, buttons and the about box (EditorMenu.cpp).
    void buttonClicked (juce::Button* button) override;
    void showMenu();
    std::vector<InlineMenu::Page> buildMenuPages() const;
    void handleMenuResult (int id);
    void openManual (const juce::File& file);
    void toggleTooltips();
    bool saveDefaultSize();
    void showAbout();
    void setAboutHidden (bool hidden);

    using InlineMenuHost::showInlineMenu;
    void showInlineMenu (juce::Component& anchor, juce::Point<int> position, std::vector<InlineMenu::Page> pages,
                         std::function<void (int)> onResult) override;
    /** The same from a point in the editor's own coordinates when anchor is null. */
    void showInlineMenu (juce::Component* anchor, juce::Point<int> position, std::vector<InlineMenu::Page> pages,
                         std::function<void (int)> onResult);
    int getMenuMaxHeight() const;

    //==============================================================================
    // Help line (EditorHelpLine.cpp).
    void paintOverChildren (juce::Graphics& g) override;
    void showStatus (const juce::String& text, int durationMs);
    juce::String getHelpIdFor (juce::Component* component) const;
    void updateHelpText (juce::String helpId);
    void setHelpText (const juce::String& text, bool immediate);
    void stepHelpFade();
    void repaintHelpLine();
    void tickHelpLine();
    /** Whether a text fits the help line at the window's size (the browser's fit test). */
    bool helpTextFits (const juce::String& text) const;

    //==============================================================================
    // Parts, for the host, the tests and the pictures.
    PluginGUI& getPanel() noexcept { return panel; }
    IRGraph& getDisplay() noexcept { return display; }
    ZRBankBrowser& getBrowser() noexcept { return *bankBrowser; }
    ZRBankBar& getBar() noexcept { return *bankBar; }
    InlineMenu& getMenu() noexcept { return menu; }
    VersionWindowGui& getAboutBox() noexcept { return aboutBox; }
    TransitionComponent& getTransition() noexcept { return transition; }
    juce::ToggleButton& getMenuButton() noexcept { return menuButton; }
    MToggleButton& getABButton() noexcept { return abButton; }
    MToggleButton& getABCopyButton() noexcept { return abCopyButton; }
    juce::ToggleButton& getHpfPosButton() noexcept { return hpfPosButton; }
    LAFs::ButtonLAF& getHpfPosButtonLaf() noexcept { return hpfPosButtonLaf; }
    LAFs::ButtonLAF& getABCopyButtonLaf() noexcept { return abCopyButtonLaf; }
    juce::ToggleButton& getLayoutSwitch() noexcept { return layoutSwitch; }
    T618FitWithinConstrainer* getFitConstrainer() noexcept { return constrainer.get(); }
    juce::Rectangle<float> getHelpLineArea() const noexcept { return helpLineArea; }
    const juce::String& getHelpText() const noexcept { return helpText; }
    const juce::String& getShownHelpText() const noexcept { return shownHelpText; }
    const juce::String& getStatusText() const noexcept { return statusText; }
    float getHelpAlpha() const noexcept { return helpFade.getLevel(); }
    float getHelpFontHeight() const noexcept { return helpFontHeight; }
    bool isPaused() const noexcept { return paused; }
    bool isBrowserForcingWide() const noexcept { return browserForcesWide; }
    float getUiScale() const noexcept { return uiScale; }
    const std::map<juce::String, float>& getSlotBaseline() const noexcept { return slotBaseline; }
    int getReaperTargetHeight() const noexcept { return reaperTargetHeight; }

    /** The process-wide help font height, fitted once by the first editor. */
    static float fittedHelpFontHeight (core::PluginProcessor& processor, const juce::Font& font);

private:
    //==============================================================================
    void addButton (juce::Button& button, LAFs::ButtonLAF& look);
    void placeComponent (juce::Rectangle<float> design, juce::Button& button, LAFs::ButtonLAF& look);
    void bindBrowserCallbacks();
    void showNameFromSlots();
    void applyFreshWindowState();
    void syncRestoredState();
    void handBaselineToProcessor();
    /** The current A/B slot, as an index that is always 0 or 1. */
    int currentSlotIndex() const { return juce::jlimit (0, 1, processor.getABSlots().getCurrentSlot()); }
    /** Both meter-mode buttons follow the stored meter mode (2: peak). */
    void followMeterModeEntry();
    void writeWindowState (bool withTreeProperty);
    void writeTreeWidth();
    bool isBrowserShown() const;
    bool isAboutShown() const { return aboutBox.shownMode != 0; }
    int scaledFromHeight (int height, float layoutWidth) const;
    int minimumSizeFor (int standard, float reference) const;
    void updateViewability();
    void followHammer();
    void saveSizeWhenReleased();
    juce::uint32 now() const { return environment.millisecondCounter(); }
    bool mouseButtonDown() const { return environment.isMouseButtonDown(); }
    juce::Rectangle<int> displayUserArea() const { return environment.displayUserArea (*this); }
    bool inArdour() const;
    bool inReaper() const;
    juce::String extra (const juce::String& id) const;
    void setExtra (const juce::var& value, const juce::String& id);

    //==============================================================================
    /** Set while the editor is torn down; declared first, so it outlives every other
        member and covers their teardown too. */
    std::optional<X11ErrorTrap> teardownTrap;
    core::PluginProcessor& processor;
    const EditorEnvironment environment;

    bool freshState;
    std::shared_ptr<T618FontLookAndFeel> lookAndFeel;
    juce::Font helpFont;
    float helpFontHeight = 15.0f;
    std::unique_ptr<ZRBankBrowser> bankBrowser;
    std::unique_ptr<ZRBankBar> bankBar;
    InlineMenu menu;
    std::map<juce::String, float> slotBaseline;
    float uiScale = 1.0f;
    juce::String statusText;
    juce::uint32 statusExpiry = 0;
    bool statusRepaintPending = false;
    int seenStateRestoreCount = 0;
    bool browserForcesWide = false;
    bool browserHiddenForOverlay = false;
    int rememberedNarrowHeight = 0;
    int heightWhenForced = 0;
    juce::Rectangle<int> preRelayoutBounds;
    juce::Rectangle<int> requestedBounds;
    bool deferredResizePending = false;
    bool relayoutInProgress = false;
    int deferredResizeCount = 0;
    juce::uint32 lastOverlayCloseTime = 0;
    juce::Rectangle<float> helpLineArea;

    // Help line.
    juce::String pressedHelpId, helpText, lastHelpId, targetHelpText, shownHelpText;
    bool helpInstant = false;
    AlphaFader helpFade { helpFadeInStep, helpFadeOutStep, 1.0f };
    bool isHelpFadingOut() const noexcept { return helpFade.getTarget() == 0.0f; }
    bool helpLineShown = false;
    double lastFadeTime = 0.0;
    /** The values the control help texts are written from. */
    HelpValues helpValues;

    LAFs::ButtonLAF menuButtonLaf { 18, true };
    juce::ToggleButton menuButton;
    LAFs::ButtonLAF abButtonLaf { 16, false };
    MToggleButton abButton;
    LAFs::ButtonLAF abCopyButtonLaf { LAFs::ButtonLAF::copyIcon, true };
    MToggleButton abCopyButton;
    LAFs::ButtonLAF hpfPosButtonLaf { LAFs::ButtonLAF::highPassPosition, false };
    juce::ToggleButton hpfPosButton;
    int lastHammerValue = -1;
    juce::Rectangle<int> lastDisplayArea;
    std::unique_ptr<T618FitWithinConstrainer> constrainer;
    bool resizeGuard = false;
    bool paused = false;
    juce::Point<int> lastSavedSize;
    int reaperTargetHeight = 0;
    int reaperReferenceHeight = 0;
    int reaperTicksLeft = 0;
    int reaperStableCount = 0;
    int reaperApplyCount = 0;
    PluginGUI panel;
    juce::Image aboutSnapshot;
    juce::Colour aboutVeilColour { 35, 35, 35 };
    VersionWindowGui aboutBox;
    TransitionComponent transition;
    LAFs::ButtonLAF layoutSwitchLaf { 27, false };
    juce::ToggleButton layoutSwitch;
    IRGraph display;
    juce::AudioProcessorValueTreeState::ButtonAttachment hpfPosAttachment;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PluginEditor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditor)
};

/** Turns keyboard focus off for every button inside the component (not itself). */
void disableButtonKeyboardFocus (juce::Component& component);

/** A button's toggle state. */
bool readToggleState (const juce::Button& button);
} // namespace t618::gui
