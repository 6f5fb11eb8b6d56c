#pragma once

#include <juce_core/juce_core.h>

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
    { "zr_t618_wwidth", true, false },
    { "zr_t618_wheight", true, false },
    { "zr_t731_plotter_btn", false, true },
    { "zr_t618_iometermode_btn", false, true },
    { "zr_t618_version", false, false },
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
