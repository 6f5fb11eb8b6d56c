// Sections that shape the signal inside the chain itself (band drive, op-amp,
// output saturators) and the per-block drift of the analogue imitation.

#include "dsp/SubProcessor.h"

#include "dsp/DspCommon.h"
#include "dsp/FastMath.h"
#include "model/StepTables.h"

#include <cmath>

namespace t618::dsp
{
//==============================================================================
void SubProcessor::processBandDrive (juce::dsp::AudioBlock<double> block) noexcept
{
    double a = 0.0;
    for (auto& band : bands)
        a += (double) band->driveAmount;
    // The summed drive becomes a wet share that rises towards 1 without reaching it for finite
    // non-negative drives: a sum of 0.5 gives a = 1 and b = 0.5.
    a *= 2.0;
    const double b = a / (1.0 + a);
    // Written as a negated test so that a NaN drive also leaves the block untouched.
    if (! (b > 0.0))
        return;

    const size_t n = block.getNumSamples();
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
    {
        double* d = block.getChannelPointer (ch);
        for (size_t i = 0; i < n; ++i)
        {
            const double x = d[i];
            // The squared term bends the two half-waves differently before the tanh. With b = 0.5,
            // an input of 1 becomes about 0.89 and an input of -1 about -0.82. Dividing by 1.1
            // keeps small signals at unity gain.
            d[i] = x + b * (fast::tanh (1.1 * (0.2 * x * x + x)) / 1.1 - x);
        }
    }
}

// Each sample is tested at its driven level, but the drive and scale are divided out again after
// shaping. Samples between the two thresholds are therefore never written, and only the bent peaks
// differ from the input.
void SubProcessor::processOpAmp (double* const* channels, int numChannels, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    const double start = opAmpDrivePair.first;
    const double end = opAmpDrivePair.second;
    // The drive pair is in dB, so a constant ratio per sample gives a ramp that is linear in dB.
    // The division by numSamples relies on the early return above.
    const double step = std::pow (10.0, (end - start) / (20.0 * numSamples));
    const double startGain = std::pow (10.0, start / 20.0);

    // The knee starts below the ceiling by the knee fraction. Above it, tanh continues with slope
    // 1 at the joint and levels off at the ceiling, so there is no corner where shaping begins.
    constexpr double hPos = (1.0 - opAmpKnee) * opAmpPositiveCeiling;
    constexpr double hNeg = (1.0 - opAmpKnee) * opAmpNegativeCeiling;

    double over = 1.0;
    for (int ch = 0; ch < numChannels; ++ch)
    {
        double* x = channels[ch];
        double d = startGain;
        for (int i = 0; i < numSamples; ++i)
        {
            // The step is applied before use, so the last sample of the block gets the end gain
            // and the next block can carry on from there.
            d *= step;
            const double y = x[i] * d;
            if (y > opAmpPositiveThreshold)
            {
                over = std::max (over, y / opAmpPositiveThreshold);
                double z = y * opAmpScale;
                if (z > hPos)
                    z = (opAmpPositiveCeiling - hPos) * std::tanh ((z - hPos) / (opAmpPositiveCeiling - hPos)) + hPos;
                x[i] = z / opAmpScale / d;
            }
            else if (y < -opAmpNegativeThreshold)
            {
                over = std::max (over, -y / opAmpNegativeThreshold);
                double z = y * opAmpScale;
                if (-z > hNeg)
                    z = -((opAmpNegativeCeiling - hNeg) * std::tanh ((-z - hNeg) / (opAmpNegativeCeiling - hNeg))
                          + hNeg);
                x[i] = z / opAmpScale / d;
            }
        }
    }

    // One peak ratio covers all channels. It starts at 1, so a block that stays within the
    // thresholds leaves the stored peak alone.
    if (over > 1.0)
    {
        const float p = (float) (20.0 * std::log10 (over));
        float stored = opAmpPeakDb.load();
        // Raises the stored peak but never lowers it. A failed exchange reloads stored, so the
        // comparison is repeated against whatever another thread wrote meanwhile.
        while (stored < p && ! opAmpPeakDb.compare_exchange_weak (stored, p))
        {
        }
    }
}

// Multiplies by a gain that moves linearly in dB from the first to the second value of
// outputGainPair. The inverted call negates both dB values, so it undoes the forward call only
// when n and rampLength are the same. If n is shorter than rampLength, just the first part of the
// ramp is used: 0 to 6 dB over 200 samples has reached 3 dB at sample 100.
void SubProcessor::applyGainRamp (double* const* channels, int numChannels, int n, bool invert, int rampLength) noexcept
{
    if (n < 1)
        return;
    const double sign = invert ? -1.0 : 1.0;
    const double a = sign * outputGainPair.first;
    const double b = sign * outputGainPair.second;
    // Both ends at 0 dB mean unity gain throughout, so there is nothing to multiply.
    if (a == 0.0 && b == 0.0)
        return;
    const double step = std::pow (10.0, (b - a) / (20.0 * (double) std::max (n, rampLength)));
    const double g0 = std::pow (10.0, a / 20.0);
    // Every channel gets the same gain sequence: it is worked out once per chunk.
    constexpr int chunk = 64;
    double gains[chunk];
    double g = g0;

    for (int start = 0; start < n; start += chunk)
    {
        const int len = std::min (chunk, n - start);
        for (int i = 0; i < len; ++i)
        {
            // The gain carries over from one chunk to the next, which keeps the ramp continuous
            // across chunk borders.
            g *= step;
            gains[i] = g;
        }

        for (int ch = 0; ch < numChannels; ++ch)
        {
            double* x = channels[ch] + start;
            for (int i = 0; i < len; ++i)
                x[i] *= gains[i];
        }
    }
}

//==============================================================================
void SubProcessor::processBaseRateSaturators (juce::AudioBuffer<double>& buffer, int n)
{
    const int total = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();
    // The untouched input is kept for the crossfade at the end. The last argument lets the buffer
    // reuse memory it already has when that is large enough.
    outputDryBuffer.setSize (channels, total, false, false, true);
    for (int ch = 0; ch < channels; ++ch)
        outputDryBuffer.copyFrom (ch, 0, buffer, ch, 0, total);

    if (n > 0)
    {
        const int m = std::min (n, total);
        // This buffer refers to the caller's samples rather than copying them, so the stages below
        // work in place on the first m samples.
        juce::AudioBuffer<double> head (buffer.getArrayOfWritePointers(), channels, 0, m);
        applyGainRamp (head.getArrayOfWritePointers(), channels, m, false, total);
        outputSaturator->processChannels (head.getArrayOfWritePointers(), channels, m);
        saturatorPair.process (head);
        saturatorQuad.process (head);
        if (isIir() && oversampling.get() != 0.0f)
        {
            for (auto& f : antiAlias)
            {
                // Sits just under half the sample rate: at 48000 Hz the cutoff is about 22857 Hz.
                f.setCutoffFrequency (spec.sampleRate / 2.1);
                juce::dsp::AudioBlock<double> block (buffer);
                f.process (juce::dsp::ProcessContextReplacing<double> (block));
                f.snapToZero();
            }
        }
        // Takes the same m and total as the forward call, so each sample is divided by the gain it
        // was given and only the saturation remains.
        applyGainRamp (head.getArrayOfWritePointers(), channels, m, true, total);
    }

    for (int ch = 0; ch < channels; ++ch)
    {
        double* out = buffer.getWritePointer (ch);
        const double* dry = outputDryBuffer.getReadPointer (ch);
        // A ramp value of 0 gives the dry sample and 1 the saturated one.
        for (int i = 0; i < total; ++i)
            out[i] = dry[i] + hammerRamp.sampleValue (i) * (out[i] - dry[i]);
    }
}

// Runs the op-amp and the output saturators at the oversampled rate. The op-amp is applied on
// every call, the saturators only while the hammer is on and its ramp still needs them.
void SubProcessor::processOutputSection (juce::AudioBuffer<double>& buffer, bool hammerOn)
{
    const int n = buffer.getNumSamples();
    auto& os = sections[2].getOversampler (oversamplingIndex);
    juce::dsp::AudioBlock<double> block (buffer);
    auto up = os.processSamplesUp (block);
    const int u = (int) up.getNumSamples();
    // The ratio of oversampled to base samples, held at 1 or more and protected against an empty
    // buffer. It converts between oversampled indices and the ramp's base-rate positions.
    const double factor = std::max ((double) u / (double) std::max (n, 1), 1.0);

    double* ptrs[16];
    const int channels = (int) std::min<size_t> (up.getNumChannels(), 16);
    for (int ch = 0; ch < channels; ++ch)
        ptrs[ch] = up.getChannelPointer ((size_t) ch);

    processOpAmp (ptrs, channels, u);

    int h = u;
    // When the ramp ends at zero, samples past its end would be mixed out anyway, so saturation
    // stops there. With length 100, blockStart 60 and factor 4, h is 159, and index 159 is the
    // first one the mix below sets to the end value. Once the ramp is over, h is not positive and
    // the saturators are skipped.
    if (! (hammerRamp.end > 0.0))
        h = std::min (u, (int) ((hammerRamp.length - hammerRamp.blockStart) * factor) - 1);

    if (h > 0 && hammerOn)
    {
        outputDryBuffer.setSize (channels, u, false, false, true);
        for (int ch = 0; ch < channels; ++ch)
            std::copy (ptrs[ch], ptrs[ch] + u, outputDryBuffer.getWritePointer (ch));

        applyGainRamp (ptrs, channels, h, false, u);
        outputSaturator->processChannels (ptrs, channels, h);
        auto head = up.getSubBlock (0, (size_t) h);
        saturatorPair.process (head);
        saturatorQuad.process (head);
        applyGainRamp (ptrs, channels, h, true, u);

        const double start = hammerRamp.start, end = hammerRamp.end;
        const double length = (double) hammerRamp.length;
        for (int ch = 0; ch < channels; ++ch)
        {
            const double* dry = outputDryBuffer.getReadPointer (ch);
            for (int i = 0; i < u; ++i)
            {
                // Position on the ramp in base-rate samples, counted from 1 so that it agrees with
                // the minus one in h.
                const double k = (double) (i + 1) / factor + (double) hammerRamp.blockStart;
                const double v = k >= length ? end : start + (end - start) * k / length;
                ptrs[ch][i] = dry[i] + v * (ptrs[ch][i] - dry[i]);
            }
        }
    }

    // Must run on every path, because the op-amp result reaches the buffer only through this step.
    os.processSamplesDown (block);
}

//==============================================================================
namespace
{
double millisecondsSince (juce::uint32 since, juce::uint32 now) noexcept
{
    return now >= since ? (double) (now - since) : 1.0e12; // a counter that went backwards counts as elapsed
}
} // namespace

void SubProcessor::jitterResonance (SteppedFilter& filter, float stepValue, juce::uint32& lastTime, juce::uint32 now)
{
    // Both draws are made on every call, due or not.
    const double uH = random.u(), uQ = random.u();
    // The interval is drawn anew on each call, so the threshold itself moves: a draw of 0.5 gives
    // 96.75 ms. Outside main it stays at 90 ms, and the step is still set again, with a neutral
    // factor of 1.
    const double wait = main ? (1.0 + uH * 0.15) * 90.0 : 90.0;
    if (millisecondsSince (lastTime, now) >= wait)
    {
        const double factor = main ? 1.0 + uQ * filter.stepResonanceDrift (stepValue) : 1.0;
        filter.setStep (stepValue, factor);
        lastTime = now;
    }
}

// Called per block with its length in samples. Tremor timing counts those samples, whereas the
// filter jitter follows the clock. The order of the random draws decides which value each
// parameter gets, so moving a draw changes the ones after it.
void SubProcessor::updateBlockParameters (int n)
{
    static const juce::Array<float>* const ranges[] = { &kDriftRangesLB, &kDriftRangesLMB, &kDriftRangesHMB,
                                                        &kDriftRangesHB };
    static const juce::Array<float>* const amounts[] = { &kDriftAmountsLB, &kDriftAmountsLMB, &kDriftAmountsHMB,
                                                         &kDriftAmountsHB };
    static constexpr float intervalsMs[] = { 39.0f, 22.0f, 16.0f, 7.0f };

    // 1. Band gain drift, the two channels drawn apart (the band decides whether to use both)
    for (int b = 0; b < 4; ++b)
    {
        // The four smoothed band gains must have consecutive indices, in the same order as the
        // tables above.
        const float g = currentValueOf (smoothBandGain0 + b, bandGain[(size_t) b]);
        // A negative result is replaced by a drift amount of 30.
        float a = driftAmountForGain (*ranges[b], *amounts[b], g);
        if (a < 0.0f)
            a = 30.0f;
        const double uL = random.u(), uR = random.u();
        const float left = main ? (float) (uL * a) : 0.0f;
        const float right = main ? (float) (uR * a) : 0.0f;
        bands[(size_t) b]->setDrift (1, left, right);
        bands[(size_t) b]->setDriftTiming ((float) (random.u() * 0.15), intervalsMs[b]);
    }

    // 2. Tremor targets on their own clock
    {
        const double uC = random.u();
        const double period = main ? (1.0 + uC * 0.01) * 160.0 * 0.001 : 0.16;
        // The clock is in samples: 0.16 s at 48000 Hz is 7680. It is compared before this block is
        // added, so targets change only at block starts.
        if (tremorClock >= period * spec.sampleRate)
        {
            const float g = currentValueOf (smoothTremor, tremorGain);
            // A non-finite gain would otherwise spread into all four targets.
            const float gg = std::isfinite (g) ? g : 0.0f;
            const float j = main ? (float) (random.u() * 5.18) : 0.0f;
            const float f = (15.57f * gg + 7.83f) * (1.0f + j);
            const double d = ((double) f - 15.0) / 3.0;
            const double dd = std::min (d, 1.0);
            // Smooth fade from 0 at 15 Hz to 1 at 18 Hz. With gg = 0.5 and no jitter, f is 15.615,
            // d is 0.205 and s is about 0.109, which gives a bell depth of about 0.054 dB.
            const double s = d < 0.0 ? 0.0 : dd * dd * (3.0 - 2.0 * dd);

            // The order must match ramps below. The centre is kept at 2 Hz or above, and negative
            // gains give zero depth and zero harmonic mix.
            const double targets[] = { f > 2.0f ? (double) f : 2.0, (double) gg, std::max (s * gg, 0.0),
                                       gg > 0.0f ? (double) gg : 0.0 };
            juce::SmoothedValue<double>* ramps[] = { &tremor.centreHz, &tremor.bellGainDb, &tremor.bellDepthDb,
                                                     &tremor.harmonicMix };
            for (int i = 0; i < 4; ++i)
            {
                if (rampTremorTargets)
                    ramps[i]->setTargetValue (targets[i]);
                else
                    ramps[i]->setCurrentAndTargetValue (targets[i]);
            }
            tremor.stale = true;
            tremorClock = 0.0;
        }
        tremorClock += n;
    }

    // 3-5. Filter resonance and subsonic jitter on wall-clock intervals
    const juce::uint32 now = clock();
    // Both filters and the subsonic stage compare against one clock reading, but each keeps its
    // own last time.
    jitterResonance (highPass, hpStep.get(), hpJitterTime, now);
    jitterResonance (lowPass, lpStep.get(), lpJitterTime, now);
    {
        const double uS = random.u();
        if (millisecondsSince (subsonicJitterTime, now) >= 30.368)
        {
            subsonicFilter.setFrequency ((float) ((main ? 1.0 + uS * 0.003 : 1.0) * subsonicBaseHz));
            subsonicJitterTime = now;
        }
    }
}
} // namespace t618::dsp
