#include "dsp/OpAmpStage.h"

#include "dsp/FastMath.h"
#include "dsp/VectorLoops.h"

#include <algorithm>
#include <cmath>

namespace t618::dsp
{
void OpAmpStage::prepare (double sampleRate, float voicing)
{
    driveRamp.reset (sampleRate, 0.05);
    driveRamp.setCurrentAndTargetValue (0.0);
    if (std::isfinite (voicing))
        driveRamp.setCurrentAndTargetValue (driveForVoicing (voicing));
    drivePair = { 0.0, 0.0 };
    startGain = 1.0;
}

double OpAmpStage::driveForVoicing (float voicing) noexcept
{
    return 24.0 * std::max ((double) voicing, 0.0) / 100.0;
}

void OpAmpStage::setVoicing (float voicing)
{
    driveRamp.setTargetValue (driveForVoicing (voicing));
}

namespace
{
constexpr int kChunk = 64;
} // namespace

void OpAmpStage::setDrivePair (double previousDb, double currentDb, bool onlyTheGlideMoved) noexcept
{
    if (! (previousDb == drivePair.first))
        startGain = std::pow (10.0, previousDb / 20.0);
    drivePair = { previousDb, currentDb };
    const bool glideEndedInside = glideSamples > 0 && glideSamples < blockSamples;
    glidingShare = onlyTheGlideMoved && glideEndedInside ? (double) glideSamples / (double) blockSamples : 1.0;
}

void OpAmpStage::process (double* const* channels, int numChannels, int numSamples,
                          std::atomic<float>& peakDb) const noexcept
{
    if (numSamples <= 0)
        return;

    const double start = drivePair.first;
    const double end = drivePair.second;
    // The samples the drive glides over: the whole block, or (in the block where its
    // glide ends) those up to the glide's end, counted at this call's rate.
    const int glide =
        glidingShare < 1.0 ? std::clamp ((int) std::lround (glidingShare * numSamples), 1, numSamples) : numSamples;
    // A drive that holds steps by 10^0, exactly 1.
    const double step = end == start && std::isfinite (start) ? 1.0 : std::pow (10.0, (end - start) / (20.0 * glide));

    // Samples below the knee are left exactly as they are, so a block with none
    // beyond it (the usual case) is only tested, in a vectorised pass.
    const auto& loops = VectorLoops::chosen();
    double over = 1.0;
    if (step == 1.0)
    {
        // A drive that holds: every product is startGain, a whole channel at a time.
        for (int ch = 0; ch < numChannels; ++ch)
            if (loops.anyBeyondHeld (channels[ch], startGain, numSamples, positiveThreshold, negativeThreshold))
                over = clipHeld (channels[ch], startGain, numSamples, over);
    }
    else
        over = processGliding (channels, numChannels, numSamples, glide, step, over);

    if (over > 1.0)
        raisePeak (over, peakDb);
}

double OpAmpStage::clipHeld (double* x, double gain, int numSamples, double over) noexcept
{
    double gains[kChunk];
    std::fill (gains, gains + kChunk, gain);
    for (int first = 0; first < numSamples; first += kChunk)
        over = clipChunk (x + first, gains, std::min (kChunk, numSamples - first), over);
    return over;
}

void OpAmpStage::raisePeak (double over, std::atomic<float>& peakDb) noexcept
{
    const float p = (float) (20.0 * std::log10 (over));
    float stored = peakDb.load();
    while (stored < p && ! peakDb.compare_exchange_weak (stored, p))
    {
    }
}

double OpAmpStage::processGliding (double* const* channels, int numChannels, int numSamples, int glide, double step,
                                   double over) const noexcept
{
    // Every channel's drive follows the same sequence: it is worked out once per chunk.
    double gains[kChunk];
    const auto& loops = VectorLoops::chosen();
    double d = startGain;
    for (int first = 0; first < numSamples; first += kChunk)
    {
        const int len = std::min (kChunk, numSamples - first);
        const int gliding = std::clamp (glide - first, 0, len);
        for (int i = 0; i < gliding; ++i)
        {
            d *= step;
            gains[i] = d;
        }
        std::fill (gains + gliding, gains + len, d);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            double* x = channels[ch] + first;
            if (loops.anyBeyond (x, gains, len, positiveThreshold, negativeThreshold))
                over = clipChunk (x, gains, len, over);
        }
    }
    return over;
}

double OpAmpStage::clipChunk (double* x, const double* gains, int len, double over) noexcept
{
    constexpr double hPos = (1.0 - knee) * positiveCeiling;
    constexpr double hNeg = (1.0 - knee) * negativeCeiling;

    for (int i = 0; i < len; ++i)
    {
        const double g = gains[i];
        const double y = x[i] * g;
        if (y > positiveThreshold)
        {
            over = std::max (over, y / positiveThreshold);
            double z = y * scale;
            if (z > hPos)
                z = (positiveCeiling - hPos) * fast::tanh ((z - hPos) / (positiveCeiling - hPos)) + hPos;
            x[i] = z / scale / g;
        }
        else if (y < -negativeThreshold)
        {
            over = std::max (over, -y / negativeThreshold);
            double z = y * scale;
            if (-z > hNeg)
                z = -((negativeCeiling - hNeg) * fast::tanh ((-z - hNeg) / (negativeCeiling - hNeg)) + hNeg);
            x[i] = z / scale / g;
        }
    }
    return over;
}
} // namespace t618::dsp
