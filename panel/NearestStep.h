#pragma once

#include <juce_core/juce_core.h>

namespace t618::gui
{
/** The index of the step nearest to a frequency (already truncated to whole Hz);
    of two equally near steps the lower wins. An empty table answers current. */
inline float nearestStepIndex (const juce::Array<float>& steps, int frequency, float current)
{
    // Farther than any two audible frequencies are apart.
    constexpr float noDistance = 99999.0f;
    float result = current, best = noDistance;
    for (int i = 0; i < steps.size(); ++i)
    {
        const float d = std::abs (steps[i] - (float) frequency);
        if (d < best)
        {
            best = d;
            result = (float) i;
        }
    }
    return result;
}
} // namespace t618::gui
