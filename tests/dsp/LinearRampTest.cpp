/*
 * Checks a linear ramp between 0 and 1: reset() sets its length and resting value, step() advances
 * it by one block, and the value getters then describe that block.
 */
#include <gtest/gtest.h>

#include "dsp/LinearRamp.h"

using namespace t618;
using namespace t618::dsp;

TEST (LinearRamp, ReachesItsTargetInExactlyItsLength)
{
    LinearRamp r;
    r.reset (882, 0.0); // 20 ms at 44.1 kHz
    int samples = 0;
    while (r.current() < 1.0)
    {
        r.step (1.0, 64, false);
        samples += 64;
        ASSERT_LE (samples, 882 + 64);
    }
    // Fourteen blocks make 896 samples, yet the position stops at the length.
    EXPECT_EQ (r.position, 882);
    EXPECT_GE (samples, 882);
    EXPECT_LT (samples - 64, 882);
}

TEST (LinearRamp, SampleValuesAreLinearAcrossBlocks)
{
    LinearRamp r;
    r.reset (100, 0.0);
    r.step (1.0, 30, false);
    for (int i = 0; i < 30; ++i)
        EXPECT_DOUBLE_EQ (r.sampleValue (i), (i + 1) / 100.0);
    EXPECT_DOUBLE_EQ (r.blockStartValue(), 0.0);
    EXPECT_DOUBLE_EQ (r.blockEndValue(), 0.3);
    r.step (1.0, 30, false); // same target: continues
    EXPECT_DOUBLE_EQ (r.sampleValue (0), 0.31);
}

TEST (LinearRamp, ReversingMidwayStartsFromTheCurrentValue)
{
    LinearRamp r;
    r.reset (100, 0.0);
    r.step (1.0, 40, false);
    r.step (0.0, 10, false);
    EXPECT_DOUBLE_EQ (r.start, 0.4);
    // The way back takes the full length again, however short the distance: 0.4 over 100 samples
    // is 0.004 a sample, so the first value is 0.396.
    EXPECT_DOUBLE_EQ (r.sampleValue (0), 0.4 - 0.4 / 100.0);
}

TEST (LinearRamp, JumpSetsStartAndEndAtOnce)
{
    LinearRamp r;
    r.reset (100, 0.0);
    r.step (1.0, 10, true);
    EXPECT_TRUE (r.isFinished());
    EXPECT_DOUBLE_EQ (r.sampleValue (0), 1.0);
    EXPECT_DOUBLE_EQ (r.blockStartValue(), 1.0);
}
