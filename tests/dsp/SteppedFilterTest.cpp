/*
 * Checks SteppedFilter from the outside: how a control value becomes a step index, which table
 * entries that step selects, and the response that follows once a sample rate is known. The lookup
 * tests need no prepare; the tuning tests call prepare, then setStep, and compare a measured
 * impulse response with the reference filter's. The two kinds are off at opposite ends, the
 * high-pass at step 0 and the low-pass at step 8. The last tests cover the cutoff limits, a later
 * change of rate and the resonance factor.
 */
#include <gtest/gtest.h>

#include "FilterReference.h"
#include "common/TestNames.h"
#include "dsp/SteppedFilter.h"
#include "model/StepTables.h"

#include <limits>
#include <vector>

using namespace t618;
using namespace t618::dsp;

using namespace filter_ref;

namespace
{
juce::dsp::ProcessSpec specAt (double rate, juce::uint32 channels = 2)
{
    return { rate, 512, channels };
}
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
} // namespace

struct StepCase
{
    SteppedFilter::Kind kind;
    float value;
    int index;
};

inline std::ostream& operator<< (std::ostream& o, const StepCase& c)
{
    return o << (c.kind == SteppedFilter::Kind::highPass ? "hp" : "lp") << "_" << c.value;
}

class SteppedFilterLookup : public ::testing::TestWithParam<StepCase>
{
};

TEST_P (SteppedFilterLookup, IndexAndTablesStayInBounds)
{
    const auto c = GetParam();
    SteppedFilter f (c.kind);
    EXPECT_EQ (f.stepIndexFor (c.value), c.index);

    const bool hp = c.kind == SteppedFilter::Kind::highPass;
    // The tables are read at the case's own index, not the filter's, so a wrong lookup disagrees
    // here wherever the two entries differ.
    EXPECT_FLOAT_EQ ((float) f.stepCutoff (c.value), (hp ? kHpfStepFreqs : kLpfStepFreqs)[c.index]);
    EXPECT_FLOAT_EQ ((float) f.stepResonance (c.value), (hp ? kHpfStepResonances : kLpfStepResonances)[c.index]);
    EXPECT_FLOAT_EQ ((float) f.stepResonanceDrift (c.value),
                     (hp ? kHpfStepResonanceDrift : kLpfStepResonanceDrift)[c.index]);
    EXPECT_EQ (f.isOffStep (c.value), c.index == (hp ? 0 : 8));
}

// isOffStep tests a range in place of the lookup: the two must agree on every value,
// the edges of each step and the non-finite ones included.
TEST (SteppedFilterOffStep, AgreesWithTheLookupEverywhere)
{
    for (auto kind : { SteppedFilter::Kind::highPass, SteppedFilter::Kind::lowPass })
    {
        const SteppedFilter f (kind);
        const int off = kind == SteppedFilter::Kind::highPass ? 0 : 8;
        // NaN fails every ordered comparison, so it can land on either side of a range test
        // depending on how the test is written. The huge values do not fit an int and must be
        // dealt with before any conversion.
        std::vector<float> values { kNaN,
                                    kInf,
                                    -kInf,
                                    std::numeric_limits<float>::max(),
                                    std::numeric_limits<float>::lowest(),
                                    std::numeric_limits<float>::denorm_min(),
                                    -0.0f,
                                    1.0e9f,
                                    -1.0e9f };
        // Steps -3 to 16 overrun both ranges, 0 to 12 and 0 to 8, at each end. The nearest floats
        // on either side of a whole number tell a < from a <= at the edge, such as at 8, where the
        // low-pass turns off.
        for (int step = -3; step <= 16; ++step)
            for (float v : { (float) step, std::nextafter ((float) step, -100.0f),
                             std::nextafter ((float) step, 100.0f), (float) step + 0.5f })
                values.push_back (v);
        for (float v : values)
        {
            SCOPED_TRACE (testing::Message() << "kind " << (int) kind << " value " << v);
            EXPECT_EQ (f.isOffStep (v), f.stepIndexFor (v) == off);
        }
    }
}

// Fractions drop to the step below (12.9 gives 12) and finite values out of range stop at its ends
// (42 gives 8 on the low-pass). Non-finite values go to the off step whatever their sign:
// +infinity gives 0 on the high-pass, not 12.
INSTANTIATE_TEST_SUITE_P (
    Cases, SteppedFilterLookup,
    ::testing::Values (
        StepCase { SteppedFilter::Kind::highPass, 0.0f, 0 }, StepCase { SteppedFilter::Kind::highPass, 1.0f, 1 },
        StepCase { SteppedFilter::Kind::highPass, 12.9f, 12 }, StepCase { SteppedFilter::Kind::highPass, 13.0f, 12 },
        StepCase { SteppedFilter::Kind::highPass, 1.0e9f, 12 }, StepCase { SteppedFilter::Kind::highPass, -3.0f, 0 },
        StepCase { SteppedFilter::Kind::highPass, kNaN, 0 }, StepCase { SteppedFilter::Kind::highPass, kInf, 0 },
        StepCase { SteppedFilter::Kind::lowPass, 0.0f, 0 }, StepCase { SteppedFilter::Kind::lowPass, 7.5f, 7 },
        StepCase { SteppedFilter::Kind::lowPass, 8.0f, 8 }, StepCase { SteppedFilter::Kind::lowPass, 42.0f, 8 },
        StepCase { SteppedFilter::Kind::lowPass, -1.0f, 0 }, StepCase { SteppedFilter::Kind::lowPass, kNaN, 8 },
        StepCase { SteppedFilter::Kind::lowPass, -kInf, 8 }),
    t618test::PrintedName());

struct TuneCase
{
    SteppedFilter::Kind kind;
    float step;
    double rate;
    double cutoff; // after the limit
};

inline std::ostream& operator<< (std::ostream& o, const TuneCase& c)
{
    return o << (c.kind == SteppedFilter::Kind::highPass ? "hp" : "lp") << "_step" << c.step << "_at" << c.rate;
}

class SteppedFilterTuning : public ::testing::TestWithParam<TuneCase>
{
};

// The response is the state-variable filter's at the limited cutoff; at the cutoff
// its gain equals the resonance.
TEST_P (SteppedFilterTuning, ResponseAtLimitedCutoff)
{
    const auto c = GetParam();
    SteppedFilter f (c.kind);
    f.prepare (specAt (c.rate));
    f.setStep (c.step);
    EXPECT_NEAR (f.getCutoff(), c.cutoff, 1e-3);
    EXPECT_LE (f.getCutoff(), 0.49 * c.rate);

    const double q = f.getResonance();
    const auto ir = impulseResponse (96000, 1, 2, [&] (juce::AudioBuffer<double>& b) { f.process (b); });
    EXPECT_NEAR (std::abs (measure (ir, c.cutoff, c.rate)), q, 1e-5);
    for (double probe : { 0.5 * c.cutoff, 2.0 * c.cutoff })
    {
        // Nothing can be measured at or above half the rate. With the cutoff held to 15680 Hz at a
        // rate of 32000, the upper probe would be 31360 Hz against 16000, so only the lower one
        // runs.
        if (probe >= 0.5 * c.rate)
            continue;
        const auto r = svf (c.cutoff, q, probe, c.rate);
        const double want = std::abs (c.kind == SteppedFilter::Kind::highPass ? r.hp : r.lp);
        EXPECT_NEAR (std::abs (measure (ir, probe, c.rate)), want, 1e-5) << probe;
    }
}

// The limit is 0.49 times the rate. Low-pass step 7 keeps its 19850.211 Hz at 44100, where the
// limit is 21609 Hz, but is held to 15680 Hz at 32000.
INSTANTIATE_TEST_SUITE_P (Cases, SteppedFilterTuning,
                          ::testing::Values (TuneCase { SteppedFilter::Kind::highPass, 1.0f, 44100, 20.0 },
                                             TuneCase { SteppedFilter::Kind::highPass, 12.0f, 48000, 392.0 },
                                             TuneCase { SteppedFilter::Kind::lowPass, 0.0f, 48000, 815.803 },
                                             TuneCase { SteppedFilter::Kind::lowPass, 7.0f, 44100, 19850.211 },
                                             TuneCase { SteppedFilter::Kind::lowPass, 7.0f, 32000, 15680.0 },
                                             TuneCase { SteppedFilter::Kind::lowPass, 6.0f, 22050, 10804.5 }),
                          t618test::PrintedName());

TEST (SteppedFilter, CutoffLimits)
{
    EXPECT_DOUBLE_EQ (SteppedFilter::limitCutoff (20000.0, 32000.0), 15680.0);
    EXPECT_DOUBLE_EQ (SteppedFilter::limitCutoff (20000.0, 44100.0), 20000.0);
    EXPECT_DOUBLE_EQ (SteppedFilter::limitCutoff (0.0, 44100.0), 1.0);
    EXPECT_DOUBLE_EQ (SteppedFilter::limitCutoff (-5.0, 44100.0), 1.0);
    // A NaN can slip through a clamp, depending on the order of its comparisons; it must end at
    // the 1 Hz floor, as zero and negative cutoffs do.
    EXPECT_DOUBLE_EQ (SteppedFilter::limitCutoff (std::nan (""), 44100.0), 1.0);
    EXPECT_GT (SteppedFilter::limitCutoff (0.0, 44100.0), 0.0);

    // The off step of the high-pass (0 Hz) still gives the filter a valid tuning.
    SteppedFilter hp (SteppedFilter::Kind::highPass);
    hp.prepare (specAt (44100));
    hp.setStep (0.0f);
    EXPECT_DOUBLE_EQ (hp.getCutoff(), 1.0);
}

TEST (SteppedFilter, PrepareReappliesTheTuningAtTheNewRate)
{
    SteppedFilter lp (SteppedFilter::Kind::lowPass);
    lp.prepare (specAt (44100));
    lp.setStep (7.0f);
    EXPECT_NEAR (lp.getCutoff(), 19850.211, 1e-3);
    lp.prepare (specAt (32000));
    EXPECT_DOUBLE_EQ (lp.getCutoff(), 15680.0);
    // The limit has to be applied to the step's own cutoff at each prepare. Had the 15680 Hz from
    // the previous rate replaced it, the filter would stay there instead of returning to 19850.211
    // Hz.
    lp.prepare (specAt (96000));
    EXPECT_NEAR (lp.getCutoff(), 19850.211, 1e-3);
}

TEST (SteppedFilter, ResonanceFactorRaisesTheTableResonance)
{
    SteppedFilter hp (SteppedFilter::Kind::highPass);
    hp.prepare (specAt (48000));
    // The second argument multiplies the table's 1.016: the factor is 1.00995, which gives about
    // 1.02611.
    hp.setStep (1.0f, 1.0 + 0.5 * 0.0199);
    EXPECT_NEAR (hp.getResonance(), 1.016 * (1.0 + 0.5 * 0.0199), 1e-6);
    // Without a factor the plain table value returns, so an earlier factor neither lingers nor
    // builds up.
    hp.setStep (1.0f);
    EXPECT_NEAR (hp.getResonance(), 1.016, 1e-6);
}
