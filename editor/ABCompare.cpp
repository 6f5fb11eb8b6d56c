/*
 * Keeps the reference values that the live parameters are compared with, and moves that reference
 * along as the A/B slots switch, copy or take a new preset. Each path that replaces the reference
 * goes through setBaseline, which also rebuilds the filtered list that refreshDifference scans.
 * The slot store holds a name and a reference per slot, so both are written back before a switch
 * or copy. A restore counter tells a reference taken from the current session from one that a
 * later restore has overtaken.
 */
#include "editor/ABCompare.h"

#include "model/Identifiers.h"
#include "model/ParameterTable.h"

#include <algorithm>

namespace t618::gui
{
namespace
{
const juce::String abName { "kAB" }, abCopyName { "kABCopy" };

juce::String slotLetter (int slot)
{
    return slot == 0 ? "A" : "B";
}
} // namespace

ABCompare::ABCompare (core::CompareTarget& p, Links l) : instance (p), links (std::move (l))
{
    abButton.setName (abName);
    abCopyButton.setName (abCopyName);
}

int ABCompare::currentSlot() const
{
    return juce::jlimit (0, 1, instance.getABSlots().getCurrentSlot());
}

void ABCompare::setSlotButtonState (int slot)
{
    // Sends no notification, so showing a slot does not act as a click and start another switch.
    abButton.setToggleState (slot == 1, juce::dontSendNotification);
    abCopyButtonLaf.setCopyIconState (slot == 1);
    abButton.repaint();
    abCopyButton.repaint();
}

void ABCompare::showCurrentSlot()
{
    setSlotButtonState (instance.getABSlots().getCurrentSlot());
}

void ABCompare::open()
{
    // The count is read before the baseline: a restore landing in between leaves the counts
    // unequal, so hasRestoreToAdopt still reports it.
    seenStateRestoreCount = instance.getLoadedPreset().getGeneration();
    setBaseline (instance.getLoadedPreset().getBaseline());
    if (slotBaseline.empty())
        setBaseline (instance.getABSlots().getSlotBaseline (currentSlot()));
    if (slotBaseline.empty())
        captureBaseline();
    refreshDifference();
}

void ABCompare::setBaseline (core::ParameterValueMap baseline)
{
    slotBaseline = std::move (baseline);
    compared.clear();
    for (const auto& [id, stored] : slotBaseline)
    {
        if (id == ids::bypassBtn || id == ids::infoDumpBtn)
            continue;
        // An id without a parameter gives a negative index and is left out of the comparison,
        // though slotBaseline keeps it.
        if (const int index = parameterIndex (id); index >= 0)
            compared.emplace_back ((param::Index) index, stored);
    }
}

//==============================================================================
void ABCompare::refreshDifference()
{
    // Without a reference the dot stays as it was, and no empty map is handed to the loaded
    // preset.
    if (slotBaseline.empty())
        return;

    handBaselineToLoadedPreset();

    // Any change counts, however small; a value that is not a number always does.
    const auto& rows = instance.getParameterRows();
    const bool differs = std::any_of (compared.begin(), compared.end(),
                                      [&rows] (const auto& c) { return ! (rows.value (c.first) == c.second); });
    links.showModified (differs);
}

void ABCompare::captureBaseline()
{
    setBaseline (instance.snapshotParameterValues());

    if (! slotBaseline.empty())
        handBaselineToLoadedPreset();
}

void ABCompare::handBaselineToLoadedPreset()
{
    // A session restored since the last sync keeps its baseline until the timer adopts it.
    instance.getLoadedPreset().adoptBaselineUnlessRestored (seenStateRestoreCount, slotBaseline);
}

bool ABCompare::hasRestoreToAdopt() const
{
    return instance.getLoadedPreset().getGeneration() != seenStateRestoreCount;
}

void ABCompare::adoptRestore()
{
    auto& loaded = instance.getLoadedPreset();
    seenStateRestoreCount = loaded.getGeneration();
    setBaseline (loaded.getBaseline());
    if (slotBaseline.empty())
        setBaseline (instance.getABSlots().getSlotBaseline (currentSlot()));
}

//==============================================================================
void ABCompare::switchClicked()
{
    const bool b = abButton.getToggleState();
    abCopyButtonLaf.setCopyIconState (b);
    switchSlot (b ? 1 : 0);
    abCopyButton.repaint();
}

void ABCompare::switchSlot (int target)
{
    auto& slots = instance.getABSlots();
    const int current = slots.getCurrentSlot();
    // Choosing the current slot again only redraws the buttons; its stored name and reference stay
    // untouched.
    if (target == current)
    {
        setSlotButtonState (current);
        return;
    }

    // Must precede the switch: slotBaseline and the shown name still belong to the slot being
    // left, and both may be replaced below.
    slots.setSlotName (current, links.shownName());
    slots.setSlotBaseline (current, slotBaseline);

    const int result = slots.switchToSlot ((unsigned int) target);
    juce::String status;
    if (result == core::ABSlotStore::appliedStoredSlot)
    {
        const auto name = slots.getSlotName (target);
        setBaseline (slots.getSlotBaseline (target));
        links.showName (name);
        links.slotApplied();
        status = "A/B - now on " + slotLetter (target) + ": " + name + ".";
    }
    else
    {
        // Here the name and slotBaseline stay as they are, so the new slot is measured against the
        // reference of the one it started from.
        status = "A/B - " + slotLetter (target) + " started from " + slotLetter (current)
                 + "; change something, then compare.";
    }

    links.report (status);
    setSlotButtonState (slots.getCurrentSlot());
    refreshDifference();
}

void ABCompare::copySlot()
{
    auto& slots = instance.getABSlots();
    // Relies on currentSlot() being 0 or 1: 1 - 0 gives 1 and 1 - 1 gives 0.
    const int current = currentSlot(), other = 1 - current;
    slots.setSlotName (current, links.shownName());
    slots.setSlotBaseline (current, slotBaseline);
    slots.copySlotOver();
    links.report ("A/B - copied " + slotLetter (current) + " over " + slotLetter (other) + "; both slots now match.");
}

void ABCompare::presetLoaded()
{
    // Snapshots the live values, so the preset's values must already be in place when this is
    // called.
    captureBaseline();
    instance.getABSlots().setSlotBaseline (currentSlot(), slotBaseline);
    links.showModified (false);
}

void ABCompare::keepShownName()
{
    instance.getABSlots().setSlotName (currentSlot(), links.shownName());
}
} // namespace t618::gui
