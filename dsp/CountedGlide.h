#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace t618::dsp
{
/** A linear glide that tells how many of its steps are left, so a stage that
    glides across a block from one end value to the other can stop where the glide
    ended inside the block instead of at the block's end. */
class CountedGlide : public juce::SmoothedValue<double>
{
public:
    using juce::SmoothedValue<double>::SmoothedValue;
    int stepsLeft() const noexcept { return this->countdown; }
};
} // namespace t618::dsp
