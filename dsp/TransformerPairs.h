#pragma once

// The transformer stages' recursions over a chunk (dsp/TransformerStages.cpp), one
// channel or a stereo pair in one register's two lanes, as one table per
// instruction set: the SSE2 one built with the stages, the AVX2 one in
// TransformerPairsAvx2.cpp, where the same steps take three-operand instructions
// (no register copies) and a one-instruction select. Each lane rounds as the scalar
// steps do and nothing is fused, so every table gives the same bits. No framework
// header, so the wider build can use it.

#include "dsp/DspCommon.h"
#include "dsp/TransformerPairState.h"
#include "dsp/TransformerSteps.h"

#include <xsimd/xsimd.hpp>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace t618::dsp
{
namespace transformer
{
/** One chunk of a channel or pair: the side chain of the chunk at next (nextLen
    samples, 0 for none) and the bell and harmonics of the chunk at x (len samples),
    whose scratch was filled a chunk earlier. */
using ChunkKernel = void (*) (const ChunkCoefficients& k, double* const* next, int nextLen, Scratch& nextScratch,
                              double* const* x, int len, const Scratch& scratch, PairState& st) noexcept;

/** The kernels by [lanes - 1][with the drive's amplitude][shaping]. */
struct PairKernels
{
    ChunkKernel chunk[2][2][2];
};
} // namespace transformer

extern const transformer::PairKernels transformerPairKernelsSse2;
extern const transformer::PairKernels transformerPairKernelsAvx2;

namespace transformer
{
namespace
{
/** N channels' values side by side: a plain double for one channel, both of a pair
    in one register of Pair. The envelope's attack or release is a select: a branch
    on it would be mispredicted about as often as noise crosses its envelope. */
template <typename Pair, int N>
using Lanes = std::conditional_t<N == 2, Pair, double>;

template <typename Pair, int N>
inline Lanes<Pair, N> loadLanes (const double (&v)[2]) noexcept
{
    if constexpr (N == 2)
        return Pair::load_aligned (v);
    else
        return v[0];
}

template <typename Pair, int N>
inline void storeLanes (const Lanes<Pair, N>& x, double (&v)[2]) noexcept
{
    if constexpr (N == 2)
        x.store_aligned (v);
    else
        v[0] = x;
}

/** Sample i of channels x[0] and x[N - 1], and back. */
template <typename Pair, int N>
inline Lanes<Pair, N> loadSample (const double* x0, const double* x1, int i) noexcept
{
    if constexpr (N == 2)
        return Pair { x0[i], x1[i] };
    else
        return x0[i];
}

template <typename Pair, int N>
inline void storeSample (const Lanes<Pair, N>& v, double* x0, double* x1, int i) noexcept
{
    if constexpr (N == 2)
    {
        alignas (16) double lane[2];
        v.store_aligned (lane);
        x0[i] = lane[0];
        x1[i] = lane[1];
    }
    else
        x0[i] = v;
}

/** The lanes of sample i in an interleaved scratch row, and back. */
template <typename Pair, int N>
inline Lanes<Pair, N> loadRow (const double* row, int i) noexcept
{
    if constexpr (N == 2)
        return Pair::load_unaligned (row + 2 * i);
    else
        return row[i];
}

template <typename Pair, int N>
inline void storeRow (const Lanes<Pair, N>& v, double* row, int i) noexcept
{
    if constexpr (N == 2)
        v.store_unaligned (row + 2 * i);
    else
        row[i] = v;
}

template <typename V>
inline V magnitude (const V& v) noexcept
{
    if constexpr (std::is_same_v<V, double>)
        return std::abs (v);
    else
        return xsimd::abs (v);
}

/** The envelope's coefficient: attack while the band-passed magnitude rises above it. */
template <typename V>
inline V envelopeCoef (const V& aw, const V& e, double att, double rel) noexcept
{
    if constexpr (std::is_same_v<V, double>)
        return aw > e ? att : rel;
    else
        return xsimd::select (aw > e, V (att), V (rel));
}

/** Side-chain band-pass and envelope, and the drive's amplitude smoother when
    WithAmp, a sample at a time between load and store. The envelope reaches the
    scratch only for a stage that shapes (KeepsEnvelope): otherwise nothing reads it
    there. */
template <typename Pair, int N, bool WithAmp, bool KeepsEnvelope>
struct SideChainSteps
{
    using V = Lanes<Pair, N>;
    double b0, b2, a1, a2, att, rel, ampCoef;
    V z1, z2, e, m;

    SideChainSteps (const ChunkCoefficients& k, const PairState& st) noexcept
        : b0 (k.b0), b2 (k.b2), a1 (k.a1), a2 (k.a2), att (k.attack), rel (k.release), ampCoef (k.amp)
    {
        z1 = loadLanes<Pair, N> (st.s1);
        z2 = loadLanes<Pair, N> (st.s2);
        e = loadLanes<Pair, N> (st.env);
        if constexpr (WithAmp)
            m = loadLanes<Pair, N> (st.amp);
    }

    void step (const double* x0, const double* x1, int i, Scratch& t) noexcept
    {
        const V in = loadSample<Pair, N> (x0, x1, i);
        const V wi = b0 * in + z1;
        // b1 is 0 (so b1 x - a1 w + s2 rounds as s2 - a1 w): left out, the
        // recursion this loop waits on is one step shorter.
        z1 = z2 - a1 * wi;
        z2 = b2 * in - a2 * wi;

        const V aw = magnitude (wi);
        const V coef = envelopeCoef (aw, e, att, rel);
        e = e * coef + (1.0 - coef) * aw;
        storeRow<Pair, N> (wi, t.w, i);
        if constexpr (KeepsEnvelope)
            storeRow<Pair, N> (e, t.env, i);
        if constexpr (WithAmp)
        {
            m = ampCoef * m + (1.0 - ampCoef) * magnitude (wi);
            storeRow<Pair, N> (m, t.amp, i);
        }
    }

    void store (PairState& st) const noexcept
    {
        storeLanes<Pair, N> (z1, st.s1);
        storeLanes<Pair, N> (z2, st.s2);
        storeLanes<Pair, N> (e, st.env);
        if constexpr (WithAmp)
            storeLanes<Pair, N> (m, st.amp);
    }
};

/** The bell on the input, plus the DC-blocked residue at its weight, a sample at a
    time between load and store; without Shapes only the residue's DC blocker runs
    and the input stays as it is. */
template <typename Pair, int N, bool Shapes>
struct BellSteps
{
    using V = Lanes<Pair, N>;
    double dcCoef;
    V s1, s2, h, p;

    BellSteps (double dcCoefficient, const PairState& st) noexcept : dcCoef (dcCoefficient)
    {
        s1 = loadLanes<Pair, N> (st.z1);
        s2 = loadLanes<Pair, N> (st.z2);
        h = loadLanes<Pair, N> (st.hp);
        p = loadLanes<Pair, N> (st.prevResidue);
    }

    void step (double* x0, double* x1, int i, const Scratch& t) noexcept
    {
        const V r = loadRow<Pair, N> (t.r, i);
        h = dcCoef * h + r - p;
        p = r;
        if constexpr (Shapes)
        {
            const V in = loadSample<Pair, N> (x0, x1, i);
            const V b0 = loadRow<Pair, N> (t.b0, i);
            const V b1 = loadRow<Pair, N> (t.b1, i);
            const V b2 = loadRow<Pair, N> (t.b2, i);
            const V a2 = loadRow<Pair, N> (t.a2, i);
            const V weight = loadRow<Pair, N> (t.weight, i);
            const V y = b0 * in + s1;
            s1 = b1 * in - b1 * y + s2;
            s2 = b2 * in - a2 * y;
            storeSample<Pair, N> (y + weight * h, x0, x1, i);
        }
    }

    void store (PairState& st) const noexcept
    {
        storeLanes<Pair, N> (s1, st.z1);
        storeLanes<Pair, N> (s2, st.z2);
        storeLanes<Pair, N> (h, st.hp);
        storeLanes<Pair, N> (p, st.prevResidue);
    }
};

/** The side chain and the bell touch different samples and different parts of the
    state, so over the samples both have they run in one loop and their recursions
    overlap instead of waiting one after the other; the first and the last chunk of
    a block run one half alone, and the other's state is left where it is. */
template <typename Pair, int N, bool WithAmp, bool Shapes>
void chunkPair (const ChunkCoefficients& k, double* const* next, int nextLen, Scratch& nextScratch, double* const* x,
                int len, const Scratch& scratch, PairState& st) noexcept
{
    // The channels' pointers held here, where no store to the scratch can reach them.
    const double* const in0 = next[0];
    const double* const in1 = next[N - 1];
    double* const out0 = x[0];
    double* const out1 = x[N - 1];

    if (len == 0 || nextLen == 0)
    {
        if (nextLen > 0)
        {
            SideChainSteps<Pair, N, WithAmp, Shapes> side (k, st);
            twoAPass (0, nextLen, [&] (int i) { side.step (in0, in1, i, nextScratch); });
            side.store (st);
        }
        if (len > 0)
        {
            BellSteps<Pair, N, Shapes> bell (k.dc, st);
            twoAPass (0, len, [&] (int i) { bell.step (out0, out1, i, scratch); });
            bell.store (st);
        }
        return;
    }

    SideChainSteps<Pair, N, WithAmp, Shapes> side (k, st);
    BellSteps<Pair, N, Shapes> bell (k.dc, st);
    const int both = std::min (nextLen, len);

    twoAPass (0, both,
              [&] (int i)
              {
                  side.step (in0, in1, i, nextScratch);
                  bell.step (out0, out1, i, scratch);
              });
    twoAPass (both, nextLen, [&] (int i) { side.step (in0, in1, i, nextScratch); });
    twoAPass (both, len, [&] (int i) { bell.step (out0, out1, i, scratch); });

    side.store (st);
    bell.store (st);
}

/** A chunk of a stage that only passes its input (a flat bell at rest, no weight on
    the harmonics): the side chain over the whole chunk, then residue (count) fills
    the residue of its count values, then the residue's DC blocker; the same steps
    as a first and a last chunkPair with the residue between them. */
template <typename Pair, int N, typename Residue>
void passChunk (const ChunkCoefficients& k, double* const* x, int len, Scratch& t, PairState& st,
                Residue&& residue) noexcept
{
    double* const x0 = x[0];
    double* const x1 = x[N - 1];
    SideChainSteps<Pair, N, false, false> side (k, st);
    twoAPass (0, len, [&] (int i) { side.step (x0, x1, i, t); });
    side.store (st);

    residue (N * len);

    BellSteps<Pair, N, false> bell (k.dc, st);
    twoAPass (0, len, [&] (int i) { bell.step (x0, x1, i, t); });
    bell.store (st);
}

/** The table of one instruction set's kernels, Pair its two-lane register. */
template <typename Pair>
constexpr PairKernels pairKernelsFor() noexcept
{
    return { { { { &chunkPair<Pair, 1, false, false>, &chunkPair<Pair, 1, false, true> },
                 { &chunkPair<Pair, 1, true, false>, &chunkPair<Pair, 1, true, true> } },
               { { &chunkPair<Pair, 2, false, false>, &chunkPair<Pair, 2, false, true> },
                 { &chunkPair<Pair, 2, true, false>, &chunkPair<Pair, 2, true, true> } } } };
}
} // namespace
} // namespace transformer
} // namespace t618::dsp
