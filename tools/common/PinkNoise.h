#pragma once

#include <juce_core/juce_core.h>

namespace t618tools
{
/** Pink noise at about -30 dBFS: Paul Kellet's filter over white noise, -3 dB per
    octave, seeded so a run can be repeated. */
class PinkNoise
{
public:
    explicit PinkNoise (juce::int64 seed = 618) : random (seed) {}

    float next() noexcept
    {
        const float white = random.nextFloat() * 2.0f - 1.0f;
        pink[0] = 0.99886f * pink[0] + white * 0.0555179f;
        pink[1] = 0.99332f * pink[1] + white * 0.0750759f;
        pink[2] = 0.96900f * pink[2] + white * 0.1538520f;
        pink[3] = 0.86650f * pink[3] + white * 0.3104856f;
        pink[4] = 0.55000f * pink[4] + white * 0.5329522f;
        pink[5] = -0.7616f * pink[5] - white * 0.0168980f;
        const float out = pink[0] + pink[1] + pink[2] + pink[3] + pink[4] + pink[5] + pink[6] + white * 0.5362f;
        pink[6] = white * 0.115926f;
        return 0.03f * out;
    }

private:
    juce::Random random;
    float pink[7] {};
};
} // namespace t618tools
