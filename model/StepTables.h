#pragma once

#include <cmath>
#include <juce_core/juce_core.h>

namespace t618
{
/** Process-wide step and drift tables (built once, never written afterwards).

    Stepped controls do not run at the round frequencies their labels show: index i
    of a nominal table belongs with index i of the matching actual table.
*/

// Band steps: nominal frequencies (shown and stored) and the frequencies the chain tunes to.
inline const juce::Array<float> kStepFreqsLB { 20.f,  30.f,  40.f,  50.f,  60.f,  70.f,  80.f,
                                               100.f, 120.f, 150.f, 180.f, 200.f, 300.f, 400.f };
inline const juce::Array<float> kStepActualFreqsLB { 21.213f, 30.f,     42.f,  49.f,     59.113f, 69.f,  81.457f,
                                                     99.f,    117.015f, 144.f, 173.601f, 191.f,   298.f, 420.f };
inline const juce::Array<float> kStepFreqsLMB { 70.f,  80.f,  90.f,  125.f, 150.f, 180.f, 200.f,
                                                240.f, 250.f, 290.f, 400.f, 500.f, 700.f, 1000.f };
inline const juce::Array<float> kStepActualFreqsLMB { 71.f,     81.01f,   91.601f,  124.f,    145.f, 182.f, 196.726f,
                                                      239.601f, 245.601f, 290.601f, 382.651f, 510.f, 690.f, 990.f };
inline const juce::Array<float> kStepFreqsHMB { 800.f,  1000.f, 1500.f, 2000.f, 2500.f,
                                                3000.f, 5000.f, 8000.f, 9500.f, 11500.f };
inline const juce::Array<float> kStepActualFreqsHMB { 800.f,  1100.f, 1600.f, 1956.528f, 2460.f,
                                                      3150.f, 4980.f, 8200.f, 9500.f,    11500.f };
inline const juce::Array<float> kStepFreqsHB {
    2500.f, 4000.f, 5000.f, 6000.f, 7000.f, 9000.f, 12000.f, 15000.f, 18000.f
};
inline const juce::Array<float> kStepActualFreqsHB { 2520.f, 3770.f,  5020.f,  6240.f, 6693.f,
                                                     8924.f, 11898.f, 14950.f, 18500.f };

// Band drift by gain: (lower, upper) pairs in dB, half-open, and one amount (percent) per pair.
inline const juce::Array<float> kDriftRangesLB { -100.f, 3.f, 3.f, 6.f, 6.f, 9.f, 9.f, 100.f };
inline const juce::Array<float> kDriftAmountsLB { 0.1f, 0.15f, 0.25f, 0.35f };
inline const juce::Array<float> kDriftRangesLMB { -100.f, 6.f, 6.f, 9.f, 9.f, 100.f };
inline const juce::Array<float> kDriftAmountsLMB { 0.25f, 0.35f, 0.4f };
inline const juce::Array<float> kDriftRangesHMB { -100.f, 9.f, 9.f, 11.f, 11.f, 100.f };
inline const juce::Array<float> kDriftAmountsHMB { 0.4f, 0.5f, 0.65f };
inline const juce::Array<float> kDriftRangesHB { -100.f, 3.f, 3.f,  4.f,  4.f,  7.f,  7.f,
                                                 9.f,    9.f, 10.f, 10.f, 11.f, 11.f, 100.f };
inline const juce::Array<float> kDriftAmountsHB { 0.63f, 2.f, 4.5f, 4.8f, 6.f, 7.f, 8.f };

// High-pass steps; index 0 is off.
inline const juce::Array<juce::String> kHpfStepLabels { "OFF", "20",  "30",  "40",  "50",  "70", "80",
                                                        "90",  "125", "160", "190", "250", "400" };
inline const juce::Array<float> kHpfStepFreqs { 0.f,   20.f,  32.f,     41.f,     51.f,     70.f, 79.03f,
                                                92.5f, 124.f, 157.181f, 187.793f, 248.725f, 392.f };
inline const juce::Array<float> kHpfStepResonances { 0.707f,  1.016f, 1.01f,   0.97f,  0.86f,  0.82f,  0.82f,
                                                     0.8025f, 0.78f,  0.7275f, 0.715f, 0.715f, 0.7077f };
inline const juce::Array<float> kHpfStepResonanceDrift { 0.f,   1.99f, 1.99f, 1.55f,  1.55f,  1.55f, 1.55f,
                                                         1.55f, 0.99f, 0.99f, 0.901f, 0.901f, 0.901f };

// Low-pass steps; the last index is off.
inline const juce::Array<juce::String> kLpfStepLabels { "800", "3.5K", "5K", "6K", "8K", "10K", "15K", "20K", "OFF" };
inline const juce::Array<float> kLpfStepFreqs { 815.803f,  3547.531f,  5040.357f,  5972.597f, 7850.f,
                                                9849.112f, 15100.415f, 19850.211f, 20000.f };
inline const juce::Array<float> kLpfStepResonances { 0.7114f, 0.7135f, 0.71f,   0.7077f, 0.7077f,
                                                     0.709f,  0.709f,  0.6965f, 0.707f };
inline const juce::Array<float> kLpfStepResonanceDrift {
    1.99f, 1.99f, 1.99f, 1.99f, 1.55f, 1.55f, 0.99f, 0.99f, 0.99f
};

constexpr int kHpfOffIndex = 0;
constexpr int kLpfOffIndex = 8;

/** Turns a stored step value into an index that is always valid for a table of
    tableSize entries: truncated, a non-finite value gives offIndex, then clamped.
    Returns -1 only for an empty table. */
inline int stepIndex (float value, int tableSize, int offIndex) noexcept
{
    if (tableSize <= 0)
        return -1;
    int i = offIndex;
    if (std::isfinite (value))
    {
        const float clamped = juce::jlimit (-1.0f, (float) tableSize, value);
        i = (int) clamped; // truncation toward zero
    }
    return juce::jlimit (0, tableSize - 1, i);
}

template <typename T>
inline T stepAt (const juce::Array<T>& table, float value, int offIndex) noexcept
{
    const int i = stepIndex (value, table.size(), offIndex);
    return i < 0 ? T() : table.getReference (i);
}

/** Drift amount (percent) for a band at gain g dB: the first half-open pair that holds it.
    Returns -1 when no pair holds the gain. */
inline float driftAmountForGain (const juce::Array<float>& ranges, const juce::Array<float>& amounts,
                                 float gainDb) noexcept
{
    const int n = juce::jmin (amounts.size(), ranges.size() / 2);
    for (int k = 0; k < n; ++k)
        if (ranges[2 * k] <= gainDb && gainDb < ranges[2 * k + 1])
            return amounts[k];
    return -1.0f;
}

/** Index of the entry nearest to f; the first of equally near entries wins. */
inline int nearestIndex (const juce::Array<float>& table, double f) noexcept
{
    int best = 0;
    double bestDist = std::numeric_limits<double>::infinity();
    for (int i = 0; i < table.size(); ++i)
    {
        const double d = std::abs ((double) table[i] - f);
        if (d < bestDist)
        {
            bestDist = d;
            best = i;
        }
    }
    return best;
}
} // namespace t618
