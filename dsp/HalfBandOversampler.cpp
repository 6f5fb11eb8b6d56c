/*
 * Raises a block of audio to 1, 2, 4 or 8 times its rate and brings it back down through a chain
 * of 2x stages. Channels run in pairs, one per vector lane, and a channel left without a partner
 * runs beside a spare lane whose output is dropped. At 4x both stages can run in one fused loop;
 * otherwise each stage handles the whole block in turn, and both routes keep their filter state in
 * the same places. initProcessing() must come first. Then processSamplesUp() fills the last
 * stage's buffer, the caller may change it, and processSamplesDown() reads it back with the same
 * block length. The way down ends with a fractional delay that makes the total latency a whole
 * number of samples.
 */
#include "dsp/HalfBandOversampler.h"

#include "dsp/HalfBandLanes.h"
#include "dsp/PageTouch.h"
#include "dsp/SimdDispatch.h"

#include <xsimd/xsimd.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace t618::dsp
{
namespace
{
// Two channels, one lane each; four lanes as two SSE2 registers. SSE2 is every
// x86-64's baseline (the AVX2 lanes are in HalfBandOversamplerAvx2.cpp).
struct Sse2Lanes
{
    using Two = xsimd::batch<double, xsimd::sse2>;
    using Four = halfband::TwoPairs<Two>;
};
using Pair = Sse2Lanes::Two;

// The framework's design for each 2x stage of a maximum-quality oversampler.
constexpr float kTransitionUp = 0.10f, kTransitionDown = 0.12f;
constexpr float kStopbandUpDb = -90.0f, kStopbandDownDb = -75.0f, kStopbandStepDb = 10.0f;

// Allpass memories this small are cleared after every block, as the framework does.
inline void snapToZero (double& x) noexcept
{
    // The test is negated so that a NaN, which fails both comparisons, is cleared to zero as well
    // instead of staying in a recursive memory.
    if (! (x < -1.0e-8f || x > 1.0e-8f))
        x = 0.0;
}

using halfband::pairOf;
using halfband::split;

// The order clamp in the HalfBandOversampler constructor must not go above this, since stage
// indices and orders index the tables sized by it.
constexpr int kMaxStages = 3;

/** The framework's allpass coefficients of each stage's two directions (way up,
    way down), designed once per process: every oversampler of every instance
    shares them, and a new instance designs nothing. */
struct StageDesigns
{
    // Indexed by stage, then by direction: 0 is the way up, 1 the way down.
    juce::Array<double> alpha[kMaxStages][2];

    StageDesigns()
    {
        using Design = juce::dsp::FilterDesign<double>;
        for (int index = 0; index < kMaxStages; ++index)
        {
            // The first stage's transition is half as wide.
            const float narrow = index == 0 ? 0.5f : 1.0f, stepDb = kStopbandStepDb * (float) index;
            // Transition widths are 0.05 up and 0.06 down for the first stage, 0.10 and 0.12 after
            // it. The stopband relaxes by 10 dB a stage: -90, -80, -70 dB up and -75, -65, -55 dB
            // down.
            alpha[index][0] = Design::designIIRLowpassHalfBandPolyphaseAllpassMethod ((double) (kTransitionUp * narrow),
                                                                                      (double) (kStopbandUpDb + stepDb))
                                  .alpha;
            alpha[index][1] = Design::designIIRLowpassHalfBandPolyphaseAllpassMethod (
                                  (double) (kTransitionDown * narrow), (double) (kStopbandDownDb + stepDb))
                                  .alpha;
        }
    }

    static const StageDesigns& shared()
    {
        // Built on the first call, under the language's own guard for static locals, so
        // oversamplers made on several threads at once still design the filters a single time.
        static const StageDesigns designs;
        return designs;
    }
};

/** The framework's own latency figure of each order's design, before rounding up,
    worked out once per process. */
double designLatency (int order)
{
    // Entry 0 stays at zero and the others come from temporary one-channel framework oversamplers.
    // Their last argument turns integer latency off, so the figure keeps the fraction that the
    // constructor needs to work out its rounding delay.
    static const auto latencies = []
    {
        std::array<double, kMaxStages + 1> l {};
        for (int o = 1; o <= kMaxStages; ++o)
            l[(size_t) o] =
                juce::dsp::Oversampling<double> (
                    (size_t) 1, (size_t) o, juce::dsp::Oversampling<double>::filterHalfBandPolyphaseIIR, true, false)
                    .getLatencyInSamples();
        return l;
    }();
    return latencies[(size_t) order];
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
        HalfBandKernels::UpKernel up = nullptr;
        HalfBandKernels::DownKernel down = nullptr;
        std::vector<double> memories; // per channel (and the spare), coeffs.size() each

        // Seven coefficients, for example, split into 0, 2, 4, 6 for the direct path and 1, 3, 5
        // for the delayed one, so direct is 4 and the delayed count 3. The kernels index
        // coefficients and memories in this stored order.
        Direction (const HalfBandKernels& kernels, const juce::Array<double>& alpha)
        {
            // The direct path takes every other section from the first, the delayed the rest.
            for (int i = 0; i < alpha.size(); i += 2)
                coeffs.push_back (alpha[i]);
            // Taken between the two loops, while coeffs holds the direct path's sections and
            // nothing else.
            direct = (int) coeffs.size();
            for (int i = 1; i < alpha.size(); i += 2)
                coeffs.push_back (alpha[i]);
            const auto& stage = kernels.forSections (direct, count() - direct);
            up = stage.up;
            down = stage.down;
            jassert (count() <= halfband::kMaxSections);
        }

        int count() const noexcept { return (int) coeffs.size(); }
        // Channel numChannels is valid here and gives the spare lane's memories, which lie after
        // those of the real channels.
        double* memoriesOf (int channel) noexcept { return memories.data() + (size_t) (channel * count()); }

        void snapMemories (int channels) noexcept
        {
            for (int k = 0; k < channels * count(); ++k)
                snapToZero (memories[(size_t) k]);
        }
    };

    // The memories are sized in the body because count() is known only once both directions have
    // been built from their coefficients.
    Stage (const HalfBandKernels& kernels, int channels, int index)
        : numChannels (channels),
          upward (kernels, StageDesigns::shared().alpha[index][0]),
          downward (kernels, StageDesigns::shared().alpha[index][1])
    {
        upward.memories.assign ((size_t) ((numChannels + 1) * upward.count()), 0.0);
        downward.memories.assign ((size_t) ((numChannels + 1) * downward.count()), 0.0);
        // One value per channel and the spare: the delayed path's last output. The down kernel
        // averages it with the direct path's next output, so it has to carry over from block to
        // block.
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

    // Reads n samples per channel and writes 2n into this stage's buffer. A lone channel is fed to
    // both lanes, so the spare lane has valid input to read and its result lands in the spare
    // channel.
    void processUp (const double* const* in, int channels, int n) noexcept
    {
        for (int c = 0; c < channels; c += 2)
        {
            const int b = partnerOf (c, channels);
            const HalfBandKernels::PairPointers p { in[c],
                                                    b < channels ? in[b] : in[c],
                                                    buffer.getWritePointer (c),
                                                    buffer.getWritePointer (b),
                                                    upward.memoriesOf (c),
                                                    upward.memoriesOf (b) };
            upward.up (upward.coeffs.data(), upward.direct, upward.count(), p, n);
        }
        upward.snapMemories (numChannels);
    }

    // Reads 2n samples per channel from this stage's buffer and writes n to out. For a lone
    // channel the spare lane reads and writes the same spare channel; that works because the
    // kernel loads samples 2i and 2i + 1 before it writes sample i.
    void processDown (double* const* out, int channels, int n) noexcept
    {
        for (int c = 0; c < channels; c += 2)
        {
            const int b = partnerOf (c, channels);
            double* spare = buffer.getWritePointer (numChannels);
            const HalfBandKernels::PairPointers p {
                buffer.getReadPointer (c),     buffer.getReadPointer (b), out[c],
                b < channels ? out[b] : spare, downward.memoriesOf (c),   downward.memoriesOf (b)
            };
            downward.down (downward.coeffs.data(), downward.direct, downward.count(), p, downDelay[(size_t) c],
                           downDelay[(size_t) b], n);
        }
        downward.snapMemories (numChannels);
    }

    // Leaves the spare channel out of the view, so callers see just the real channels.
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
// counts holds direct and delayed section counts for the first stage, then for the second, so
// stage is 0 or 1.
bool hasSections (const HalfBandOversampler::Stage::Direction& d, const int (&counts)[4], int stage) noexcept
{
    return d.direct == counts[2 * stage] && d.count() - d.direct == counts[2 * stage + 1];
}

/** The fused kernels where the stages have the 4x design's section counts, or none. */
HalfBandKernels::FusedUpKernel fusedUpFor (const HalfBandKernels& kernels, const HalfBandOversampler::Stage& first,
                                           const HalfBandOversampler::Stage& second) noexcept
{
    // The fused kernel has its section counts compiled in as template arguments, so with other
    // counts it would index the coefficients and memories wrongly. A null result sends the caller
    // to the stage-by-stage route.
    if (hasSections (first.upward, HalfBandKernels::kFusedUp, 0)
        && hasSections (second.upward, HalfBandKernels::kFusedUp, 1))
        return kernels.fusedUp;
    return nullptr;
}

HalfBandKernels::FusedDownKernel fusedDownFor (const HalfBandKernels& kernels, const HalfBandOversampler::Stage& first,
                                               const HalfBandOversampler::Stage& second) noexcept
{
    if (hasSections (first.downward, HalfBandKernels::kFusedDown, 0)
        && hasSections (second.downward, HalfBandKernels::kFusedDown, 1))
        return kernels.fusedDown;
    return nullptr;
}
} // namespace

//==============================================================================
extern const HalfBandKernels halfBandKernelsSse2 = halfband::kernelsFor<Sse2Lanes>();

const HalfBandKernels& HalfBandKernels::chosen() noexcept
{
    // The last two levels share the AVX2 table.
    static constexpr simd::PerLevel<const HalfBandKernels*> byLevel { &halfBandKernelsSse2, &halfBandKernelsAvx2,
                                                                      &halfBandKernelsAvx2 };
    return *byLevel.chosen();
}

// Both arguments are clamped rather than rejected. The channel limit also bounds the fixed pointer
// arrays used while processing.
HalfBandOversampler::HalfBandOversampler (int channels, int stageCount)
    : numChannels (juce::jlimit (1, kMaxChannels, channels)),
      order (juce::jlimit (0, 3, stageCount)),
      kernels (HalfBandKernels::chosen())
{
    for (int s = 0; s < order; ++s)
        stages.push_back (std::make_unique<Stage> (kernels, numChannels, s));

    // At order 0 the latency keeps its initial zero, so the rounding delay below comes out as zero
    // too.
    if (order > 0)
        latency = designLatency (order);

    // Rounded up to whole samples by a Thiran allpass of 0.618 to 1.618 samples.
    roundingDelay = 1.0 - (latency - std::floor (latency));
    // A latency that is already whole gives exactly 1.0 here and needs no delay. Otherwise 4.3
    // gives 0.7, for a total of 5, while 4.5 gives 0.5, which is under 0.618 and becomes 1.5, for
    // a total of 6.
    if (roundingDelay == 1.0)
        roundingDelay = 0.0;
    else if (roundingDelay < 0.618)
        roundingDelay += 1.0;

    const int whole = (int) std::floor (roundingDelay);
    double fraction = roundingDelay - (double) whole;
    // Puts back the whole sample just taken off, since the allpass itself provides the entire
    // delay. A delay of 1.5 splits into 1 and 0.5 and returns to 1.5, giving alpha = -0.5 / 2.5 =
    // -0.2; a delay of 0.7 gives 0.3 / 1.7, about 0.176.
    if (fraction < 0.618 && whole >= 1)
        fraction += 1.0;
    thiranPasses = fraction == 0.0;
    thiranAlpha = (1.0 - fraction) / (1.0 + fraction);
    // One more for the spare lane beside a lone channel.
    thiranInput.assign ((size_t) numChannels + 1, 0.0);
    thiranOutput.assign ((size_t) numChannels + 1, 0.0);
}

// Defined here, where Stage is a complete type, because the header only declares it and the
// unique_ptrs need the full type to delete it.
HalfBandOversampler::~HalfBandOversampler() = default;

// Allocates, so it belongs outside the audio callback. The processing calls do not check block
// lengths against maximumBlockSize, so a longer block would run past the buffers.
void HalfBandOversampler::initProcessing (size_t maximumBlockSize)
{
    size_t samples = maximumBlockSize;
    // Each buffer's pages made present before reset() clears them (see touchPages).
    if (order == 0)
    {
        copyStage.setSize (numChannels, (int) samples, false, false, true);
        touchChannels (copyStage);
    }
    for (auto& s : stages)
    {
        // Doubled before sizing, because each buffer holds its stage's output: a maximum of 512 at
        // order 2 gives 1024 and then 2048 samples.
        samples *= 2;
        s->buffer.setSize (numChannels + 1, (int) samples, false, false, true);
        touchChannels (s->buffer);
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
    // Before initProcessing() the buffers have no size, so the caller gets an empty block.
    if (! ready)
        return {};

    // Extra channels in the block are ignored, and a block with fewer than numChannels is
    // accepted.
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

    // A lone channel (mono) runs beside the spare lane: the fused pass costs it no
    // more than a pair, where the stage-by-stage one costs it half as much again.
    if (order == 2 && channels == numChannels)
        if (const auto kernel = fusedUpFor (kernels, *stages[0], *stages[1]))
        {
            // This route needs every channel present. Stage by stage, the second stage also runs
            // channels that the block did not supply, which this single loop would skip. The first
            // stage's buffer is not written here; its samples stay in registers.
            auto &first = *stages[0], &second = *stages[1];
            for (int c = 0; c < channels; c += 2)
            {
                const int b = first.partnerOf (c, channels);
                const HalfBandKernels::FusedPointers p { in[c],
                                                         b < channels ? in[b] : in[c],
                                                         second.buffer.getWritePointer (c),
                                                         second.buffer.getWritePointer (b),
                                                         { first.upward.coeffs.data(), second.upward.coeffs.data() },
                                                         { first.upward.memoriesOf (c), second.upward.memoriesOf (c) },
                                                         { first.upward.memoriesOf (b),
                                                           second.upward.memoriesOf (b) } };
                kernel (p, (int) n);
            }
            // Clearing both stages' memories after the loop matches the stage-by-stage route, as
            // each stage's memories are read by that stage alone.
            first.upward.snapMemories (numChannels);
            second.upward.snapMemories (numChannels);
            return second.processed (n * 4);
        }

    // The first stage takes the block's channels, the later ones all of theirs.
    stages.front()->processUp (in, channels, (int) n);
    // Counts the samples each stage receives. At 8x with n = 64, the later stages take 128 and
    // 256, and the view returned at the end is 512 long.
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

    if (order == 2 && channels == numChannels)
        if (const auto kernel = fusedDownFor (kernels, *stages[0], *stages[1]))
        {
            auto &first = *stages[0], &second = *stages[1];
            // With 0 the kernel skips the rounding delay and leaves its state untouched, with 1 it
            // passes the input through, and with 2 it runs the allpass recursion.
            const int thiran = roundingDelay > 0.0 ? (thiranPasses ? 1 : 2) : 0;
            for (int c = 0; c < channels; c += 2)
            {
                // The spare lane leaves its samples in the first stage's spare channel.
                const int b = first.partnerOf (c, channels);
                const auto lane = (size_t) b;
                const HalfBandKernels::FusedPointers p {
                    second.buffer.getReadPointer (c),
                    second.buffer.getReadPointer (b),
                    block.getChannelPointer ((size_t) c),
                    b < channels ? block.getChannelPointer (lane) : first.buffer.getWritePointer (b),
                    { first.downward.coeffs.data(), second.downward.coeffs.data() },
                    { first.downward.memoriesOf (c), second.downward.memoriesOf (c) },
                    { first.downward.memoriesOf (b), second.downward.memoriesOf (b) }
                };
                // Pointers rather than values: the kernel loads the state into registers at its
                // start and writes it back after the last sample.
                const HalfBandKernels::FusedDownState st { { { &first.downDelay[(size_t) c], &first.downDelay[lane] },
                                                             { &second.downDelay[(size_t) c],
                                                               &second.downDelay[lane] } },
                                                           { &thiranInput[(size_t) c], &thiranInput[lane] },
                                                           { &thiranOutput[(size_t) c], &thiranOutput[lane] },
                                                           thiranAlpha,
                                                           thiran };
                kernel (p, st, (int) n);
            }
            second.downward.snapMemories (numChannels);
            first.downward.snapMemories (numChannels);
            // The kernel has already applied the rounding delay inside its loop, so going on to
            // delayForWholeLatency() would delay the block twice.
            return;
        }

    // The last stage runs first, each one writing over the buffer of the stage before it. The
    // count passed is the output length: at 8x, stage 2 writes 4n samples and stage 1 writes 2n.
    // Stage 0 is left to the call below, which writes n samples into the block.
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
        // A lone channel fills both lanes here instead of using the spare entry. Its own state
        // still sits at index c, as in the fused kernel, so successive blocks may take either
        // route.
        const int b = c + 1 < channels ? c + 1 : c;
        double* xa = block.getChannelPointer ((size_t) c);
        double* xb = block.getChannelPointer ((size_t) b);
        Pair previousIn = pairOf<Pair> (thiranInput[(size_t) c], thiranInput[(size_t) b]);
        Pair previousOut = pairOf<Pair> (thiranOutput[(size_t) c], thiranOutput[(size_t) b]);
        double ya, yb;
        for (int i = 0; i < n; ++i)
        {
            const Pair in = pairOf<Pair> (xa[i], xb[i]);
            // The right-hand side needs the previous input and output, so previousIn may be
            // replaced only afterwards. With alpha = -0.2, an impulse of 1 comes out as -0.2,
            // 0.96, 0.192 and so on: the sum tends to 1 and the mean delay to 1.5 samples.
            previousOut = thiranPasses ? in : previousIn + alpha * (in - previousOut);
            previousIn = in;
            split (previousOut, ya, yb);
            xa[i] = ya;
            if (b != c)
                xb[i] = yb;
        }
        // When b equals c, both lanes hold the same values, so writing the same element twice does
        // no harm.
        split (previousIn, thiranInput[(size_t) c], thiranInput[(size_t) b]);
        split (previousOut, thiranOutput[(size_t) c], thiranOutput[(size_t) b]);
    }
}
} // namespace t618::dsp
