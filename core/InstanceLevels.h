#pragma once

#include "core/AnalyserFeed.h"
#include "core/AnalyserSource.h"
#include "core/LevelMeters.h"
#include "core/MeterSource.h"

#include <functional>

namespace t618::core
{
/** The instance's level meters and analyser taps: what the audio callbacks measure
    and push on either edge of the chain, read by the panel's readouts and drained
    by the display's analyser. The right channel reads as its own only while the
    input bus is stereo, which the owner tells through the live input channel count
    (the host may change the bus between readings). */
class InstanceLevels : public MeterSource, public AnalyserSource
{
public:
    explicit InstanceLevels (std::function<int()> inputChannelCount);

    float getMeterLevel (bool linked, int direction, bool rms, int channel) override
    {
        return meters.getMeterLevel (linked, direction, rms, channel, hasStereoInput());
    }
    float getSlowMeterLevel (bool linked, int direction, int channel) override
    {
        return meters.getSlowMeterLevel (linked, direction, channel, hasStereoInput());
    }

    AnalyserTap& analyserIn() noexcept override { return feed.analyserIn; }
    AnalyserTap& analyserOut() noexcept override { return feed.analyserOut; }
    int getAnalyserFftOrder() const noexcept override { return feed.analyserFftOrder.load(); }

    /** The meters as the audio callbacks and the meter tick drive them. */
    LevelMeters& getLevelMeters() noexcept { return meters; }
    /** The taps' producer side, for the audio callbacks. */
    AnalyserFeed& getFeed() noexcept { return feed; }

private:
    std::function<int()> inputChannels;
    LevelMeters meters;
    AnalyserFeed feed;

    bool hasStereoInput() const { return inputChannels() > 1; }

    JUCE_DECLARE_NON_COPYABLE (InstanceLevels)
};
} // namespace t618::core
