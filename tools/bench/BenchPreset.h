#pragma once

#include "model/PresetData.h"

namespace t618::bench
{
/** A preset of the usual size for the bank benchmarks: 50 values, a note and tags. */
inline PresetData typicalPreset()
{
    PresetData record;
    for (int i = 0; i < 50; ++i)
        record.values["zr_t618_p" + juce::String (i)] = (float) i * 0.25f;
    record.note = "A warm pad with a slow attack and a long release.";
    record.tags = { "Warm", "Pad", "Slow" };
    return record;
}
} // namespace t618::bench
