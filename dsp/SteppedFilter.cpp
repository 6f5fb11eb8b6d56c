#include "dsp/SteppedFilter.h"

#include "model/StepTables.h"

#include <cmath>

namespace t618::dsp
{
SteppedFilter::SteppedFilter (Kind k) : kind (k)
{
    filter.setType (kind == Kind::highPass ? juce::dsp::StateVariableTPTFilterType::highpass
                                           : juce::dsp::StateVariableTPTFilterType::lowpass);
    setTuning (requestedCutoff, resonance);
}

const juce::Array<float>& SteppedFilter::freqTable() const noexcept
{
    return kind == Kind::highPass ? kHpfStepFreqs : kLpfStepFreqs;
}

const juce::Array<float>& SteppedFilter::resonanceTable() const noexcept
{
    return kind == Kind::highPass ? kHpfStepResonances : kLpfStepResonances;
}

const juce::Array<float>& SteppedFilter::driftTable() const noexcept
{
    return kind == Kind::highPass ? kHpfStepResonanceDrift : kLpfStepResonanceDrift;
}

int SteppedFilter::offIndex() const noexcept
{
    return kind == Kind::highPass ? kHpfOffIndex : kLpfOffIndex;
}

int SteppedFilter::stepIndexFor (float stepValue) const noexcept
{
    return stepIndex (stepValue, freqTable().size(), offIndex());
}

bool SteppedFilter::isOffStep (float stepValue) const noexcept
{
    return stepIndexFor (stepValue) == offIndex();
}

double SteppedFilter::stepCutoff (float stepValue) const noexcept
{
    return stepAt (freqTable(), stepValue, offIndex());
}

double SteppedFilter::stepResonance (float stepValue) const noexcept
{
    return stepAt (resonanceTable(), stepValue, offIndex());
}

double SteppedFilter::stepResonanceDrift (float stepValue) const noexcept
{
    return stepAt (driftTable(), stepValue, offIndex());
}

double SteppedFilter::limitCutoff (double hz, double rate) noexcept
{
    const double top = maxCutoffRatio * rate;
    if (! (hz >= minCutoffHz)) // also catches NaN
        return std::min (minCutoffHz, top);
    return std::min (hz, top);
}

void SteppedFilter::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    numChannels = (int) spec.numChannels;
    filter.prepare (spec);
    filter.reset();
    // A tuning chosen at another rate may now sit above Nyquist.
    setTuning (requestedCutoff, resonance);
}

void SteppedFilter::setStep (float stepValue, double resonanceFactor) noexcept
{
    setTuning (stepCutoff (stepValue), resonanceFactor * stepResonance (stepValue));
}

void SteppedFilter::setTuning (double cutoffHz, double newResonance) noexcept
{
    requestedCutoff = cutoffHz;
    resonance = newResonance;
    filter.setCutoffFrequency (limitCutoff (cutoffHz, sampleRate));
    filter.setResonance (newResonance);
}

void SteppedFilter::process (juce::AudioBuffer<double>& buffer) noexcept
{
    const int channels = std::min (buffer.getNumChannels(), numChannels);
    const int n = buffer.getNumSamples();

    for (int ch = 0; ch < channels; ++ch)
    {
        auto* x = buffer.getWritePointer (ch);
        for (int i = 0; i < n; ++i)
            x[i] = filter.processSample (ch, x[i]);
    }

    filter.snapToZero();
}
} // namespace t618::dsp
