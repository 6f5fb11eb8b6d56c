/*
 * Measures a chain's magnitude response by sending a quiet impulse through a callback and
 * transforming what comes back. prepare sizes the probe and vectors, measure fills the spectrum,
 * and getMagnitudes reads it. The atomics mirror the set-up for isReady.
 */
#include "dsp/IRProcessor.h"

#include "dsp/PageTouch.h"

namespace t618::dsp
{
IRProcessor::IRProcessor() : probeBuffer (0, 0)
{
}

void IRProcessor::prepare (juce::dsp::ProcessSpec newSpec)
{
    sampleRate.store (newSpec.sampleRate);
    maximumBlockSize.store (newSpec.maximumBlockSize);
    numChannels.store (newSpec.numChannels);

    const int channels = (int) newSpec.numChannels;
    if (probeBuffer.getNumChannels() != channels || probeBuffer.getNumSamples() != probeLength)
        probeBuffer.setSize (channels, probeLength);
    // Each made present before it is zeroed (see touchPages).
    for (auto* v : { &fftInput, &spectrum })
    {
        v->reserve ((size_t) probeLength);
        touchPages (v->data(), sizeof (std::complex<float>) * v->capacity());
        // On a later prepare the size already matches, so this writes nothing and the old spectrum
        // survives.
        v->resize ((size_t) probeLength);
    }

    probeChannels.store (probeBuffer.getNumChannels());
    probeSamples.store (probeBuffer.getNumSamples());
    ++measurementCount;
}

bool IRProcessor::isReady() const noexcept
{
    // The first three have non-zero defaults; before prepare it is the probe's zero sizes that
    // make this false.
    return numChannels.load() != 0 && sampleRate.load() != 0.0 && maximumBlockSize.load() != 0
           && probeSamples.load() != 0 && probeChannels.load() != 0;
}

void IRProcessor::measure()
{
    // An unprepared probe or a missing chain would have nothing to measure.
    if (probeBuffer.getNumChannels() == 0 || ! processCallback)
        return;

    probeBuffer.clear();
    // Every channel gets the impulse, though only channel 0's response is read below.
    for (int ch = 0; ch < probeBuffer.getNumChannels(); ++ch)
        probeBuffer.setSample (ch, 0, probeLevel);

    processCallback (probeBuffer);

    const double* response = probeBuffer.getReadPointer (0);
    for (int n = 0; n < probeLength; ++n)
        fftInput[(size_t) n] = { (float) (response[n] / probeLevel), 0.0f };

    fft.perform (fftInput.data(), spectrum.data(), false);
    ++measurementCount;
}

std::vector<double> IRProcessor::getMagnitudes() const
{
    // The input is real, so the upper half mirrors the lower: 8192 bins give 4096 values, and an
    // empty spectrum gives none.
    std::vector<double> magnitudes (spectrum.size() / 2);
    for (size_t k = 0; k < magnitudes.size(); ++k)
    {
        const double re = (double) spectrum[k].real(), im = (double) spectrum[k].imag();
        magnitudes[k] = std::sqrt (re * re + im * im);
    }
    return magnitudes;
}
} // namespace t618::dsp
