// The A/B compare buttons and the preset bar's changed dot: the live values against
// the values the current slot started from.

#include "editor/PluginEditor.h"
#include "model/Identifiers.h"

#include <cmath>

namespace t618::gui
{
namespace
{
juce::String slotLetter (int slot)
{
    return slot == 0 ? "A" : "B";
}
} // namespace

void PluginEditor::setSlotButtonState (int currentSlot)
{
    abButton.setToggleState (currentSlot == 1, juce::dontSendNotification);
    abCopyButtonLaf.setCopyIconState (currentSlot == 1);
    abButton.repaint();
    abCopyButton.repaint();
}

void PluginEditor::refreshSlotDifference()
{
    // An empty baseline means there is nothing to compare with, so the dot stays as it is.
    if (slotBaseline.empty())
        return;

    handBaselineToProcessor();

    if (bankBar == nullptr)
        return;

    bool differs = false;
    for (const auto& [id, stored] : slotBaseline)
    {
        // Bypass and the info dump do not count as a change to the preset.
        if (id == ids::bypassBtn || id == ids::infoDumpBtn)
            continue;
        auto* value = processor.getValueTreeState().getRawParameterValue (id);
        if (value == nullptr)
            continue;
        // The comparison is exact, so a control moved from 0.5 to 0.6 sets the dot, and moving it
        // back to exactly 0.5 clears it.
        if (! (value->load() == stored))
        {
            differs = true;
            break;
        }
    }
    bankBar->setModified (differs);
}

void PluginEditor::captureSlotBaseline()
{
    slotBaseline = processor.snapshotParameterValues();

    if (! slotBaseline.empty())
        handBaselineToProcessor();
}

void PluginEditor::handBaselineToProcessor()
{
    // A session restored since the last sync keeps its baseline until the timer adopts it.
    processor.getLoadedPreset().adoptBaselineUnlessRestored (seenStateRestoreCount, slotBaseline);
}

void PluginEditor::followMeterModeEntry()
{
    const bool peak = extra (ids::ioMeterModeBtn).getIntValue() == peakMeterMode;
    // Notification is sent on purpose: the buttons' listeners must run for the new meter mode, not
    // just the drawing change.
    panel.getMeterButton (false).setToggleState (peak, juce::sendNotification);
    panel.getMeterButton (true).setToggleState (peak, juce::sendNotification);
}

void PluginEditor::switchSlot (int target)
{
    auto& slots = processor.getABSlots();
    const int current = slots.getCurrentSlot();
    if (bankBar == nullptr || target == current)
    {
        // Nothing is switched here, but the button is set again so that it shows the slot that is
        // really current.
        setSlotButtonState (current);
        return;
    }

    // The outgoing slot's name and baseline go into the store first, because the switch below
    // replaces both in the bar and in slotBaseline.
    slots.setSlotName (current, bankBar->getPresetName());
    slots.setSlotBaseline (current, slotBaseline);

    const int result = slots.switchToSlot ((unsigned int) target);
    juce::String status;
    if (result == core::ABSlotStore::appliedStoredSlot)
    {
        const auto name = slots.getSlotName (target);
        slotBaseline = slots.getSlotBaseline (target);
        bankBar->setPresetName (name);
        panel.syncSteppedSliders();
        status = "A/B - now on " + slotLetter (target) + ": " + name + ".";
    }
    else
    {
        // Without a stored state for the target, the name and baseline of the old slot stay in
        // use, and the dot goes on measuring against them.
        status = "A/B - " + slotLetter (target) + " started from " + slotLetter (current)
                 + "; change something, then compare.";
    }

    showStatus (status, statusMs);
    setSlotButtonState (slots.getCurrentSlot());
    // This comes after slotBaseline was exchanged; earlier, the new slot's values would be
    // compared with the old slot's baseline.
    refreshSlotDifference();
}

void PluginEditor::copySlot()
{
    if (bankBar == nullptr)
        return;
    auto& slots = processor.getABSlots();
    // The clamp keeps 1 - current a valid slot: 0 gives 1 and 1 gives 0.
    const int current = juce::jlimit (0, 1, slots.getCurrentSlot()), other = 1 - current;
    slots.setSlotName (current, bankBar->getPresetName());
    slots.setSlotBaseline (current, slotBaseline);
    slots.copySlotOver();
    showStatus ("A/B - copied " + slotLetter (current) + " over " + slotLetter (other) + "; both slots now match.",
                statusMs);
}

void PluginEditor::presetLoaded (const juce::String& name)
{
    bankBar->setPresetName (name);
    bankBrowser->setLoadedName (name);
    panel.syncSteppedSliders();

    followMeterModeEntry();

    relayoutKeepingHeight();
    // The baseline is captured after the sliders, meter mode and layout have followed the preset,
    // so that a value changed by those steps counts as loaded, not as edited by the user.
    captureSlotBaseline();
    processor.getABSlots().setSlotBaseline (currentSlotIndex(), slotBaseline);
    bankBar->setModified (false);
}
} // namespace t618::gui
