// Applying stored parameter values to the stages: flagged groups at block start,
// and the seventeen smoothing entries of "main" that glide continuous values.

#include "dsp/SubProcessor.h"

#include "dsp/DspCommon.h"
#include "dsp/SoundConstants.h"
#include "model/Identifiers.h"
#include "model/StepTables.h"

#include <cmath>

namespace t618::dsp
{
namespace
{
const juce::String* const smoothedIds[] = { &ids::eq1FreqSldr, &ids::eq2FreqSldr, &ids::eq3FreqSldr, &ids::eq4FreqSldr,
                                            &ids::eq1GainSldr, &ids::eq2GainSldr, &ids::eq3GainSldr, &ids::eq4GainSldr,
                                            &ids::voicingSldr, &ids::trGainBtn,   &ids::outGainBtn,  &ids::trimOutS,
                                            &ids::lsFreqSldr,  &ids::lsfGainSldr, &ids::hsFreqSldr,  &ids::lsGainSldr,
                                            &ids::mixSldr };
} // namespace

//==============================================================================
double SubProcessor::SmoothedParam::toPosition (float v) const
{
    if (parameter == nullptr)
        return 0.0;
    return juce::jlimit (0.0, 1.0, (double) parameter->getNormalisableRange().convertTo0to1 (v));
}

float SubProcessor::SmoothedParam::fromPosition (double p) const
{
    if (parameter == nullptr)
        return raw;
    return parameter->getNormalisableRange().convertFrom0to1 ((float) juce::jlimit (0.0, 1.0, p));
}

void SubProcessor::SmoothedParam::stepOnce() noexcept
{
    if (current != target)
    {
        const double distance = std::abs (target - current);
        const double step = std::min (maxStep, std::max (minStep, rate * distance));
        if (step >= distance)
            current = target;
        else
            current += target > current ? step : -step;
    }
}

//==============================================================================
void SubProcessor::bindSmoothedParameters (juce::AudioProcessorValueTreeState& tree)
{
    bool allBound = true;
    for (int i = 0; i < numSmoothed; ++i)
    {
        auto& e = smoothed[(size_t) i];
        e.parameter = tree.getParameter (*smoothedIds[i]);
        e.source = getStoredValue (*smoothedIds[i]);
        allBound = allBound && e.parameter != nullptr && e.source != nullptr;
    }
    smoothingActive = main && allBound;
}

float SubProcessor::smoothedValueNow (const SmoothedParam& e) const
{
    double value = e.current != e.target ? (double) e.fromPosition (e.current) : (double) e.raw;
    if (e.rampCounter < rampSteps)
        value = e.rampStart + (value - e.rampStart) * (double) e.rampCounter / (double) rampSteps;
    return (float) value;
}

float SubProcessor::currentValueOf (int entry, const juce::Atomic<float>& stored) const noexcept
{
    if (! smoothingActive)
        return stored.get();
    const auto& e = smoothed[(size_t) entry];
    return std::isnan (e.lastApplied) ? e.raw : e.lastApplied;
}

void SubProcessor::updateSmoothedParameter (int entry)
{
    auto& e = smoothed[(size_t) entry];
    const float value = smoothedValueNow (e);

    if (entry >= smoothBandFreq0 && entry < smoothBandFreq0 + 4)
    {
        const int b = entry - smoothBandFreq0;
        auto& band = *bands[(size_t) b];
        band.frequency = bandStepped[(size_t) b].get() != 0.0f ? EqBand::snappedFrequency (b, value) : value;
        band.updateCoefficients();
    }
    else if (entry >= smoothBandGain0 && entry < smoothBandGain0 + 4)
    {
        auto& band = *bands[(size_t) (entry - smoothBandGain0)];
        switch (huntingMode.load())
        {
            case 0: band.gainDb = 12.0f; break;
            case 1: band.gainDb = -12.0f; break;
            case 2: band.gainDb = value; break;
            default: e.lastApplied = value; return;
        }
        band.updateCoefficients();
    }
    else if (entry == smoothVoicing)
        applyVoicing (value);
    else if (entry == smoothLowShelfFreq)
        lowShelf.setCutoff (value);
    else if (entry == smoothLowShelfGain)
        lowShelf.setGain (value);
    else if (entry == smoothHighShelfFreq)
        highShelf.setCutoff (value);
    else if (entry == smoothHighShelfGain)
        highShelf.setGain (value);
    else if (entry == smoothMix)
        mixStage.setMix (value / 100.0f);

    e.lastApplied = value;
}

//==============================================================================
void SubProcessor::applyChangedParameters (bool immediate)
{
    if (smoothingActive && immediate)
    {
        for (auto& e : smoothed)
        {
            e.raw = e.source->get();
            e.rawPosition = e.toPosition (e.raw);
            e.current = e.target = e.rawPosition;
            e.rampCounter = rampSteps;
            e.lastApplied = e.raw;
            e.gain = dbToGain ((double) e.raw);
            e.gainsValid = false;
        }
    }

    for (int b = 0; b < 4; ++b)
        applyBandChanges (b, immediate);

    if (takeFlag (flagVoicing))
    {
        if (smoothingActive)
        {
            if (immediate)
                updateSmoothedParameter (smoothVoicing);
            else
                smoothed[smoothVoicing].lastApplied = std::numeric_limits<float>::quiet_NaN();
        }
        else
            applyVoicing (voicing.get());
    }

    if (takeFlag (flagHighPass))
        highPass.setStep (hpStep.get());
    if (takeFlag (flagLowPass))
        lowPass.setStep (lpStep.get());

    struct ShelfFlag
    {
        int flag, entry;
    };
    const ShelfFlag shelfFlags[] = { { flagLowShelfFreq, smoothLowShelfFreq },
                                     { flagLowShelfGain, smoothLowShelfGain },
                                     { flagHighShelfFreq, smoothHighShelfFreq },
                                     { flagHighShelfGain, smoothHighShelfGain },
                                     { flagMix, smoothMix } };
    for (const auto& sf : shelfFlags)
    {
        if (! takeFlag (sf.flag))
            continue;
        if (smoothingActive)
        {
            if (immediate)
                updateSmoothedParameter (sf.entry);
            else
                smoothed[(size_t) sf.entry].lastApplied = std::numeric_limits<float>::quiet_NaN();
            continue;
        }
        switch (sf.flag)
        {
            case flagLowShelfFreq: lowShelf.setCutoff (lowShelfFreq.get()); break;
            case flagLowShelfGain: lowShelf.setGain (lowShelfGain.get()); break;
            case flagHighShelfFreq: highShelf.setCutoff (highShelfFreq.get()); break;
            case flagHighShelfGain: highShelf.setGain (highShelfGain.get()); break;
            default: mixStage.setMix (mix.get() / 100.0f); break;
        }
    }

    if (takeFlag (flagDualMono))
    {
        const float dm = dualMono.get();
        for (auto& band : bands)
            band->dualMono = dm != 0.0f; // NaN counts as on
    }

    if (takeFlag (flagStructure))
    {
        if (immediate)
            updateOversampling();
        else
            selectOversamplingIndex();
    }
}

void SubProcessor::applyBandChanges (int b, bool immediate)
{
    auto& band = *bands[(size_t) b];

    if (takeFlag (flagBandOn0 + b))
        band.bandOff = bandOn[(size_t) b].get() == 0.0f;

    const bool freqChanged = takeFlag (flagBandFreq0 + b);
    const bool gainChanged = takeFlag (flagBandGain0 + b);
    if (smoothingActive)
    {
        for (const auto [changed, entry] : { std::pair<bool, int> { freqChanged, smoothBandFreq0 + b },
                                             std::pair<bool, int> { gainChanged, smoothBandGain0 + b } })
        {
            if (! changed)
                continue;
            if (immediate)
                updateSmoothedParameter (entry);
            else
                smoothed[(size_t) entry].lastApplied = std::numeric_limits<float>::quiet_NaN();
        }
    }
    else
    {
        if (freqChanged)
        {
            const float f = bandFreq[(size_t) b].get();
            band.frequency = bandStepped[(size_t) b].get() != 0.0f ? EqBand::snappedFrequency (b, f) : f;
            band.updateCoefficients();
        }
        if (gainChanged)
        {
            band.gainDb = effectiveGain[(size_t) b].get();
            band.updateCoefficients();
        }
    }

    if (takeFlag (flagBandShape0 + b))
    {
        const float s = bandShape[(size_t) b].get();
        band.setShape (std::isfinite (s) ? juce::jlimit (0, 2, (int) s) : (int) EqBand::bell);
        band.updateCoefficients();
    }
}

void SubProcessor::applyVoicing (float v)
{
    if (! std::isfinite (v))
        return;

    constexpr float cLow = sound::kVoicingStagedDriveFloor;
    constexpr float cHigh = sound::kVoicingStagedDriveCeiling;
    voicingStage.setParameter (0, v);
    voicingStage.setParameter (2, v > 0.0f ? cLow + (cHigh - cLow) * v / 100.0f : cLow);

    parallelStage.setParameter (0, v);
    parallelStage.setParameter (1, (v + 100.0f) / 200.0f);

    const double level = juce::jlimit (-36.0, 36.0, (double) v + 6.0);
    outputGainRamp.setTargetValue (level);
    opAmpDriveRamp.setTargetValue (24.0 * std::max ((double) v, 0.0) / 100.0);
    transformerDriveRamp.setTargetValue (juce::jlimit (0.0, 1.0, 1.0 + (double) v / 100.0));

    outputSaturator->setDrive ((float) (0.025 + 0.075 * std::abs (level) / 36.0));
}

//==============================================================================
bool SubProcessor::bypassTargetOn() const noexcept
{
    return (hostBypassed != nullptr && hostBypassed->load()) || bypass.get() >= 0.5f;
}

int SubProcessor::limitSubBlock (int n) const noexcept
{
    const bool target = bypassTargetOn();
    const bool side = bypassRamp.current() >= 0.5;
    const bool positionPending = (int) hpfPosition.get() != appliedHpfPosition;

    if (target != side || positionPending)
    {
        n = std::min (n, bypassRamp.length);
        if (positionPending)
            for (const auto* r : { &hpfEngageRamp, &hpfPositionRamp })
            {
                const int remaining = r->length - r->position;
                if (remaining > 0)
                    n = std::min (n, remaining);
            }
    }

    if (! bypassRamp.isFinished())
        n = std::min (n, bypassRamp.length - bypassRamp.position);

    return std::max (1, n);
}
} // namespace t618::dsp
