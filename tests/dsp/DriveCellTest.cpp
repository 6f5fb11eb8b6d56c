/*
 * Checks two drive cells against numbers worked out by hand. For DriveCell, one level sets the
 * drives of a fold unit and a cubic unit and a gain in dB, which process() then applies. For
 * StagedDriveCell, one setting is shared out between two cubic units in series. A test gives a
 * cell its RateContext, prepares it, sets the level or drive, then reads the getters or runs a
 * constant or short hand-picked buffer, so that the samples show the gain or the clip directly.
 */
#include <gtest/gtest.h>

#include "common/TestNames.h"
#include "dsp/DriveCell.h"
#include "dsp/DspCommon.h"

#include <cmath>
#include <iomanip>
#include <ostream>
#include <vector>

using namespace t618;
using namespace t618::dsp;

namespace
{
constexpr double kRate = 48000.0;

// The arguments run channels, block, rate, the reverse of the ProcessSpec fields, so that tests
// can give the channel count alone.
juce::dsp::ProcessSpec spec (int channels = 2, int block = 512, double rate = kRate)
{
    return { rate, (juce::uint32) block, (juce::uint32) channels };
}

// With a value of 1.0 and dry units the output samples are the gain itself.
juce::AudioBuffer<double> constantBuffer (int channels, int samples, double value)
{
    juce::AudioBuffer<double> b (channels, samples);
    for (int c = 0; c < channels; ++c)
        juce::FloatVectorOperations::fill (b.getWritePointer (c), value, samples);
    return b;
}

// The power is taken in float and only then widened, so the result carries float rounding;
// comparisons with it allow 1e-6. For example -1.7 dB gives about 0.822.
double dbToGainF (float db)
{
    return (double) std::pow (10.0f, db / 20.0f);
}
} // namespace

TEST (DriveCell, AmountsStartAtZero)
{
    // Declared before the cell, which is handed its address, so that it is destroyed after it.
    RateContext context;
    DriveCell cell (&context);
    EXPECT_EQ (cell.foldDriveVoicing, 0.0f);
    EXPECT_EQ (cell.cubicDriveVoicing, 0.0f);
    EXPECT_EQ (cell.foldDriveParallel, 0.0f);
    EXPECT_EQ (cell.cubicDriveParallel, 0.0f);

    cell.prepare (spec(), -100.0f);
    cell.setVariant (false);
    // A level above 0 passes the amounts on in full, so a zero below can only come from their
    // defaults.
    cell.setLevel (25.0f);
    EXPECT_EQ (cell.getAmounts().first, 0.0f);
    EXPECT_EQ (cell.getAmounts().second, 0.0f);
}

//==============================================================================
namespace
{
struct DriveLawCase
{
    bool voicing;
    float level;
    float foldAmount, cubicAmount; // the cell's amounts for its variant
    // The gain is not held at its value for -100: at level -150 the voicing law has t = -0.5, and
    // -(0.1 - 0.8) gives +0.7 dB.
    float expectedFold, expectedCubic, expectedGainDb;

    friend std::ostream& operator<< (std::ostream& os, const DriveLawCase& c)
    {
        // Seven digits tell the level just above -100 from -100 itself.
        return os << std::setprecision (7) << (c.voicing ? "voicing" : "parallel") << " level " << c.level
                  << " amounts " << c.foldAmount << "/" << c.cubicAmount;
    }
};

class DriveCellLevelLaw : public ::testing::TestWithParam<DriveLawCase>
{
};
} // namespace

// Worked case: parallel at level -25 has t = 0.75, so fold is 0.75 * 0.8 = 0.6, cubic 0.75 * 0.6 =
// 0.45 and the gain -(1.8 + 2.4 * 0.75) = -3.6 dB.
TEST_P (DriveCellLevelLaw, DrivesAndGainFollowTheLevel)
{
    const auto c = GetParam();
    RateContext context;
    DriveCell cell (&context);
    cell.prepare (spec(), -100.0f);
    cell.setVariant (c.voicing);
    (c.voicing ? cell.foldDriveVoicing : cell.foldDriveParallel) = c.foldAmount;
    (c.voicing ? cell.cubicDriveVoicing : cell.cubicDriveParallel) = c.cubicAmount;

    // Comes after the variant and its amounts, so that the level is applied with this case's
    // values.
    cell.setLevel (c.level);

    EXPECT_FLOAT_EQ (cell.getLevel(), c.level);
    EXPECT_NEAR (cell.getFoldUnit().getAmount(), c.expectedFold, 1.0e-6);
    EXPECT_NEAR (cell.getCubicUnit().getAmount(), c.expectedCubic, 1.0e-6);
    EXPECT_NEAR (cell.getGainDb(), c.expectedGainDb, 1.0e-5);
    // The pair holds the cubic amount first and the fold amount second, the other way round from
    // the case's fields.
    EXPECT_EQ (cell.getAmounts().first, cell.getCubicUnit().getAmount());
    EXPECT_EQ (cell.getAmounts().second, cell.getFoldUnit().getAmount());
}

// t = (v + 100) / 100 below 0. Voicing: fold t*F, cubic t*C, -(0.1 + 1.6 t) dB; parallel: fold t*F,
// cubic t*C, -(1.8 + 2.4 t) dB; above 0 the amounts and -1.7 / -4.2 dB. With the amounts at 0 (as the
// chain keeps them) no level drives either unit: the cell is its gain law alone.
INSTANTIATE_TEST_SUITE_P (Table, DriveCellLevelLaw,
                          ::testing::Values (DriveLawCase { true, 30.0f, 0.0f, 0.0f, 0.0f, 0.0f, -1.7f },
                                             DriveLawCase { true, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -1.7f },
                                             DriveLawCase { true, -50.0f, 0.0f, 0.0f, 0.0f, 0.0f, -0.9f },
                                             DriveLawCase { true, -100.0f, 0.0f, 0.0f, 0.0f, 0.0f, -0.1f },
                                             DriveLawCase { true, -150.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.7f },
                                             DriveLawCase { false, 80.0f, 0.0f, 0.0f, 0.0f, 0.0f, -4.2f },
                                             DriveLawCase { false, -50.0f, 0.0f, 0.0f, 0.0f, 0.0f, -3.0f },
                                             DriveLawCase { false, -100.0f, 0.0f, 0.0f, 0.0f, 0.0f, -1.8f },
                                             DriveLawCase { true, 10.0f, 0.6f, 0.4f, 0.6f, 0.4f, -1.7f },
                                             DriveLawCase { true, -50.0f, 0.6f, 0.4f, 0.3f, 0.2f, -0.9f },
                                             DriveLawCase { false, -25.0f, 0.8f, 0.6f, 0.6f, 0.45f, -3.6f },
                                             DriveLawCase { false, 1.0f, 1.5f, 0.00005f, 1.0f, 0.0f,
                                                            -4.2f }, // clamp to 1, tiny counts as 0
                                             DriveLawCase { false, -99.99999f, 0.0f, 0.0f, 0.0f, 0.0f, -1.8f }),
                          t618test::PrintedName());

TEST (DriveCell, FirstBlockTakesTheGainAtOnceLaterChangesRampFiftyMs)
{
    RateContext context;
    context.setSampleRate (kRate);
    DriveCell cell (&context);
    cell.prepare (spec(), -100.0f);
    cell.setVariant (true);
    cell.setLevel (0.0f); // -1.7 dB; both units dry, so only the gain moves

    auto first = constantBuffer (2, 64, 1.0);
    cell.process (first);
    for (int i = 0; i < 64; ++i)
        EXPECT_NEAR (first.getSample (1, i), dbToGainF (-1.7f), 1.0e-6);

    cell.setLevel (-100.0f); // -0.1 dB
    // 0.05 s at 48000 Hz is 2400 samples; the indices and the expected line below rest on this
    // length.
    const int length = rampLengthSamples (0.05, kRate);
    ASSERT_EQ (length, 2400);
    auto ramp = constantBuffer (2, length + 100, 1.0);
    cell.process (ramp);

    const double g0 = dbToGainF (-1.7f), g1 = dbToGainF (-0.1f);
    // The two first steps, the midpoint, both sides of the ramp's end and the last sample of the
    // block.
    for (int i : { 0, 1, 1199, 2398, 2399, 2400, 2499 })
    {
        // Sample i has already taken i + 1 steps: sample 0 is one step away from the old gain,
        // 1199 is exactly halfway and 2399 is the first at the new gain.
        const double expected = (i < length ? g0 + (g1 - g0) * (i + 1) / length : g1);
        EXPECT_NEAR (ramp.getSample (0, i), expected, 1.0e-6) << i;
        // Exact equality: both channels of a frame get the same ramp value, which a ramp advanced
        // once per channel would not give.
        EXPECT_EQ (ramp.getSample (0, i), ramp.getSample (1, i));
    }
}

TEST (DriveCell, WithoutGainRampEveryBlockJumps)
{
    RateContext context;
    DriveCell cell (&context);
    cell.gainRamped = false;
    cell.prepare (spec(), -100.0f);
    cell.setVariant (false);
    cell.setLevel (5.0f); // both units dry: only the gain acts
    auto a = constantBuffer (1, 32, 1.0);
    cell.process (a);
    cell.setLevel (-50.0f);
    auto b = constantBuffer (1, 32, 1.0);
    cell.process (b);

    EXPECT_FALSE (cell.getGainRamp().isSmoothing());
    EXPECT_NEAR (a.getSample (0, 31), dbToGainF (-4.2f), 1.0e-6);
    // Sample 0 already has the new gain, where a ramp would still be close to -4.2 dB.
    EXPECT_NEAR (b.getSample (0, 0), dbToGainF (-3.0f), 1.0e-6);
    EXPECT_NEAR (b.getSample (0, 31), dbToGainF (-3.0f), 1.0e-6);
}

TEST (DriveCell, GainOfMinusHundredDbSilences)
{
    RateContext context;
    DriveCell cell (&context);
    cell.prepare (spec(), 1.0f); // t = 1 - v: a level of -100 gives -161.7 dB
    cell.setVariant (true);
    cell.setLevel (-100.0f);
    EXPECT_LE (cell.getGainDb(), -100.0f);
    auto b = constantBuffer (2, 128, 0.3);
    cell.process (b);
    // Exactly 0, not merely small: a plain conversion of -161.7 dB would leave a factor of about
    // 8e-9. As this is the first block, no ramp from an earlier gain is mixed in.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 128; ++i)
            EXPECT_EQ (b.getSample (c, i), 0.0);
}

//==============================================================================
TEST (StagedDriveCell, SplitsTheSettingBetweenItsUnits)
{
    // The first unit takes the setting up to 1 and the second the rest, also up to 1: 1.5 gives 1
    // and 0.5, 3.5 gives 1 and 1. Negative settings give 0. At 1.00005 the excess of 0.00005
    // counts as 0; the 1e-6 tolerance is tight enough to tell.
    struct Case
    {
        float x, first, second;
    };
    const Case cases[] = { { 0.0f, 0.0f, 0.0f }, { 0.5f, 0.5f, 0.0f }, { 1.0f, 1.0f, 0.0f }, { 1.00005f, 1.0f, 0.0f },
                           { 1.5f, 1.0f, 0.5f }, { 2.0f, 1.0f, 1.0f }, { 3.5f, 1.0f, 1.0f }, { -1.0f, 0.0f, 0.0f } };

    RateContext context;
    StagedDriveCell cell (&context);
    cell.prepare (spec());
    EXPECT_EQ (cell.getFirstUnit().getMode(), 0);
    EXPECT_EQ (cell.getSecondUnit().getMode(), 0);

    // One cell runs through all the cases, so each setting must fully replace the one before, also
    // on the way down from 3.5 to -1.
    for (const auto& c : cases)
    {
        cell.setDrive (c.x);
        EXPECT_NEAR (cell.getFirstUnit().getAmount(), c.first, 1.0e-6) << c.x;
        EXPECT_NEAR (cell.getSecondUnit().getAmount(), c.second, 1.0e-6) << c.x;
    }
}

TEST (StagedDriveCell, RunsBothCubicsInSeries)
{
    RateContext context;
    StagedDriveCell cell (&context);
    cell.prepare (spec (1));
    cell.setDrive (1.5f);

    juce::AudioBuffer<double> b (1, 5);
    // Both signs, zero and a value well beyond full scale.
    const double in[] = { -2.0, -0.3, 0.0, 0.2, 0.9 };
    for (int i = 0; i < 5; ++i)
        b.setSample (0, i, in[i]);
    cell.process (b);

    for (int i = 0; i < 5; ++i)
    {
        // First unit at drive 1: the clip alone; second at 0.5: half blend.
        const double first = (double) saturation::cubicClip ((float) in[i]);
        // A unit at drive d gives (1 - d) * x + cubicClip (d * x): the drive scales the clip's
        // input, not its output. At d = 1 the dry part vanishes, which leaves the first unit's
        // line above. The blend is expected from sample 0 on, so a drive set before the first
        // block applies without a glide.
        const double second = 0.5 * first + (double) saturation::cubicClip ((float) (0.5 * first));
        EXPECT_NEAR (b.getSample (0, i), second, 1.0e-6) << i;
    }
}
