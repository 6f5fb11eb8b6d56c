#pragma once

namespace t618::core
{
/** The level readings the panel's readouts show. Message thread. */
class MeterSource
{
public:
    virtual ~MeterSource() = default;

    /** Direction 0 input, 1 output; channel 0 left, 1 right. */
    virtual float getMeterLevel (bool linked, int direction, bool rms, int channel) = 0;
    virtual float getSlowMeterLevel (bool linked, int direction, int channel) = 0;
};
} // namespace t618::core
