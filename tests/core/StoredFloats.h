#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <string>
#include <vector>

namespace t618test
{
/** How far a render may stray from its stored one: below the last bit of 16-bit audio. */
inline constexpr double kNullLimitDbfs = -100.0;

inline double toDb (double x)
{
    return 20.0 * std::log10 (x);
}

/** The little-endian floats t618_chainprint writes into one of the test data
    folders; empty, with `problem` saying how to write them, where missing. */
inline std::vector<float> readStoredFloats (const std::string& folder, const std::string& name,
                                            const std::string& writeOption, std::string& problem)
{
    const auto file = juce::File (T618_TEST_DATA_DIR).getChildFile (folder).getChildFile (name + ".f32");
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
    {
        problem = "missing " + file.getFullPathName().toStdString() + " (t618_chainprint " + writeOption
                  + " tests/core/data/" + folder + ")";
        return {};
    }
    juce::MemoryInputStream in (bytes, false);
    std::vector<float> values ((size_t) (bytes.getSize() / sizeof (float)));
    for (auto& v : values)
        v = in.readFloat();
    return values;
}
} // namespace t618test
