// Preparation, reset and oversampling selection of a chain.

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
void sizeScratch (juce::AudioBuffer<double>& b, int channels, int samples)
{
    if (b.getNumChannels() != channels || b.getNumSamples() != samples)
    {
        b.setSize (channels, samples, false, true, false);
        b.clear();
    }
}

double highRateLowPassHz (double sampleRate)
{
    const int r = (int) sampleRate;
    if (r == 96000)
        return 44874.35;
    if (r > 96000)
        return 47251.367;
    return 41751.66; // 88200 and any other rate above 48000
}
} // namespace

int SubProcessor::oversamplingIndexFor (float switchValue) const noexcept
{
    if (switchValue == 0.0f) // NaN counts as on
        return 0;
    if (spec.sampleRate < 88200.0)
        return 2;
    if (spec.sampleRate <= 96000.0)
        return 1;
    return 0;
}

void SubProcessor::selectOversamplingIndex()
{
    // A newly selected oversampler starts from rest and is primed from the histories.
    const int index = oversamplingIndexFor (oversampling.get());
    if (index == oversamplingIndex)
        return;
    oversamplingIndex = index;
    for (auto& s : sections)
    {
        s.resetOversamplers (index);
        s.primingPending = index != 0;
    }
}

void SubProcessor::prepare (int blockSize, int numChannels, double sampleRate)
{
    const double fs = sampleRate;

    if (smoothingActive)
    {
        for (auto& e : smoothed)
        {
            e.rate = 1.0 / (0.005 * fs);
            e.maxStep = 1.0 / (0.08 * fs);
            e.minStep = 1.0 / fs;
        }
        rampSteps = std::max (1, (int) std::floor (0.005 * fs));
        rampRequest = 0;
        subBlockPhase = 0;
    }
    applyChangedParameters (true);

    spec = { fs, (juce::uint32) std::max (0, blockSize), (juce::uint32) std::max (0, numChannels) };
    tremorClock = 1.0e12;

    if (isIir())
    {
        rampTremorTargets = false;
        for (auto& band : bands)
        {
            band->getBandEngine().setSmoothingEnabled (false);
            band->getDipEngine().setSmoothingEnabled (false);
        }
        highRateLowPass.setSmoothingEnabled (false);
        subsonicFilter.setSmoothingEnabled (false);
        voicingStage.getCell().gainRamped = false;
    }

    const int c = std::max (0, numChannels);
    const int b = std::max (0, blockSize);
    for (auto* buf : { &workBuffer, &dryBuffer, &bypassDryBuffer, &stageDryBuffer, &hammerDryBuffer })
        sizeScratch (*buf, c, b);
    sizeScratch (outputDryBuffer, c, 8 * b);

    const int fade = std::max (1, (int) std::floor (0.02 * fs));
    hammerRamp.reset (fade, hammer.get() != 0.0f ? 1.0 : 0.0);
    listenFilter.prepare (fs);
    hammerActive = hammer.get() != 0.0f;

    prepareBands();

    voicingStage.prepare (spec, voicingMin);
    voicingStage.setParameter (2, sound::kVoicingStagedDriveFloor);
    voicingStage.setSmootherCutoff (25.0f);
    parallelStage.prepare (spec, voicingMin);
    parallelStage.setParameter (2, sound::kParallelStagedDrive);
    parallelStage.setSmootherCutoff (25.0f);

    lowPass.prepare (spec);
    lowPass.setStep (lpStep.get());
    highPass.prepare (spec);
    highPass.setStep (hpStep.get());

    prepareTransformer();

    outputGainRamp.reset (fs, 2.0);
    outputGainRamp.setCurrentAndTargetValue (0.0);
    opAmpDriveRamp.reset (fs, 0.05);
    opAmpDriveRamp.setCurrentAndTargetValue (0.0);
    transformerDriveRamp.reset (fs, 0.05);
    transformerDriveRamp.setCurrentAndTargetValue (1.0);
    voicingEngageRamp.reset (fs, 0.03);
    voicingEngageRamp.setCurrentAndTargetValue (engageFlags[engageVoicing].load() != 0 ? 1.0 : 0.0);

    mainOutGain.reset (fs, 0.05);
    mainOutGain.setCurrentAndTargetValue (dbToGain (mainOut.get()));
    trimOutGain.reset (fs, 0.05);
    trimOutGain.setCurrentAndTargetValue (dbToGain (trimOut.get()));

    bypassRamp.reset (fade, bypassTargetOn() ? 1.0 : 0.0);
    polarityRamp.reset (fade, polarity.get() != 0.0f ? 1.0 : 0.0);
    hpfEngageRamp.reset (
        fade, hpOn.get() != 0.0f && hpStep.get() != 0.0f && engageFlags[engageHighPass].load() != 0 ? 1.0 : 0.0);
    hpfPositionRamp.reset (fade, 1.0);
    lowShelfRamp.reset (fade, lowShelfOn.get() != 0.0f && engageFlags[engageLowShelfFreq].load() != 0
                                      && engageFlags[engageLowShelfGain].load() != 0
                                  ? 1.0
                                  : 0.0);

    outputGainPair = { 0.0, 0.0 };
    opAmpDrivePair = { 0.0, 0.0 };
    {
        const float pos = hpfPosition.get();
        appliedHpfPosition = std::isfinite (pos) ? (int) pos : 1;
    }

    prepareOutputSaturators();

    lowShelf.setMode (API5500::lowShelf);
    highShelf.setMode (API5500::highShelf);
    lowShelf.prepare (spec);
    highShelf.prepare (spec);
    if (main)
        lowShelf.gainRampEnabled = highShelf.gainRampEnabled = true;

    prepareDelaysAndOversampling();

    if (isIir())
        mixStage.prepare ({ fs, 8192, 1 });
    else
        mixStage.prepare (spec);

    for (auto& f : antiAlias)
    {
        f.setType (juce::dsp::StateVariableTPTFilterType::lowpass);
        f.setResonance (1.0 / std::sqrt (2.0));
        f.prepare ({ fs, spec.maximumBlockSize, std::max (1u, spec.numChannels) });
    }

    resetRequested.exchange (true);
}

void SubProcessor::prepareBands()
{
    tremor.prepare (spec);

    // Tremor targets from the Tremor Gain, without jitter, and jumping.
    rampTremorTargets = false;
    {
        const float g = tremorGain.get();
        const float gg = std::isfinite (g) ? g : 0.0f;
        const float f = 15.57f * gg + 7.83f;
        const double d = ((double) f - 15.0) / 3.0;
        const double dd = std::min (d, 1.0);
        const double s = d < 0.0 ? 0.0 : dd * dd * (3.0 - 2.0 * dd);
        tremor.centreHz.setCurrentAndTargetValue (f > 2.0f ? (double) f : 2.0);
        tremor.bellGainDb.setCurrentAndTargetValue (gg);
        tremor.bellDepthDb.setCurrentAndTargetValue (std::max (s * gg, 0.0));
        tremor.harmonicMix.setCurrentAndTargetValue (gg > 0.0f ? gg : 0.0);
        tremor.stale = true;
    }
    rampTremorTargets = main;

    for (auto& band : bands)
        band->prepare (spec);

    highRateLowPass.prepare (spec);
    highRateLowPass.setQ (0.728f);
    if (spec.sampleRate > 48000.0)
        highRateLowPass.setFrequency ((float) highRateLowPassHz (spec.sampleRate));

    subsonicFilter.prepare (spec);
    subsonicFilter.setQ ((float) subsonicQ);
    subsonicFilter.setFrequency ((float) subsonicBaseHz);
}

void SubProcessor::prepareTransformer()
{
    txEmu = 0.0f;
    TXTR.setMode (API5500::bell);
    TXHP.setMode (API5500::highPass);
    TXTR.prepare (spec);
    TXHP.prepare (spec);
    transformer.prepare (spec);
    setParameter (ids::txEmuSldr, 0.0f);
    if (main)
        TXTR.gainRampEnabled = TXHP.gainRampEnabled = true;
}

void SubProcessor::prepareOutputSaturators()
{
    using namespace sound;
    saturatorPair.prepare (spec);
    saturatorPair.setParameters (kOutputCubicDrive, kOutputFoldDrive);
    saturatorQuad.prepare (spec);
    saturatorQuad.setParameters (kOutputQuadAmount, kOutputCubicDrive, kOutputFoldDrive);
    outputSaturator->prepare (spec.sampleRate);
    outputSaturator->setMode (1);
    outputSaturator->setSmootherCutoff (11.0f);
}

void SubProcessor::prepareDelaysAndOversampling()
{
    mixDelay->prepare (spec);
    bypassDelay->prepare (spec);
    for (auto& s : sections)
        s.prepare (spec);
    latencyEnabled = true;
    updateOversampling();
}

void SubProcessor::updateOversampling()
{
    int total = 0;
    {
        const juce::ScopedLock lock (*oversamplingLock);

        selectOversamplingIndex();

        if (! latencyEnabled)
            return;

        if (main && spec.sampleRate <= 96000.0)
        {
            const int order = spec.sampleRate < 88200.0 ? 2 : 1;
            for (auto& s : sections)
            {
                const int lat = s.getLatency (order);
                s.getDelayLine().setDelaySamples (-1, lat);
                total += lat;
            }
        }
        else
        {
            for (auto& s : sections)
                s.getDelayLine().setDelaySamples (-1, 0);
        }
        mixDelay->setDelaySamples (-1, total);
        bypassDelay->setDelaySamples (-1, total);
    }
    if (latencySamples.load() != total)
        latencySamples.store (total);
}

void SubProcessor::reset()
{
    outputGainRamp.setCurrentAndTargetValue (outputGainRamp.getTargetValue());
    opAmpDriveRamp.setCurrentAndTargetValue (opAmpDriveRamp.getTargetValue());
    transformerDriveRamp.setCurrentAndTargetValue (transformerDriveRamp.getTargetValue());
    tremorClock = 1.0e12;

    for (auto& band : bands)
    {
        band->getBandEngine().reset();
        band->getDipEngine().reset();
    }
    highRateLowPass.reset();
    subsonicFilter.reset();

    for (auto* f : { &lowShelf, &highShelf, &TXTR, &TXHP })
        f->jumpToDriftedGain();

    mixStage.reset();
}
} // namespace t618::dsp
