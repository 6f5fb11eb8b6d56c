#include "dsp/HalfBandOversampler.h"

#include "dsp/FastMath.h"

#include <xsimd/xsimd.hpp>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace t618::dsp
{
namespace
{
// Two channels, one lane each. SSE2 is every x86-64's baseline, so the build
// rounds alike on every machine; no operation here may be fused.
using Pair = xsimd::batch<double, xsimd::sse2>;

// The framework's design for each 2x stage of a maximum-quality oversampler.
constexpr float kTransitionUp = 0.10f, kTransitionDown = 0.12f;
constexpr float kStopbandUpDb = -90.0f, kStopbandDownDb = -75.0f, kStopbandStepDb = 10.0f;

// Allpass memories this small are cleared after every block, as the framework does.
inline void snapToZero (double& x) noexcept
{
    if (! (x < -1.0e-8f || x > 1.0e-8f))
        x = 0.0;
}

inline Pair pairOf (double a, double b) noexcept
{
    return Pair ({ a, b });
}

inline void split (const Pair& p, double& a, double& b) noexcept
{
    alignas (16) double lanes[2];
    p.store_aligned (lanes);
    a = lanes[0];
    b = lanes[1];
}

/** One first-order allpass section of a cascade: out = a x + s, s = x - a out. */
inline Pair allpass (const Pair& a, Pair& s, const Pair& x) noexcept
{
    const Pair out = a * x + s;
    s = x - a * out;
    return out;
}

constexpr int kMaxSections = 16;

/** Coefficients and memories of one cascade pair (direct path first), loaded into
    registers for a block. D and E are the sections of the two paths, or -1 when
    only known at run time (count and split then come from the arguments). */
template <int D, int E>
struct Cascade
{
    static constexpr bool fixed = D >= 0;
    int direct, total;
    static constexpr size_t size = fixed && D + E > 0 ? (size_t) (D + E) : (size_t) kMaxSections;
    Pair a[size];
    Pair s[size];

    Cascade (const double* coeffs, const double* sa, const double* sb, int directCount, int count) noexcept
        : direct (fixed ? D : directCount), total (fixed ? D + E : count)
    {
        for (int k = 0; k < total; ++k)
        {
            a[k] = Pair (coeffs[k]);
            s[k] = pairOf (sa[k], sb[k]);
        }
    }

    void store (double* sa, double* sb) const noexcept
    {
        for (int k = 0; k < total; ++k)
            split (s[k], sa[k], sb[k]);
    }

    Pair directPath (Pair x) noexcept
    {
        for (int k = 0; k < direct; ++k)
            x = allpass (a[k], s[k], x);
        return x;
    }

    Pair delayedPath (Pair x) noexcept
    {
        for (int k = direct; k < total; ++k)
            x = allpass (a[k], s[k], x);
        return x;
    }
};

struct PairPointers
{
    const double* xa;
    const double* xb;
    double* ya;
    double* yb;
    double* sa; // memories of lane a
    double* sb; // memories of lane b
};

template <int D, int E>
T618_VECTOR_CLONES void upPair (const double* coeffs, int direct, int count, const PairPointers& p, int n) noexcept
{
    Cascade<D, E> c (coeffs, p.sa, p.sb, direct, count);
    const double *xa = p.xa, *xb = p.xb;
    double *ya = p.ya, *yb = p.yb;
    for (int i = 0; i < n; ++i)
    {
        const Pair x = pairOf (xa[i], xb[i]);
        const Pair even = c.directPath (x);
        const Pair odd = c.delayedPath (x);
        xsimd::zip_lo (even, odd).store_unaligned (ya + 2 * i);
        xsimd::zip_hi (even, odd).store_unaligned (yb + 2 * i);
    }
    c.store (p.sa, p.sb);
}

template <int D, int E>
T618_VECTOR_CLONES void downPair (const double* coeffs, int direct, int count, const PairPointers& p, double& delayA,
                                  double& delayB, int n) noexcept
{
    Cascade<D, E> c (coeffs, p.sa, p.sb, direct, count);
    Pair delayed = pairOf (delayA, delayB);
    const Pair half (0.5);
    const double *xa = p.xa, *xb = p.xb;
    double *ya = p.ya, *yb = p.yb;
    for (int i = 0; i < n; ++i)
    {
        // Both lanes' even and odd samples; the outputs may overwrite inputs already read.
        const Pair a = Pair::load_unaligned (xa + 2 * i);
        const Pair b = Pair::load_unaligned (xb + 2 * i);
        const Pair even = c.directPath (xsimd::zip_lo (a, b));
        const Pair odd = c.delayedPath (xsimd::zip_hi (a, b));
        split ((delayed + even) * half, ya[i], yb[i]);
        delayed = odd;
    }
    split (delayed, delayA, delayB);
    c.store (p.sa, p.sb);
}

//==============================================================================
// Two 2x stages fused into one pass (4x, the chain's usual order), for pairs of
// channels. Each stage's allpass memories wait three operations per sample, so one
// stage after the other waits out every stage's chain in turn; in one loop the
// stages' chains overlap. Four lanes (the pair's direct and delayed paths side by
// side, in a wider register where the CPU has one) keep the added work small. Each
// lane's operations are those of the pair kernels above, so the output is the same
// bit for bit.
typedef double Lanes4 __attribute__ ((vector_size (32)));
typedef double Lanes2 __attribute__ ((vector_size (16)));

template <typename V>
inline void allpassLanes (const V& a, V& s, V& x) noexcept
{
    const V out = a * x + s;
    s = x - a * out;
    x = out;
}

/** One stage's cascade pair on four lanes: the direct path's sections on lanes 0-1
    beside the delayed path's on lanes 2-3; a direct path one section longer runs its
    last section on two lanes. */
template <int D, int E>
struct FusedCascade
{
    static_assert (D == E || D == E + 1, "the direct path has as many sections as the delayed one, or one more");
    Lanes4 a[(size_t) E], s[(size_t) E];
    Lanes2 lastA {}, lastS {};

    FusedCascade (const double* coeffs, const double* sa, const double* sb) noexcept
    {
        for (int k = 0; k < E; ++k)
        {
            a[k] = Lanes4 { coeffs[k], coeffs[k], coeffs[D + k], coeffs[D + k] };
            s[k] = Lanes4 { sa[k], sb[k], sa[D + k], sb[D + k] };
        }
        if constexpr (D > E)
        {
            lastA = Lanes2 { coeffs[E], coeffs[E] };
            lastS = Lanes2 { sa[E], sb[E] };
        }
    }

    void store (double* sa, double* sb) const noexcept
    {
        for (int k = 0; k < E; ++k)
        {
            sa[k] = s[k][0];
            sb[k] = s[k][1];
            sa[D + k] = s[k][2];
            sb[D + k] = s[k][3];
        }
        if constexpr (D > E)
        {
            sa[E] = lastS[0];
            sb[E] = lastS[1];
        }
    }

    /** x: the direct path's input pair on lanes 0-1, the delayed path's on 2-3; out
        the two paths' outputs. */
    void run (const Lanes4& in, Lanes2& direct, Lanes2& delayed) noexcept
    {
        Lanes4 x = in;
        for (int k = 0; k < E; ++k)
            allpassLanes (a[k], s[k], x);
        direct = Lanes2 { x[0], x[1] };
        delayed = Lanes2 { x[2], x[3] };
        if constexpr (D > E)
            allpassLanes (lastA, lastS, direct);
    }
};

struct FusedPointers
{
    const double* xa;
    const double* xb;
    double* ya;
    double* yb;
    const double* coeffs[2]; // first stage, second stage
    double* sa[2];
    double* sb[2];
};

/** Two up stages over n base-rate samples of a pair: 4n samples per lane out. */
template <int D1, int E1, int D2, int E2>
T618_VECTOR_CLONES void upFused (const FusedPointers& p, int n) noexcept
{
    FusedCascade<D1, E1> first (p.coeffs[0], p.sa[0], p.sb[0]);
    FusedCascade<D2, E2> second (p.coeffs[1], p.sa[1], p.sb[1]);
    const double *xa = p.xa, *xb = p.xb;
    double *ya = p.ya, *yb = p.yb;
    for (int i = 0; i < n; ++i)
    {
        Lanes2 half[2];
        first.run (Lanes4 { xa[i], xb[i], xa[i], xb[i] }, half[0], half[1]);
        for (int h = 0; h < 2; ++h)
        {
            Lanes2 even, odd;
            second.run (Lanes4 { half[h][0], half[h][1], half[h][0], half[h][1] }, even, odd);
            const int o = 4 * i + 2 * h;
            ya[o] = even[0];
            ya[o + 1] = odd[0];
            yb[o] = even[1];
            yb[o + 1] = odd[1];
        }
    }
    first.store (p.sa[0], p.sb[0]);
    second.store (p.sa[1], p.sb[1]);
}

/** The down stages' one-sample delays of the delayed path, and the latency-rounding
    allpass (none, passing, or y = x[-1] + alpha (x - y[-1])). */
struct FusedDownState
{
    double* delay[2][2]; // [stage][lane]
    double* thiranIn[2];
    double* thiranOut[2];
    double thiranAlpha;
    int thiran; // 0 none, 1 passes, 2 allpass
};

/** Two down stages over n base-rate samples of a pair, 4n samples per lane in, then
    the latency-rounding allpass. */
template <int D1, int E1, int D2, int E2>
T618_VECTOR_CLONES void downFused (const FusedPointers& p, const FusedDownState& st, int n) noexcept
{
    FusedCascade<D1, E1> first (p.coeffs[0], p.sa[0], p.sb[0]);
    FusedCascade<D2, E2> second (p.coeffs[1], p.sa[1], p.sb[1]);
    Lanes2 delayed1 { *st.delay[0][0], *st.delay[0][1] };
    Lanes2 delayed2 { *st.delay[1][0], *st.delay[1][1] };
    Lanes2 previousIn { *st.thiranIn[0], *st.thiranIn[1] };
    Lanes2 previousOut { *st.thiranOut[0], *st.thiranOut[1] };
    const Lanes2 half { 0.5, 0.5 };
    const Lanes2 alpha { st.thiranAlpha, st.thiranAlpha };
    const double *xa = p.xa, *xb = p.xb;
    double *ya = p.ya, *yb = p.yb;
    for (int i = 0; i < n; ++i)
    {
        Lanes2 mid[2];
        for (int h = 0; h < 2; ++h)
        {
            const int j = 4 * i + 2 * h;
            Lanes2 even, odd;
            second.run (Lanes4 { xa[j], xb[j], xa[j + 1], xb[j + 1] }, even, odd);
            mid[h] = (delayed2 + even) * half;
            delayed2 = odd;
        }
        Lanes2 even, odd;
        first.run (Lanes4 { mid[0][0], mid[0][1], mid[1][0], mid[1][1] }, even, odd);
        Lanes2 y = (delayed1 + even) * half;
        delayed1 = odd;
        if (st.thiran != 0)
        {
            const Lanes2 in = y;
            previousOut = st.thiran == 1 ? in : previousIn + alpha * (in - previousOut);
            previousIn = in;
            y = previousOut;
        }
        ya[i] = y[0];
        yb[i] = y[1];
    }
    *st.delay[0][0] = delayed1[0];
    *st.delay[0][1] = delayed1[1];
    *st.delay[1][0] = delayed2[0];
    *st.delay[1][1] = delayed2[1];
    if (st.thiran != 0)
    {
        *st.thiranIn[0] = previousIn[0];
        *st.thiranIn[1] = previousIn[1];
        *st.thiranOut[0] = previousOut[0];
        *st.thiranOut[1] = previousOut[1];
    }
    first.store (p.sa[0], p.sb[0]);
    second.store (p.sa[1], p.sb[1]);
}

using UpKernel = void (*) (const double*, int, int, const PairPointers&, int) noexcept;
using DownKernel = void (*) (const double*, int, int, const PairPointers&, double&, double&, int) noexcept;

/** The kernel unrolled for the section counts the designs give, or the run-time one. */
template <int D, int E>
constexpr std::pair<UpKernel, DownKernel> kernelsFor() noexcept
{
    return { &upPair<D, E>, &downPair<D, E> };
}

std::pair<UpKernel, DownKernel> kernels (int direct, int delayed) noexcept
{
    if (direct == 4 && delayed == 3)
        return kernelsFor<4, 3>();
    if (direct == 3 && delayed == 3)
        return kernelsFor<3, 3>();
    if (direct == 3 && delayed == 2)
        return kernelsFor<3, 2>();
    if (direct == 2 && delayed == 2)
        return kernelsFor<2, 2>();
    if (direct == 2 && delayed == 1)
        return kernelsFor<2, 1>();
    return kernelsFor<-1, -1>();
}
} // namespace

//==============================================================================
/** One 2x stage: a half-band lowpass as two allpass cascades, one per polyphase
    branch, for the way up and the way down. Its buffer holds the upsampled block,
    with one spare channel that a lone channel's partner lane writes into. */
struct HalfBandOversampler::Stage
{
    struct Direction
    {
        std::vector<double> coeffs; // the direct path's sections, then the delayed path's
        int direct = 0;
        UpKernel up = nullptr;
        DownKernel down = nullptr;
        std::vector<double> memories; // per channel (and the spare), coeffs.size() each

        Direction (float transitionWidth, float stopbandDb)
        {
            const auto design = juce::dsp::FilterDesign<double>::designIIRLowpassHalfBandPolyphaseAllpassMethod (
                (double) transitionWidth, (double) stopbandDb);
            // The direct path takes every other section from the first, the delayed the rest.
            for (int i = 0; i < design.alpha.size(); i += 2)
                coeffs.push_back (design.alpha[i]);
            direct = (int) coeffs.size();
            for (int i = 1; i < design.alpha.size(); i += 2)
                coeffs.push_back (design.alpha[i]);
            std::tie (up, down) = kernels (direct, count() - direct);
            jassert (count() <= kMaxSections);
        }

        int count() const noexcept { return (int) coeffs.size(); }
        double* memoriesOf (int channel) noexcept { return memories.data() + (size_t) (channel * count()); }

        void snapMemories (int channels) noexcept
        {
            for (int k = 0; k < channels * count(); ++k)
                snapToZero (memories[(size_t) k]);
        }
    };

    Stage (int channels, int index)
        : numChannels (channels),
          upward (kTransitionUp * (index == 0 ? 0.5f : 1.0f), kStopbandUpDb + kStopbandStepDb * (float) index),
          downward (kTransitionDown * (index == 0 ? 0.5f : 1.0f), kStopbandDownDb + kStopbandStepDb * (float) index)
    {
        upward.memories.assign ((size_t) ((numChannels + 1) * upward.count()), 0.0);
        downward.memories.assign ((size_t) ((numChannels + 1) * downward.count()), 0.0);
        downDelay.assign ((size_t) (numChannels + 1), 0.0);
    }

    void reset() noexcept
    {
        buffer.clear();
        std::fill (upward.memories.begin(), upward.memories.end(), 0.0);
        std::fill (downward.memories.begin(), downward.memories.end(), 0.0);
        std::fill (downDelay.begin(), downDelay.end(), 0.0);
    }

    /** The lane that runs beside channel c: c + 1, or the spare channel. */
    int partnerOf (int c, int channels) const noexcept { return c + 1 < channels ? c + 1 : numChannels; }

    void processUp (const double* const* in, int channels, int n) noexcept
    {
        for (int c = 0; c < channels; c += 2)
        {
            const int b = partnerOf (c, channels);
            const PairPointers p { in[c],
                                   b < channels ? in[b] : in[c],
                                   buffer.getWritePointer (c),
                                   buffer.getWritePointer (b),
                                   upward.memoriesOf (c),
                                   upward.memoriesOf (b) };
            upward.up (upward.coeffs.data(), upward.direct, upward.count(), p, n);
        }
        upward.snapMemories (numChannels);
    }

    void processDown (double* const* out, int channels, int n) noexcept
    {
        for (int c = 0; c < channels; c += 2)
        {
            const int b = partnerOf (c, channels);
            double* spare = buffer.getWritePointer (numChannels);
            const PairPointers p { buffer.getReadPointer (c),     buffer.getReadPointer (b), out[c],
                                   b < channels ? out[b] : spare, downward.memoriesOf (c),   downward.memoriesOf (b) };
            downward.down (downward.coeffs.data(), downward.direct, downward.count(), p, downDelay[(size_t) c],
                           downDelay[(size_t) b], n);
        }
        downward.snapMemories (numChannels);
    }

    juce::dsp::AudioBlock<double> processed (size_t numSamples) noexcept
    {
        return juce::dsp::AudioBlock<double> (buffer)
            .getSubsetChannelBlock (0, (size_t) numChannels)
            .getSubBlock (0, numSamples);
    }

    const int numChannels;
    Direction upward, downward;
    std::vector<double> downDelay;
    juce::AudioBuffer<double> buffer;
};

namespace
{
using FusedUpKernel = void (*) (const FusedPointers&, int) noexcept;
using FusedDownKernel = void (*) (const FusedPointers&, const FusedDownState&, int) noexcept;

bool hasSections (const HalfBandOversampler::Stage::Direction& d, int direct, int delayed) noexcept
{
    return d.direct == direct && d.count() - d.direct == delayed;
}

/** The fused kernels for the section counts of the 4x design, or none. */
FusedUpKernel fusedUpFor (const HalfBandOversampler::Stage& first, const HalfBandOversampler::Stage& second) noexcept
{
    if (hasSections (first.upward, 4, 3) && hasSections (second.upward, 3, 2))
        return &upFused<4, 3, 3, 2>;
    return nullptr;
}

FusedDownKernel fusedDownFor (const HalfBandOversampler::Stage& first,
                              const HalfBandOversampler::Stage& second) noexcept
{
    if (hasSections (first.downward, 3, 3) && hasSections (second.downward, 2, 2))
        return &downFused<3, 3, 2, 2>;
    return nullptr;
}
} // namespace

//==============================================================================
HalfBandOversampler::HalfBandOversampler (int channels, int stageCount)
    : numChannels (juce::jlimit (1, kMaxChannels, channels)), order (juce::jlimit (0, 3, stageCount))
{
    for (int s = 0; s < order; ++s)
        stages.push_back (std::make_unique<Stage> (numChannels, s));

    if (order > 0)
    {
        // The framework's own figure for the same design, before rounding up.
        const juce::dsp::Oversampling<double> probe (
            (size_t) 1, (size_t) order, juce::dsp::Oversampling<double>::filterHalfBandPolyphaseIIR, true, false);
        latency = probe.getLatencyInSamples();
    }

    // Rounded up to whole samples by a Thiran allpass of 0.618 to 1.618 samples.
    roundingDelay = 1.0 - (latency - std::floor (latency));
    if (roundingDelay == 1.0)
        roundingDelay = 0.0;
    else if (roundingDelay < 0.618)
        roundingDelay += 1.0;

    const int whole = (int) std::floor (roundingDelay);
    double fraction = roundingDelay - (double) whole;
    if (fraction < 0.618 && whole >= 1)
        fraction += 1.0;
    thiranPasses = fraction == 0.0;
    thiranAlpha = (1.0 - fraction) / (1.0 + fraction);
    thiranInput.assign ((size_t) numChannels, 0.0);
    thiranOutput.assign ((size_t) numChannels, 0.0);
}

HalfBandOversampler::~HalfBandOversampler() = default;

void HalfBandOversampler::initProcessing (size_t maximumBlockSize)
{
    size_t samples = maximumBlockSize;
    if (order == 0)
        copyStage.setSize (numChannels, (int) samples, false, false, true);
    for (auto& s : stages)
    {
        samples *= 2;
        s->buffer.setSize (numChannels + 1, (int) samples, false, false, true);
    }
    ready = true;
    reset();
}

void HalfBandOversampler::reset() noexcept
{
    copyStage.clear();
    for (auto& s : stages)
        s->reset();
    std::fill (thiranInput.begin(), thiranInput.end(), 0.0);
    std::fill (thiranOutput.begin(), thiranOutput.end(), 0.0);
}

juce::dsp::AudioBlock<double>
HalfBandOversampler::processSamplesUp (const juce::dsp::AudioBlock<const double>& block) noexcept
{
    if (! ready)
        return {};

    const int channels = std::min ((int) block.getNumChannels(), numChannels);
    const auto n = block.getNumSamples();
    if (order == 0)
    {
        for (int c = 0; c < channels; ++c)
            copyStage.copyFrom (c, 0, block.getChannelPointer ((size_t) c), (int) n);
        return juce::dsp::AudioBlock<double> (copyStage).getSubBlock (0, n);
    }

    const double* in[kMaxChannels];
    for (int c = 0; c < channels; ++c)
        in[c] = block.getChannelPointer ((size_t) c);

    if (order == 2 && channels == numChannels && numChannels % 2 == 0)
        if (const auto kernel = fusedUpFor (*stages[0], *stages[1]))
        {
            auto &first = *stages[0], &second = *stages[1];
            for (int c = 0; c < channels; c += 2)
            {
                const FusedPointers p { in[c],
                                        in[c + 1],
                                        second.buffer.getWritePointer (c),
                                        second.buffer.getWritePointer (c + 1),
                                        { first.upward.coeffs.data(), second.upward.coeffs.data() },
                                        { first.upward.memoriesOf (c), second.upward.memoriesOf (c) },
                                        { first.upward.memoriesOf (c + 1), second.upward.memoriesOf (c + 1) } };
                kernel (p, (int) n);
            }
            first.upward.snapMemories (numChannels);
            second.upward.snapMemories (numChannels);
            return second.processed (n * 4);
        }

    // The first stage takes the block's channels, the later ones all of theirs.
    stages.front()->processUp (in, channels, (int) n);
    auto current = n * 2;
    for (size_t s = 1; s < stages.size(); ++s)
    {
        stages[s]->processUp (stages[s - 1]->buffer.getArrayOfReadPointers(), numChannels, (int) current);
        current *= 2;
    }
    return stages.back()->processed (current);
}

void HalfBandOversampler::processSamplesDown (juce::dsp::AudioBlock<double>& block) noexcept
{
    if (! ready)
        return;

    const int channels = std::min ((int) block.getNumChannels(), numChannels);
    const auto n = block.getNumSamples();
    if (order == 0)
    {
        block.copyFrom (juce::dsp::AudioBlock<double> (copyStage).getSubBlock (0, n));
        return;
    }

    if (order == 2 && channels == numChannels && numChannels % 2 == 0)
        if (const auto kernel = fusedDownFor (*stages[0], *stages[1]))
        {
            auto &first = *stages[0], &second = *stages[1];
            const int thiran = roundingDelay > 0.0 ? (thiranPasses ? 1 : 2) : 0;
            for (int c = 0; c < channels; c += 2)
            {
                const FusedPointers p { second.buffer.getReadPointer (c),
                                        second.buffer.getReadPointer (c + 1),
                                        block.getChannelPointer ((size_t) c),
                                        block.getChannelPointer ((size_t) c + 1),
                                        { first.downward.coeffs.data(), second.downward.coeffs.data() },
                                        { first.downward.memoriesOf (c), second.downward.memoriesOf (c) },
                                        { first.downward.memoriesOf (c + 1), second.downward.memoriesOf (c + 1) } };
                const FusedDownState st { { { &first.downDelay[(size_t) c], &first.downDelay[(size_t) c + 1] },
                                            { &second.downDelay[(size_t) c], &second.downDelay[(size_t) c + 1] } },
                                          { &thiranInput[(size_t) c], &thiranInput[(size_t) c + 1] },
                                          { &thiranOutput[(size_t) c], &thiranOutput[(size_t) c + 1] },
                                          thiranAlpha,
                                          thiran };
                kernel (p, st, (int) n);
            }
            second.downward.snapMemories (numChannels);
            first.downward.snapMemories (numChannels);
            return;
        }

    for (size_t s = stages.size() - 1; s > 0; --s)
        stages[s]->processDown (stages[s - 1]->buffer.getArrayOfWritePointers(), numChannels, (int) (n << s));

    double* out[kMaxChannels];
    for (int c = 0; c < channels; ++c)
        out[c] = block.getChannelPointer ((size_t) c);
    stages.front()->processDown (out, channels, (int) n);

    if (roundingDelay > 0.0)
        delayForWholeLatency (block);
}

void HalfBandOversampler::delayForWholeLatency (juce::dsp::AudioBlock<double>& block) noexcept
{
    const int channels = std::min ((int) block.getNumChannels(), numChannels);
    const int n = (int) block.getNumSamples();
    const Pair alpha (thiranAlpha);

    // Two channels at a time: each lane's recursion is y = x[-1] + alpha (x - y[-1]).
    for (int c = 0; c < channels; c += 2)
    {
        const int b = c + 1 < channels ? c + 1 : c;
        double* xa = block.getChannelPointer ((size_t) c);
        double* xb = block.getChannelPointer ((size_t) b);
        Pair previousIn = pairOf (thiranInput[(size_t) c], thiranInput[(size_t) b]);
        Pair previousOut = pairOf (thiranOutput[(size_t) c], thiranOutput[(size_t) b]);
        double ya, yb;
        for (int i = 0; i < n; ++i)
        {
            const Pair in = pairOf (xa[i], xb[i]);
            previousOut = thiranPasses ? in : previousIn + alpha * (in - previousOut);
            previousIn = in;
            split (previousOut, ya, yb);
            xa[i] = ya;
            if (b != c)
                xb[i] = yb;
        }
        split (previousIn, thiranInput[(size_t) c], thiranInput[(size_t) b]);
        split (previousOut, thiranOutput[(size_t) c], thiranOutput[(size_t) b]);
    }
}
} // namespace t618::dsp
