/*
 * Lets only the region a soloed control acts on be heard, by crossfading the output into a
 * filtered copy of itself. requestFor() turns the soloed target into a Request, setRequest()
 * stores it, and process (block) moves mode, centre and wet share towards it before running two
 * biquads in series. The coefficients are designed once per block, while the wet share moves per
 * sample. After a solo ends, listenMode keeps the last filter running until the fade-out is over.
 * prepare() comes first, as it sets the rate and the glide length.
 */
#include "dsp/SoloListenFilter.h"

#include "dsp/DspCommon.h"
#include "model/StepTables.h"

#include <cmath>

namespace t618::dsp
{
namespace
{
// Whole part of a stored control value, or nothing when it is not a sane number.
bool truncatedIndex (float value, int& index) noexcept
{
    // Checked before the cast, because converting NaN or an out-of-range float to int is
    // undefined. The cast truncates towards zero, so 2.9 gives 2 and -0.5 gives 0; on false, index
    // keeps its old value.
    if (! std::isfinite (value) || std::abs (value) > 1.0e6f)
        return false;
    index = (int) value;
    return true;
}
} // namespace

double SoloListenFilter::bandwidthForShape (float shapeValue) noexcept
{
    // -1 matches no shape, so an unusable value ends at the 1.5 octaves below.
    int s = -1;
    if (truncatedIndex (shapeValue, s))
    {
        if (s == 2)
            return 1.0; // Bell
        if (s == 1)
            return 2.0; // Contour X2
    }
    return 1.5; // Contour
}

SoloListenFilter::Request SoloListenFilter::requestFor (int band, const Sources& src) noexcept
{
    Request r;
    int i = 0;

    if (solo::isBand (band))
    {
        r.active = true;
        r.mode = bandPass;
        r.frequency = src.bandFrequency[band];
        r.bandwidthOctaves = bandwidthForShape (src.bandShape[band]);
        return r;
    }

    switch (band)
    {
        case solo::highPass: // heard through a low-pass: the region it removes
            // Step 0 and anything past the table leave the request inactive; 0.9 truncates to 0
            // and so asks for nothing.
            if (truncatedIndex (src.highPassStep, i) && i >= 1 && i < kHpfStepFreqs.size())
            {
                r.active = true;
                r.mode = lowPass;
                r.frequency = stepAt (kHpfStepFreqs, (float) i, kHpfOffIndex);
            }
            break;

        case solo::lowPass: // the last low-pass step is off
            if (truncatedIndex (src.lowPassStep, i) && i >= 0 && i < kLpfStepFreqs.size() - 1)
            {
                r.active = true;
                r.mode = highPass;
                r.frequency = stepAt (kLpfStepFreqs, (float) i, kLpfOffIndex);
            }
            break;

        case solo::lowShelf:
            r.active = true;
            r.mode = lowPass;
            r.frequency = src.lowShelfFrequency;
            break;

        case solo::highShelf:
            r.active = true;
            r.mode = highPass;
            r.frequency = src.highShelfFrequency;
            break;

        default: break;
    }

    return r;
}

SoloListenFilter::SoloListenFilter()
{
    listenCentre.setCurrentAndTargetValue (restCentreHz);
    listenWet.setCurrentAndTargetValue (0.0);
}

void SoloListenFilter::prepare (const juce::dsp::ProcessSpec& spec)
{
    prepare (spec.sampleRate);
}

void SoloListenFilter::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    glideLength = rampLengthSamples (glideSeconds, sampleRate);
    listenCentre.reset (glideLength);
    listenWet.reset (glideLength);
    reset();
}

void SoloListenFilter::reset() noexcept
{
    listenMode = inactive;
    // A multiplicative glide cannot pass through 0, so the centre rests at a real frequency.
    listenCentre.setCurrentAndTargetValue (restCentreHz);
    listenWet.setCurrentAndTargetValue (0.0);
    sections[0].clear();
    sections[1].clear();
}

void SoloListenFilter::process (juce::AudioBuffer<double>& block, int band, const Sources& sources) noexcept
{
    // Nothing soloed (the usual case) asks for no filter.
    setRequest (band == solo::none ? Request {} : requestFor (band, sources));
    process (block);
}

void SoloListenFilter::process (juce::AudioBuffer<double>& block, const Request& newRequest) noexcept
{
    setRequest (newRequest);
    process (block);
}

void SoloListenFilter::design (int mode, double fc, double octaves, double rate, Biquad& first, Biquad& second) noexcept
{
    const double w = juce::MathConstants<double>::twoPi * fc / rate;
    const double s = std::sin (w);
    const double k = std::cos (w);

    if (mode == bandPass)
    {
        // One octave gives P = 2 and Q = 0.6423 * 1.4142 / 1 = 0.908; two octaves give P = 4 and Q
        // = 0.428. Two equal sections in series pass a narrower band than one, and the factor
        // below 1 widens each. A width of 0 would divide by zero.
        const double P = std::pow (2.0, octaves);
        const double Q = 0.6423 * std::sqrt (P) / (P - 1.0);
        const double alpha = s / (2.0 * Q);
        const double n = 1.0 + alpha;
        for (auto* b : { &first, &second })
        {
            b->b0 = alpha / n;
            b->b1 = 0.0;
            b->b2 = -alpha / n;
            b->a1 = -2.0 * k / n;
            b->a2 = (1.0 - alpha) / n;
        }
        return;
    }

    // Two sections of Q 0.5412 and 1.3066: a 4th-order Butterworth response.
    const double alphas[2] { s / 1.0824, s / 2.6132 };
    Biquad* targets[2] { &first, &second };
    for (int i = 0; i < 2; ++i)
    {
        auto& b = *targets[i];
        const double n = 1.0 + alphas[i];
        // The low-pass numerator gives gain 1 at 0 Hz, the high-pass one gain 1 at Nyquist. Any
        // mode other than bandPass and lowPass takes the high-pass form.
        if (mode == lowPass)
        {
            b.b0 = b.b2 = (1.0 - k) / 2.0 / n;
            b.b1 = (1.0 - k) / n;
        }
        else
        {
            b.b0 = b.b2 = (1.0 + k) / 2.0 / n;
            b.b1 = -(1.0 + k) / n;
        }
        b.a1 = -2.0 * k / n;
        b.a2 = (1.0 - alphas[i]) / n;
    }
}

void SoloListenFilter::process (juce::AudioBuffer<double>& block) noexcept
{
    const int n = block.getNumSamples();

    if (request.active)
    {
        // A NaN frequency fails the comparison and becomes 10 Hz. At 48 kHz the upper limit is
        // 21600 Hz, which keeps the design below Nyquist.
        const double c =
            request.frequency >= minCentreHz ? std::min (request.frequency, maxCentreRatio * sampleRate) : minCentreHz;
        // A fresh start drops the memories of the last listen and jumps to the centre, so no sweep
        // from the resting frequency is heard. A request that returns during a fade-out skips this
        // and glides on from where it is.
        if (listenMode == inactive)
        {
            sections[0].clear();
            sections[1].clear();
            listenCentre.setCurrentAndTargetValue (c);
        }

        listenMode = request.mode;
        if (request.mode == bandPass)
            listenBandwidth = request.bandwidthOctaves;

        // Setting an unchanged target again does not restart the glide, so this can run every
        // block.
        listenCentre.setTargetValue (c);
        listenWet.setTargetValue (1.0);
    }
    else
    {
        // The first block without a request starts the fade; later blocks land in the else branch
        // until the wet share has reached 0, and from then on return with the audio untouched.
        if (! juce::approximatelyEqual (listenWet.getTargetValue(), 0.0))
        {
            listenWet.setTargetValue (0.0);
            if (glideLength < 1) // no fade length: off at once
            {
                listenMode = inactive;
                return;
            }
        }
        else
        {
            if (listenMode == inactive)
                return;
            if (! listenWet.isSmoothing() && listenWet.getCurrentValue() <= 0.0)
            {
                listenMode = inactive;
                return;
            }
        }
    }

    // The whole block uses the centre reached at its end. The glide is geometric: with 960 glide
    // samples, a 480-sample block takes 1000 Hz towards 4000 Hz as far as 2000 Hz.
    listenCentre.skip (n);
    design (listenMode, listenCentre.getCurrentValue(), listenBandwidth, sampleRate, sections[0], sections[1]);

    // Each section has memories for two channels only; further channels stay dry.
    const int channels = std::min (block.getNumChannels(), 2);
    auto* const* data = block.getArrayOfWritePointers();

    for (int i = 0; i < n; ++i)
    {
        // Drawn once per sample, outside the channel loop, so both channels share one gain and the
        // fade length does not depend on the channel count.
        const double wet = listenWet.getNextValue();
        for (int ch = 0; ch < channels; ++ch)
        {
            const double x = data[ch][i];
            const double y = sections[1].process (ch, sections[0].process (ch, x));
            data[ch][i] = x + (y - x) * wet;
        }
    }

    for (auto& section : sections)
        for (int ch = 0; ch < 2; ++ch)
        {
            flushSmallPair (section.s1[ch], section.s2[ch]);
        }
}
} // namespace t618::dsp
