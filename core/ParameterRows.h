#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "model/ParameterTable.h"

#include <array>
#include <atomic>

namespace t618::core
{
/** The host parameters by param::Index, found by their ids once, from the parameter
    table: the window and the processor then reach a parameter through its row, and
    an id is looked up only for files and the host. Any thread may read a row. */
class ParameterRows
{
public:
    explicit ParameterRows (juce::AudioProcessorValueTreeState& tree);

    /** Whether an index (a band::Parameters entry may be noParameter) has a row. */
    static constexpr bool contains (int index) noexcept { return index >= 0 && index < param::count; }

    juce::RangedAudioParameter& parameter (param::Index index) const noexcept { return *parameters[(size_t) index]; }
    /** The plain value as the tree keeps it. */
    float value (param::Index index) const noexcept { return values[(size_t) index]->load(); }

private:
    std::array<juce::RangedAudioParameter*, param::count> parameters {};
    std::array<std::atomic<float>*, param::count> values {};
};
} // namespace t618::core
