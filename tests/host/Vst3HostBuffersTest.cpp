// The host's audio buffers as hosts hand them over: input and output channels apart,
// the same channels for both (in place), or each output on the other channel's input,
// in mono and in stereo. Whichever it is, each output carries its own channel's input
// processed, and inputs the host keeps apart are left as they were.

#include <gtest/gtest.h>

#include "host/HostTestSupport.h"

#include <cmath>
#include <vector>

using namespace hosttest;
namespace vst = Steinberg::Vst;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 256;
constexpr int blocks = 16;

enum class Buffers
{
    apart,   // outputs of their own
    inPlace, // each output is its channel's input
    crossed  // each output is the other channel's input
};

struct Arrangement
{
    const char* name;
    int channels;
    Buffers buffers;
};

class Vst3HostBuffers : public ::testing::TestWithParam<Arrangement>
{
};

/** Channel 0's input: a 1 kHz sine at half scale; channel 1's: silence. */
float inputSample (int channel, int frame)
{
    return channel == 0 ? 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * frame / rate)
                        : 0.0f;
}
} // namespace

TEST_P (Vst3HostBuffers, EachOutputCarriesItsOwnChannelProcessed)
{
    const auto arrangement = GetParam();
    const int channels = arrangement.channels;
    Host host;
    auto p = host.create (rate, block);
    ASSERT_NE (p, nullptr);
    p->setPlayConfigDetails (channels, channels, rate, block);
    p->prepareToPlay (rate, block);
    ASSERT_EQ (p->getTotalNumInputChannels(), channels);
    PluginAudioProcessor audio (*p);
    ASSERT_NE (audio.get(), nullptr);

    // Four channels of memory: inputs 0 and 1, outputs 0 and 1 (used when apart).
    std::vector<float> memory[4] = { std::vector<float> (block), std::vector<float> (block), std::vector<float> (block),
                                     std::vector<float> (block) };
    float* inputs[2] = { memory[0].data(), memory[1].data() };
    float* outputs[2] = { memory[2].data(), memory[3].data() };
    if (arrangement.buffers == Buffers::inPlace)
        for (int ch = 0; ch < channels; ++ch)
            outputs[ch] = inputs[ch];
    if (arrangement.buffers == Buffers::crossed)
    {
        outputs[0] = inputs[1];
        outputs[1] = inputs[0];
    }

    vst::AudioBusBuffers inputBus {}, outputBus {};
    inputBus.numChannels = outputBus.numChannels = channels;
    inputBus.channelBuffers32 = inputs;
    outputBus.channelBuffers32 = outputs;
    vst::ProcessData data;
    data.processMode = vst::kRealtime;
    data.symbolicSampleSize = vst::kSample32;
    data.numSamples = block;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;

    float peak[2] {};
    for (int n = 0; n < blocks; ++n)
    {
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < block; ++i)
                inputs[ch][i] = inputSample (ch, n * block + i);
        ASSERT_EQ (audio->process (data), Steinberg::kResultTrue);

        for (int ch = 0; ch < channels; ++ch)
        {
            for (int i = 0; i < block; ++i)
            {
                ASSERT_TRUE (std::isfinite (outputs[ch][i])) << "channel " << ch << ", block " << n;
                if (n >= blocks / 2)
                    peak[ch] = juce::jmax (peak[ch], std::abs (outputs[ch][i]));
            }
            if (arrangement.buffers == Buffers::apart)
            {
                for (int i = 0; i < block; i += 17)
                    ASSERT_EQ (inputs[ch][i], inputSample (ch, n * block + i)) << "channel " << ch << ", block " << n;
            }
        }
    }
    // The sine passes at the defaults; the silent channel stays silent.
    EXPECT_GT (peak[0], 0.25f);
    if (channels == 2)
    {
        EXPECT_LT (peak[1], 1.0e-3f);
    }
    p->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Vst3Host, Vst3HostBuffers,
                          ::testing::Values (Arrangement { "StereoApart", 2, Buffers::apart },
                                             Arrangement { "StereoInPlace", 2, Buffers::inPlace },
                                             Arrangement { "StereoCrossed", 2, Buffers::crossed },
                                             Arrangement { "MonoApart", 1, Buffers::apart },
                                             Arrangement { "MonoInPlace", 1, Buffers::inPlace }),
                          [] (const ::testing::TestParamInfo<Arrangement>& arranged) { return arranged.param.name; });
