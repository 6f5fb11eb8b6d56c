#pragma once

namespace t618::dsp
{
/** Per-processor sample-rate context handed to every saturation unit and smoother.

    A per-instance record (rather than a process-wide static rate) lets two
    instances run at different rates in the same host.
*/
class RateContext
{
public:
    double getSampleRate() const noexcept { return sampleRate; }

    /** Stores the rate when it is valid. */
    void setSampleRate (double newRate) noexcept
    {
        if (newRate > 0.0)
            sampleRate = newRate;
    }

private:
    double sampleRate = 44100.0;
};
} // namespace t618::dsp
