// The window's periodic work: keeping in step with a restored session, the A/B dot,
// the browser's layout, the about box, the Hammer indicator, pausing while hidden,
// the REAPER height restore, saving the size, retried resizes, the sample rate, the
// help line and a changed display.

#include "editor/DisplayGeometry.h"
#include "editor/PluginEditor.h"
#include "model/Identifiers.h"
#include "model/ParameterTable.h"

namespace t618::gui
{
namespace
{
// The count is compared after it is raised, so two ticks at the wrong height only wait and the
// third resizes.
constexpr int reaperStableTicks = 2;
constexpr int reaperMaxResizes = 2;
} // namespace

void PluginEditor::timerCallback (int timerID)
{
    switch (timerID)
    {
        case stateTimer:
            // Restores are noticed by polling: a generation other than the one last seen means a
            // preset or session was loaded since.
            if (processor.getLoadedPreset().getGeneration() != seenStateRestoreCount)
                syncRestoredState();
            refreshSlotDifference();
            // The layout is left alone while a button is down, so it does not move under a drag.
            if (! mouseButtonDown())
                updateBrowserLayout();
            if (statusRepaintPending && (statusExpiry == 0 || now() >= statusExpiry))
            {
                statusRepaintPending = false;
                repaintHelpLine();
            }
            if (aboutBox.shownMode != aboutBox.lastShownMode)
            {
                // Mode 0 means hidden. The last mode is remembered so that this runs once for each
                // change.
                setAboutHidden (aboutBox.shownMode == 0);
                aboutBox.lastShownMode = aboutBox.shownMode;
                repaint();
            }
            followHammer();
            updateViewability();
            if (reaperTargetHeight > 0)
                restoreReaperHeight();
            saveSizeWhenReleased();
            break;

        case resizeHelpTimer:
            if (deferredResizePending)
            {
                // Cleared before the resize, because setSize() calls resized() at once and a new
                // request made there must survive.
                deferredResizePending = false;
                setSize (requestedBounds.getWidth(), requestedBounds.getHeight());
            }
            // Compared as whole numbers, so a fractional difference does not count as a new rate.
            if ((int) processor.getGuiSampleRate() != (int) display.getSampleRate())
                display.setSampleRate ((float) processor.getGuiSampleRate());
            tickHelpLine();
            break;

        case layoutRepaintTimer:
        {
            repaint();
            // Read before the timer stops, as a stopped timer reports 0. Each repaint comes one
            // millisecond later than the last: with a limit of 12, a start at 10 repaints after
            // 10, 11 and 12 ms and then ends.
            const int period = getTimerInterval (layoutRepaintTimer);
            stopTimer (layoutRepaintTimer);
            if (period < lastLayoutRepaintPeriodMs)
                startTimer (layoutRepaintTimer, period + 1);
            break;
        }

        case displayTimer:
            if (displayUserArea() != lastDisplayArea)
                updateSizeLimits();
            break;

        case helpFadeTimer: stepHelpFade(); break;

        default: break;
    }
}

void PluginEditor::syncRestoredState()
{
    auto& loaded = processor.getLoadedPreset();
    // Marked as seen first, so the next tick does not repeat this work.
    seenStateRestoreCount = loaded.getGeneration();

    slotBaseline = loaded.getBaseline();
    // A restored state may carry no baseline; the current slot's own then serves for the
    // comparison.
    if (slotBaseline.empty())
        slotBaseline = processor.getABSlots().getSlotBaseline (currentSlotIndex());
    auto name = loaded.getName();
    if (name.isEmpty())
        name = "INIT";

    if (bankBar != nullptr)
        bankBar->setPresetName (name);
    if (bankBrowser != nullptr)
    {
        bankBrowser->setLoadedName (name);
        bankBrowser->closeSavePanel();
    }

    setSlotButtonState (processor.getABSlots().getCurrentSlot());
    panel.syncSteppedSliders();

    followMeterModeEntry();

    // The open window's size and layout win over those of the restored state.
    writeWindowState (true);
}

void PluginEditor::followHammer()
{
    const float v = processor.getWindowChains().getStoredValue (core::WindowChains::mainChain, param::hammer);
    if (v != (float) lastHammerValue)
    {
        // The hold mark belongs to the value 0. Asking only on a change saves a repaint on every
        // tick.
        hpfPosButtonLaf.setHoldShown (v == 0.0f);
        hpfPosButton.repaint();
        lastHammerValue = (int) v;
    }
}

void PluginEditor::updateViewability()
{
    const bool hidden = ! environment.isWindowViewable (*this);
    // Only a change goes further, so the display and meters are not told the same thing each tick.
    if (hidden == paused)
        return;
    paused = hidden;
    display.setPaused (paused);
    panel.setMetersPaused (paused);
}

void PluginEditor::saveSizeWhenReleased()
{
    // Sizes passed through during a drag are not stored, only the one left after release.
    if (mouseButtonDown() || (getWidth() == lastSavedSize.x && getHeight() == lastSavedSize.y))
        return;
    writeWindowState (false);
    lastSavedSize = { getWidth(), getHeight() };
}

void PluginEditor::restoreReaperHeight()
{
    // Every call uses up a tick, including those that return early below, so the attempt always
    // comes to an end. A target of 0 stops further calls.
    if (--reaperTicksLeft < 0 || reaperApplyCount > reaperMaxResizes)
    {
        reaperTargetHeight = 0;
        return;
    }

    const float s = getDesktopScale (*this);
    if (s <= scaledDisplayThreshold)
        return;

    if (mouseButtonDown() || paused)
    {
        // A drag or a hidden window starts the wait again, since the ticks must follow one
        // another.
        reaperStableCount = 0;
        return;
    }

    const int minH = (int) (reaperMinimumFraction / juce::jmax (1.0f, s) * referenceHeight);
    const int maxH = getMaximumHeight();
    // The lower limit wins when the two conflict: with minH 300, maxH 250 and a target of 400 the
    // result is 300.
    const int want = reaperTargetHeight < minH ? minH : juce::jmin (juce::jmax (maxH, minH), reaperTargetHeight);

    // One pixel of rounding counts as reached. The target stays set, so a later fall back to the
    // old height is still corrected.
    if (std::abs (getHeight() - want) <= 1)
    {
        reaperStableCount = 0;
        return;
    }
    if (std::abs (getHeight() - reaperReferenceHeight) > 1)
    {
        reaperTargetHeight = 0; // someone else resized the window
        return;
    }
    if (++reaperStableCount <= reaperStableTicks)
        return;

    ++reaperApplyCount;
    reaperStableCount = 0;
    // The width follows from the height: a height equal to referenceHeight gives exactly L.
    const float L = browserForcesWide || readToggleState (layoutSwitch) ? wideWidth : narrowWidth;
    setSize (juce::roundToInt (L * (float) want / referenceHeight), want);
}
} // namespace t618::gui
