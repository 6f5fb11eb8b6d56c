#pragma once

#include "model/ParameterTable.h"
#include "model/StepTables.h"

namespace t618
{
/** The eight bands, numbered as the display draws them, the chains solo them and
    the settings keep their colours: the four peaking bands as the parameter table
    counts them, then the two filters and the two shelves. */
namespace band
{
enum Index : int
{
    lb,
    lmb,
    hmb,
    hb,
    highPass,
    lowPass,
    lowShelf,
    highShelf,
    count,
    none = -1
};

constexpr int numPeaking = param::numBands;
static_assert (hb + 1 == numPeaking, "the peaking bands come first, as the parameter table counts them");

constexpr bool isPeaking (int b) noexcept
{
    return b >= 0 && b < numPeaking;
}

/** The high-pass and the low-pass: a step for a frequency, and no gain. */
constexpr bool isFilter (int b) noexcept
{
    return b == highPass || b == lowPass;
}

constexpr bool isShelf (int b) noexcept
{
    return b == lowShelf || b == highShelf;
}

/** A band's parameters (param::Index), noParameter where the band has none: the
    filters' frequency is their step, and only the peaking bands are stepped and shaped. */
struct Parameters
{
    static constexpr int noParameter = -1;
    int on, frequency, gain, stepped, shape;
};

constexpr Parameters parametersOf (int b) noexcept
{
    constexpr int no = Parameters::noParameter;
    switch (b)
    {
        case highPass: return { param::hpOn, param::hpStep, no, no, no };
        case lowPass: return { param::lpOn, param::lpStep, no, no, no };
        case lowShelf: return { param::lowShelfOn, param::lowShelfFreq, param::lowShelfGain, no, no };
        case highShelf: return { param::highShelfOn, param::highShelfFreq, param::highShelfGain, no, no };
        default: break;
    }
    if (! isPeaking (b))
        return { no, no, no, no, no };
    return { param::bandOn (b), param::bandFreq (b), param::bandGain (b), param::bandStepped (b),
             param::bandShape (b) };
}

/** A peaking band's nominal step frequencies (LB when b is no peaking band). */
inline const juce::Array<float>& stepFrequencies (int b) noexcept
{
    switch (b)
    {
        case lmb: return kStepFreqsLMB;
        case hmb: return kStepFreqsHMB;
        case hb: return kStepFreqsHB;
        default: return kStepFreqsLB;
    }
}
} // namespace band

/** The shapes of a peaking band, as its shape parameter counts them. */
namespace shape
{
enum Index : int
{
    contour,   // "Punchx1"
    contourX2, // "Punchx2"
    bell,      // "Peak"
    count
};

/** The shape a stored shape value plays: truncated and clamped to the shapes; a
    value that is not finite plays Bell. */
inline int of (float value) noexcept
{
    if (! std::isfinite (value))
        return bell;
    return juce::jlimit ((int) contour, (int) bell, (int) juce::jlimit (-1.0f, (float) count, value));
}
} // namespace shape
} // namespace t618
