// The EQ curve measured through the real "iir" chain, driven by the housekeeping
// timers, and held against quiet sines through the real audio callback.

#include <gtest/gtest.h>

#include "ProcessorRun.h"
#include "common/ProcessorValues.h"
#include "core/PluginProcessor.h"
#include "core/SignalChains.h"
#include "dsp/FilterReference.h"
#include "dsp/IRProcessor.h"
#include "dsp/SubProcessor.h"
#include "model/Identifiers.h"

#include <cmath>
#include <memory>
#include <vector>

using namespace t618;
using namespace t618test;
using namespace t618::core;
using namespace filter_ref;

namespace
{
constexpr double rate = 48000.0;
constexpr double phi = 1.618033988749895;

juce::uint32 fixedClock()
{
    return 1000u;
}

std::unique_ptr<PluginProcessor> makePrepared()
{
    auto p = std::make_unique<PluginProcessor>();
    setFactoryDefaults (*p);
    p->setRateAndBufferSizeDetails (rate, 512);
    p->prepareToPlay (rate, 512);
    return p;
}

/** A processor whose drift draws repeat from run to run and whose wall clock stands still. */
std::unique_ptr<PluginProcessor> makeSteady()
{
    auto p = std::make_unique<PluginProcessor>();
    for (auto* chain : { &p->getChains().getMain(), &p->getChains().getIir() })
    {
        chain->variation().setSeed (1234);
        chain->setClock (&fixedClock);
    }
    p->setRateAndBufferSizeDetails (rate, 512);
    p->prepareToPlay (rate, 512);
    return p;
}

double binFrequency (int k)
{
    return k * rate / dsp::IRProcessor::probeLength;
}

int binNear (double hz)
{
    return (int) std::lround (hz * dsp::IRProcessor::probeLength / rate);
}

/** Runs a signal through processBlock (the same on both channels) in 512-sample
    blocks and answers channel 0's output. */
template <typename Signal>
std::vector<float> play (PluginProcessor& p, int total, Signal signal)
{
    constexpr int block = 512;
    juce::AudioBuffer<float> b (2, block);
    juce::MidiBuffer midi;
    std::vector<float> out;
    out.reserve ((size_t) total);
    for (int pos = 0; pos < total; pos += block)
    {
        const int n = std::min (block, total - pos);
        b.setSize (2, n, false, false, true);
        for (int i = 0; i < n; ++i)
            b.setSample (0, i, signal (pos + i)), b.setSample (1, i, signal (pos + i));
        p.processBlock (b, midi);
        for (int i = 0; i < n; ++i)
            out.push_back (b.getSample (0, i));
    }
    return out;
}

/** The amplitude of the sine at hz in the output from a sample on: its fundamental
    over a whole number of periods, so harmonics and the chain's delay do not count. */
double sineAmplitude (const std::vector<float>& y, int from, double hz)
{
    const double samplesPerPeriod = rate / hz;
    const int periods = std::max (1, (int) ((double) (y.size() - (size_t) from) / samplesPerPeriod));
    const int count = (int) std::lround (periods * samplesPerPeriod);
    double re = 0.0, im = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const double w = juce::MathConstants<double>::twoPi * hz * (from + i) / rate;
        re += y[(size_t) (from + i)] * std::cos (w);
        im += y[(size_t) (from + i)] * std::sin (w);
    }
    return 2.0 * std::hypot (re, im) / count;
}

/** What a sine at a level comes out at through processBlock, as a gain in dB. */
double heardDb (PluginProcessor& p, double hz, double levelDb)
{
    const double amplitude = fromDb (levelDb);
    const int settle = (int) (0.3 * rate), measured = (int) (0.2 * rate);
    const auto y = play (
        p, settle + measured,
        [&] (int i) { return (float) (amplitude * std::sin (juce::MathConstants<double>::twoPi * hz * i / rate)); });
    return toDb (sineAmplitude (y, settle, hz) / amplitude);
}

/** Measures the curve as the timers do after a change, with the follow-ups that let
    the measuring chain's ramps settle. */
std::vector<double> measureSettled (PluginProcessor& p)
{
    p.getHousekeeping().timerCallback (Housekeeping::housekeepingTimer);
    for (int i = 0; i < EqCurveRefresh::followUps; ++i)
        p.getHousekeeping().timerCallback (Housekeeping::curveFollowUpTimer);
    return p.getCurve().copyMagnitudes();
}

struct BandCase
{
    const juce::String* stepId;
    const juce::String* freqId;
    const juce::String* gainId;
    const juce::String* typeId;
    double frequency;
};

struct Setting
{
    const char* name;
    std::vector<std::pair<const juce::String*, float>> values;
    double sineDb = -30.0; // the sines' level
    // How far the main chain's band drift may raise what is heard above the curve: it
    // only ever raises a boosted band's gain (at +12 dB the high band's by up to 8 %),
    // and the measuring chain applies none of it.
    double driftRaiseDb = 0.0;
};

void PrintTo (const Setting& s, std::ostream* os)
{
    *os << s.name;
}
} // namespace

// Kind-2 bands (LB, LMB), Contour at +6 dB: a +9.6 dB bell at f with Q 0.4735 and a
// -7.12 dB bell of the same Q at f / phi, as the textbook peaking design gives them.
// The chain adds a broadband gain that follows the band gains, so the shape is
// compared relative to a bin far above the band, and that bin's own level with what
// a quiet sine there comes out at.
TEST (CurveMeasurement, KindTwoContourGivesTheBandAndItsDip)
{
    const BandCase cases[] = { { &ids::lmbStpBtn, &ids::eq2FreqSldr, &ids::eq2GainSldr, &ids::lmbTypeSldr, 1000.0 },
                               { &ids::lbStpBtn, &ids::eq1FreqSldr, &ids::eq1GainSldr, &ids::lbTypeSldr, 400.0 } };
    for (const auto& c : cases)
    {
        auto p = makeSteady();
        setPlain (*p, *c.stepId, 0.0f);
        setPlain (*p, *c.freqId, (float) c.frequency);
        setPlain (*p, *c.gainId, 6.0f);
        setPlain (*p, *c.typeId, 0.0f); // Contour
        const auto m = measureSettled (*p);
        ASSERT_EQ ((int) m.size(), dsp::IRProcessor::probeLength / 2);

        const double q = 0.28 + 0.387 * 6.0 / 12.0;
        const double bandDb = 6.0 * 1.6, dipDb = -1.2 * bandDb / phi;
        const auto band = cookbookPeak (rate, c.frequency, q, fromDb (bandDb));
        const auto dip = cookbookPeak (rate, c.frequency / phi, q, fromDb (dipDb));
        auto analyticDb = [&] (int k)
        { return toDb (magnitude (band, binFrequency (k), rate) * magnitude (dip, binFrequency (k), rate)); };
        const int reference = binNear (16000.0);
        EXPECT_NEAR (toDb (m[(size_t) reference]), heardDb (*p, binFrequency (reference), -30.0), 0.1)
            << c.frequency << " Hz band, at the reference bin";
        for (const double hz : { c.frequency, c.frequency / phi, c.frequency / 4.0, c.frequency * 3.0 })
        {
            const int k = binNear (hz);
            EXPECT_NEAR (toDb (m[(size_t) k] / m[(size_t) reference]), analyticDb (k) - analyticDb (reference), 0.1)
                << c.frequency << " Hz band, at " << binFrequency (k) << " Hz";
        }
    }
}

// The impulse stays far below where a drive stage bends: a chain that saturates like
// tanh measures its small-signal gain of 1 everywhere, not its gain at full scale.
TEST (CurveMeasurement, ASaturatingChainMeasuresItsSmallSignalGain)
{
    dsp::IRProcessor ir;
    ir.prepare ({ rate, 512, 1 });
    ir.processCallback = [] (juce::AudioBuffer<double>& b)
    {
        for (int i = 0; i < b.getNumSamples(); ++i)
            b.setSample (0, i, std::tanh (b.getSample (0, i)));
    };
    ir.measure();
    const auto m = ir.getMagnitudes();
    ASSERT_EQ ((int) m.size(), dsp::IRProcessor::probeLength / 2);
    for (size_t k = 0; k < m.size(); ++k)
        ASSERT_NEAR (toDb (m[k]), 0.0, 0.001) << binFrequency ((int) k) << " Hz";
}

TEST (CurveMeasurement, BypassGivesAFlatCurve)
{
    auto p = makePrepared();
    setPlain (*p, ids::eq2GainSldr, 9.0f);
    setPlain (*p, ids::eq3GainSldr, -9.0f);
    setPlain (*p, ids::bypassBtn, 1.0f);
    p->getHousekeeping().timerCallback (Housekeeping::housekeepingTimer);
    const auto m = p->getCurve().copyMagnitudes();
    ASSERT_FALSE (m.empty());
    for (size_t k = 1; k < m.size(); ++k)
        ASSERT_NEAR (toDb (m[k]), 0.0, 0.01) << binFrequency ((int) k) << " Hz";
}

TEST (CurveMeasurement, AChangeBeforeTheFirstPrepareWaitsForIt)
{
    PluginProcessor p;
    setFactoryDefaults (p);
    setPlain (p, ids::lmbStpBtn, 0.0f);
    setPlain (p, ids::eq2FreqSldr, 1000.0f);
    setPlain (p, ids::eq2GainSldr, 6.0f);
    EXPECT_FLOAT_EQ (p.getChains().getMain().controls.get (param::bandGain (1)), 6.0f)
        << "the main chain hears it at once";
    p.getHousekeeping().timerCallback (Housekeeping::housekeepingTimer);
    EXPECT_FALSE (p.getCurve().isMeasurable());
    EXPECT_TRUE (p.getCurve().copyMagnitudes().empty()) << "nothing measured before a preparation";

    p.setRateAndBufferSizeDetails (rate, 512);
    p.prepareToPlay (rate, 512);
    EXPECT_TRUE (p.getCurve().isMeasurable());
    p.getHousekeeping().timerCallback (Housekeeping::housekeepingTimer);
    const auto m = p.getCurve().copyMagnitudes();
    ASSERT_FALSE (m.empty());
    EXPECT_GT (toDb (m[(size_t) binNear (1000.0)] / m[(size_t) binNear (16000.0)]), 3.0);
}

TEST (CurveMeasurement, FollowUpsMeasureAgainForOneSecondAfterTheLastChange)
{
    auto p = makePrepared();
    p->getHousekeeping().timerCallback (Housekeeping::housekeepingTimer);
    setPlain (*p, ids::lmbStpBtn, 0.0f);
    setPlain (*p, ids::eq2FreqSldr, 1000.0f);
    p->getHousekeeping().timerCallback (Housekeeping::housekeepingTimer);
    ASSERT_TRUE (p->getHousekeeping().isTimerRunning (Housekeeping::curveFollowUpTimer));
    EXPECT_EQ (p->getHousekeeping().getTimerInterval (Housekeeping::curveFollowUpTimer), 50);

    // A follow-up measures again without copying the parameters: a value put into the
    // "iir" chain behind the processor's back shows in the next follow-up.
    const int k = binNear (1000.0);
    const double before = p->getCurve().copyMagnitudes()[(size_t) k];
    p->getChains().getIir().setParameter (ids::eq2GainSldr, 12.0f);
    p->getHousekeeping().timerCallback (Housekeeping::curveFollowUpTimer);
    EXPECT_GT (p->getCurve().copyMagnitudes()[(size_t) k], before * 2.0);

    for (int i = 1; i < EqCurveRefresh::followUps; ++i)
    {
        EXPECT_TRUE (p->getHousekeeping().isTimerRunning (Housekeeping::curveFollowUpTimer)) << i;
        p->getHousekeeping().timerCallback (Housekeeping::curveFollowUpTimer);
    }
    EXPECT_FALSE (p->getHousekeeping().isTimerRunning (Housekeeping::curveFollowUpTimer));
}
// The drawn curve is the response a user hears at normal levels: at every frequency
// from 30 Hz to 16 kHz it reads what a -30 dBFS sine through the real audio callback
// comes out at, also where the drive stages would saturate a full-scale sample.
// Where a stage's own response still changes with the level at -30 dBFS (the Hammer's
// output transformer gives up to 0.5 dB more at 100-300 Hz, the input transformer
// above Tremor 0.5 up to 0.8 dB more at 30 Hz), the curve shows quiet signals and the
// case uses quieter sines.
class CurveAgainstSines : public ::testing::TestWithParam<Setting>
{
};

TEST_P (CurveAgainstSines, TheCurveReadsTheLevelOfQuietSines)
{
    auto p = makeSteady();
    for (const auto& [id, value] : GetParam().values)
        setPlain (*p, *id, value);
    const auto m = measureSettled (*p);
    ASSERT_EQ ((int) m.size(), dsp::IRProcessor::probeLength / 2);

    play (*p, (int) (0.3 * rate), [] (int) { return 0.0f; }); // the main chain's ramps settle too
    for (const double wanted : { 30.0, 50.0, 80.0, 125.0, 200.0, 315.0, 500.0, 800.0, 1250.0, 2000.0, 3150.0, 5000.0,
                                 8000.0, 12500.0, 16000.0 })
    {
        const int k = binNear (wanted);
        const double hz = binFrequency (k); // on a bin: the curve holds this very frequency
        const double above = heardDb (*p, hz, GetParam().sineDb) - toDb (m[(size_t) k]);
        EXPECT_GE (above, -0.1) << GetParam().name << " at " << hz << " Hz";
        EXPECT_LE (above, 0.1 + GetParam().driftRaiseDb) << GetParam().name << " at " << hz << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P (
    Table, CurveAgainstSines,
    ::testing::Values (Setting { "Default", {} }, Setting { "LowBandPlus12", { { &ids::eq1GainSldr, 12.0f } } },
                       Setting { "HighBandPlus12", { { &ids::eq4GainSldr, 12.0f } }, -30.0, 20.0 * std::log10 (1.08) },
                       Setting { "BothShelves", { { &ids::lsfGainSldr, 0.5f }, { &ids::hsGainSldr, 0.5f } } },
                       Setting { "HighPassStep6", { { &ids::hpfSldr, 6.0f } } },
                       Setting { "TremorAndVoicing", { { &ids::trGainSldr, 0.3f }, { &ids::voicingSldr, 100.0f } } },
                       Setting {
                           "FullTremorQuiet", { { &ids::trGainSldr, 1.0f }, { &ids::voicingSldr, 100.0f } }, -45.0 },
                       Setting { "HammerQuiet", { { &ids::hammerActvBtn, 1.0f } }, -45.0 }),
    [] (const auto& param) { return std::string (param.param.name); });
