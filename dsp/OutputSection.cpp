/*
 * Raises the signal by a gain, drives three saturators with it, takes the same gain off again and
 * crossfades the result with a dry copy along the hammer ramp. prepare() has to come first, and
 * the block's gain pair has to be set before a process call: the audio path reads gainPair and
 * glidingShare, not levelRamp. Both process calls share runSaturators() and applyGainRamp().
 * runSaturators() does the raise but leaves the lowering to its caller, so the two must be given
 * the same sample count and ramp length.
 */
#include "dsp/OutputSection.h"

#include "dsp/BufferOps.h"
#include "dsp/OpAmpStage.h"
#include "dsp/SoundConstants.h"

#include <algorithm>
#include <cmath>

namespace t618::dsp
{
OutputSection::OutputSection (RateContext& rateContext)
    : saturatorPair (&rateContext),
      saturatorQuad (&rateContext),
      outputSaturator (std::make_unique<SaturationUnit> (&rateContext))
{
}

void OutputSection::prepare (const juce::dsp::ProcessSpec& spec, float voicing)
{
    using namespace sound;
    sampleRate = spec.sampleRate;

    levelRamp.reset (spec.sampleRate, 2.0);
    levelRamp.setCurrentAndTargetValue (0.0);
    // A NaN would pass through the clamp in levelForVoicing(), so a voicing that is not finite
    // leaves the level at 0 dB.
    if (std::isfinite (voicing))
        levelRamp.setCurrentAndTargetValue (levelForVoicing (voicing));
    gainPair = { 0.0, 0.0 };
    blockSamples = glideSamples = 0;
    glidingShare = 1.0;

    // Room for a block at the highest oversampling factor.
    constexpr int oversampledBlocks = 8;
    // The process calls resize this buffer with reallocation avoided, so a block that fits the
    // room made here needs no allocation on the audio thread.
    sizeScratch (dryBuffer, (int) spec.numChannels, oversampledBlocks * (int) spec.maximumBlockSize);

    saturatorPair.prepare (spec);
    saturatorPair.setParameters (kOutputCubicDrive, kOutputFoldDrive);
    saturatorQuad.prepare (spec);
    saturatorQuad.setParameters (kOutputQuadAmount, kOutputCubicDrive, kOutputFoldDrive);
    outputSaturator->prepare (spec.sampleRate);
    outputSaturator->setMode (1);
    outputSaturator->setSmootherCutoff (11.0f);

    for (auto& f : antiAlias)
    {
        f.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
        // A resonance of 1/sqrt(2) gives the Butterworth response, flat up to the cutoff.
        f.setResonance (1.0 / std::sqrt (2.0));
        f.prepare ({ spec.sampleRate, spec.maximumBlockSize, std::max (1u, spec.numChannels) });
    }
}

double OutputSection::levelForVoicing (float voicing) noexcept
{
    // The clamp is reached inside the voicing range: 20 gives 26 dB, 30 gives 36 dB, and anything
    // higher stays at 36; at the other end -42 and below give -36 dB.
    return juce::jlimit (-36.0, 36.0, (double) voicing + 6.0);
}

void OutputSection::setVoicing (float voicing)
{
    const double level = levelForVoicing (voicing);
    levelRamp.setTargetValue (level);
    // The drive is taken from the target level, not from where the glide stands. It depends on the
    // distance from 0 dB in either direction: voicing -6 gives level 0 and drive 0.025, voicing 12
    // gives level 18 and 0.0625, and both limits give 0.1.
    outputSaturator->setDrive ((float) (0.025 + 0.075 * std::abs (level) / 36.0));
}

// The level glide and the gain pair are left as they are; settleVoicing() ends the glide.
void OutputSection::reset() noexcept
{
    saturatorPair.reset();
    saturatorQuad.reset();
    outputSaturator->reset();
    for (auto& f : antiAlias)
        f.reset();
}

void OutputSection::applyGainRamp (double* const* channels, int numChannels, int n, bool invert,
                                   int rampLength) const noexcept
{
    if (n < 1)
        return;
    // Negating the dB values gives the reciprocal gain, so a raise and a lowering with the same n
    // and rampLength cancel sample by sample, apart from rounding.
    const double sign = invert ? -1.0 : 1.0;
    const double a = sign * gainPair.first;
    const double b = sign * gainPair.second;
    if (a == 0.0 && b == 0.0)
        return;
    // With n shorter than the ramp the gain stops part way, at the value it would have there in a
    // full block.
    const int whole = std::max (n, rampLength);
    // The samples the raise glides over: the whole ramp, or (in the block where its
    // glide ends) those up to the glide's end, counted at this call's rate.
    const int glide = glidingShare < 1.0 ? std::clamp ((int) std::lround (glidingShare * whole), 1, whole) : whole;
    // Equal steps in dB are a constant factor per sample. From 0 to 6 dB over 480 samples it is
    // 10^(6/9600), about 1.00144, and the 480th product is 10^0.3, about 1.995. The first sample
    // is already one step past g0.
    const double step = std::pow (10.0, (b - a) / (20.0 * (double) glide));
    const double g0 = std::pow (10.0, a / 20.0);
    if (step == 1.0)
    {
        // A gain that holds: every product in the recurrence below is g0 exactly.
        scaleChannels (channels, numChannels, n, g0);
        return;
    }
    // Every channel gets the same gain sequence: it is worked out once per chunk.
    constexpr int chunk = 64;
    double gains[chunk];
    double g = g0;

    for (int start = 0; start < n; start += chunk)
    {
        const int len = std::min (chunk, n - start);
        // With a glide of 100, the first chunk glides over 64 samples, the second over 36 and
        // holds for its other 28, and later chunks hold throughout.
        const int gliding = std::clamp (glide - start, 0, len);
        for (int i = 0; i < gliding; ++i)
        {
            g *= step;
            gains[i] = g;
        }
        std::fill (gains + gliding, gains + len, g);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            double* x = channels[ch] + start;
            for (int i = 0; i < len; ++i)
                x[i] *= gains[i];
        }
    }
}

// head must view the same n samples as channels: the path for other channel counts uses both, the
// stereo path channels alone.
void OutputSection::runSaturators (double* const* channels, int numChannels, juce::dsp::AudioBlock<double> head, int n,
                                   int rampLength)
{
    applyGainRamp (channels, numChannels, n, false, rampLength);
    if (numChannels != 2)
    {
        outputSaturator->processChannels (channels, numChannels, n);
        saturatorPair.process (head);
        saturatorQuad.process (head);
        return;
    }

    // A stereo block is worked in chunks as a pipeline: at each step the output unit
    // takes chunk s, the pair chunk s - 1 and the quad chunk s - 2, so their folds,
    // working on independent signals, step their trackers in one loop. Every unit
    // sees its input in the same order as unit after unit over the whole block.
    constexpr int chunk = SaturatorQuad::chunkLength;
    const int chunks = (n + chunk - 1) / chunk;
    // Outside the block this answers 0 and leaves the pointers unset, so they may be used only
    // where the length is above 0.
    const auto stretch = [&] (int index, double*(&ptrs)[2]) -> int
    {
        if (index < 0 || index >= chunks)
            return 0;
        const int start = index * chunk;
        ptrs[0] = channels[0] + start;
        ptrs[1] = channels[1] + start;
        return std::min (chunk, n - start);
    };

    // The two extra steps drain the pipeline: with 3 chunks, step 3 runs the pair on chunk 2 and
    // the quad on chunk 1, and step 4 the quad alone on chunk 2.
    for (int step = 0; step < chunks + 2; ++step)
    {
        double *outputPtrs[2], *pairPtrs[2], *quadPtrs[2];
        const int outputLen = stretch (step, outputPtrs);
        const int pairLen = stretch (step - 1, pairPtrs);
        const int quadLen = stretch (step - 2, quadPtrs);

        // One step can join four folds (output unit, pair, and the quad's two), so kMaxJointFolds
        // must not be below 4.
        SaturationUnit* units[SaturationUnit::kMaxJointFolds];
        double* const* unitChannels[SaturationUnit::kMaxJointFolds];
        int lengths[SaturationUnit::kMaxJointFolds];
        int count = 0;
        const auto add = [&] (SaturationUnit* unit, double* const* ptrs, int len)
        {
            units[count] = unit;
            unitChannels[count] = ptrs;
            lengths[count++] = len;
        };

        if (outputLen > 0)
            add (outputSaturator.get(), outputPtrs, outputLen);
        if (pairLen > 0)
        {
            saturatorPair.runCubic (pairPtrs, 2, pairLen);
            add (&saturatorPair.foldStep(), pairPtrs, pairLen);
        }
        if (quadLen > 0)
        {
            // The quad takes the whole block's pointers and an offset, where the pair takes
            // pointers already moved to its chunk.
            saturatorQuad.startChunk (channels, (step - 2) * chunk, 2, quadLen);
            SaturationUnit *driven, *reference;
            double *const *drivenChannels, *const *referenceChannels;
            saturatorQuad.foldSteps (driven, drivenChannels, reference, referenceChannels);
            add (driven, drivenChannels, quadLen);
            add (reference, referenceChannels, quadLen);
        }

        SaturationUnit::processFolds (units, unitChannels, lengths, count);

        // The pair's chunk has to be finished within this step, because the quad reads it in the
        // next one.
        if (pairLen > 0)
            saturatorPair.applyGain (pairPtrs, 2, pairLen);
        if (quadLen > 0)
            saturatorQuad.finishChunk (channels, (step - 2) * chunk, 2, quadLen);
    }
}

void OutputSection::processBaseRate (juce::AudioBuffer<double>& buffer, int n, const LinearRamp& hammerRamp,
                                     bool measureAntiAlias)
{
    const int total = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();
    dryBuffer.setSize (channels, total, false, false, true);
    for (int ch = 0; ch < channels; ++ch)
        dryBuffer.copyFrom (ch, 0, buffer, ch, 0, total);

    if (n > 0)
    {
        const int m = std::min (n, total);
        juce::AudioBuffer<double> head (buffer.getArrayOfWritePointers(), channels, 0, m);
        // The ramp length is the whole block even when m is shorter, so the gain moves at the
        // block's pace.
        runSaturators (head.getArrayOfWritePointers(), channels, juce::dsp::AudioBlock<double> (head), m, total);
        if (measureAntiAlias)
        {
            for (auto& f : antiAlias)
            {
                // The cutoff has to stay below half the sample rate; at 44100 Hz this gives 21000
                // Hz.
                f.setCutoffFrequency (sampleRate / 2.1);
                juce::dsp::AudioBlock<double> block (buffer);
                f.process (juce::dsp::ProcessContextReplacing<double> (block));
                f.snapToZero();
            }
        }
        applyGainRamp (head.getArrayOfWritePointers(), channels, m, true, total);
    }

    blendByRamp (buffer, dryBuffer, hammerRamp);
}

void OutputSection::processOversampled (HalfBandOversampler& os, juce::AudioBuffer<double>& buffer, bool hammerOn,
                                        const LinearRamp& hammerRamp, const OpAmpStage& opAmp,
                                        std::atomic<float>& opAmpPeakDb)
{
    const int n = buffer.getNumSamples();
    juce::dsp::AudioBlock<double> block (buffer);
    auto up = os.processSamplesUp (block);
    const int u = (int) up.getNumSamples();
    const double factor = std::max ((double) u / (double) std::max (n, 1), 1.0);

    double* ptrs[kMaxStageChannels];
    const int channels = channelPointers (up, ptrs);

    // The op-amp runs before the dry copy is taken, so its clipping is on both sides of the hammer
    // blend and stays when the Hammer is off.
    opAmp.process (ptrs, channels, u, opAmpPeakDb);

    int h = u;
    // A ramp that ends at 0 needs saturated samples only until its weight gets there. With 100
    // samples left and factor 4, h is 399: index 399 is the first with weight 0. A ramp already
    // over gives a negative h, which skips the saturators.
    if (! (hammerRamp.end > 0.0))
        h = std::min (u, (int) ((hammerRamp.length - hammerRamp.blockStart) * factor) - 1);

    if (h > 0 && hammerOn)
    {
        dryBuffer.setSize (channels, u, false, false, true);
        // All u samples are copied, not just h, since the blend reads the full length; past h both
        // sides are equal and the blend changes nothing.
        for (int ch = 0; ch < channels; ++ch)
            std::copy (ptrs[ch], ptrs[ch] + u, dryBuffer.getWritePointer (ch));

        runSaturators (ptrs, channels, up.getSubBlock (0, (size_t) h), h, u);
        applyGainRamp (ptrs, channels, h, true, u);

        const double start = hammerRamp.start, end = hammerRamp.end;
        const double length = (double) hammerRamp.length;
        for (int ch = 0; ch < channels; ++ch)
        {
            const double* dry = dryBuffer.getReadPointer (ch);
            // Past the ramp's end every sample reads its end value.
            if (hammerRamp.blockStart >= hammerRamp.length)
            {
                blendTowards (ptrs[ch], dry, u, end);
                continue;
            }
            for (int i = 0; i < u; ++i)
            {
                // k counts in base-rate samples, as the ramp does. With factor 4 and blockStart
                // 50, i = 3 gives k = 51, and a ramp from 0 to 1 over 100 samples then has weight
                // 0.51.
                const double k = (double) (i + 1) / factor + (double) hammerRamp.blockStart;
                const double v = k >= length ? end : start + (end - start) * k / length;
                ptrs[ch][i] = dry[i] + v * (ptrs[ch][i] - dry[i]);
            }
        }
    }

    os.processSamplesDown (block);
}
} // namespace t618::dsp
