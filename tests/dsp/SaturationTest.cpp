// The saturation unit and the fast shapes under it.
//
// No float-to-integer conversion in the shapes may be undefined, whatever reaches
// them: a filter that overflowed hands them NaN (the core's non-finite-output test
// drives that through the whole chain). UndefinedBehaviorSanitizer checks it, but
// GCC leaves float-cast-overflow out of -fsanitize=undefined, so name it. CI does
// not run that build (it compiles the framework a second time); by hand:
//
//   cmake -S . -B build-ubsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DT618_BUILD_BENCHMARKS=OFF
//         "-DCMAKE_CXX_FLAGS=-fsanitize=undefined,float-cast-overflow"
//         "-DCMAKE_C_FLAGS=-fsanitize=undefined,float-cast-overflow"
//         "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=undefined,float-cast-overflow"
//   cmake --build build-ubsan --target t618_tests_dsp t618_tests_core -j3
//   UBSAN_OPTIONS=print_stacktrace=1 build-ubsan/tests/t618_tests_dsp
//   UBSAN_OPTIONS=print_stacktrace=1 build-ubsan/tests/t618_tests_core
//
// and no line may read "runtime error".

#include <gtest/gtest.h>

#include "ColourReference.h"
#include "common/SimdLevels.h"
#include "common/TestNames.h"
#include "dsp/DspCommon.h"
#include "dsp/FastMath.h"
#include "dsp/Saturation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <utility>
#include <vector>

using namespace t618;
using namespace t618::dsp;

namespace
{
constexpr double kRate = 48000.0;

struct UnitFixture
{
    RateContext context;
    SaturationUnit unit { &context };

    UnitFixture (int mode, float driveValue, double rate = kRate, double contextRate = kRate)
    {
        context.setSampleRate (contextRate);
        unit.prepare (rate);
        unit.setMode (mode);
        unit.setDrive (driveValue);
    }
};

std::vector<double> testSignal (int n, double amplitude, double hz = 997.0)
{
    std::vector<double> x ((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = amplitude * std::sin (2.0 * colour_ref::pi * hz * i / kRate) + 0.05 * amplitude;
    return x;
}
} // namespace

//==============================================================================
TEST (FastMath, SineStaysWithinRelativeBound)
{
    double worst = 0.0;
    auto check = [&worst] (double x)
    {
        const double ref = std::sin (x);
        if (ref != 0.0)
            worst = std::max (worst, std::abs (fast::sin (x) - ref) / std::abs (ref));
    };

    for (double x = -12.0; x <= 12.0; x += 1.0e-4)
        check ((double) (float) x); // the fold feeds it floats
    // The floats around every multiple of pi, where the sine is smallest.
    for (int k = -2000; k <= 2000; ++k)
    {
        float lo = (float) (k * colour_ref::pi), hi = lo;
        check ((double) lo);
        for (int s = 0; s < 3; ++s)
        {
            lo = std::nextafter (lo, -1.0e30f);
            hi = std::nextafter (hi, 1.0e30f);
            check ((double) lo);
            check ((double) hi);
        }
    }
    for (double x = -1.0e5; x <= 1.0e5; x += 0.37)
        check ((double) (float) x);
    check (1.0e-30);
    check (-3.0e-8);

    EXPECT_LT (worst, 1.0e-7);
    EXPECT_EQ (fast::sin (0.0), 0.0);
}

TEST (FastMath, ShortSineStaysWithinRelativeBoundOnItsRange)
{
    double worst = 0.0;
    for (double x = -2.0; x <= 2.0; x += 1.0e-5)
        if (x != 0.0)
            worst = std::max (worst, std::abs (fast::sinSmall (x) - std::sin (x)) / std::abs (std::sin (x)));
    EXPECT_LT (worst, 1.0e-7);

    // The fold's inner arguments b^8 + b - 0.1 and c^4 + c - 0.1 for b, c in [-1, 1].
    double lo = 1.0, hi = -1.0;
    for (double b = -1.0; b <= 1.0; b += 1.0e-4)
    {
        lo = std::min ({ lo, std::pow (b, 8.0) + b - 0.1, std::pow (b, 4.0) + b - 0.1 });
        hi = std::max ({ hi, std::pow (b, 8.0) + b - 0.1, std::pow (b, 4.0) + b - 0.1 });
    }
    EXPECT_GT (lo, -2.0);
    EXPECT_LT (hi, 2.0);
}

TEST (FastMath, FoldSinesAreTheSineRoundedToFloat)
{
    // The fold takes each sine of a float argument as the float nearest it: the
    // double sines, rounded once, give exactly that over the ranges the fold feeds
    // them (checked for every float there when the polynomials were chosen; here a
    // spread of them, and the floats around every multiple of pi).
    int wrongSin = 0, wrongHalfPi = 0, wrong11 = 0, wrong13 = 0, wrong19 = 0;
    auto check = [&] (float x)
    {
        const float nearest = colour_ref::sineToFloat (x);
        const double a = std::abs ((double) x);
        wrongSin += (float) fast::sin ((double) x) != nearest ? 1 : 0;
        if (a < colour_ref::pi / 2.0)
            wrongHalfPi += fast::sinHalfPi ((double) x) != fast::sin ((double) x) ? 1 : 0;
        if (a <= 0.45)
            wrong11 += (float) fast::sinTaylor<11> ((double) x) != nearest ? 1 : 0;
        if (a <= 0.6)
            wrong13 += (float) fast::sinTaylor<13> ((double) x) != nearest ? 1 : 0;
        if (a <= 1.9)
            wrong19 += (float) fast::sinSmall ((double) x) != nearest ? 1 : 0;
    };

    // Every 211th float from 0 to 2, both signs (a few million).
    for (std::uint32_t bits = 0; bits <= 0x40000000u; bits += 211u)
    {
        float x;
        std::memcpy (&x, &bits, sizeof (x));
        check (x);
        check (-x);
    }
    // Every float where each short polynomial is hardest pressed, at the top of its range.
    for (const float top : { 0.45f, 0.6f, 1.5707963f, 1.9f })
        for (float x = top * 0.99f; x <= top; x = std::nextafter (x, 2.0f))
            check (x);
    for (int k = -2000; k <= 2000; ++k)
    {
        float lo = (float) (k * colour_ref::pi), hi = lo;
        check (lo);
        for (int s = 0; s < 3; ++s)
        {
            lo = std::nextafter (lo, -1.0e30f);
            hi = std::nextafter (hi, 1.0e30f);
            check (lo);
            check (hi);
        }
    }
    for (double x = 2.0; x <= fast::kSinFastLimit; x *= 1.0001)
    {
        check ((float) x);
        check ((float) -x);
    }

    EXPECT_EQ (wrongSin, 0);
    EXPECT_EQ (wrongHalfPi, 0);
    EXPECT_EQ (wrong11, 0);
    EXPECT_EQ (wrong13, 0);
    EXPECT_EQ (wrong19, 0);
}

TEST (FastMath, TanhAndExpStayWithinRelativeBound)
{
    double worstTanh = 0.0, worstExp = 0.0;
    for (double x = -25.0; x <= 25.0; x += 1.3e-4)
    {
        worstTanh = std::max (worstTanh,
                              std::abs (fast::tanh (x) - std::tanh (x)) / std::max (std::abs (std::tanh (x)), 1e-300));
        worstExp = std::max (worstExp, std::abs (fast::exp (x) - std::exp (x)) / std::exp (x));
    }
    for (double x = 1.0e-12; x < 1.0; x *= 1.7)
    {
        worstTanh = std::max (worstTanh, std::abs (fast::tanh (x) - std::tanh (x)) / std::tanh (x));
        worstTanh = std::max (worstTanh, std::abs (fast::tanh (-x) - std::tanh (-x)) / std::tanh (x));
    }

    EXPECT_LT (worstTanh, 1.0e-7);
    EXPECT_LT (worstExp, 1.0e-7);
    EXPECT_EQ (fast::tanh (0.0), 0.0);
    EXPECT_EQ (fast::exp (0.0), 1.0);
}

// A non-finite sample (a filter that overflowed) reaches the shapes; the block is
// then silenced, but the conversion to an integer inside them must stay defined
// (a NaN or out-of-range conversion is undefined behaviour), and NaN stays NaN.
TEST (FastMath, NonFiniteAndHugeArgumentsConvertToAnIntegerInRange)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    for (const double x : { nan, -nan, inf, -inf, 1.0e300, -1.0e300, 4.0e9, -4.0e9 })
    {
        const volatile double v = x; // no folding at compile time
        const auto k = fast::detail::roundToInt (v);
        EXPECT_LE (k, fast::detail::kRoundLimit) << x;
        EXPECT_GE (k, -fast::detail::kRoundLimit) << x;
    }
    const volatile double v = nan;
    for (const double y : { fast::tanh (v), fast::exp (v), fast::expm1 (v), fast::sin (v) })
        EXPECT_TRUE (std::isnan (y));
    EXPECT_EQ (fast::detail::roundToInt (2.5), 3);
    EXPECT_EQ (fast::detail::roundToInt (-2.5), -3);
}

//==============================================================================
namespace
{
struct ShapeCase
{
    int mode;
    float drive;
    double amplitude;

    friend std::ostream& operator<< (std::ostream& os, const ShapeCase& c)
    {
        return os << (c.mode == 1 ? "fold" : "cubic") << " drive " << c.drive << " amplitude " << c.amplitude;
    }
};

class UnitTransferCurve : public ::testing::TestWithParam<ShapeCase>
{
};
} // namespace

// The unit against the formula: blend (1 - d) x + shaped(d x), with the fold's tracker.
TEST_P (UnitTransferCurve, MatchesFormula)
{
    const auto c = GetParam();
    UnitFixture f (c.mode, c.drive);

    colour_ref::Unit ref;
    ref.fold = c.mode == 1;
    ref.d = std::min ((double) c.drive, 1.0);
    ref.a = colour_ref::trackerCoefficient (3.0, kRate);

    const auto x = testSignal (4800, c.amplitude);
    double worst = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        double y = x[i];
        f.unit.processSample (y, 0);
        const double expected = ref.process (x[i]);
        worst = std::max (worst, std::abs (y - expected) / std::max (1.0, std::abs (expected)));
    }
    EXPECT_LT (worst, 2.0e-6);
}

INSTANTIATE_TEST_SUITE_P (Shapes, UnitTransferCurve,
                          ::testing::Values (ShapeCase { 0, 0.25f, 0.5 }, ShapeCase { 0, 0.5f, 1.5 },
                                             ShapeCase { 0, 1.0f, 4.0 }, ShapeCase { 0, 3.0f, 0.8 },
                                             ShapeCase { 1, 0.25f, 0.5 }, ShapeCase { 1, 0.7f, 2.0 },
                                             ShapeCase { 1, 1.0f, 6.0 }, ShapeCase { 1, 1.0f, 0.01 }),
                          t618test::PrintedName());

TEST (SaturationUnit, CubicClipPointsAtFullDrive)
{
    // At drive 1 the output is the shaped copy alone.
    struct Point
    {
        double x, y;
    };
    const Point points[] = {
        { 0.0, 0.0 },
        { 2.0, 0.6309574 }, // clamped to 1, a fixed point of every pass
        { -7.5, -0.6309574 },
        { 0.5, colour_ref::cubicShape (0.5) },
        { -0.25, colour_ref::cubicShape (-0.25) },
    };

    UnitFixture f (0, 1.0f);
    for (const auto& p : points)
    {
        double y = p.x;
        f.unit.processSample (y, 1);
        EXPECT_NEAR (y, p.y, 1.0e-6) << "x = " << p.x;
    }
    // Small signals: three passes of slope 1.5, then -4 dB.
    double y = 1.0e-4;
    f.unit.processSample (y, 0);
    EXPECT_NEAR (y / 1.0e-4, 3.375 * 0.6309574, 1.0e-5);
}

TEST (SaturationUnit, FoldIsTheSinglePrecisionFormulaToTheBit)
{
    // At drive 1 the output is the shaped copy alone, float (e - m) x +4 dB, where e
    // is the fold in single precision and m its tracker: block and sample forms
    // against the formula, from tiny arguments (a negative voicing lowers the signal
    // into the fold and raises it after) to ones past the fast sine's range; the
    // block form takes shorter sines where a chunk's arguments are small.
    const double a = colour_ref::trackerCoefficient (3.0, kRate);
    for (const double amplitude : { 1.0e-3, 0.2, 0.45, 1.4, 40.0, 3.0e6 })
    {
        UnitFixture blockForm (1, 1.0f), sampleForm (1, 1.0f);
        const auto x = testSignal (4096, amplitude);
        auto viaBlock = x, viaSamples = x;
        blockForm.unit.processBlock (viaBlock.data(), (int) viaBlock.size(), 0);
        for (auto& v : viaSamples)
            sampleForm.unit.processSample (v, 0);

        double m = (double) saturation::kFoldRestValue;
        int wrong = 0;
        double worst = 0.0;
        for (size_t i = 0; i < x.size(); ++i)
        {
            const float e = colour_ref::foldShapeFloat ((float) x[i]);
            m = (1.0 - a) * (double) e + a * m;
            const double expected = (double) ((float) ((double) e - m) * 1.5848932f);
            for (const double got : { viaBlock[i], viaSamples[i] })
            {
                wrong += got != expected ? 1 : 0;
                worst = std::max (worst, std::abs (got - expected));
            }
        }
        EXPECT_EQ (wrong, 0) << "amplitude " << amplitude << ": worst " << worst;
    }
}

TEST (SaturationUnit, FoldZeroInputValue)
{
    EXPECT_NEAR (saturation::foldCore (0.0f), -0.25904268, 1.0e-7);
    EXPECT_NEAR (colour_ref::foldShape (0.0), (double) -0.2590427f, 3.0e-8);
}

TEST (SaturationUnit, CubicAtDriveZeroIsBitTransparent)
{
    UnitFixture f (0, 0.0f);
    const auto x = testSignal (1000, 3.0);
    auto viaBlock = x, viaSamples = x;
    f.unit.processBlock (viaBlock.data(), (int) viaBlock.size(), 0);
    for (auto& s : viaSamples)
        f.unit.processSample (s, 1);
    EXPECT_EQ (viaBlock, x);
    EXPECT_EQ (viaSamples, x);
}

TEST (SaturationUnit, FoldAtDriveZeroAddsOnlyTheTrackerOffset)
{
    RateContext context;
    SaturationUnit unit (&context);
    unit.setMode (1);
    unit.setDrive (0.0f);

    const double e0 = (double) saturation::foldCore (0.0f);
    double offset = 0.0;
    unit.processSample (offset, 0);
    EXPECT_LT (std::abs (offset), 1.0e-7);
    EXPECT_NEAR (offset, (e0 - unit.getTracker (0).getState()) * 1.5848932, 1.0e-12);
}

TEST (SaturationUnit, InactiveUntilFirstDriveWhateverTheMode)
{
    for (int mode : { 0, 1 })
    {
        RateContext context;
        SaturationUnit unit (&context);
        unit.prepare (kRate);
        unit.setMode (mode);
        const auto x = testSignal (300, 2.0);
        auto y = x;
        unit.processBlock (y.data(), (int) y.size(), 0);
        for (auto& s : y)
            unit.processSample (s, 1);
        EXPECT_EQ (x, y) << "mode " << mode;
        EXPECT_FALSE (unit.isActive());
        EXPECT_FLOAT_EQ (unit.getAmount(), 0.5f);
    }
}

TEST (SaturationUnit, DriveThresholdAndClamp)
{
    struct Case
    {
        float in;
        float amount;
    };
    const Case cases[] = { { 0.0001f, 0.0f },      { 0.00005f, 0.0f }, { -0.3f, 0.0f }, { std::nanf (""), 0.0f },
                           { 0.00011f, 0.00011f }, { 0.5f, 0.5f },     { 1.0f, 1.0f },  { 7.0f, 1.0f } };
    for (const auto& c : cases)
    {
        UnitFixture f (0, c.in);
        EXPECT_FLOAT_EQ (f.unit.getAmount(), c.amount) << c.in;
        EXPECT_TRUE (f.unit.isActive());
        EXPECT_DOUBLE_EQ (f.unit.getDriveRamp (0).getTargetValue(), (double) c.amount);
    }
}

//==============================================================================
namespace
{
// A drive just above the 0.0001 threshold, held (not gliding), still blends in its
// shaped copy in every block form: only a drive of exactly 0 passes the signal.
enum class BlockForm
{
    eachChannel,  // processBlock, channel by channel
    bothChannels, // processChannels
    jointFolds    // processFolds, the trackers stepped together
};

struct SmallDriveCase
{
    int mode;
    float drive;
    BlockForm form;

    friend std::ostream& operator<< (std::ostream& os, const SmallDriveCase& c)
    {
        static const char* const forms[] = { "each channel", "both channels", "joint folds" };
        return os << (c.mode == 1 ? "fold" : "cubic") << " drive " << c.drive << " " << forms[(int) c.form];
    }
};

class UnitSmallHeldDrive : public ::testing::TestWithParam<SmallDriveCase>
{
};
} // namespace

TEST_P (UnitSmallHeldDrive, BlendsItsShapedCopy)
{
    const auto c = GetParam();
    UnitFixture f (c.mode, c.drive);
    constexpr int n = 4800, block = 256;

    const auto left = testSignal (n, 0.8), right = testSignal (n, -0.6, 211.0);
    auto l = left, r = right;

    for (int start = 0; start < n; start += block)
    {
        const int len = std::min (block, n - start);
        double* channels[] = { l.data() + start, r.data() + start };
        if (c.form == BlockForm::eachChannel)
        {
            f.unit.processBlock (channels[0], len, 0);
            f.unit.processBlock (channels[1], len, 1);
        }
        else if (c.form == BlockForm::bothChannels)
        {
            f.unit.processChannels (channels, 2, len);
        }
        else
        {
            SaturationUnit* units[] = { &f.unit };
            double* const* pairs[] = { channels };
            SaturationUnit::processFolds (units, pairs, &len, 1);
        }
    }

    double worst = 0.0;
    for (const auto& [in, out] : { std::pair { &left, &l }, std::pair { &right, &r } })
    {
        colour_ref::Unit ref;
        ref.fold = c.mode == 1;
        ref.d = (double) c.drive;
        ref.a = colour_ref::trackerCoefficient (3.0, kRate);
        for (size_t i = 0; i < in->size(); ++i)
            worst = std::max (worst, std::abs ((*out)[i] - ref.process ((*in)[i])));
    }
    // The blended copy moves the signal by 1e-5 and more here; single-precision shaping
    // keeps well within this of the formula.
    EXPECT_LT (worst, 1.0e-6);
}

INSTANTIATE_TEST_SUITE_P (Drives, UnitSmallHeldDrive,
                          ::testing::Values (SmallDriveCase { 0, 0.0002f, BlockForm::eachChannel },
                                             SmallDriveCase { 0, 0.0009f, BlockForm::bothChannels },
                                             SmallDriveCase { 1, 0.0002f, BlockForm::eachChannel },
                                             SmallDriveCase { 1, 0.0009f, BlockForm::bothChannels },
                                             SmallDriveCase { 1, 0.0005f, BlockForm::jointFolds }),
                          t618test::PrintedName());

TEST (SaturationUnit, OtherChannelsPassUntouched)
{
    UnitFixture f (1, 1.0f);
    auto x = testSignal (200, 1.0);
    auto y = x;
    f.unit.processBlock (y.data(), (int) y.size(), 2);
    for (auto& s : y)
        f.unit.processSample (s, 5);
    EXPECT_EQ (x, y);
}

//==============================================================================
namespace
{
struct RampCase
{
    double rate;
    int expectedLength;

    friend std::ostream& operator<< (std::ostream& os, const RampCase& c) { return os << c.rate << " Hz"; }
};

class UnitDriveRamp : public ::testing::TestWithParam<RampCase>
{
};
} // namespace

TEST_P (UnitDriveRamp, FirstDriveSnapsLaterDrivesRampOverFiftyMs)
{
    const auto c = GetParam();
    UnitFixture f (0, 0.4f, c.rate);
    EXPECT_EQ (f.unit.getRate(), (int) c.rate);
    f.unit.prepare (512, c.rate); // the block-size form prepares the same way
    f.unit.setDrive (0.4f);

    double s = 0.0;
    f.unit.processSample (s, 0); // first sample after prepare: no ramp from 0
    EXPECT_DOUBLE_EQ (f.unit.getDriveRamp (0).getCurrentValue(), (double) 0.4f);
    EXPECT_FALSE (f.unit.getDriveRamp (0).isSmoothing());

    f.unit.setDrive (0.8f);
    std::vector<double> block ((size_t) c.expectedLength - 1, 0.0);
    f.unit.processBlock (block.data(), (int) block.size(), 0);
    EXPECT_TRUE (f.unit.getDriveRamp (0).isSmoothing());
    const double step = ((double) 0.8f - (double) 0.4f) / c.expectedLength;
    EXPECT_NEAR (f.unit.getDriveRamp (0).getCurrentValue(), (double) 0.4f + step * (c.expectedLength - 1), 1.0e-9);

    f.unit.processSample (s, 0);
    EXPECT_FALSE (f.unit.getDriveRamp (0).isSmoothing());
    EXPECT_DOUBLE_EQ (f.unit.getDriveRamp (0).getCurrentValue(), (double) 0.8f);
    // The other channel's ramp has not moved.
    EXPECT_TRUE (f.unit.getDriveRamp (1).isSmoothing());
}

INSTANTIATE_TEST_SUITE_P (Rates, UnitDriveRamp,
                          ::testing::Values (RampCase { 44100.0, 2205 }, RampCase { 48000.0, 2400 },
                                             RampCase { 96000.0, 4800 }, RampCase { 22050.9, 1102 }),
                          t618test::PrintedName());

TEST (SaturationUnit, DriveBeforePrepareJumps)
{
    RateContext context;
    SaturationUnit unit (&context);
    unit.setDrive (0.6f);
    EXPECT_FALSE (unit.getDriveRamp (0).isSmoothing());
    EXPECT_DOUBLE_EQ (unit.getDriveRamp (0).getCurrentValue(), (double) 0.6f);
}

TEST (SaturationUnit, BlockAndSampleFormsAgreeWhileRamping)
{
    for (int mode : { 0, 1 })
    {
        UnitFixture a (mode, 0.2f), b (mode, 0.2f);
        a.unit.setSmootherCutoff (25.0f);
        b.unit.setSmootherCutoff (25.0f);
        auto x = testSignal (5000, 1.7);
        auto y = x;

        for (int part = 0; part < 2; ++part)
        {
            a.unit.setDrive (part == 0 ? 0.9f : 0.05f);
            b.unit.setDrive (part == 0 ? 0.9f : 0.05f);
            a.unit.processBlock (x.data() + part * 2500, 2500, 1);
            for (int i = 0; i < 2500; ++i)
                b.unit.processSample (y[(size_t) (part * 2500 + i)], 1);
        }
        EXPECT_EQ (x, y) << "mode " << mode;
    }
}

TEST (SaturationUnit, IdleFoldBlockMatchesSampleForm)
{
    UnitFixture a (1, 0.0f), b (1, 0.0f);
    auto x = testSignal (3000, 1.0);
    auto y = x;
    a.unit.processBlock (x.data(), 3000, 0);
    for (auto& s : y)
        b.unit.processSample (s, 0);
    EXPECT_EQ (x, y);
    EXPECT_EQ (a.unit.getTracker (0).getState(), b.unit.getTracker (0).getState());
}

TEST (SaturationUnit, IdleFoldStopsOnceItsTrackerSettles)
{
    // At drive 0 the fold adds only its tracker's distance from the zero-input
    // value; once that is below 1e-12 the unit passes samples untouched and its
    // tracker stands still. Block and sample forms stop at the same sample.
    UnitFixture a (1, 0.7f), b (1, 0.7f);
    for (auto* f : { &a, &b })
        f->unit.setSmootherCutoff (100.0f); // settles within a few thousand samples

    constexpr int n = 24000, block = 1000;
    auto x = testSignal (n, 0.8);
    const auto in = x;
    auto y = x;
    for (int start = 0; start < n; start += block)
    {
        if (start == 3000)
            for (auto* f : { &a, &b })
                f->unit.setDrive (0.0f); // ramps down over 2400 samples
        a.unit.processBlock (x.data() + start, block, 0);
        for (int i = start; i < start + block; ++i)
            b.unit.processSample (y[(size_t) i], 0);
    }
    EXPECT_EQ (x, y);
    EXPECT_EQ (a.unit.getTracker (0).getState(), b.unit.getTracker (0).getState());

    const double e0 = (double) saturation::foldCore (0.0f);
    EXPECT_LE (std::abs (a.unit.getTracker (0).getState() - e0), 1.0e-12);
    EXPECT_NE (x[5500], in[5500]) << "at drive 0, the tracker's offset is still there";
    EXPECT_EQ (x.back(), in.back()) << "settled: untouched";

    const double settled = a.unit.getTracker (0).getState();
    auto z = testSignal (3000, 0.8);
    const auto zin = z;
    a.unit.processBlock (z.data(), 3000, 0);
    EXPECT_EQ (z, zin);
    EXPECT_EQ (a.unit.getTracker (0).getState(), settled);

    // A drive again: the fold shapes from where its tracker stood.
    a.unit.setDrive (0.5f);
    a.unit.processBlock (z.data(), 3000, 0);
    EXPECT_NE (z, zin);
    EXPECT_NE (a.unit.getTracker (0).getState(), settled);
}

TEST (SaturationUnit, AUnitLongAtRestStillHearsANewDrive)
{
    // A unit at drive 0 whose trackers have settled passes whole blocks without
    // looking at them; a drive set after a long rest must still be heard, from the
    // same sample as the sample form hears it.
    for (int mode : { 0, 1 })
    {
        UnitFixture a (mode, 0.6f), b (mode, 0.6f);
        for (auto* f : { &a, &b })
            f->unit.setSmootherCutoff (100.0f);

        constexpr int n = 96000, block = 32, restAt = 2048, driveAt = 89984;
        std::vector<double> x[2] = { testSignal (n, 0.8), testSignal (n, 0.6, 331.0) };
        const auto in = x[1];
        std::vector<double> y[2] = { x[0], x[1] };
        for (int start = 0; start < n; start += block)
        {
            if (start == restAt || start == driveAt)
                for (auto* f : { &a, &b })
                    f->unit.setDrive (start == restAt ? 0.0f : 0.4f);
            double* channels[2] = { x[0].data() + start, x[1].data() + start };
            a.unit.processChannels (channels, 2, block);
            for (int c = 0; c < 2; ++c)
                for (int i = start; i < start + block; ++i)
                    b.unit.processSample (y[c][(size_t) i], c);
        }
        for (int c = 0; c < 2; ++c)
        {
            EXPECT_EQ (x[c], y[c]) << "mode " << mode << " channel " << c;
            EXPECT_EQ (a.unit.getTracker (c).getState(), b.unit.getTracker (c).getState()) << "mode " << mode;
        }
        EXPECT_EQ (x[1][(size_t) driveAt - 1], in[(size_t) driveAt - 1]) << "mode " << mode << ": at rest";
        EXPECT_NE (x[1][(size_t) driveAt + 100], in[(size_t) driveAt + 100]) << "mode " << mode << ": heard";
    }
}

TEST (SaturationUnit, WhatItLearntOfItsRestFollowsEverySettingResetAndPreparation)
{
    // A unit keeps what it found of its rest until something could change it: the
    // block form, which asks every block, must follow the sample form, which looks
    // afresh every sample, through drives, modes, resets and preparations set while
    // it rests and while it moves.
    for (int mode : { 0, 1 })
    {
        UnitFixture a (mode, 0.5f), b (mode, 0.5f);
        constexpr int block = 32, blocks = 7000;
        const auto change = [mode] (SaturationUnit& u, int k)
        {
            if (k == 0)
                u.setSmootherCutoff (100.0f);
            // The other mode while shaping, then at rest; back (a fold's tracker left
            // where the fold had it), and over again.
            if (k == 100 || k == 400)
                u.setMode (1 - mode);
            if (k == 300 || k == 5000)
                u.setMode (mode);
            if (k == 110 || k == 3200)
                u.setDrive (0.0f);
            if (k == 3100)
                u.setDrive (0.3f);
            if (k == 6000)
                u.reset();
            if (k == 6010 || k == 6040)
                u.setDrive (0.2f);
            if (k == 6020)
                u.prepare (kRate);
            if (k == 6030)
                u.setSmootherCutoff (100.0f);
        };

        const auto source = testSignal (block * blocks, 0.7, 331.0);
        for (int k = 0; k < blocks; ++k)
        {
            change (a.unit, k);
            change (b.unit, k);
            std::vector<double> x[2] = { { source.begin() + k * block, source.begin() + (k + 1) * block },
                                         { source.begin() + k * block, source.begin() + (k + 1) * block } };
            for (auto& v : x[1])
                v = -0.5 * v;
            std::vector<double> y[2] = { x[0], x[1] };
            double* channels[2] = { x[0].data(), x[1].data() };
            a.unit.processChannels (channels, 2, block);
            for (int c = 0; c < 2; ++c)
                for (auto& v : y[c])
                    b.unit.processSample (v, c);
            for (int c = 0; c < 2; ++c)
                ASSERT_EQ (x[c], y[c]) << "mode " << mode << ", block " << k << ", channel " << c;
        }
    }
}

TEST (SaturationUnit, HeldDrivesFollowEveryRampSettingAndReset)
{
    // What a unit kept of its held drives must be what its ramps hold at every block:
    // both drives held at values other than 0, or the unit passing (drives of 0).
    for (int mode : { 0, 1 })
    {
        UnitFixture u (mode, 0.5f);
        const auto source = testSignal (32, 0.7, 331.0);
        for (int k = 0; k < 600; ++k)
        {
            if (k == 50 || k == 400)
                u.unit.setDrive (0.25f); // ramps over 50 ms, 75 blocks
            if (k == 200)
                u.unit.setDrive (0.0f);
            if (k == 300)
                u.unit.setMode (1 - mode);
            if (k == 450)
                u.unit.reset();
            if (k == 500)
                u.unit.prepare (kRate);

            float d[2] = { -1.0f, -1.0f };
            const bool held = u.unit.heldDrives (d);
            const bool rests = u.unit.passesUntouched (2);
            bool holds = true;
            for (int c = 0; c < 2; ++c)
                holds = holds && ! u.unit.getDriveRamp (c).isSmoothing()
                        && (float) u.unit.getDriveRamp (c).getTargetValue() != 0.0f;
            ASSERT_EQ (held, rests || holds) << "mode " << mode << ", block " << k;
            for (int c = 0; held && c < 2; ++c)
                ASSERT_EQ (d[c], rests ? 0.0f : (float) u.unit.getDriveRamp (c).getTargetValue())
                    << "mode " << mode << ", block " << k << ", channel " << c;

            std::vector<double> x[2] = { source, source };
            double* channels[2] = { x[0].data(), x[1].data() };
            u.unit.processChannels (channels, 2, 32);
        }
    }
}

TEST (SaturationUnit, HugeFoldArgumentsTakeTheLibrarySine)
{
    const float huge[] = { 1.5e6f, -4.0e7f, 1.0e20f, -3.0e38f };
    for (float u : huge)
        EXPECT_EQ (saturation::foldCore (u), saturation::foldRest ((float) std::sin ((double) u))) << u;

    UnitFixture a (1, 1.0f), b (1, 1.0f);
    std::vector<double> x { 0.5, 1.5e6, -0.25, -4.0e7, 1.0e20, 0.0, -3.0e38, 0.75 };
    auto y = x;
    a.unit.processBlock (x.data(), (int) x.size(), 0);
    for (auto& v : y)
        b.unit.processSample (v, 0);
    EXPECT_EQ (x, y);
    for (double v : x)
        EXPECT_TRUE (std::isfinite (v));
}

TEST (SaturationUnit, SetModeOnlyStoresUnknownValues)
{
    RateContext context;
    SaturationUnit unit (&context);
    unit.setMode (1);
    EXPECT_TRUE (unit.isFold());
    unit.setMode (7);
    EXPECT_EQ (unit.getMode(), 7);
    EXPECT_TRUE (unit.isFold());
    unit.setMode (0);
    EXPECT_FALSE (unit.isFold());
    unit.setMode (-3);
    EXPECT_EQ (unit.getMode(), -3);
    EXPECT_FALSE (unit.isFold());
}

//==============================================================================
TEST (SaturationUnit, TrackerFollowsContextRateNotPreparedRate)
{
    RateContext context; // 44100 until told otherwise
    SaturationUnit unit (&context);
    EXPECT_EQ (unit.getTracker (0).getCoefficient(), 1.0);

    unit.prepare (176400.0);
    EXPECT_NEAR (unit.getTracker (0).getCoefficient(), colour_ref::trackerCoefficient (3.0, 44100.0), 1e-15);

    context.setSampleRate (96000.0);
    unit.setSmootherCutoff (25.0f);
    EXPECT_NEAR (unit.getTracker (1).getCoefficient(), colour_ref::trackerCoefficient (25.0, 96000.0), 1e-15);
    EXPECT_FLOAT_EQ (unit.getSmootherCutoff(), 25.0f);
}

TEST (SaturationUnit, FoldTrackerRemovesDc)
{
    UnitFixture f (1, 1.0f);
    f.unit.setSmootherCutoff (20.0f);

    const int n = (int) (2.0 * kRate);
    std::vector<double> x ((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = 0.8 * std::sin (2.0 * colour_ref::pi * 500.0 * i / kRate);

    // The raw fold of this tone carries a large offset...
    double rawMean = 0.0;
    for (int i = n / 2; i < n; ++i)
        rawMean += colour_ref::foldShape (x[(size_t) i]);
    rawMean /= (n / 2);
    ASSERT_GT (std::abs (rawMean), 0.01);

    // ...which the tracker takes out of the unit's output.
    f.unit.processBlock (x.data(), n, 0);
    double mean = 0.0;
    for (int i = n / 2; i < n; ++i)
        mean += x[(size_t) i];
    mean /= (n / 2);
    EXPECT_LT (std::abs (mean), 1.0e-4);
}

TEST (SaturationUnit, APreparationBringsBackATrackerThatANonFiniteInputSpoilt)
{
    UnitFixture f (1, 0.5f);
    double x = std::numeric_limits<double>::quiet_NaN();
    f.unit.processSample (x, 0);
    ASSERT_FALSE (std::isfinite (f.unit.getTracker (0).getState()));

    // A finite state is kept across a preparation; a spoilt one starts again at rest.
    const double kept = f.unit.getTracker (1).getState();
    f.unit.prepare (kRate);
    EXPECT_EQ (f.unit.getTracker (0).getState(), (double) saturation::kFoldRestValue);
    EXPECT_EQ (f.unit.getTracker (1).getState(), kept);

    f.unit.setDrive (0.5f);
    double y = 0.3;
    f.unit.processSample (y, 0);
    EXPECT_TRUE (std::isfinite (y));
}

TEST (SaturationUnit, EveryLevelsFoldTrackersGiveTheBaselineBits)
{
    // A fold shaping both channels steps their trackers in one register, from one
    // kernel per instruction set: each level this processor runs gives the SSE2 one's
    // output bit for bit.
    using t618::dsp::simd::Level;
    const auto run = [] (Level level)
    {
        t618test::ScopedSimdLevel scoped (level);
        UnitFixture f (1, 0.7f);
        f.unit.setSmootherCutoff (100.0f);
        std::vector<double> x[2] = { testSignal (20000, 0.9), testSignal (20000, 0.5, 331.0) };
        for (int start = 0, k = 0; start < 20000; ++k)
        {
            const int n = std::min (k % 2 == 0 ? 32 : 700, 20000 - start);
            if (k == 20)
                f.unit.setDrive (0.3f);
            double* channels[2] = { x[0].data() + start, x[1].data() + start };
            f.unit.processChannels (channels, 2, n);
            start += n;
        }
        return std::make_pair (x[0], x[1]);
    };
    const auto baseline = run (Level::sse2);
    for (const auto level : t618test::simdLevels())
    {
        SCOPED_TRACE (t618test::nameOf (level));
        const auto out = run (level);
        ASSERT_EQ (std::memcmp (out.first.data(), baseline.first.data(), 20000 * sizeof (double)), 0);
        ASSERT_EQ (std::memcmp (out.second.data(), baseline.second.data(), 20000 * sizeof (double)), 0);
    }
}
