#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>

namespace t618::dsp
{
/** Channel pointers of a block view; at most this many channels are processed. */
constexpr int kMaxStageChannels = 16;

/** Fills ptrs with the block's channel pointers and returns how many there are. */
inline int channelPointers (juce::dsp::AudioBlock<double>& block, double* (&ptrs)[kMaxStageChannels]) noexcept
{
    const int n = (int) std::min<size_t> (block.getNumChannels(), (size_t) kMaxStageChannels);
    for (int c = 0; c < n; ++c)
        ptrs[c] = block.getChannelPointer ((size_t) c);
    return n;
}

/** Both block forms of a stage that works on an array of channel pointers: a
    buffer at the base rate, or a view of an oversampled block. */
template <typename Stage>
class ChannelStage
{
public:
    void process (juce::AudioBuffer<double>& buffer) noexcept
    {
        static_cast<Stage&> (*this).processChannels (buffer.getArrayOfWritePointers(), buffer.getNumChannels(),
                                                     buffer.getNumSamples());
    }

    void process (juce::dsp::AudioBlock<double> block) noexcept
    {
        double* ptrs[kMaxStageChannels];
        const int numChannels = channelPointers (block, ptrs);
        static_cast<Stage&> (*this).processChannels (ptrs, numChannels, (int) block.getNumSamples());
    }
};
} // namespace t618::dsp
