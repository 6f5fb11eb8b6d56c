#pragma once

#include <juce_core/juce_core.h>

#include "model/Identifiers.h"

#include <array>
#include <map>

namespace t618
{
/** A non-parameter value that presets carry, whether it only describes the window,
    and whether loading a preset puts it into the instance. */
struct ExtraSpec
{
    const char* id;
    bool windowOnly;
    bool appliedOnLoad;
};

/** Every non-parameter value a preset keeps, in the order the writer emits them. */
inline constexpr std::array<ExtraSpec, 5> kExtraSpecs { {
    { ids::literal::wWidth, true, false },
    { ids::literal::wHeight, true, false },
    { ids::literal::plotterBtn, false, true },
    { ids::literal::ioMeterModeBtn, false, true },
    { ids::literal::version, false, false },
} };

/** One preset in memory: what the bank store reads from and writes to a preset file. */
struct PresetData
{
    juce::String name;
    juce::String note; // the description
    juce::StringArray tags;
    int fmt = 1;

    // Channel roles: this system never sets them, but the record keeps room for them.
    bool hasChannelRole = false;
    int channelRole = 0; // 1 MID, 2 SIDE, 3 L, 4 R, other non-zero values none
    bool roleFlag = false;

    std::map<juce::String, float> values;        // parameter id -> plain value, ordered by id
    std::map<juce::String, juce::String> extras; // kExtraSpecs id -> stored text
};
} // namespace t618
