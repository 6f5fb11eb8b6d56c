// The response measurement against chains whose spectra are known exactly.

#include <gtest/gtest.h>

#include "dsp/IRProcessor.h"

#include <cmath>
#include <complex>

using namespace t618::dsp;

namespace
{
// With the 8192-sample probe this is 4096, so the bins run from 0 to 4095 and the one at Nyquist
// is not among them.
constexpr int numBins = IRProcessor::probeLength / 2;

// Hands back a processor that is prepared and has its chain but has not measured yet, so each test
// calls measure() itself. The chain may be installed after prepare(), as readiness depends on the
// spec alone.
std::unique_ptr<IRProcessor> preparedWith (std::function<void (juce::AudioBuffer<double>&)> chain,
                                           juce::uint32 channels = 1)
{
    auto ir = std::make_unique<IRProcessor>();
    ir->prepare ({ 48000.0, 512, channels });
    ir->processCallback = std::move (chain);
    return ir;
}
} // namespace

TEST (IRProcessor, NotReadyUntilPreparedWithRateBlockSizeAndChannels)
{
    IRProcessor ir;
    EXPECT_FALSE (ir.isReady());
    EXPECT_TRUE (ir.getMagnitudes().empty());

    struct Case
    {
        juce::dsp::ProcessSpec spec;
        bool ready;
    };
    // The first three rows each zero one field of an otherwise valid spec, so each field is shown
    // to be required by itself.
    const Case cases[] = { { { 48000.0, 0, 1 }, false },
                           { { 0.0, 512, 1 }, false },
                           { { 48000.0, 512, 0 }, false },
                           { { 48000.0, 512, 1 }, true } };
    for (const auto& c : cases)
    {
        // A new instance for each row, so that readiness cannot carry over from the row before.
        IRProcessor fresh;
        fresh.prepare (c.spec);
        EXPECT_EQ (fresh.isReady(), c.ready)
            << c.spec.sampleRate << " Hz, " << c.spec.maximumBlockSize << " samples, " << c.spec.numChannels;
    }

    ir.prepare ({ 48000.0, 512, 1 });
    const auto before = ir.getMagnitudes();
    // The first preparation gives the spectrum its full size, filled with zeros, so it can be
    // indexed before anything has been measured.
    ASSERT_EQ ((int) before.size(), numBins);
    for (const double m : before)
        EXPECT_EQ (m, 0.0);

    ir.measure(); // no chain installed: nothing to measure, nothing breaks
    EXPECT_EQ (ir.getMagnitudes(), before);
}

// A chain with the same gain at every frequency; magnitude is that gain, expected in each bin. The
// name also becomes the test's suffix.
struct FakeChain
{
    const char* name;
    std::function<void (juce::AudioBuffer<double>&)> process;
    double magnitude;
};

class IRProcessorFakeChain : public ::testing::TestWithParam<FakeChain>
{
};

TEST_P (IRProcessorFakeChain, GivesTheChainsFlatMagnitudeInEveryBin)
{
    auto ir = preparedWith (GetParam().process);
    ir->measure();
    const auto m = ir->getMagnitudes();
    ASSERT_EQ ((int) m.size(), numBins);
    for (int k = 0; k < numBins; ++k)
        ASSERT_NEAR (m[(size_t) k], GetParam().magnitude, 2e-6) << GetParam().name << ", bin " << k;
}

INSTANTIATE_TEST_SUITE_P (
    Chains, IRProcessorFakeChain,
    ::testing::Values (FakeChain { "identity", [] (juce::AudioBuffer<double>&) {}, 1.0 },
                       FakeChain { "halving", [] (juce::AudioBuffer<double>& b) { b.applyGain (0.5); }, 0.5 },
                       FakeChain { "delay by 37",
                                   [] (juce::AudioBuffer<double>& b)
                                   {
                                       auto* x = b.getWritePointer (0);
                                       // Runs from the end down because the shift is in place.
                                       // Going upwards, x[74] would read an x[37] that already
                                       // holds the impulse, and the impulse would repeat every 37
                                       // samples.
                                       for (int i = b.getNumSamples() - 1; i >= 37; --i)
                                           x[i] = x[i - 37];
                                       // The loop above leaves the first 37 samples as they were.
                                       // Were the impulse still at 0 as well as at 37, the two
                                       // would interfere and the magnitude would no longer be
                                       // flat.
                                       for (int i = 0; i < 37; ++i)
                                           x[i] = 0.0;
                                   },
                                   1.0 }),
    [] (const auto& test)
    {
        // GoogleTest does not accept spaces in a parameter name, so "delay by 37" becomes
        // "delayby37".
        auto name = juce::String (test.param.name).removeCharacters (" ");
        return name.toStdString();
    });

TEST (IRProcessor, IdentityIsExactlyOne)
{
    auto ir = preparedWith ([] (juce::AudioBuffer<double>&) {});
    ir->measure();
    // Compared without a tolerance: an untouched impulse at sample 0 adds the same real value to
    // every bin, so the probe's level must cancel out exactly.
    for (const double m : ir->getMagnitudes())
        ASSERT_EQ (m, 1.0);
}

TEST (IRProcessor, ALongResponseIsCutAt8192SamplesWithoutAWindow)
{
    // h[n] = a^n never ends; its first 8192 samples have the closed-form transform
    // (1 - a^N) / (1 - a e^(-j 2 pi k / N)), unscaled.
    constexpr double a = 0.9995;
    auto ir = preparedWith (
        [] (juce::AudioBuffer<double>& b)
        {
            auto* x = b.getWritePointer (0);
            // Scaling by the incoming sample makes the response a^n per unit of input, whatever
            // level the probe has.
            const double impulse = x[0];
            for (int n = 0; n < b.getNumSamples(); ++n)
                x[n] = impulse * std::pow (a, n);
        });
    ir->measure();
    const auto m = ir->getMagnitudes();
    const double N = IRProcessor::probeLength;
    for (const int k : { 0, 1, 2, 10, 100, 1000, 4095 })
    {
        // k is a whole number, so z^N is 1 and drops out of the numerator. In bin 0 the expected
        // value is (1 - 0.0166) / 0.0005, about 1967, where the endless response would give 2000:
        // a difference far above the tolerance.
        const auto z = std::polar (1.0, -2.0 * M_PI * k / N);
        const double expected = std::abs ((1.0 - std::pow (a, N)) / (1.0 - a * z));
        // The ratio makes the tolerance relative, as the values fall from about 1967 in bin 0 to
        // about 0.5 in bin 4095.
        EXPECT_NEAR (m[(size_t) k] / expected, 1.0, 1e-4) << "bin " << k;
    }
}

TEST (IRProcessor, EveryChannelGetsTheImpulseAndOnlyTheFirstIsAnalysed)
{
    double secondChannelStart = -1.0;
    auto ir = preparedWith (
        [&] (juce::AudioBuffer<double>& b)
        {
            // A failed ASSERT in here returns from the lambda only; the test itself goes on after
            // measure().
            ASSERT_EQ (b.getNumChannels(), 2);
            ASSERT_EQ (b.getNumSamples(), IRProcessor::probeLength);
            secondChannelStart = b.getSample (1, 0);
            b.applyGain (1, 0, b.getNumSamples(), 7.0); // whatever happens there is not shown
        },
        2);
    ir->measure();
    EXPECT_EQ (secondChannelStart, IRProcessor::probeLevel);
    for (const double m : ir->getMagnitudes())
        ASSERT_EQ (m, 1.0);
}

TEST (IRProcessor, EachMeasurementStartsFromAFreshImpulse)
{
    // A chain that doubles the buffer would compound if the probe were not rewritten.
    auto ir = preparedWith ([] (juce::AudioBuffer<double>& b) { b.applyGain (2.0); });
    // If the output of one run were the input of the next, the gain would read 2, 4 and then 8.
    for (int i = 0; i < 3; ++i)
        ir->measure();
    EXPECT_EQ (ir->getMagnitudes()[100], 2.0);

    // A new preparation keeps the last spectrum until the next measurement.
    ir->prepare ({ 96000.0, 64, 1 });
    EXPECT_EQ (ir->getMagnitudes()[100], 2.0);
    // The rate changes at once, so until the next measure() the magnitudes still belong to the old
    // rate.
    EXPECT_EQ (ir->getSampleRate(), 96000.0);
}

TEST (IRProcessor, TheCountMovesOnWithEveryMeasurementAndPreparation)
{
    // A reader that saw a count has the magnitudes of it until the count moves on.
    auto ir = preparedWith ([] (juce::AudioBuffer<double>&) {});
    // Read after preparedWith(), whose prepare() call moves the count too, so the checks below are
    // relative to this value.
    const auto prepared = ir->getMeasurementCount();
    ir->measure();
    EXPECT_EQ (ir->getMeasurementCount(), prepared + 1);
    ir->measure();
    EXPECT_EQ (ir->getMeasurementCount(), prepared + 2);
    ir->prepare ({ 44100.0, 256, 1 });
    // A preparation counts although it keeps the magnitudes, because the bins change their meaning
    // with the rate: bin 100 lies at about 586 Hz at 48 kHz and at about 538 Hz at 44.1 kHz.
    EXPECT_EQ (ir->getMeasurementCount(), prepared + 3);
    // Nothing to measure without a chain: the magnitudes stay, and so does the count.
    IRProcessor bare;
    bare.prepare ({ 48000.0, 512, 1 });
    const auto before = bare.getMeasurementCount();
    bare.measure();
    EXPECT_EQ (bare.getMeasurementCount(), before);
}
