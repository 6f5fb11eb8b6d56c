#pragma once

#include "dsp/Variation.h"

namespace t618::dsp
{
/** A band's three drift draws of one block, kept as the generator's position
    rather than as values: the chain hands every band its draws each block, but a
    band reads them only when its drift interval falls due, a few times a second.
    Worked out, they are the left and right gain drift (percent of the amount) and
    the jitter of the drift interval.
*/
class BandDriftDraws
{
public:
    static constexpr int count = 3;
    /** The largest relative lengthening of a band's drift interval. */
    static constexpr double timingJitter = 0.15;

    BandDriftDraws() = default;
    /** Draws from `source`'s present position; `scale` 1 applies them, 0 keeps the
        gains at rest (the jitter is drawn either way). */
    BandDriftDraws (const Variation& source, float amountPercent, double scale) noexcept
        : from (source), amount (amountPercent), drawScale (scale)
    {
    }

    struct Values
    {
        float gainLeft, gainRight, jitter;
    };

    Values values() const noexcept
    {
        auto r = from;
        const double uL = r.u() * drawScale, uR = r.u() * drawScale;
        const auto jitter = (float) (r.u() * timingJitter);
        return { (float) (uL * amount), (float) (uR * amount), jitter };
    }

private:
    Variation from;
    float amount = 0.0f;
    double drawScale = 0.0;
};
} // namespace t618::dsp
