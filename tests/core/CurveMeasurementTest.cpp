// The EQ curve measured through the real "iir" chain, driven by the housekeeping timers.

#include <gtest/gtest.h>

#include "common/ProcessorValues.h"
#include "core/PluginProcessor.h"
#include "dsp/FilterReference.h"
#include "dsp/IRProcessor.h"
#include "dsp/SubProcessor.h"
#include "model/Identifiers.h"

#include <cmath>
#include <memory>

using namespace t618;
using namespace t618test;
using namespace t618::core;
using namespace filter_ref;

namespace
{
constexpr double rate = 48000.0;
constexpr double phi = 1.618033988749895;

std::unique_ptr<PluginProcessor> makePrepared()
{
    auto p = std::make_unique<PluginProcessor>();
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

struct BandCase
{
    const juce::String* stepId;
    const juce::String* freqId;
    const juce::String* gainId;
    const juce::String* typeId;
    double frequency;
};
} // namespace

// Kind-2 bands (LB, LMB), Contour at +6 dB: a +9.6 dB bell at f with Q 0.4735 and a
// -7.12 dB bell of the same Q at f / phi, as the textbook peaking design gives them.
// The chain's drive stages add a broadband gain that follows the band gains, so
// the shape is compared relative to a bin far above the band.
TEST (CurveMeasurement, KindTwoContourGivesTheBandAndItsDip)
{
    const BandCase cases[] = { { &ids::lmbStpBtn, &ids::eq2FreqSldr, &ids::eq2GainSldr, &ids::lmbTypeSldr, 1000.0 },
                               { &ids::lbStpBtn, &ids::eq1FreqSldr, &ids::eq1GainSldr, &ids::lbTypeSldr, 400.0 } };
    for (const auto& c : cases)
    {
        auto p = makePrepared();
        setPlain (*p, *c.stepId, 0.0f);
        setPlain (*p, *c.freqId, (float) c.frequency);
        setPlain (*p, *c.gainId, 6.0f);
        setPlain (*p, *c.typeId, 0.0f); // Contour
        p->timerCallback (PluginProcessor::housekeepingTimer);

        const auto m = p->copyCurveMagnitudes();
        ASSERT_EQ ((int) m.size(), dsp::IRProcessor::probeLength / 2);

        const double q = 0.28 + 0.387 * 6.0 / 12.0;
        const double bandDb = 6.0 * 1.6, dipDb = -1.2 * bandDb / phi;
        const auto band = cookbookPeak (rate, c.frequency, q, fromDb (bandDb));
        const auto dip = cookbookPeak (rate, c.frequency / phi, q, fromDb (dipDb));
        auto analyticDb = [&] (int k)
        { return toDb (magnitude (band, binFrequency (k), rate) * magnitude (dip, binFrequency (k), rate)); };
        const int reference = binNear (16000.0);
        for (const double hz : { c.frequency, c.frequency / phi, c.frequency / 4.0, c.frequency * 3.0 })
        {
            const int k = binNear (hz);
            EXPECT_NEAR (toDb (m[(size_t) k] / m[(size_t) reference]), analyticDb (k) - analyticDb (reference), 0.1)
                << c.frequency << " Hz band, at " << binFrequency (k) << " Hz";
        }
    }
}

TEST (CurveMeasurement, BypassGivesAFlatCurve)
{
    auto p = makePrepared();
    setPlain (*p, ids::eq2GainSldr, 9.0f);
    setPlain (*p, ids::eq3GainSldr, -9.0f);
    setPlain (*p, ids::bypassBtn, 1.0f);
    p->timerCallback (PluginProcessor::housekeepingTimer);
    const auto m = p->copyCurveMagnitudes();
    ASSERT_FALSE (m.empty());
    for (size_t k = 1; k < m.size(); ++k)
        ASSERT_NEAR (toDb (m[k]), 0.0, 0.01) << binFrequency ((int) k) << " Hz";
}

TEST (CurveMeasurement, AChangeBeforeTheFirstPrepareWaitsForIt)
{
    PluginProcessor p;
    setPlain (p, ids::lmbStpBtn, 0.0f);
    setPlain (p, ids::eq2FreqSldr, 1000.0f);
    setPlain (p, ids::eq2GainSldr, 6.0f);
    EXPECT_FLOAT_EQ (p.getMainChain().controls.get (param::bandGain (1)), 6.0f) << "the main chain hears it at once";
    p.timerCallback (PluginProcessor::housekeepingTimer);
    EXPECT_FALSE (p.isCurveMeasurable());
    EXPECT_TRUE (p.copyCurveMagnitudes().empty()) << "nothing measured before a preparation";

    p.setRateAndBufferSizeDetails (rate, 512);
    p.prepareToPlay (rate, 512);
    EXPECT_TRUE (p.isCurveMeasurable());
    p.timerCallback (PluginProcessor::housekeepingTimer);
    const auto m = p.copyCurveMagnitudes();
    ASSERT_FALSE (m.empty());
    EXPECT_GT (toDb (m[(size_t) binNear (1000.0)] / m[(size_t) binNear (16000.0)]), 3.0);
}

TEST (CurveMeasurement, FollowUpsMeasureAgainForOneSecondAfterTheLastChange)
{
    auto p = makePrepared();
    p->timerCallback (PluginProcessor::housekeepingTimer);
    setPlain (*p, ids::lmbStpBtn, 0.0f);
    setPlain (*p, ids::eq2FreqSldr, 1000.0f);
    p->timerCallback (PluginProcessor::housekeepingTimer);
    ASSERT_TRUE (p->isTimerRunning (PluginProcessor::curveFollowUpTimer));
    EXPECT_EQ (p->getTimerInterval (PluginProcessor::curveFollowUpTimer), 50);

    // A follow-up measures again without copying the parameters: a value put into the
    // "iir" chain behind the processor's back shows in the next follow-up.
    const int k = binNear (1000.0);
    const double before = p->copyCurveMagnitudes()[(size_t) k];
    p->getIirChain().setParameter (ids::eq2GainSldr, 12.0f);
    p->timerCallback (PluginProcessor::curveFollowUpTimer);
    EXPECT_GT (p->copyCurveMagnitudes()[(size_t) k], before * 2.0);

    for (int i = 1; i < PluginProcessor::curveFollowUps; ++i)
    {
        EXPECT_TRUE (p->isTimerRunning (PluginProcessor::curveFollowUpTimer)) << i;
        p->timerCallback (PluginProcessor::curveFollowUpTimer);
    }
    EXPECT_FALSE (p->isTimerRunning (PluginProcessor::curveFollowUpTimer));
}
