#pragma once

#include "core/LoadedPresetState.h"
#include "model/PresetData.h"

namespace juce
{
class AudioProcessor;
}

namespace t618::core
{
/** What the preset browser's tasks ask of the instance they load into and save
    from: the live state as a record and a record made live, the state kept before
    a load, the loaded-preset record, and whether the browser last closed in its
    Favorites view. PresetSession is the one implementation; the browser's tests
    stand in their own. Message thread. */
class PresetTarget
{
public:
    virtual ~PresetTarget() = default;

    /** The live state as a preset record (every parameter but "Dump Info", and the extras). */
    virtual PresetData capturePresetData (const juce::String& name, const juce::String& note) const = 0;
    /** Makes the record the live state and the start point of both A/B slots. */
    virtual void applyPresetData (const PresetData& record, const juce::String& name) = 0;
    /** Keeps the state from before a preset load (a load calls it first). */
    virtual void stashPreLoadState() = 0;
    /** The loaded preset and what goes with it; any thread. */
    virtual LoadedPresetState& getLoadedPreset() noexcept = 0;
    /** Whose ranged parameters snap a written record's values to their steps, or none. */
    virtual const juce::AudioProcessor* getStepSnapping() const noexcept = 0;

    /** Whether the browser reopens in its Favorites view (it last closed there). */
    virtual bool reopensBrowserInFavorites() const noexcept = 0;
    virtual void setReopenBrowserInFavorites (bool favorites) noexcept = 0;
};
} // namespace t618::core
