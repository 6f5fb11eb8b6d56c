/*
 * Tests the filter that lets one band be heard alone, from the choice of filter to its sound.
 * requestFor turns a band index and the settings into a mode, centre and width; process takes the
 * same two inputs with each block, so a change of band or frequency is noticed there, and band -1
 * switches the filter off. The tests follow the resulting fade of the wet share and the glide of
 * the centre, both 20 ms long, and then measure the settled response against reference biquads.
 * prepare must come first because the glide length follows from the rate.
 */
#include <gtest/gtest.h>

#include "FilterReference.h"
#include "common/TestNames.h"
#include "dsp/SoloListenFilter.h"

using namespace t618;
using namespace t618::dsp;

using namespace filter_ref;

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A complete set of sources; tests change single fields in their own copy, and the expected values
// in the tables rest on these numbers.
SoloListenFilter::Sources defaults()
{
    SoloListenFilter::Sources s;
    s.bandFrequency[0] = 80.0f;
    s.bandFrequency[1] = 250.0f;
    s.bandFrequency[2] = 2500.0f;
    s.bandFrequency[3] = 18500.0f;
    s.bandShape[0] = 0.0f;
    s.bandShape[1] = 1.0f;
    s.bandShape[2] = 2.0f;
    s.bandShape[3] = 2.0f;
    s.highPassStep = 5.0f;
    s.lowPassStep = 7.0f;
    s.lowShelfFrequency = 100.0f;
    s.highShelfFrequency = 10000.0f;
    return s;
}

juce::AudioBuffer<double> silence (int channels, int n)
{
    // A new JUCE buffer has undefined contents, so it must be cleared.
    juce::AudioBuffer<double> b (channels, n);
    b.clear();
    return b;
}

// Cookbook band-pass of 0 dB peak and Butterworth sections, for the expected response.
Biquad bandPassRef (double fs, double fc, double q)
{
    const double w = 2 * pi * fc / fs, alpha = std::sin (w) / (2 * q);
    return normalise (alpha, 0, -alpha, 1 + alpha, -2 * std::cos (w), 1 - alpha);
}
} // namespace

// Band selects the source: 0 to 3 the bands, 4 and 5 the high-pass and low-pass steps, 6 and 7 the
// low and high shelf. Modes 0, 1 and 2 are band-pass, low-pass and high-pass. The trailing
// defaults match defaults(), so a row names just the fields it changes.
struct RequestCase
{
    int band;
    bool active;
    int mode;
    double frequency;
    double octaves;
    float hpStep = 5.0f, lpStep = 7.0f, shape3 = 2.0f;
};

inline std::ostream& operator<< (std::ostream& o, const RequestCase& c)
{
    return o << "band" << c.band << "_hp" << c.hpStep << "_lp" << c.lpStep << "_shape" << c.shape3;
}

class SoloListenRequests : public ::testing::TestWithParam<RequestCase>
{
};

TEST_P (SoloListenRequests, RequestByBand)
{
    const auto c = GetParam();
    auto s = defaults();
    s.highPassStep = c.hpStep;
    s.lowPassStep = c.lpStep;
    s.bandShape[3] = c.shape3;
    const auto r = SoloListenFilter::requestFor (c.band, s);
    EXPECT_EQ (r.active, c.active);
    // For an inactive request the other fields are left unchecked; the zeros in those rows are
    // fillers. The width is likewise compared for band-pass requests alone.
    if (c.active)
    {
        EXPECT_EQ (r.mode, c.mode);
        EXPECT_NEAR (r.frequency, c.frequency, 1e-3);
        if (c.mode == SoloListenFilter::bandPass)
        {
            EXPECT_DOUBLE_EQ (r.bandwidthOctaves, c.octaves);
        }
    }
}

// The rows probe the edges of each step: the high-pass is off at 0 and at 13 but still on at 12.9,
// and the low-pass is on at 0 but off at 8 and at -1. NaN switches either off. In the default
// shapes 0, 1 and 2 give widths of 1.5, 2 and 1 octaves.
INSTANTIATE_TEST_SUITE_P (
    Cases, SoloListenRequests,
    ::testing::Values (RequestCase { 0, true, 0, 80, 1.5 }, RequestCase { 1, true, 0, 250, 2.0 },
                       RequestCase { 2, true, 0, 2500, 1.0 }, RequestCase { 3, true, 0, 18500, 1.0 },
                       RequestCase { 3, true, 0, 18500, 1.5, 5, 7, kNaN }, // odd shape value: Contour width
                       RequestCase { 3, true, 0, 18500, 1.5, 5, 7, 7.0f }, RequestCase { 4, true, 1, 70, 0 },
                       RequestCase { 4, false, 0, 0, 0, 0.0f }, // off step
                       RequestCase { 4, false, 0, 0, 0, 13.0f }, RequestCase { 4, false, 0, 0, 0, kNaN },
                       RequestCase { 4, true, 1, 392, 0, 12.9f }, RequestCase { 5, true, 2, 19850.211, 0 },
                       RequestCase { 5, false, 0, 0, 0, 5, 8.0f }, // off step
                       RequestCase { 5, false, 0, 0, 0, 5, -1.0f }, RequestCase { 5, false, 0, 0, 0, 5, kNaN },
                       RequestCase { 5, true, 2, 815.803, 0, 5, 0.0f }, RequestCase { 6, true, 1, 100, 0 },
                       RequestCase { 7, true, 2, 10000, 0 }, RequestCase { -1, false, 0, 0, 0 },
                       RequestCase { 8, false, 0, 0, 0 }),
    t618test::PrintedName());

TEST (SoloListenFilter, CentreIsLimitedBelowNyquist)
{
    SoloListenFilter f;
    f.prepare (32000);
    auto b = silence (2, 64);
    f.process (b, 3, defaults());
    // 18500 Hz lies above the 16000 Hz Nyquist limit of this rate and is held at 14400, 0.45 of
    // the rate. One block of 64 samples is enough, since a filter starting from inactive takes its
    // centre at once instead of gliding.
    EXPECT_DOUBLE_EQ (f.getCentre(), 14400.0);

    SoloListenFilter low;
    low.prepare (48000);
    auto s = defaults();
    s.lowShelfFrequency = 3.0f;
    low.process (b, 6, s);
    EXPECT_DOUBLE_EQ (low.getCentre(), 10.0);
}

// The length is 20 ms in samples: 44100 x 0.02 = 882 and 48000 x 0.02 = 960.
struct FadeCase
{
    double rate;
    int length;
};

inline std::ostream& operator<< (std::ostream& o, const FadeCase& c)
{
    return o << c.rate;
}

class SoloListenFades : public ::testing::TestWithParam<FadeCase>
{
};

TEST_P (SoloListenFades, FadeInAndOutAreLinearOverTwentyMs)
{
    const auto c = GetParam();
    SoloListenFilter f;
    f.prepare (c.rate);
    EXPECT_EQ (f.getGlideLength(), c.length);
    EXPECT_EQ (f.getMode(), SoloListenFilter::inactive);

    auto b = silence (2, 10);
    int done = 0;
    // The strict comparison leaves at least one sample for the last block: 2 at length 882 and 10
    // at 960. The full share is thus reached exactly at the end of that block.
    while (done + 10 < c.length)
    {
        f.process (b, 2, defaults());
        done += 10;
        EXPECT_NEAR (f.getWet(), (double) done / c.length, 1e-12);
    }
    auto rest = silence (2, c.length - done);
    f.process (rest, 2, defaults());
    EXPECT_DOUBLE_EQ (f.getWet(), 1.0);
    EXPECT_FALSE (f.isFading());

    // Fade out: the filter keeps working until the share reaches 0, then goes inactive.
    auto all = silence (2, c.length);
    f.process (all, -1, defaults());
    // The share has reached 0, yet the mode stays until the next call, which finds the fade
    // finished and goes inactive. From then on samples pass unchanged, as the 0.5 below shows.
    EXPECT_EQ (f.getMode(), SoloListenFilter::bandPass);
    EXPECT_DOUBLE_EQ (f.getWet(), 0.0);
    auto after = silence (2, 8);
    after.setSample (0, 3, 0.5);
    f.process (after, -1, defaults());
    EXPECT_EQ (f.getMode(), SoloListenFilter::inactive);
    EXPECT_EQ (after.getSample (0, 3), 0.5);
}

INSTANTIATE_TEST_SUITE_P (Cases, SoloListenFades, ::testing::Values (FadeCase { 44100, 882 }, FadeCase { 48000, 960 }),
                          t618test::PrintedName());

TEST (SoloListenFilter, SwitchingBandsGlidesTheCentreWithoutClearing)
{
    SoloListenFilter f;
    f.prepare (44100);
    const auto s = defaults();

    juce::AudioBuffer<double> b (2, 2000);
    // The fixed seed makes the noise, and so the filter states, repeatable.
    juce::Random r (5);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 2000; ++i)
            b.setSample (ch, i, r.nextDouble() - 0.5);
    // 2000 samples outlast the 882 of the fade, so the filter is settled and its states hold real
    // signal.
    f.process (b, 0, s); // LB at 80 Hz
    EXPECT_DOUBLE_EQ (f.getCentre(), 80.0);
    const auto before0 = f.getSection (0);
    const auto before1 = f.getSection (1);

    // An empty block delivers the new request without advancing time, so the states can be
    // compared before and after. The check that a state is not 0 keeps that comparison from
    // passing on an empty filter.
    auto none = silence (2, 0);
    f.process (none, 3, s); // HB: 18500 Hz
    EXPECT_NE (before0.s1[0], 0.0);
    EXPECT_EQ (f.getSection (0).s1[0], before0.s1[0]);
    EXPECT_EQ (f.getSection (1).s2[1], before1.s2[1]);
    EXPECT_DOUBLE_EQ (f.getCentreTarget(), 18500.0);

    // Exponential glide: the centre after n samples is 80 x (18500 / 80)^(n / 882).
    auto step = silence (2, 100);
    // After 100 samples the centre should be 80 x 231.25^(100 / 882), about 148 Hz. Eight blocks
    // are checked on the way; the ninth passes sample 882, where the centre must land on the
    // target exactly.
    for (int n = 100; n < 882; n += 100)
    {
        f.process (step, 3, s);
        EXPECT_NEAR (f.getCentre() / (80.0 * std::pow (18500.0 / 80.0, n / 882.0)), 1.0, 1e-9) << n;
    }
    f.process (step, 3, s);
    EXPECT_DOUBLE_EQ (f.getCentre(), 18500.0);
}

TEST (SoloListenFilter, ChannelsBeyondTheSecondAreLeftAlone)
{
    for (int channels : { 1, 3 })
    {
        SoloListenFilter f;
        f.prepare (48000);
        // 960 samples are the whole fade at 48 kHz, so the tone that follows meets the filter
        // alone, without a dry share.
        auto fade = silence (channels, 960);
        f.process (fade, 1, defaults());

        juce::AudioBuffer<double> b (channels, 64);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < 64; ++i)
                b.setSample (ch, i, i % 2 == 0 ? 1.0 : -1.0); // Nyquist tone: far outside 250 Hz
        juce::AudioBuffer<double> original (b);
        f.process (b, 1, defaults());

        EXPECT_LT (std::abs (b.getSample (0, 63)), 0.1);
        if (channels == 3)
        {
            for (int i = 0; i < 64; ++i)
                ASSERT_EQ (b.getSample (2, i), original.getSample (2, i));
        }
    }
}

TEST (SoloListenFilter, WithoutGlideLengthEverythingJumps)
{
    SoloListenFilter f;
    // 40 x 0.02 gives 0.8 samples, which becomes a glide length of 0. Fades and glides must then
    // finish within the call instead of dividing by that length.
    f.prepare (40.0); // 20 ms is less than one sample
    EXPECT_EQ (f.getGlideLength(), 0);
    auto b = silence (1, 4);
    f.process (b, 6, defaults());
    EXPECT_DOUBLE_EQ (f.getWet(), 1.0);
    auto s = defaults();
    s.lowShelfFrequency = 15.0f;
    f.process (b, 6, s);
    EXPECT_DOUBLE_EQ (f.getCentre(), 15.0);

    auto keep = silence (1, 4);
    keep.setSample (0, 0, 0.25);
    // With no fade to run, switching off takes effect in this same call, so the sample comes back
    // untouched.
    f.process (keep, -1, defaults());
    EXPECT_EQ (f.getMode(), SoloListenFilter::inactive);
    EXPECT_EQ (keep.getSample (0, 0), 0.25);
}

struct ShapeCase
{
    int band;
    double fc;
    double octaves; // band-pass only
    int mode;
};

inline std::ostream& operator<< (std::ostream& o, const ShapeCase& c)
{
    return o << "band" << c.band << "_" << c.fc << "Hz";
}

class SoloListenResponse : public ::testing::TestWithParam<ShapeCase>
{
};

TEST_P (SoloListenResponse, SteadyResponseIsTheDesignedFilter)
{
    const auto c = GetParam();
    const double rate = 48000;
    auto s = defaults();
    // The array has entries 0 to 3, so for the shelf bands the index falls back to 0, an entry
    // those bands do not read.
    s.bandFrequency[c.band < 4 ? c.band : 0] = (float) c.fc;
    s.lowShelfFrequency = (float) c.fc;
    s.highShelfFrequency = (float) c.fc;

    SoloListenFilter f;
    f.prepare (rate);
    auto fade = silence (1, 960);
    // Silence completes the fade while the filter states stay 0, so the impulse response starts
    // from rest and has no dry share.
    f.process (fade, c.band, s); // fully faded in, states still at rest

    const auto ir = impulseResponse (16384, 0, 1, [&] (juce::AudioBuffer<double>& b) { f.process (b, c.band, s); });

    Biquad one, two;
    if (c.mode == 0)
    {
        const double P = std::pow (2.0, c.octaves);
        // The band-pass is two equal sections, and P is the ratio of the band's edge frequencies.
        // One octave gives P = 2 and a Q of about 0.908 per section, two octaves P = 4 and about
        // 0.428.
        one = two = bandPassRef (rate, c.fc, 0.6423 * std::sqrt (P) / (P - 1));
    }
    else
    {
        // 0.5412 and 1.3066 are the section Qs of a fourth-order Butterworth filter. Each
        // section's gain at the corner equals its Q, and their product, 0.7071, is the -3 dB
        // expected below.
        one = c.mode == 1 ? cookbookLowPass (rate, c.fc, 0.5412) : cookbookHighPass (rate, c.fc, 0.5412);
        two = c.mode == 1 ? cookbookLowPass (rate, c.fc, 1.3066) : cookbookHighPass (rate, c.fc, 1.3066);
    }

    // At the centre: unity for the band-pass, -3 dB for the Butterworth pair.
    EXPECT_NEAR (std::abs (measure (ir, c.fc, rate)), c.mode == 0 ? 1.0 : 0.5412 * 1.3066, 1e-6);
    // The sections run in series, so their magnitudes multiply. Probes on both sides of the centre
    // catch a wrong slope or width that the centre alone would miss.
    for (double probe : { c.fc / 4, c.fc / 1.5, c.fc * 1.5, c.fc * 3 })
        EXPECT_NEAR (std::abs (measure (ir, probe, rate)), magnitude (one, probe, rate) * magnitude (two, probe, rate),
                     1e-6)
            << probe;
}

INSTANTIATE_TEST_SUITE_P (Cases, SoloListenResponse,
                          ::testing::Values (ShapeCase { 2, 2000, 1.0, 0 }, ShapeCase { 1, 1000, 2.0, 0 },
                                             ShapeCase { 0, 1500, 1.5, 0 }, ShapeCase { 6, 1200, 0, 1 },
                                             ShapeCase { 7, 3000, 0, 2 }),
                          t618test::PrintedName());
