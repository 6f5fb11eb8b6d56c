// What the chain's order and smoothing mean to the ear, heard through the
// processor's own parameters: Main Out drives the stages after it, continuous
// values glide instead of jumping, and a band switch takes effect at once.

#include <gtest/gtest.h>

#include "ProcessorRun.h"
#include "common/ProcessorValues.h"
#include "core/PluginProcessor.h"
#include "model/Identifiers.h"

#include <cmath>
#include <vector>

using namespace t618;
using namespace t618test;
using namespace t618::core;

namespace
{
constexpr double kRate = 48000.0;

/** Amplitude of the component at hz over n samples from start (whole periods). */
double amplitudeAt (const std::vector<double>& x, size_t start, size_t n, double hz, double rate)
{
    double re = 0.0, im = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        const double w = 2.0 * juce::MathConstants<double>::pi * hz * (double) i / rate;
        re += x[start + i] * std::cos (w);
        im -= x[start + i] * std::sin (w);
    }
    return 2.0 * std::sqrt (re * re + im * im) / (double) n;
}

/** Harmonics 2 to 6 against the fundamental, in dB. */
double distortionDb (const std::vector<double>& x, size_t start, size_t n, double f0, double rate)
{
    double harmonics = 0.0;
    for (int k = 2; k <= 6; ++k)
        harmonics += juce::square (amplitudeAt (x, start, n, k * f0, rate));
    return 10.0 * std::log10 (harmonics) - 20.0 * std::log10 (amplitudeAt (x, start, n, f0, rate));
}

Signal sine (double amplitude, double hz, double rate)
{
    return [=] (int ch, long long i)
    { return amplitude * std::sin (2.0 * juce::MathConstants<double>::pi * hz * (double) i / rate + ch); };
}

struct OrderCase
{
    const char* name;
    double rate;
    std::vector<PlainSetting> settings;
    double amplitude;
};

inline void PrintTo (const OrderCase& c, std::ostream* os)
{
    *os << c.name;
}

class MainOutOrder : public ::testing::TestWithParam<OrderCase>
{
};

/** A step of one continuous parameter and how its glide reaches the ear. */
struct GlideCase
{
    const char* name;
    const juce::String* id;
    float from, to;
    std::vector<PlainSetting> settings;
    double probeHz;
    /** The most the output may trail the glide law: the chain's latency for a gain
        applied per sample, the band engines' own glide for a value handed to a stage. */
    double lagSeconds;
    double toleranceDb;
};

inline void PrintTo (const GlideCase& c, std::ostream* os)
{
    *os << c.name;
}

class Glide : public ::testing::TestWithParam<GlideCase>
{
};

/** The glide law of a continuous value, per sample: a 5 ms exponential approach of
    its normalised position whose step stays between a full range per second and a
    full range per 80 ms. Element i is the value sample i of the glide works with. */
std::vector<double> glideLaw (const juce::RangedAudioParameter& p, float from, float to, double rate, int samples)
{
    const double target = p.convertTo0to1 (to);
    double position = p.convertTo0to1 (from);
    std::vector<double> values;
    for (int i = 0; i < samples; ++i)
    {
        const double distance = std::abs (target - position);
        const double step = std::min (1.0 / (0.08 * rate), std::max (1.0 / rate, distance / (0.005 * rate)));
        position = step >= distance ? target : position + (target > position ? step : -step);
        values.push_back (position == target ? (double) to : (double) p.convertFrom0to1 ((float) position));
    }
    return values;
}
} // namespace

// Main Out sits before the Hammer and the output section: raising it drives the
// output transformer, the output saturators and the op-amp harder, so the
// distortion grows with it. A gain after them would leave it where it is.
TEST_P (MainOutOrder, DistortionGrowsWithMainOut)
{
    constexpr double f0 = 1000.0;
    const auto& c = GetParam();
    const auto total = (long long) (0.5 * c.rate);
    const auto window = (size_t) (0.1 * c.rate); // a hundred periods of f0
    std::vector<double> distortion;
    for (const float mainOut : { -12.0f, 0.0f, 6.0f, 12.0f })
    {
        auto settings = c.settings;
        settings.push_back ({ &ids::outGainSldr, mainOut });
        auto p = makeProcessor (c.rate, 512, 2, settings);
        const auto out = run<double> (*p, 2, total, 512, 0, sine (c.amplitude, f0, c.rate));
        distortion.push_back (distortionDb (out[0], (size_t) total - window, window, f0, c.rate));
        if (distortion.size() > 1)
        {
            EXPECT_GT (distortion.back(), distortion[distortion.size() - 2] - 0.5)
                << "Main Out " << mainOut << " dB: less distortion than at a lower Main Out";
        }
    }
    EXPECT_GT (distortion.back() - distortion.front(), 10.0)
        << "harmonics against the fundamental at Main Out +12 dB and -12 dB: " << distortion.back() << " and "
        << distortion.front() << " dB";
}

INSTANTIATE_TEST_SUITE_P (
    Settings, MainOutOrder,
    ::testing::Values (
        OrderCase { "HammerAtTheBaseRate", 48000.0, { { &ids::hammerActvBtn, 1.0f } }, 0.25 },
        OrderCase { "HammerOversampledAndVoiced",
                    48000.0,
                    { { &ids::hammerActvBtn, 1.0f }, { &ids::voicingSldr, 50.0f }, { &ids::osBtn, 1.0f } },
                    0.05 },
        OrderCase {
            "HammerAbove96kHz", 192000.0, { { &ids::hammerActvBtn, 1.0f }, { &ids::voicingSldr, -50.0f } }, 0.25 },
        OrderCase { "OpAmpPastItsKnee", 48000.0, { { &ids::voicingSldr, 80.0f } }, 0.2 }),
    [] (const auto& test) { return std::string (test.param.name); });

// A step of a continuous value glides by the law of the smoothing entries, for each
// kind of entry: a gain the chain applies sample by sample (Main Out, Trim Out),
// and a value handed to its stage on the 16-sample grid (a band gain, heard at the
// band's frequency). The output's level, against a twin that never moves, stays
// between the law at that moment and the law as long ago as the output may trail.
TEST_P (Glide, TheOutputLevelFollowsTheGlideLaw)
{
    const auto& c = GetParam();
    constexpr int block = 256, window = 64, settle = 4800, glide = 9600;
    auto settings = c.settings;
    settings.push_back ({ c.id, c.from });
    auto moved = makeProcessor (kRate, block, 2, settings);
    auto twin = makeProcessor (kRate, block, 2, settings);
    const auto probe = sine (0.1, c.probeHz, kRate);
    run<double> (*moved, 2, settle, block, 0, probe);
    run<double> (*twin, 2, settle, block, 0, probe);
    setPlain (*moved, *c.id, c.to);
    const auto y = run<double> (*moved, 2, glide, block, settle, probe);
    const auto x = run<double> (*twin, 2, glide, block, settle, probe);

    const auto law = glideLaw (*moved->getValueTreeState().getParameter (*c.id), c.from, c.to, kRate, glide);
    const auto lag = (int) std::ceil (c.lagSeconds * kRate) + moved->getLatencySamples();
    auto lawAt = [&] (int i) { return i < 0 ? (double) c.from : law[(size_t) i]; };
    // The level of a window against the twin, as measured and as the law has it now
    // and lag samples ago, each weighted by the twin's samples.
    for (int w = 0; w + window <= glide; w += window)
    {
        double twinEnergy = 0.0, movedEnergy = 0.0, nowEnergy = 0.0, agoEnergy = 0.0;
        for (int i = w; i < w + window; ++i)
        {
            const double e = juce::square (x[0][(size_t) i]);
            twinEnergy += e;
            movedEnergy += juce::square (y[0][(size_t) i]);
            nowEnergy += e * std::pow (10.0, (lawAt (i) - c.from) / 10.0);
            agoEnergy += e * std::pow (10.0, (lawAt (i - lag) - c.from) / 10.0);
        }
        const double measured = 10.0 * std::log10 (movedEnergy / twinEnergy);
        const double now = 10.0 * std::log10 (nowEnergy / twinEnergy);
        const double ago = 10.0 * std::log10 (agoEnergy / twinEnergy);
        ASSERT_GE (measured, std::min (now, ago) - c.toleranceDb) << "window at sample " << w;
        ASSERT_LE (measured, std::max (now, ago) + c.toleranceDb) << "window at sample " << w;
    }
}

INSTANTIATE_TEST_SUITE_P (
    Entries, Glide,
    ::testing::Values (GlideCase { "MainOutUp", &ids::outGainSldr, 0.0f, 12.0f, {}, 1000.0, 0.0, 0.04 },
                       GlideCase { "TrimOutDown", &ids::trimOutS, 0.0f, -12.0f, {}, 1000.0, 0.0, 0.04 },
                       GlideCase { "BandGainUp",
                                   &ids::eq4GainSldr,
                                   0.0f,
                                   12.0f,
                                   { { &ids::hbStpBtn, 0.0f }, { &ids::eq4FreqSldr, 9000.0f } },
                                   9000.0,
                                   0.06,
                                   0.8 }),
    [] (const auto& test) { return std::string (test.param.name); });

// Switching a band off through its parameter reaches the band at its next 16-sample
// grid point (and its engines at their next coefficient update, 16 samples at most
// later), not at its next drift run tens of milliseconds later; the band then
// glides out over its engines' 20 ms and the output is that of the band switched off.
TEST (BandSwitch, TheBandParameterActsAtTheNextGridPoint)
{
    constexpr int block = 100; // switches fall between the band's grid points
    const std::vector<PlainSetting> settings { { &ids::lbStpBtn, 0.0f },
                                               { &ids::eq1FreqSldr, 100.0f },
                                               { &ids::eq1GainSldr, 9.0f } };
    const auto probe = sine (0.1, 100.0, kRate);
    auto off = settings;
    off.push_back ({ &ids::eq1ActBtn, 0.0f });
    for (const int switchAt : { 4800, 5300, 6100 })
    {
        auto on = makeProcessor (kRate, block, 2, settings);
        auto switched = makeProcessor (kRate, block, 2, settings);
        auto offAllAlong = makeProcessor (kRate, block, 2, off);
        const auto total = switchAt + 9600;
        for (auto* p : { on.get(), switched.get(), offAllAlong.get() })
            run<double> (*p, 2, switchAt, block, 0, probe);
        setPlain (*switched, ids::eq1ActBtn, 0.0f);
        const auto a = run<double> (*on, 2, total - switchAt, block, switchAt, probe);
        const auto b = run<double> (*switched, 2, total - switchAt, block, switchAt, probe);
        const auto c = run<double> (*offAllAlong, 2, total - switchAt, block, switchAt, probe);

        int heardAfter = -1;
        for (size_t i = 0; i < a[0].size() && heardAfter < 0; ++i)
            if (std::abs (a[0][i] - b[0][i]) > 1.0e-9)
                heardAfter = (int) i;
        EXPECT_GE (heardAfter, 0) << "switched at " << switchAt;
        EXPECT_LT (heardAfter, 2 * 16 + switched->getLatencySamples())
            << "switched at " << switchAt << ": the band went on sounding " << heardAfter << " samples";

        // 40 to 80 ms after the switch: level against the band off all along.
        const auto from = (size_t) (0.04 * kRate), to = (size_t) (0.08 * kRate);
        double switchedEnergy = 0.0, offEnergy = 0.0;
        for (size_t i = from; i < to; ++i)
        {
            switchedEnergy += juce::square (b[0][i]);
            offEnergy += juce::square (c[0][i]);
        }
        EXPECT_NEAR (10.0 * std::log10 (switchedEnergy / offEnergy), 0.0, 0.3) << "switched at " << switchAt;
    }
}
