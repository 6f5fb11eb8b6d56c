#pragma once

#include "core/CompareTarget.h"
#include "look/SwitchButton.h"
#include "panel/ButtonLAF.h"

#include <functional>
#include <vector>

namespace t618::gui
{
/** The A/B compare buttons and the reference of the preset bar's changed dot: the
    live values against the values the current slot started from (the baseline),
    which it hands to the loaded preset's baseline so that the dot survives a
    closed window and a reloaded session. The slots live in the instance; the
    window adds and places the two buttons and tells the bar through the links.
    Message thread only. */
class ABCompare
{
public:
    /** What switching and copying tell the window around. */
    struct Links
    {
        /** The preset name the bar shows, and a name for the bar and the browser. */
        std::function<juce::String()> shownName;
        std::function<void (const juce::String&)> showName;
        /** The bar's changed dot. */
        std::function<void (bool)> showModified;
        /** Another slot's values came in: stepped controls follow them. */
        std::function<void()> slotApplied;
        /** An outcome for the help line. */
        std::function<void (const juce::String&)> report;
    };

    ABCompare (core::CompareTarget& instance, Links links);

    SwitchButton& getSwitch() noexcept { return abButton; }
    SwitchButton& getCopyButton() noexcept { return abCopyButton; }
    LAFs::ButtonLAF& getSwitchLook() noexcept { return abButtonLaf; }
    LAFs::ButtonLAF& getCopyButtonLook() noexcept { return abCopyButtonLaf; }

    /** The current slot, as an index that is always 0 or 1. */
    int currentSlot() const;
    /** The buttons show the instance's current slot. */
    void showCurrentSlot();
    /** At the window's opening: the restore count is the one seen; the reference is
        the session's, else the current slot's, else the live values. */
    void open();

    /** The switch was clicked (its toggle state already changed): switch to its slot. */
    void switchClicked();
    void switchSlot (int target);
    /** Copies the current slot over the other. */
    void copySlot();
    /** Hands the reference to the loaded preset, when allowed, and tells the bar whether
        the live values differ from it. */
    void refreshDifference();
    /** A preset was loaded or saved: its values become the current slot's reference. */
    void presetLoaded();
    /** The bar's name becomes the current slot's name (the window closes). */
    void keepShownName();

    /** Whether a session was restored since the reference was last synchronised. */
    bool hasRestoreToAdopt() const;
    /** Takes the restored session's reference (or its slot's) and its count. */
    void adoptRestore();

    const core::ParameterValueMap& getBaseline() const noexcept { return slotBaseline; }

private:
    void setBaseline (core::ParameterValueMap baseline);
    void captureBaseline();
    void handBaselineToLoadedPreset();
    void setSlotButtonState (int slot);

    core::CompareTarget& instance;
    const Links links;

    /** The values the current slot started from, by parameter id. */
    core::ParameterValueMap slotBaseline;
    /** The parameters whose live values the dot compares with it and their
        reference, in id order, looked up once per reference: without the ids that
        never count and those without a parameter. */
    std::vector<std::pair<param::Index, float>> compared;
    int seenStateRestoreCount = 0;

    LAFs::ButtonLAF abButtonLaf { 16, false };
    SwitchButton abButton;
    LAFs::ButtonLAF abCopyButtonLaf { LAFs::ButtonLAF::copyIcon, true };
    SwitchButton abCopyButton;

    JUCE_DECLARE_NON_COPYABLE (ABCompare)
};
} // namespace t618::gui
