// Block processing of a chain: sub-blocks on the smoothing grid, the bypass
// crossfade, and every stage in its fixed order.

#include "dsp/SubProcessor.h"

#include "dsp/BufferOps.h"
#include "dsp/DspCommon.h"

#include <cmath>
#include <type_traits>

namespace t618::dsp
{
namespace
{
// The high-pass filters' two places around the Hammer.
constexpr int hpfBeforeHammer = 0;
constexpr int hpfAfterHammer = 1;

// Sections of the chain that can run oversampled, in stage order.
constexpr size_t voicingSection = 0;
constexpr size_t bandDriveSection = 1;
constexpr size_t outputSectionIndex = 2;

bool soloLets (int aloneBand, int section) noexcept
{
    return aloneBand == solo::none || aloneBand == section;
}

// Where an engage ramp stands over the block: one copy of its reading for all.
enum class Engagement
{
    off,
    on,
    fading
};

// Kept out of line: inlined, engagementOf takes 22 instructions a block more
// (callgrind, t618_blockcost at 32-sample blocks).
[[gnu::noinline]] Engagement engagementWhileMoving (const LinearRamp& ramp) noexcept
{
    const double u = ramp.blockStartValue();
    const double w = ramp.blockEndValue();
    if (u >= 1.0 && w >= 1.0)
        return Engagement::on;
    if (u <= 0.0 && w <= 0.0)
        return Engagement::off;
    return Engagement::fading;
}

Engagement engagementOf (const LinearRamp& ramp) noexcept
{
    // At rest over the whole block (the usual case), both ends read the end value.
    if (ramp.blockStart >= ramp.length)
        return ramp.end >= 1.0 ? Engagement::on : (ramp.end <= 0.0 ? Engagement::off : Engagement::fading);
    return engagementWhileMoving (ramp);
}
} // namespace

//==============================================================================
void SubProcessor::process (juce::AudioBuffer<double>& buffer)
{
    // applyChangedParameters (false), whose test is all most blocks need.
    if (controls.takeAnyFlagRaised() || ! idleSkipping)
        applyFlaggedChanges (false);

    // The measurement chain's filters never drift.
    if (main)
    {
        if (filterDriftWaits) [[unlikely]]
            endFilterDriftWaits();
        if (const int ticks = drift.takeFilterDriftTicks (buffer.getNumSamples(), spec.sampleRate); ticks > 0)
            redrawFilterDrift (ticks);
    }

    resetThisBlock = takeRaised (resetRequested);
    if (resetThisBlock)
        reset();

    if (! smoother.isActive())
    {
        processWithBypass (buffer);
        return;
    }

    const bool presetRamp = controls.rampRequest.load (std::memory_order_relaxed) != 0
                            && controls.rampRequest.exchange (0) == ChainControls::presetRampRequested;
    bool moving = smoother.beginBlock (presetRamp);

    const int total = buffer.getNumSamples();
    for (int pos = 0, piece = 0; pos < total; ++piece)
    {
        if (piece > 0 || ! idleSkipping)
            moving = smoother.anyMoving();
        int n = moving ? beginMovingPiece (total - pos) : limitSubBlock (total - pos);
        n = std::min (n, total - pos);

        if (moving || ! idleSkipping)
            smoother.advance (n);
        else
            smoother.advanceAtRest (n);

        if (pos == 0 && n == total)
            processWithBypass (buffer);
        else
            processPiece (buffer, pos, n);
        pos += n;
    }
}

int SubProcessor::beginMovingPiece (int remaining)
{
    const int n = limitSubBlock (std::min (smoother.samplesToGridPoint(), remaining));
    if (smoother.atGridPoint())
        for (int slot = 0; slot < smooth::count; ++slot)
            if (! ParameterSmoother::isGainSlot (slot) && smoother.isDue (slot))
                updateSmoothedParameter (slot);
    return n;
}

void SubProcessor::processPiece (juce::AudioBuffer<double>& buffer, int pos, int n)
{
    auto view = viewOf (buffer, pos, n);
    processWithBypass (view);
}

void SubProcessor::redrawFilterDrift (int ticks)
{
    // Each draw waits for the sample its tick falls on.
    for (int tick = 0; tick < ticks; ++tick)
        for (auto* f : driftingFilters())
            f->redrawDrift (drift.filterDriftTickAt (tick));
    filterDriftWaits = true;
}

void SubProcessor::endFilterDriftWaits()
{
    // A filter that did not run in the block of its tick takes the draw at the start
    // of its next run, wherever the tick fell.
    for (auto* f : driftingFilters())
        f->endDriftWait();
    filterDriftWaits = false;
}

//==============================================================================
void SubProcessor::processWithBypass (juce::AudioBuffer<double>& buffer)
{
    const int n = buffer.getNumSamples();
    outputSection.advanceVoicing (n);
    opAmp.advanceVoicing (n);
    hammer.advanceVoicing (n);

    polarityInverted = stored (param::polarity) != 0.0f;
    const bool switchesAtOnce = isIir() || polarityInverted || polarityRamp.current() > 0.0 || resetThisBlock;

    const auto path = bypass.choosePath (bypassTargetOn(), switchesAtOnce);
    if (path == BypassCrossfade::Path::processed)
    {
        processChain (buffer, nullptr);
        return;
    }
    processBypassing (buffer, path);
}

// The crossfade and the bypassed path, away from the block's usual one.
void SubProcessor::processBypassing (juce::AudioBuffer<double>& buffer, BypassCrossfade::Path path)
{
    if (path == BypassCrossfade::Path::crossfade)
    {
        bypass.captureDry (buffer);
        processChain (buffer, &bypass.getDry());
        bypass.blendDry (buffer);
        return;
    }

    // Bypassed: the input delayed by the chain latency; histories kept in step.
    const double mainTarget = smoother.isActive() ? smoother.entry (smooth::mainOut).gain : storedGain (param::mainOut);
    const double trimTarget = smoother.isActive() ? smoother.entry (smooth::trimOut).gain : storedGain (param::trimOut);
    mainOutGain.setCurrentAndTargetValue (mainTarget);
    trimOutGain.setCurrentAndTargetValue (trimTarget);
    pushBypassedBlock (buffer);
    bypass.delayBypassed (buffer); // pushes the input line too
}

void SubProcessor::pushBypassedBlock (juce::AudioBuffer<double>& block)
{
    if (! runsDelays())
        return;
    for (auto& s : sections)
        s.pushBypassed (block);
}

//==============================================================================
template <typename Stage>
void SubProcessor::runEngaged (juce::AudioBuffer<double>& buffer, const LinearRamp& ramp, Stage&& stage)
{
    const auto engagement = engagementOf (ramp);
    if (engagement == Engagement::on)
    {
        stage (buffer);
        return;
    }
    if (engagement == Engagement::off)
        return;
    fadeEngaged (buffer, ramp, { &stage, [] (void* s, juce::AudioBuffer<double>& b) {
                                    (*static_cast<std::remove_reference_t<Stage>*> (s)) (b);
                                } });
}

void SubProcessor::fadeEngaged (juce::AudioBuffer<double>& buffer, const LinearRamp& ramp, StageCall stage)
{
    const int n = buffer.getNumSamples();
    copyInto (stageDryBuffer, buffer);
    int m = n;
    if (ramp.end == 0.0)
        m = std::min (n, ramp.length - ramp.blockStart - 1);
    if (m > 0)
    {
        if (m == n)
            stage.run (stage.context, buffer);
        else
        {
            auto head = viewOf (buffer, 0, m);
            stage.run (stage.context, head);
        }
    }
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        double* out = buffer.getWritePointer (ch);
        const double* dry = stageDryBuffer.getReadPointer (ch);
        for (int i = 0; i < n; ++i)
        {
            const double v = ramp.sampleValue (i);
            if (v <= 0.0)
                out[i] = dry[i];
            else if (v < 1.0)
                out[i] = dry[i] + v * (out[i] - dry[i]);
        }
    }
}

void SubProcessor::applyOutputGainMoving (juce::AudioBuffer<double>& buffer, juce::SmoothedValue<double>& ramp,
                                          int slot)
{
    const int n = buffer.getNumSamples();
    if (smoother.isActive() && smoother.entry (slot).gainsValid)
    {
        applyGainsPerSample (buffer, ramp, slot);
        return;
    }

    const double g0 = ramp.getCurrentValue();
    ramp.skip (n);
    const double g1 = ramp.getCurrentValue();
    if (g0 == g1)
    {
        if (g0 != 1.0)
            buffer.applyGain (g0);
        return;
    }
    applyOutputGainRamp (buffer, g0, g1);
}

void SubProcessor::applyGainsPerSample (juce::AudioBuffer<double>& buffer, juce::SmoothedValue<double>& ramp, int slot)
{
    const auto& entry = smoother.entry (slot);
    const int m = std::min (buffer.getNumSamples(), ParameterSmoother::gridSamples);
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        double* d = buffer.getWritePointer (ch);
        for (int i = 0; i < m; ++i)
            d[i] *= entry.gains[i];
    }
    ramp.setCurrentAndTargetValue (entry.gain);
}

void SubProcessor::applyOutputGainRamp (juce::AudioBuffer<double>& buffer, double g0, double g1)
{
    const int n = buffer.getNumSamples();
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        double* d = buffer.getWritePointer (ch);
        for (int i = 0; i < n; ++i)
            d[i] *= g0 + (double) i * (g1 - g0) / (double) n;
    }
}

void SubProcessor::primeAndFeed (OversampledSection& section, juce::AudioBuffer<double>& block)
{
    if (section.primingPending)
    {
        section.prime (section.getOversampler (oversamplingIndex), (int) spec.maximumBlockSize);
        section.primingPending = false;
    }
    section.feedHistory (block, false);
}

void SubProcessor::processBandDrive (juce::dsp::AudioBlock<double> block) noexcept
{
    double amountSum = 0.0;
    for (auto& band : bands)
        amountSum += (double) band->getDriveAmount();
    if (amountSum == 0.0) // no band drives (the usual case): BandDrive leaves the block alone
        return;
    BandDrive::process (block, amountSum);
}

//==============================================================================
void SubProcessor::processChain (juce::AudioBuffer<double>& buffer, const juce::AudioBuffer<double>* delayedInput)
{
    const int n = buffer.getNumSamples();
    const bool jump = isIir() || resetThisBlock;

    const int soloed = controls.soloBand.load();
    const int aloneBand = controls.soloAlone.load() != 0 ? soloed : solo::none;
    const int listenBand = controls.soloAlone.load() == 0 ? soloed : solo::none;
    voicingEngaged = controls.isEngaged (ChainControls::engageVoicing);

    const double engageBefore = voicingEngageRamp.getCurrentValue();
    voicingEngageRamp.setTargetValue (voicingEngaged ? 1.0 : 0.0);
    // Jumps are for the measurement chain and the block after a reset.
    if (__builtin_expect (jump, false))
        voicingEngageRamp.setCurrentAndTargetValue (voicingEngaged ? 1.0 : 0.0);
    else
        voicingEngageRamp.skip (n);

    // Output gains and the per-block drive pairs.
    const bool mainGainsPerSample = smoother.isActive() && smoother.entry (smooth::mainOut).gainsValid;
    const bool trimGainsPerSample = smoother.isActive() && smoother.entry (smooth::trimOut).gainsValid;
    const double mainTarget =
        smoother.isActive() ? smoother.entry (smooth::mainOut).rawGain : storedGain (param::mainOut);
    const double trimTarget =
        smoother.isActive() ? smoother.entry (smooth::trimOut).rawGain : storedGain (param::trimOut);
    if (__builtin_expect (jump, false))
    {
        mainOutGain.setCurrentAndTargetValue (mainTarget);
        trimOutGain.setCurrentAndTargetValue (trimTarget);
    }
    else
    {
        if (! mainGainsPerSample)
            mainOutGain.setTargetValue (mainTarget);
        if (! trimGainsPerSample)
            trimOutGain.setTargetValue (trimTarget);
    }
    const double engage = voicingEngageRamp.getCurrentValue();
    const double outGain = outputSection.getLevelRamp().getCurrentValue() * engage;
    const double opDrive = engage * opAmp.getDriveRamp().getCurrentValue();
    outputSection.setGainPair (resetThisBlock ? outGain : outputSection.getGainPair().second, outGain,
                               engage == engageBefore);
    opAmp.setDrivePair (resetThisBlock ? opDrive : opAmp.getDrivePair().second, opDrive, engage == engageBefore);

    // The stages run in place while nothing reads the input after them: in "iir",
    // which has no mix, and while the mix passes the processed signal alone (the
    // dry line then only keeps in step). Otherwise they run on a work copy, and the
    // mix reads a dry copy. Either way "main" pushes the input into the input line
    // once a block (unless the crossfade has).
    const bool mixWetAlone = main && mixStage.passesWetAlone();
    work = &buffer;
    if (mixWetAlone)
    {
        if (delayedInput == nullptr)
            inputDelay().processChannels (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), n, false);
    }
    else if (main)
        copyWorkAndDry (buffer, delayedInput);

    updateBlockParameters (n);

    // Input transformer.
    if (resetThisBlock)
    {
        tremor.snapRamps();
        tremor.stale = true;
    }
    if (controls.isEngaged (ChainControls::engageTremor))
        tremor.process (*work);

    // Voicing and band-drive sections.
    const bool oversampled = main && oversamplingIndex != 0 && stored (param::oversampling) != 0.0f;
    if (! oversampled)
    {
        if (runsDelays())
        {
            if (! (voicingEngaged && runVoicingBetweenSections (*work)))
            {
                sections[voicingSection].feedHistory (*work, true);
                if (voicingEngaged)
                    voicingStage.process (*work);
                sections[bandDriveSection].feedHistory (*work, true);
            }
        }
        else if (voicingEngaged)
            voicingStage.process (*work);
        processBandDrive (juce::dsp::AudioBlock<double> (*work));
    }
    else
        processSectionsOversampled();

    processBands (aloneBand);
    parallelStage.process (*work);
    processLowShelf (aloneBand, n);
    processHighShelfAndLowPass (aloneBand);

    updateHighPassPosition (aloneBand, n);
    if (appliedHpfPosition == hpfBeforeHammer)
        processHighPassPair (*work);

    if (spec.sampleRate > 48000.0)
        highRateLowPass.process (*work);

    applyOutputGain (*work, mainOutGain, smooth::mainOut);

    bool hammerRan = false;
    const int hammerSamples = hammer.process (*work, n, stored (param::hammer) != 0.0f, engage, jump, hammerRan);
    processOutput (n, hammerSamples, hammerRan, oversampled);

    if (appliedHpfPosition == hpfAfterHammer)
        processHighPassPair (*work);

    processMix (buffer, n, mixWetAlone);
    applyOutputGain (buffer, trimOutGain, smooth::trimOut);
    if (main)
        processSoloListen (buffer, listenBand);
    processPolarity (buffer, n);
}

void SubProcessor::copyWorkAndDry (juce::AudioBuffer<double>& buffer, const juce::AudioBuffer<double>* delayedInput)
{
    // The stages run on a work copy while the mix reads a dry copy.
    copyInto (workBuffer, buffer);
    work = &workBuffer;
    if (delayedInput != nullptr)
    {
        copyInto (dryBuffer, *delayedInput);
        return;
    }
    copyInto (dryBuffer, workBuffer);
    inputDelay().delayBlock (dryBuffer);
}

bool SubProcessor::runVoicingBetweenSections (juce::AudioBuffer<double>& block)
{
    // The usual block: the voicing reads its section's delayed samples where that
    // section's history holds them and writes into the next section's history, two
    // copies a channel fewer than the sections' own way.
    const int c = block.getNumChannels(), n = block.getNumSamples();
    if (n > OversampledSection::historyLength) // a long block never does
        return false;
    const double* delayed[2];
    double* next[2];
    if (! sections[bandDriveSection].locateNextInput (c, n, next)
        || ! sections[voicingSection].keepAndLocateDelayed (block, delayed))
        return false;
    voicingStage.processInto (delayed, next, c, n);
    sections[bandDriveSection].takeWrittenInput (block);
    return true;
}

void SubProcessor::processSectionsOversampled()
{
    juce::dsp::AudioBlock<double> workBlock (*work);
    primeAndFeed (sections[voicingSection], *work);
    auto& osV = sections[voicingSection].getOversampler (oversamplingIndex);
    auto upV = osV.processSamplesUp (workBlock);
    if (voicingEngaged)
        voicingStage.process (upV);
    osV.processSamplesDown (workBlock);

    primeAndFeed (sections[bandDriveSection], *work);
    auto& osB = sections[bandDriveSection].getOversampler (oversamplingIndex);
    auto upB = osB.processSamplesUp (workBlock);
    processBandDrive (upB);
    osB.processSamplesDown (workBlock);
}

double SubProcessor::storedGain (int index) const noexcept
{
    return dbToGain (stored (index));
}

void SubProcessor::processBands (int aloneBand)
{
    if (aloneBand == solo::none)
    {
        if (work->getNumChannels() != 1) [[likely]]
        {
            for (int b = 0; b < param::numBands; ++b)
                if (controls.isBandEngaged (b))
                    bands[(size_t) b]->process (*work);
        }
        else
            processBandsInPairs();
    }
    else if (solo::isBand (aloneBand) && controls.isBandEngaged (aloneBand))
        bands[(size_t) aloneBand]->process (*work);
}

void SubProcessor::processBandsInPairs() noexcept
{
    // One channel runs two bands in a row as one cascade where their sections fill
    // one (at the defaults LB and LMB, two sections each): the pipeline of four
    // sections costs less than two of two.
    for (int b = 0; b < param::numBands; ++b)
    {
        if (! controls.isBandEngaged (b))
            continue;
        auto& band = *bands[(size_t) b];
        if (b + 1 < param::numBands && controls.isBandEngaged (b + 1) && EqBand::canPair (band, *bands[(size_t) b + 1]))
            EqBand::processPair (band, *bands[(size_t) ++b], *work);
        else
            band.process (*work);
    }
}

void SubProcessor::processLowShelf (int aloneBand, int n)
{
    // Crossfaded in and out.
    const bool on = soloLets (aloneBand, solo::lowShelf) && stored (param::lowShelfOn) != 0.0f
                    && controls.isEngaged (ChainControls::engageLowShelfFreq)
                    && controls.isEngaged (ChainControls::engageLowShelfGain);
    lowShelfRamp.step (on ? 1.0 : 0.0, n, isIir());
    runEngaged (*work, lowShelfRamp, [this] (juce::AudioBuffer<double>& b) { lowShelf.processBlock (b); });
}

void SubProcessor::processHighShelfAndLowPass (int aloneBand)
{
    if (soloLets (aloneBand, solo::highShelf) && stored (param::highShelfOn) != 0.0f
        && controls.isEngaged (ChainControls::engageHighShelfFreq)
        && controls.isEngaged (ChainControls::engageHighShelfGain))
        highShelf.processBlock (*work);

    // The low-pass's last step is off.
    if (soloLets (aloneBand, solo::lowPass) && stored (param::lpOn) != 0.0f
        && ! lowPass.isOffStep (stored (param::lpStep)) && controls.isEngaged (ChainControls::engageLowPass))
        lowPass.process (*work);
}

void SubProcessor::updateHighPassPosition (int aloneBand, int n)
{
    // A move to the other side of the Hammer fades the filters out, moves them and
    // fades them in again.
    const int requested = truncOr (stored (param::hpfPosition), hpfAfterHammer);
    const bool on = soloLets (aloneBand, solo::highPass) && stored (param::hpOn) != 0.0f
                    && ! highPass.isOffStep (stored (param::hpStep));
    const double e = on && controls.isEngaged (ChainControls::engageHighPass) ? 1.0 : 0.0;
    if (isIir())
    {
        appliedHpfPosition = requested;
        hpfEngageRamp.step (e, n, true);
        hpfPositionRamp.step (1.0, n, true);
        return;
    }

    if (requested != appliedHpfPosition)
    {
        if (hpfEngageRamp.current() > 0.0)
        {
            hpfEngageRamp.setTarget (0.0);
            hpfPositionRamp.setTarget (0.0);
        }
        else if (hpfPositionRamp.current() > 0.0)
            hpfPositionRamp.setTarget (0.0);
        else
            appliedHpfPosition = requested; // both faded out: moved, and they fade in from here
    }
    // The fade-in starts on the sample the filters move on, not with the next block,
    // so the move takes the same time whatever blocks the host cuts.
    if (requested == appliedHpfPosition)
    {
        hpfEngageRamp.setTarget (e);
        hpfPositionRamp.setTarget (1.0);
    }
    hpfEngageRamp.advance (n);
    hpfPositionRamp.advance (n);
}

void SubProcessor::processOutput (int n, int hammerSamples, bool hammerRan, bool oversampled)
{
    // The op-amp and the Hammer's saturators.
    const bool measureAntiAlias = isIir() && stored (param::oversampling) != 0.0f;
    if (main && spec.sampleRate <= 96000.0)
    {
        auto& section = sections[outputSectionIndex];
        if (oversampled)
        {
            primeAndFeed (section, *work);
            outputSection.processOversampled (section.getOversampler (oversamplingIndex), *work, hammerRan,
                                              hammer.getRamp(), opAmp, controls.opAmpPeakDb);
        }
        else
        {
            section.feedHistory (*work, true);
            processOpAmp (work->getArrayOfWritePointers(), work->getNumChannels(), n);
            if (hammerRan)
                outputSection.processBaseRate (*work, hammerSamples, hammer.getRamp(), measureAntiAlias);
        }
        return;
    }

    if (main)
        processOpAmp (work->getArrayOfWritePointers(), work->getNumChannels(), n);
    if (hammerRan)
        outputSection.processBaseRate (*work, hammerSamples, hammer.getRamp(), measureAntiAlias);
}

void SubProcessor::processMix (juce::AudioBuffer<double>& buffer, int n, bool wetAlone)
{
    if (! main || wetAlone)
    {
        jassert (work == &buffer); // processed in place
        return;
    }

    copyInto (mixStage.wetBuffer, *work);
    if (! controls.isEngaged (ChainControls::engageMix))
    {
        mixStage.process (*work);
        copyInto (dryBuffer, *work);
    }
    else
        mixStage.process (dryBuffer);
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        buffer.copyFrom (ch, 0, dryBuffer, ch, 0, n);
}

void SubProcessor::processPolarity (juce::AudioBuffer<double>& buffer, int n)
{
    polarityRamp.step (polarityInverted ? 1.0 : 0.0, n, isIir());
    const auto engagement = engagementOf (polarityRamp);
    if (engagement == Engagement::off)
        return;
    invertPolarity (buffer, n, engagement == Engagement::on);
}

void SubProcessor::invertPolarity (juce::AudioBuffer<double>& buffer, int n, bool wholeBlock)
{
    if (wholeBlock)
    {
        buffer.applyGain (-1.0);
        return;
    }
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        double* d = buffer.getWritePointer (ch);
        for (int i = 0; i < n; ++i)
        {
            const double v = polarityRamp.sampleValue (i);
            if (v >= 1.0)
                d[i] = -d[i];
            else if (v > 0.0)
                d[i] *= 1.0 - 2.0 * v;
        }
    }
}

void SubProcessor::processHighPassPair (juce::AudioBuffer<double>& buffer)
{
    runEngaged (buffer, hpfEngageRamp, [this] (juce::AudioBuffer<double>& b) { highPass.process (b); });
    runEngaged (buffer, hpfPositionRamp, [this] (juce::AudioBuffer<double>& b) { subsonicFilter.process (b); });
}

void SubProcessor::processSoloListen (juce::AudioBuffer<double>& buffer, int band)
{
    if (band == solo::none) // nothing soloed asks for any source
    {
        listenFilter.processUnsoloed (buffer);
        return;
    }
    SoloListenFilter::Sources s;
    for (int b = 0; b < param::numBands; ++b)
    {
        s.bandFrequency[b] = currentValueOf (smooth::bandFreq0 + b, param::bandFreq (b));
        s.bandShape[b] = stored (param::bandShape (b));
    }
    s.highPassStep = stored (param::hpStep);
    s.lowPassStep = stored (param::lpStep);
    s.lowShelfFrequency = currentValueOf (smooth::lowShelfFreq, param::lowShelfFreq);
    s.highShelfFrequency = currentValueOf (smooth::highShelfFreq, param::highShelfFreq);
    listenFilter.process (buffer, band, s);
}

void SubProcessor::updateBlockParameters (int n)
{
    ChainDrift::Inputs in;
    for (int b = 0; b < param::numBands; ++b)
        in.bandGainDb[(size_t) b] = currentValueOf (smooth::bandGain0 + b, param::bandGain (b));
    in.tremorGain = currentValueOf (smooth::tremorGain, param::tremorGain);
    in.highPassStep = stored (param::hpStep);
    in.lowPassStep = stored (param::lpStep);

    ChainDrift::Stages stages {
        { bands[0].get(), bands[1].get(), bands[2].get(), bands[3].get() }, tremor, highPass, lowPass, subsonicFilter
    };
    drift.update (n, spec.sampleRate, in, rampTremorTargets, stages);
}
} // namespace t618::dsp
