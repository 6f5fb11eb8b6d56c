#pragma once

// The loops of a block's way into and out of the chain (float to double and back,
// the meters' sums and peaks, the analyser's mono mix), built once per
// instruction set by dsp/VectorLoopsTable.h.

#include "dsp/InstructionsSse2.h"
#include "dsp/StereoLevels.h"

#include <xsimd/xsimd.hpp>

#include <algorithm>
#include <cmath>

namespace t618::dsp::loops
{
namespace
{
[[gnu::flatten]] void widenSamples (const float* x, double* y, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        y[i] = (double) x[i];
}

[[gnu::flatten]] void narrowSamples (const double* x, float* y, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        y[i] = (float) x[i];
}

// The analyser's mono mix of a frame: the mean of the channels, as a float.
inline float monoOf (double left, double right) noexcept
{
    return (float) ((left + right) * 0.5);
}

[[gnu::flatten]] void monoMix (const double* left, const double* right, float* mono, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        mono[i] = monoOf (left[i], right[i]);
}

// Where a stretch's frames come from and what else is done with them while they
// are measured: four frames a step (where the build's instruction set has one,
// Set::fourFrames), two, or one.
namespace edge
{
using Sse2 = instructions::Sse2;
using Pair = Sse2::Pair;

/** Measures two double channels, and does nothing else with them. */
struct Plain
{
    const double *left, *right;

    template <typename Set>
    void load4 (int i, typename Set::Four& a, typename Set::Four& b) const noexcept
    {
        a = Set::loadFour (left + i);
        b = Set::loadFour (right + i);
    }
    template <typename Set>
    void store4 (int, typename Set::Four, typename Set::Four) const noexcept
    {
    }
    void load2 (int i, Pair& a, Pair& b) const noexcept
    {
        a = Pair::load_unaligned (left + i);
        b = Pair::load_unaligned (right + i);
    }
    void store2 (int, Pair, Pair) const noexcept {}
    void load1 (int i, double& a, double& b) const noexcept
    {
        a = left[i];
        b = right[i];
    }
    void store1 (int, double, double) const noexcept {}
};

// monoOf on two frames.
inline void storeMono2 (float* mono, Pair a, Pair b) noexcept
{
    Sse2::narrowTwo (mono, (a + b) * Pair (0.5));
}

/** A float stretch on its way in: widened into the chain's channels and mixed. */
struct Enter
{
    const float *left, *right;
    double *wideLeft, *wideRight;
    float* mono;

    template <typename Set>
    void load4 (int i, typename Set::Four& a, typename Set::Four& b) const noexcept
    {
        a = Set::widenFour (left + i);
        b = Set::widenFour (right + i);
    }
    template <typename Set>
    void store4 (int i, typename Set::Four a, typename Set::Four b) const noexcept
    {
        Set::storeFour (wideLeft + i, a);
        Set::storeFour (wideRight + i, b);
        Set::meanFour (mono + i, a, b);
    }
    void load2 (int i, Pair& a, Pair& b) const noexcept
    {
        a = Sse2::widenTwo (left + i);
        b = Sse2::widenTwo (right + i);
    }
    void store2 (int i, Pair a, Pair b) const noexcept
    {
        a.store_unaligned (wideLeft + i);
        b.store_unaligned (wideRight + i);
        storeMono2 (mono + i, a, b);
    }
    void load1 (int i, double& a, double& b) const noexcept
    {
        a = (double) left[i];
        b = (double) right[i];
    }
    void store1 (int i, double a, double b) const noexcept
    {
        wideLeft[i] = a;
        wideRight[i] = b;
        mono[i] = monoOf (a, b);
    }
};

/** The chain's double stretch on its way out: mixed and narrowed into the host's channels. */
struct Leave : Plain
{
    float *narrowLeft, *narrowRight;
    float* mono;

    template <typename Set>
    void store4 (int i, typename Set::Four a, typename Set::Four b) const noexcept
    {
        Set::narrowFour (narrowLeft + i, a);
        Set::narrowFour (narrowRight + i, b);
        Set::meanFour (mono + i, a, b);
    }
    void store2 (int i, Pair a, Pair b) const noexcept
    {
        Sse2::narrowTwo (narrowLeft + i, a);
        Sse2::narrowTwo (narrowRight + i, b);
        storeMono2 (mono + i, a, b);
    }
    void store1 (int i, double a, double b) const noexcept
    {
        narrowLeft[i] = (float) a;
        narrowRight[i] = (float) b;
        mono[i] = monoOf (a, b);
    }
};

// The two channels side by side in one register: each lane adds its own
// channel's squares in sample order, so the sums round as a plain loop's do.
template <typename Set, typename Frames>
inline void measure (const Frames& frames, int n, StereoLevels& s) noexcept
{
    Pair sums = xsimd::zip_lo (Pair (s.sumSquares[0]), Pair (s.sumSquares[1]));
    Pair peakL (s.peak[0]), peakR (s.peak[1]);
    int i = 0;
    if constexpr (Set::fourFrames)
    {
        if (n >= 4)
        {
            auto four = Set::stereoStart (sums);
            for (; i + 4 <= n; i += 4)
            {
                typename Set::Four a, b;
                frames.template load4<Set> (i, a, b);
                frames.template store4<Set> (i, a, b);
                Set::stereoStep (four, a, b);
            }
            sums = four.sum;
            peakL = xsimd::max (peakL, Pair (Set::foldPeaks (four.peakL)));
            peakR = xsimd::max (peakR, Pair (Set::foldPeaks (four.peakR)));
        }
    }
    for (; i + 2 <= n; i += 2)
    {
        Pair a, b;
        frames.load2 (i, a, b);
        frames.store2 (i, a, b);
        peakL = xsimd::max (peakL, xsimd::abs (a));
        peakR = xsimd::max (peakR, xsimd::abs (b));
        const Pair a2 = a * a, b2 = b * b;
        sums += xsimd::zip_lo (a2, b2);
        sums += xsimd::zip_hi (a2, b2);
    }
    if (i < n)
    {
        double x, y;
        frames.load1 (i, x, y);
        frames.store1 (i, x, y);
        const Pair a (x), b (y);
        peakL = xsimd::max (peakL, xsimd::abs (a));
        peakR = xsimd::max (peakR, xsimd::abs (b));
        sums += xsimd::zip_lo (a * a, b * b);
    }
    s.sumSquares[0] = sums.get (0);
    s.sumSquares[1] = sums.get (1);
    s.peak[0] = std::max (peakL.get (0), peakL.get (1));
    s.peak[1] = std::max (peakR.get (0), peakR.get (1));
}
} // namespace edge

template <typename Set>
[[gnu::flatten]] void measureStereo (const double* left, const double* right, int n, StereoLevels& s) noexcept
{
    edge::measure<Set> (edge::Plain { left, right }, n, s);
}

// One pass over a float stereo stretch on its way into the chain: widened into
// the chain's channels, measured as measureStereo does and mixed as monoMix does.
template <typename Set>
[[gnu::flatten]] void enterStereo (const float* left, const float* right, double* const* wide, float* mono, int n,
                                   StereoLevels& s) noexcept
{
    edge::measure<Set> (edge::Enter { left, right, wide[0], wide[1], mono }, n, s);
}

// One pass over the chain's stereo output: measured, mixed, and narrowed into the
// host's float channels.
template <typename Set>
[[gnu::flatten]] void leaveStereo (const double* left, const double* right, float* const* narrow, float* mono, int n,
                                   StereoLevels& s) noexcept
{
    edge::measure<Set> (edge::Leave { { left, right }, narrow[0], narrow[1], mono }, n, s);
}

// A mono stretch's way in and out, the same passes on one channel (its levels in
// lane 0). Four samples a step (two where the set has no four-lane register):
// their squares and magnitudes in one register each, the squares then added to the
// sum one after the other, in sample order, so it rounds as a plain loop's does.
// The analyser's mix of one channel is the channel itself as a float.
namespace edge
{
template <typename Set, typename Frames>
inline void measureMono (const Frames& frames, int n, StereoLevels& s) noexcept
{
    auto levels = Sse2::monoStart (s.sumSquares[0], s.peak[0]);
    int i = 0;
    // Four samples a step where the set has one; the peaks are the same maxima
    // taken in another order.
    if constexpr (Set::fourFrames)
    {
        if (n >= 4)
        {
            auto four = Set::monoStartFour (levels);
            for (; i + 4 <= n; i += 4)
            {
                const auto v = frames.template load4<Set> (i);
                frames.template store4<Set> (i, v);
                Set::monoStepFour (four, v);
            }
            levels = Set::monoFoldFour (four);
        }
    }
    for (; i + 2 <= n; i += 2)
    {
        const Pair v = frames.load2 (i);
        frames.store2 (i, v);
        Sse2::monoStep (levels, v);
    }
    double total = Sse2::monoSum (levels);
    double peak = Sse2::monoPeak (levels);
    for (; i < n; ++i)
    {
        const double v = frames.load1 (i);
        frames.store1 (i, v);
        total += v * v;
        peak = std::max (peak, std::abs (v));
    }
    s.sumSquares[0] = total;
    s.peak[0] = peak;
}

struct EnterMono
{
    const float* x;
    double* wide;
    float* mono;

    template <typename Set>
    typename Set::Four load4 (int i) const noexcept
    {
        return Set::widenFour (x + i);
    }
    template <typename Set>
    void store4 (int i, typename Set::Four v) const noexcept
    {
        Set::storeFour (wide + i, v);
        Set::copyFour (mono + i, x + i);
    }
    Pair load2 (int i) const noexcept { return Sse2::widenTwo (x + i); }
    void store2 (int i, Pair v) const noexcept
    {
        v.store_unaligned (wide + i);
        Sse2::copyTwo (mono + i, x + i);
    }
    double load1 (int i) const noexcept { return (double) x[i]; }
    void store1 (int i, double v) const noexcept
    {
        wide[i] = v;
        mono[i] = x[i];
    }
};

struct LeaveMono
{
    const double* x;
    float* narrow;
    float* mono;

    template <typename Set>
    typename Set::Four load4 (int i) const noexcept
    {
        return Set::loadFour (x + i);
    }
    template <typename Set>
    void store4 (int i, typename Set::Four v) const noexcept
    {
        Set::narrowFourTwice (narrow + i, mono + i, v);
    }
    Pair load2 (int i) const noexcept { return Pair::load_unaligned (x + i); }
    void store2 (int i, Pair v) const noexcept
    {
        Sse2::narrowTwo (narrow + i, v);
        Sse2::narrowTwo (mono + i, v);
    }
    double load1 (int i) const noexcept { return x[i]; }
    void store1 (int i, double v) const noexcept
    {
        narrow[i] = (float) v;
        mono[i] = (float) v;
    }
};
} // namespace edge

template <typename Set>
[[gnu::flatten]] void enterMono (const float* x, double* wide, float* mono, int n, StereoLevels& s) noexcept
{
    edge::measureMono<Set> (edge::EnterMono { x, wide, mono }, n, s);
}

template <typename Set>
[[gnu::flatten]] void leaveMono (const double* x, float* narrow, float* mono, int n, StereoLevels& s) noexcept
{
    edge::measureMono<Set> (edge::LeaveMono { x, narrow, mono }, n, s);
}
} // namespace
} // namespace t618::dsp::loops
