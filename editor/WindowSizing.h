#pragma once

#include "core/SizingTarget.h"
#include "editor/EditorEnvironment.h"
#include "editor/FitWithinConstrainer.h"
#include "editor/ReaperHeightRestore.h"
#include "panel/ButtonLAF.h"

#include <functional>
#include <memory>

namespace t618::gui
{
/** The window's size and layout: the narrow (372 x 689) and wide (1092 x 689)
    layouts at any height, chosen by the layout switch it owns; the wide layout the
    open browser forces on a narrow window; the size limits from the display and
    the host's scale; the fit-within rule for hosts that set the size; sizes a host
    refused, asked again; the REAPER height restore; and the window state stored in
    the session (layout, height, width). The window hands it every resize, move and
    scale change; the rest of the window it reaches through the links. Geometry in
    reference units of the 689-unit-high layout. Message thread only. */
class WindowSizing
{
public:
    /** What the sizing asks of the window's other parts. */
    struct Links
    {
        /** Whether the preset browser is open (visible, or hidden only for an overlay). */
        std::function<bool()> browserShown;
        /** The EQ display shows (wide or forced wide) and takes the mouse (not forced). */
        std::function<void (bool shown, bool operable)> showPlot;
        /** The panel is a visible child, the back-most once added. */
        std::function<void()> keepPanelAtBack;
    };

    /** The window is the editor it sizes. */
    WindowSizing (juce::AudioProcessorEditor& window, core::SizingTarget& instance,
                  const EditorEnvironment& environment, Links links);

    juce::ToggleButton& getLayoutSwitch() noexcept { return layoutSwitch; }
    LAFs::ButtonLAF& getLayoutSwitchLook() noexcept { return layoutSwitchLaf; }
    FitWithinConstrainer* getConstrainer() noexcept { return constrainer.get(); }

    /** The first layout: the size rule, the stored size and layout, and the REAPER
        height restore when the window opened taller than stored. */
    void open();
    /** The window closes: the host may no longer resize it, the size rule is let go. */
    void close();

    /** Whether the layout switch is on (the wide layout). */
    bool isWide() const;
    /** The switch's layout width (1092 or 372). */
    float getLayoutWidth() const;
    /** The width the window is laid out with: 1092 also while the browser forces it. */
    float getEffectiveLayoutWidth() const;
    bool isBrowserForcingWide() const noexcept { return browserForcesWide; }
    /** The height to store: the narrow height to return to while forced wide. */
    int getPersistentHeight() const;
    /** The tallest window of the current layout that fits 90 % of the display. */
    int getMaximumHeight() const;
    int getReaperTargetHeight() const noexcept { return reaper.getTargetHeight(); }

    /** Lays out again at the persistent height (after a preset load, the browser). */
    void relayoutKeepingHeight();
    /** The layout follows the browser: forced wide while it is open on a narrow window. */
    void followBrowser();
    /** The layout switch's action, run while the fade covers the window. */
    void switchLayout();

    /** The window was resized: answers whether to lay out its children (false when
        it asked for another size instead). */
    bool takeResize();
    void moved();
    void parentSizeChanged();
    /** The host's scale changed from previousScale (already applied to the window). */
    void scaleChanged (float previousScale);

    /** Writes layout, height and width to the session (and the tree's width). */
    void writeWindowState (bool withTreeProperty);
    /** Stores the height and the switch's layout in the Default preset, the window's
        width in the tree first; answers whether the Default was written. */
    bool storeDefaultSize();

    // The timers' steps.
    /** A size the mouse made is stored once the button is released (100 ms); the
        sizes a host passes on its own are not. */
    void saveSizeWhenReleased();
    /** A size the host refused is asked for again (30 ms). */
    void retryDeferredResize();
    /** A changed display gets new size limits (500 ms). */
    void followDisplayArea();
    /** One step of the REAPER height restore while it runs (100 ms). */
    void restoreReaperHeight (bool paused);

private:
    void applyLayout (bool useStoredSize);
    void relayout (bool useStoredSize);
    void updateSizeLimits();
    bool isNearConstrainedSize() const;
    void centreInParent();
    void fitToDisplay();
    int scaledFromHeight (int height, float layoutWidth) const;
    int minimumSizeFor (int standard, float reference) const;
    bool inReaper() const;
    bool inArdour() const;
    core::SessionWindowState& stored() const;

    juce::AudioProcessorEditor& window;
    core::SizingTarget& instance;
    const EditorEnvironment& environment;
    const Links links;

    std::unique_ptr<FitWithinConstrainer> constrainer;
    bool browserForcesWide = false;
    int rememberedNarrowHeight = 0;
    int heightWhenForced = 0;
    juce::Rectangle<int> preRelayoutBounds;
    juce::Rectangle<int> requestedBounds;
    bool deferredResizePending = false;
    bool relayoutInProgress = false;
    int deferredResizeCount = 0;
    bool resizeGuard = false;
    juce::Rectangle<int> lastDisplayArea;
    juce::Point<int> lastSavedSize;
    bool userResizePending = false; // resized while the mouse button was down, not stored yet
    ReaperHeightRestore reaper;

    LAFs::ButtonLAF layoutSwitchLaf { 27, false };
    juce::ToggleButton layoutSwitch;

    JUCE_DECLARE_NON_COPYABLE (WindowSizing)
};
} // namespace t618::gui
