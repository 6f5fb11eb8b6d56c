#include "dsp/Saturation.h"

#include "dsp/DspCommon.h"

#include <algorithm>

namespace
{
/** x <- (1 - d) x + cubicClip (d x) over one chunk; u is scratch. */
T618_VECTOR_CLONES
void cubicBlend (double* x, const float* d, float* u, int len) noexcept
{
    using namespace t618::saturation;

    for (int k = 0; k < len; ++k)
        u[k] = (float) ((double) d[k] * x[k]);

    // The clamp gets a loop of its own: fused with the passes it would not vectorise.
    for (int k = 0; k < len; ++k)
        u[k] = clampUnit (u[k]);

    for (int k = 0; k < len; ++k)
        u[k] = cubicPasses (u[k]);

    for (int k = 0; k < len; ++k)
        x[k] = (double) (1.0f - d[k]) * x[k] + (double) u[k];
}

constexpr int kChunk = 64;

/** x <- (1 - d) x + the fold's output, given its shaped values e and their tracked DC m. */
T618_VECTOR_CLONES
void foldBlend (double* x, const float* d, const float* e, const double* m, int len) noexcept
{
    for (int k = 0; k < len; ++k)
    {
        const float y = (float) ((double) e[k] - m[k]) * t618::saturation::kFoldOutputGain;
        x[k] = (double) (1.0f - d[k]) * x[k] + (double) y;
    }
}

/** e <- the fold's shaped value of d x over one chunk; u is scratch. */
T618_VECTOR_CLONES
void foldShape (const double* x, const float* d, float* u, float* e, int len) noexcept
{
    using namespace t618::saturation;

    for (int k = 0; k < len; ++k)
        u[k] = (float) ((double) d[k] * x[k]);

    // The fast sine only sees arguments within its limit; larger ones are redone below.
    constexpr float limit = (float) t618::fast::kSinFastLimit;
    for (int k = 0; k < len; ++k)
        e[k] = std::max (-limit, std::min (u[k], limit));

    for (int k = 0; k < len; ++k)
        e[k] = (float) t618::fast::sin ((double) e[k]);

    // Huge (or NaN) arguments are rare: one vectorised test decides whether any sample needs the library sine.
    int anyOutside = 0;
    for (int k = 0; k < len; ++k)
        anyOutside |= ! (std::abs (u[k]) <= limit) ? 1 : 0;

    if (anyOutside != 0)
        for (int k = 0; k < len; ++k)
            if (! (std::abs ((double) u[k]) <= t618::fast::kSinFastLimit))
                e[k] = (float) std::sin ((double) u[k]);

    for (int k = 0; k < len; ++k)
        e[k] = foldRest (e[k]);
}
} // namespace

P_939::P_939 (t618::RateContext* rateContext)
    : foldAtZero (t618::saturation::foldCore (0.0f)),
      tracker { OnePoleLP (rateContext), OnePoleLP (rateContext) }
{
    for (auto& d : drive)
        d.setCurrentAndTargetValue (0.0);
}

P_939::~P_939() = default;

void P_939::prepare (double sampleRate)
{
    rate = (int) sampleRate;

    for (auto& t : tracker)
        t.setCutoff (smootherCutoff);

    for (auto& d : drive)
    {
        d.reset (t618::rampLengthSamples (0.05, (double) rate));
        d.setCurrentAndTargetValue (0.0);
    }

    snapPending = true;
}

void P_939::setMode (int m)
{
    if (m == mode)
        return;

    mode = m;

    if (m == 1)
        fold = true;
    else if (m == 0)
        fold = false;
}

void P_939::setSmootherCutoff (float hz)
{
    smootherCutoff = hz;

    for (auto& t : tracker)
        t.setCutoff (hz);
}

void P_939::setDrive (float v)
{
    double target = 0.0;

    if (v > 0.0001f)
    {
        amount = std::min (v, 1.0f);
        target = (double) amount;
    }
    else
    {
        amount = 0.0f;
    }

    active = true;

    for (auto& d : drive)
        d.setTargetValue (target);
}

void P_939::snapDrives() noexcept
{
    for (auto& d : drive)
        d.setCurrentAndTargetValue (d.getTargetValue());

    snapPending = false;
}

void P_939::processBlock (double* samples, int numSamples, int channel) noexcept
{
    using namespace t618::saturation;

    if (numSamples <= 0)
        return;

    if (snapPending)
        snapDrives();

    if (! active || (unsigned) channel > 1u)
        return;

    auto& ramp = drive[channel];
    constexpr int chunk = kChunk;
    float d[chunk], u[chunk], e[chunk];

    for (int start = 0; start < numSamples; start += chunk)
    {
        const int len = std::min (chunk, numSamples - start);
        double* x = samples + start;

        if (ramp.isSmoothing())
        {
            for (int k = 0; k < len; ++k)
                d[k] = (float) ramp.getNextValue();
        }
        else
        {
            const float held = (float) ramp.getTargetValue();

            if (held == 0.0f)
            {
                // A cubic unit at drive 0 returns every sample exactly as it was.
                if (! fold)
                    return;

                // A fold at drive 0 shapes nothing but zeros: only its tracker moves.
                std::fill (d, d + len, 0.0f);
                std::fill (e, e + len, foldAtZero);
                trackFold (x, d, e, len, channel);
                continue;
            }

            std::fill (d, d + len, held);
        }

        // Shaping has no memory, so it runs in kernels the compiler vectorises
        // (with a wider clone picked at load time where the CPU has one); only the
        // fold's tracker is a recursion.
        if (! fold)
        {
            cubicBlend (x, d, u, len);
            continue;
        }

        foldShape (x, d, u, e, len);

        trackFold (x, d, e, len, channel);
    }
}

void P_939::trackFold (double* x, const float* d, const float* e, int len, int channel) noexcept
{
    auto& t = tracker[channel];
    const double a = t.coefficient, b = 1.0 - a;
    double m = t.state;
    double tracked[kChunk];

    // The tracker's recursion alone, so its latency chain is all this loop waits on.
    for (int k = 0; k < len; ++k)
    {
        m = b * (double) e[k] + a * m;
        tracked[k] = m;
    }

    t.state = m;
    foldBlend (x, d, e, tracked, len);
}
