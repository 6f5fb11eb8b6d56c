// The analyser's magnitudes to decibels: 20 log10 of the scaled magnitude within a
// few units in the last place, the lowest level for what has no level, and the
// same decibels for a value wherever it lies against the vector lanes.

#include "display/Decibels.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using t618::gui::toDecibels;

namespace
{
constexpr float lowest = -200.0f;

float alone (float v, float scale = 1.0f)
{
    toDecibels (&v, 1, scale, lowest);
    return v;
}
} // namespace

TEST (Decibels, AreTwentyTimesTheLogarithmWithinAFewUnitsInTheLastPlace)
{
    juce::Random random (20);
    std::vector<float> values;
    for (int octave = -120; octave <= 60; ++octave)
        for (int i = 0; i < 64; ++i)
            values.push_back (std::ldexp (1.0f + random.nextFloat(), octave));
    values.push_back (1.0f);
    values.push_back (0.70710678f);
    auto db = values;
    const float scale = 1.0f / 4096.0f;
    toDecibels (db.data(), (int) db.size(), scale, lowest);
    for (size_t i = 0; i < values.size(); ++i)
    {
        const double exact = 20.0 * std::log10 ((double) values[i] * scale);
        const double expected = std::max ((double) lowest, exact);
        // A few units in the last place of the level, and never less than a float's
        // spacing near 0 dB.
        const double tolerance = 4.0 * std::numeric_limits<float>::epsilon() * std::max (1.0, std::abs (expected));
        ASSERT_NEAR (db[i], expected, tolerance) << values[i];
    }
}

TEST (Decibels, WhatHasNoLevelIsTheLowest)
{
    const float inf = std::numeric_limits<float>::infinity();
    for (const float v :
         { 0.0f, -0.0f, -1.0f, -inf, inf, std::numeric_limits<float>::quiet_NaN(),
           std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min() * 0.5f, 1.0e-12f })
        EXPECT_EQ (alone (v), lowest) << v;
    EXPECT_GT (alone (1.0e-9f), lowest);
    EXPECT_EQ (alone (1.0f), 0.0f);
    EXPECT_EQ (alone (10.0f, 0.1f), 0.0f);
}

TEST (Decibels, AValueConvertsAlikeWhereverItLies)
{
    juce::Random random (4);
    std::vector<float> values (1001);
    for (auto& v : values)
        v = std::ldexp (random.nextFloat(), random.nextInt (80) - 60);
    auto together = values;
    toDecibels (together.data(), (int) together.size(), 0.25f, lowest);
    for (size_t i = 0; i < values.size(); ++i)
        ASSERT_EQ (together[i], alone (values[i], 0.25f)) << i;
}
