#pragma once

#include "core/CompareSlots.h"
#include "core/InstanceWindow.h"
#include "core/LiveParameterValues.h"
#include "core/LoadedPresetState.h"
#include "core/PresetTarget.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace t618::core
{
/** Presets in and out of the live state: a record of the live values and the
    window's extras, a record made live (and the start point of both A/B slots),
    the state kept before a load, the startup "Default" and the factory Default
    written on first use. The one implementation of PresetTarget. Message thread. */
class PresetSession : public PresetTarget
{
public:
    PresetSession (juce::AudioProcessorValueTreeState& parameters, LiveParameterValues& liveValues,
                   LoadedPresetState& loadedPreset, InstanceWindow& window, CompareSlots& compareSlots);

    PresetData capturePresetData (const juce::String& name, const juce::String& note) const override;
    void applyPresetData (const PresetData& record, const juce::String& name) override;
    void stashPreLoadState() override;
    LoadedPresetState& getLoadedPreset() noexcept override { return loadedPreset; }
    /** Written presets snap their values to the instance's parameters' steps. */
    const juce::AudioProcessor* getStepSnapping() const noexcept override { return &parameters.processor; }
    bool reopensBrowserInFavorites() const noexcept override { return window.reopensBrowserInFavorites(); }
    void setReopenBrowserInFavorites (bool favorites) noexcept override
    {
        window.setReopenBrowserInFavorites (favorites);
    }

    /** Once per instance: starts from the "Default" preset, keeping the live bypass. */
    void loadStartupDefault();
    /** Writes the factory Default into the bank when it has none (the parameters
        still hold their defaults); a failure waits as the loaded preset's notice. */
    void writeFactoryDefaultIfMissing();

private:
    juce::AudioProcessorValueTreeState& parameters;
    LiveParameterValues& liveValues;
    LoadedPresetState& loadedPreset;
    InstanceWindow& window;
    CompareSlots& compareSlots;
    bool startupDefaultDone = false;
};
} // namespace t618::core
