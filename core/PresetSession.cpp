// Presets into the live state (the capture is the live values' own): apply, the
// state kept before a load, the startup "Default" and the factory Default written
// on first use.

#include "core/PresetSession.h"

#include "bank/BankPaths.h"
#include "bank/PresetFile.h"
#include "model/Identifiers.h"
#include "model/ParameterTable.h"

namespace t618::core
{
PresetSession::PresetSession (juce::AudioProcessorValueTreeState& p, LiveParameterValues& live,
                              LoadedPresetState& loaded, InstanceWindow& w, CompareSlots& slots)
    : parameters (p), liveValues (live), loadedPreset (loaded), window (w), compareSlots (slots)
{
}

PresetData PresetSession::capturePresetData (const juce::String& name, const juce::String& note) const
{
    return liveValues.capture (name, note);
}

void PresetSession::applyPresetData (const PresetData& source, const juce::String& name)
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

    liveValues.applyParameterValues (record);
    loadedPreset.addStashedExtraIds (window.getSessionWindowState().applyPresetExtras (record));
    compareSlots.seedFromLoad (name);
}

void PresetSession::loadStartupDefault()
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
    loadedPreset.setName ("Default");
}

void PresetSession::stashPreLoadState()
{
    auto record = capturePresetData ({}, {});
    if (record.extras.count (ids::ioMeterModeBtn) == 0)
        record.extras[ids::ioMeterModeBtn] = meterModeText (MeterMode::rms);
    loadedPreset.stashBeforeLoad (record);
}

void PresetSession::writeFactoryDefaultIfMissing()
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

    if (! bank::writePresetFile (file, record, &parameters.processor))
        loadedPreset.setPendingNotice (bank::describeDefaultWriteFailure (file));
}
} // namespace t618::core
