// Presets in and out of the live state: capture, apply, the startup "Default" and
// the factory Default written on first use.

#include "core/PluginProcessor.h"

#include "bank/BankPaths.h"
#include "bank/PresetFile.h"
#include "bank/PresetRules.h"
#include "model/Identifiers.h"
#include "model/ParameterTable.h"

namespace t618::core
{
PresetData PluginProcessor::capturePresetData (const juce::String& name, const juce::String& note) const
{
    PresetData record;
    for (const auto& spec : parameterTable())
    {
        if (*spec.id == ids::infoDumpBtn)
            continue;
        if (auto* raw = parameters.getRawParameterValue (*spec.id))
            record.values[*spec.id] = raw->load();
    }

    for (const auto& extra : kExtraSpecs)
    {
        const auto text = getExtraValue (extra.id);
        if (text.isNotEmpty())
            record.extras[extra.id] = text;
    }

    record.name = bank::applyRoleToName (name, false, getChannelMode());
    record.note = bank::applyRoleToNote (note, false, getChannelMode());
    return record;
}

PresetData PluginProcessor::captureSlotState() const
{
    auto record = capturePresetData ({}, {});
    record.values.erase (ids::bypassBtn);
    record.extras.clear();
    return record;
}

void PluginProcessor::applyPresetData (const PresetData& source, const juce::String& name)
{
    auto record = source;

    // A parameter the preset lacks returns to its default; a preset without a
    // bypass value leaves the bypass as it is.
    for (const auto& spec : parameterTable())
    {
        const auto& id = *spec.id;
        if (id == ids::infoDumpBtn || id == ids::bypassBtn || record.values.count (id) > 0)
            continue;
        if (auto* p = parameters.getParameter (id))
            record.values[id] = p->convertFrom0to1 (p->getDefaultValue());
    }

    applyParameterValues (record);
    const auto written = applyPresetExtras (record);
    {
        const juce::ScopedLock lock (StateMutex);
        if (preLoadStash.valid)
            preLoadStash.extraIds.addArray (written);
        ++slotSeedings; // a seeding still pending from an earlier restore is stale now
    }

    abSlots.seedBothSlots (name);
    resetBaselineFromSlot();
}

void PluginProcessor::loadStartupDefault()
{
    if (startupDefaultDone)
        return;
    startupDefaultDone = true;

    PresetData record;
    if (! bank::readPresetFile (bank::getDefaultPresetFile(), record) || record.values.empty())
        return; // the instance keeps its defaults, without a message

    // The startup preset never changes the bypass.
    if (auto* raw = parameters.getRawParameterValue (ids::bypassBtn))
        record.values[ids::bypassBtn] = raw->load();
    else
        record.values.erase (ids::bypassBtn);

    applyPresetData (record, "Default");

    const juce::ScopedLock lock (StateMutex);
    loadedName = "Default";
}

void PluginProcessor::stashPreLoadState()
{
    const juce::ScopedLock lock (StateMutex);
    preLoadStash.valid = true;
    preLoadStash.record = capturePresetData ({}, {});
    if (preLoadStash.record.extras.count (ids::ioMeterModeBtn) == 0)
        preLoadStash.record.extras[ids::ioMeterModeBtn] = "1";
    preLoadStash.extraIds.clear();
    preLoadStash.name = loadedName.isEmpty() ? juce::String ("INIT") : loadedName;
    preLoadStash.file = loadedFile;
    preLoadStash.modificationTime = loadedModificationTime;
}

void PluginProcessor::resetBaselineFromSlot()
{
    const auto baseline = abSlots.slotBaselines[(size_t) juce::jlimit (0, 1, abSlots.currentSlot)];
    if (baseline.empty())
        return;
    const juce::ScopedLock lock (StateMutex);
    presetBaseline = baseline;
}

void PluginProcessor::writeFactoryDefaultIfMissing()
{
    const auto file = bank::getDefaultPresetFile();
    if (file.existsAsFile())
        return; // an existing Default, edited or not, is never overwritten

    auto record =
        capturePresetData ("Default", "Loaded on every new instance of T618 Solenne. Each install replaces it "
                                      "with the factory Default; save your own start point under a new name.");
    // The parameters still hold their defaults here, so the record holds the factory values.
    for (auto& [id, value] : record.values)
        if (auto* p = parameters.getParameter (id))
            value = p->convertFrom0to1 (p->getValue());

    if (! bank::writePresetFile (file, record, this))
    {
        const juce::ScopedLock lock (StateMutex);
        pendingNotice = bank::describeDefaultWriteFailure (file);
    }
}
} // namespace t618::core
