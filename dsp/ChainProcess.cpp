// Block processing of a chain: sub-blocks on a 16-sample grid, the bypass
// crossfade, and every stage in its fixed order.

#include "dsp/SubProcessor.h"

#include "dsp/DspCommon.h"
#include "model/StepTables.h"

#include <cmath>
#include <cstring>

namespace t618::dsp
{
namespace
{
bool sameBits (float a, float b) noexcept
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

/** A view of n samples of the buffer's own channels from a start sample (no copy). */
juce::AudioBuffer<double> viewOf (juce::AudioBuffer<double>& b, int start, int n)
{
    return juce::AudioBuffer<double> (b.getArrayOfWritePointers(), b.getNumChannels(), start, n);
}

void copyInto (juce::AudioBuffer<double>& dst, const juce::AudioBuffer<double>& src)
{
    // Keeps the allocation when it is large enough: prepared sizes never allocate.
    dst.setSize (src.getNumChannels(), src.getNumSamples(), false, false, true);
    for (int ch = 0; ch < src.getNumChannels(); ++ch)
        dst.copyFrom (ch, 0, src, ch, 0, src.getNumSamples());
}

int truncOr (float v, int fallback) noexcept
{
    return std::isfinite (v) ? (int) juce::jlimit (-1.0e6f, 1.0e6f, v) : fallback;
}
} // namespace

//==============================================================================
void SubProcessor::process (juce::AudioBuffer<double>& buffer)
{
    applyChangedParameters (false);

    resetThisBlock = resetRequested.exchange (false);
    if (resetThisBlock)
        reset();

    if (! smoothingActive)
    {
        processWithBypass (buffer);
        return;
    }

    const bool presetRamp = rampRequest.exchange (0) == 2;
    for (int i = 0; i < numSmoothed; ++i)
    {
        auto& e = smoothed[(size_t) i];
        const bool isGain = i == smoothMainOut || i == smoothTrimOut;
        if (presetRamp)
        {
            if (isGain)
                e.rampStart = e.gain;
            else
                e.rampStart = std::isnan (e.lastApplied) ? (double) smoothedValueNow (e) : (double) e.lastApplied;
            e.raw = e.source->get();
            e.rawPosition = e.toPosition (e.raw);
            e.current = e.target = e.rawPosition;
            e.rampCounter = 0;
        }
        else
        {
            e.raw = e.source->get();
            e.rawPosition = e.toPosition (e.raw);
            e.target = e.rawPosition;
        }
        if (isGain && e.current == e.target && e.rampCounter >= rampSteps)
            e.gain = dbToGain ((double) e.raw);
    }

    const int total = buffer.getNumSamples();
    int pos = 0;
    while (pos < total)
    {
        bool anyMoving = false;
        for (int i = 0; i < numSmoothed && ! anyMoving; ++i)
        {
            const auto& e = smoothed[(size_t) i];
            const bool isGain = i == smoothMainOut || i == smoothTrimOut;
            anyMoving = e.current != e.target || e.rampCounter < rampSteps
                        || (! isGain && (std::isnan (e.lastApplied) || ! sameBits (e.lastApplied, e.raw)));
        }

        int n;
        if (anyMoving)
        {
            n = limitSubBlock (std::min (16 - subBlockPhase, total - pos));
            if (subBlockPhase == 0)
                for (int i = 0; i < numSmoothed; ++i)
                {
                    if (i == smoothMainOut || i == smoothTrimOut)
                        continue;
                    const auto& e = smoothed[(size_t) i];
                    if (std::isnan (e.lastApplied) || ! sameBits (smoothedValueNow (e), e.lastApplied))
                        updateSmoothedParameter (i);
                }
        }
        else
        {
            n = limitSubBlock (total - pos);
        }
        n = std::min (n, total - pos);

        for (int i = 0; i < numSmoothed; ++i)
        {
            auto& e = smoothed[(size_t) i];
            if (i != smoothMainOut && i != smoothTrimOut)
            {
                for (int k = 0; k < n && e.current != e.target; ++k)
                    e.stepOnce();
                e.rampCounter = std::min (rampSteps, e.rampCounter + n);
                continue;
            }

            const bool atRest = e.current == e.target && e.rampCounter >= rampSteps;
            e.gainsValid = false;
            if (atRest)
                continue;
            for (int k = 0; k < n; ++k)
            {
                e.stepOnce();
                const double db = e.current == e.target ? (double) e.raw : (double) e.fromPosition (e.current);
                double g = dbToGain (db);
                if (e.rampCounter < rampSteps)
                    g = e.rampStart + (g - e.rampStart) * (double) e.rampCounter / (double) rampSteps;
                e.rampCounter = std::min (rampSteps, e.rampCounter + 1);
                if (k < 16)
                    e.gains[k] = g;
                e.gain = g;
            }
            e.gainsValid = n <= 16;
        }

        subBlockPhase = (subBlockPhase + n) % 16;

        if (pos == 0 && n == total)
            processWithBypass (buffer);
        else
        {
            auto view = viewOf (buffer, pos, n);
            processWithBypass (view);
        }
        pos += n;
    }
}

//==============================================================================
void SubProcessor::processWithBypass (juce::AudioBuffer<double>& buffer)
{
    const int n = buffer.getNumSamples();
    outputGainRamp.skip (n);
    opAmpDriveRamp.skip (n);
    transformerDriveRamp.skip (n);

    const bool bp = bypassTargetOn();
    polarityInverted = polarity.get() != 0.0f;

    enum
    {
        normal,
        crossfade,
        fullBypass
    } path = normal;
    if (isIir() || polarityInverted || polarityRamp.current() > 0.0 || resetThisBlock)
    {
        if (bp)
            path = fullBypass;
        else
            bypassRamp.reset (bypassRamp.length, 0.0);
    }
    else
    {
        bypassRamp.setTarget (bp ? 1.0 : 0.0);
        if (bypassRamp.isFinished())
            path = bypassRamp.end >= 1.0 ? fullBypass : normal;
        else
            path = crossfade;
    }

    if (path == normal)
    {
        if (runsDelays())
        {
            const int c = std::min (2, buffer.getNumChannels());
            for (int ch = 0; ch < c; ++ch)
                bypassDelay->processChannel (ch, buffer.getWritePointer (ch), n, false);
        }
        processChain (buffer);
        return;
    }

    if (path == crossfade)
    {
        copyInto (bypassDryBuffer, buffer);
        bypassDelay->delayBlock (bypassDryBuffer);
        processChain (buffer);
        bypassRamp.advance (n);
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            double* out = buffer.getWritePointer (ch);
            const double* dry = bypassDryBuffer.getReadPointer (ch);
            for (int i = 0; i < n; ++i)
            {
                const double v = bypassRamp.sampleValue (i);
                if (v >= 1.0)
                    out[i] = dry[i];
                else if (v > 0.0)
                    out[i] += v * (dry[i] - out[i]);
            }
        }
        return;
    }

    // Full bypass: the input delayed by the chain latency; histories kept in step.
    bypassRamp.reset (bypassRamp.length, 1.0);
    const double mainTarget = smoothingActive ? smoothed[smoothMainOut].gain : dbToGain (mainOut.get());
    const double trimTarget = smoothingActive ? smoothed[smoothTrimOut].gain : dbToGain (trimOut.get());
    mainOutGain.setCurrentAndTargetValue (mainTarget);
    trimOutGain.setCurrentAndTargetValue (trimTarget);
    pushBypassedBlock (buffer);
    bypassDelay->delayBlock (buffer);
}

void SubProcessor::pushBypassedBlock (juce::AudioBuffer<double>& block)
{
    if (! runsDelays())
        return;
    for (auto& s : sections)
        s.pushBypassed (block);
    const int c = std::min (2, block.getNumChannels());
    for (int ch = 0; ch < c; ++ch)
        mixDelay->processChannel (ch, block.getWritePointer (ch), block.getNumSamples(), false);
}

//==============================================================================
template <typename Stage>
void SubProcessor::runEngaged (juce::AudioBuffer<double>& buffer, const LinearRamp& ramp, Stage&& stage)
{
    const int n = buffer.getNumSamples();
    const double u = ramp.blockStartValue();
    const double w = ramp.blockEndValue();
    if (u >= 1.0 && w >= 1.0)
    {
        stage (buffer);
        return;
    }
    if (u <= 0.0 && w <= 0.0)
        return;

    copyInto (stageDryBuffer, buffer);
    int m = n;
    if (ramp.end == 0.0)
        m = std::min (n, ramp.length - ramp.blockStart - 1);
    if (m > 0)
    {
        if (m == n)
            stage (buffer);
        else
        {
            auto head = viewOf (buffer, 0, m);
            stage (head);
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

void SubProcessor::applyOutputGain (juce::AudioBuffer<double>& buffer, juce::SmoothedValue<double>& ramp,
                                    SmoothedParam& entry)
{
    const int n = buffer.getNumSamples();
    if (smoothingActive && entry.gainsValid)
    {
        const int m = std::min (n, 16);
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            double* d = buffer.getWritePointer (ch);
            for (int i = 0; i < m; ++i)
                d[i] *= entry.gains[i];
        }
        ramp.setCurrentAndTargetValue (entry.gain);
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

//==============================================================================
void SubProcessor::processChain (juce::AudioBuffer<double>& buffer)
{
    const int n = buffer.getNumSamples();
    const bool jump = isIir() || resetThisBlock;

    // 1. Solo state and voicing engage
    const int solo = soloBand.load();
    const int aloneBand = soloAlone.load() != 0 ? solo : -1;
    const int listenBand = soloAlone.load() == 0 ? solo : -1;
    voicingEngaged = engageFlags[engageVoicing].load() != 0;

    // 2.
    voicingEngageRamp.setTargetValue (voicingEngaged ? 1.0 : 0.0);
    if (jump)
        voicingEngageRamp.setCurrentAndTargetValue (voicingEngaged ? 1.0 : 0.0);
    else
        voicingEngageRamp.skip (n);

    // 3. Output gains and the per-block drive pairs
    auto& mainEntry = smoothed[smoothMainOut];
    auto& trimEntry = smoothed[smoothTrimOut];
    const double mainTarget = dbToGain (smoothingActive ? mainEntry.raw : mainOut.get());
    const double trimTarget = dbToGain (smoothingActive ? trimEntry.raw : trimOut.get());
    if (jump)
    {
        mainOutGain.setCurrentAndTargetValue (mainTarget);
        trimOutGain.setCurrentAndTargetValue (trimTarget);
    }
    else
    {
        if (! (smoothingActive && mainEntry.gainsValid))
            mainOutGain.setTargetValue (mainTarget);
        if (! (smoothingActive && trimEntry.gainsValid))
            trimOutGain.setTargetValue (trimTarget);
    }
    const double engage = voicingEngageRamp.getCurrentValue();
    const double outGain = outputGainRamp.getCurrentValue() * engage;
    const double opDrive = engage * opAmpDriveRamp.getCurrentValue();
    outputGainPair = { resetThisBlock ? outGain : outputGainPair.second, outGain };
    opAmpDrivePair = { resetThisBlock ? opDrive : opAmpDrivePair.second, opDrive };

    // 4. Work and dry copies
    copyInto (workBuffer, buffer);
    if (main) // only the mix reads the dry copy, and "iir" has no mix
    {
        copyInto (dryBuffer, workBuffer);
        mixDelay->delayBlock (dryBuffer);
    }

    // 5.
    updateBlockParameters (n);

    // 6. Input transformer
    if (resetThisBlock)
    {
        tremor.snapRamps();
        tremor.stale = true;
    }
    if (engageFlags[engageTremor].load() != 0)
        tremor.process (workBuffer);

    // 7. Voicing and band-drive sections
    const bool oversampled = main && oversamplingIndex != 0 && oversampling.get() != 0.0f;
    juce::dsp::AudioBlock<double> workBlock (workBuffer);
    if (! oversampled)
    {
        if (runsDelays())
        {
            sections[0].feedHistory (workBuffer, true);
            if (voicingEngaged)
                voicingStage.process (workBuffer);
            sections[1].feedHistory (workBuffer, true);
        }
        else if (voicingEngaged)
            voicingStage.process (workBuffer);
        processBandDrive (workBlock);
    }
    else
    {
        primeAndFeed (sections[0], workBuffer);
        auto& osV = sections[0].getOversampler (oversamplingIndex);
        auto upV = osV.processSamplesUp (workBlock);
        if (voicingEngaged)
            voicingStage.process (upV);
        osV.processSamplesDown (workBlock);

        primeAndFeed (sections[1], workBuffer);
        auto& osB = sections[1].getOversampler (oversamplingIndex);
        auto upB = osB.processSamplesUp (workBlock);
        processBandDrive (upB);
        osB.processSamplesDown (workBlock);
    }

    // 8. Bands
    auto bandRuns = [this] (int b)
    {
        return engageFlags[(size_t) (11 - 3 * b)].load() != 0 || engageFlags[(size_t) (12 - 3 * b)].load() != 0
               || engageFlags[(size_t) (13 - 3 * b)].load() != 0;
    };
    if (aloneBand == -1)
    {
        for (int b = 0; b < 4; ++b)
            if (bandRuns (b))
                bands[(size_t) b]->process (workBuffer);
    }
    else if (aloneBand >= 0 && aloneBand <= 3 && bandRuns (aloneBand))
        bands[(size_t) aloneBand]->process (workBuffer);

    // 9.
    parallelStage.process (workBuffer);

    // 10. Low shelf, crossfaded in and out
    {
        const bool on = (aloneBand == -1 || aloneBand == 6) && lowShelfOn.get() != 0.0f
                        && engageFlags[engageLowShelfFreq].load() != 0 && engageFlags[engageLowShelfGain].load() != 0;
        lowShelfRamp.step (on ? 1.0 : 0.0, n, isIir());
        runEngaged (workBuffer, lowShelfRamp, [this] (juce::AudioBuffer<double>& b) { lowShelf.processBlock (b); });
    }

    // 11. High shelf
    if ((aloneBand == -1 || aloneBand == 7) && highShelfOn.get() != 0.0f && engageFlags[engageHighShelfFreq].load() != 0
        && engageFlags[engageHighShelfGain].load() != 0)
        highShelf.processBlock (workBuffer);

    // 12. Low-pass (its last step is off)
    if ((aloneBand == -1 || aloneBand == 5) && lpOn.get() != 0.0f && ! lowPass.isOffStep (lpStep.get())
        && engageFlags[engageLowPass].load() != 0)
        lowPass.process (workBuffer);

    // 13. High-pass position state, then the filters when they sit before the Hammer
    {
        const int requested = truncOr (hpfPosition.get(), 1);
        const bool on =
            (aloneBand == -1 || aloneBand == 4) && hpOn.get() != 0.0f && ! highPass.isOffStep (hpStep.get());
        const double e = on && engageFlags[engageHighPass].load() != 0 ? 1.0 : 0.0;
        if (isIir())
        {
            appliedHpfPosition = requested;
            hpfEngageRamp.step (e, n, true);
            hpfPositionRamp.step (1.0, n, true);
        }
        else
        {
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
                    appliedHpfPosition = requested;
            }
            else
            {
                hpfEngageRamp.setTarget (e);
                hpfPositionRamp.setTarget (1.0);
            }
            hpfEngageRamp.advance (n);
            hpfPositionRamp.advance (n);
        }
    }
    if (appliedHpfPosition == 0)
        processHighPassPair (workBuffer);

    // 14.
    if (spec.sampleRate > 48000.0)
        highRateLowPass.process (workBuffer);

    // 15.
    applyOutputGain (workBuffer, mainOutGain, mainEntry);

    // 16. Hammer section (output transformer)
    int hammerN = 0;
    bool hammerRan = false;
    {
        const bool on = hammer.get() != 0.0f;
        hammerRamp.step (on ? 1.0 : 0.0, n, jump);
        const bool fadingOut = hammerRamp.end <= 0.0;
        const bool runs = hammerRamp.end >= 1.0 || ! hammerRamp.isFinished() || hammerRamp.blockStartValue() > 0.0;
        if (! runs)
            hammerActive = false;
        else
        {
            hammerN = fadingOut ? std::max (0, std::min (n, hammerRamp.length - hammerRamp.blockStart - 1)) : n;
            if (! hammerActive)
            {
                TXTR.reset();
                TXHP.reset();
                transformer.reset();
            }
            copyInto (hammerDryBuffer, workBuffer);
            transformer.mix =
                std::max (0.0, (1.0 - (1.0 - transformerDriveRamp.getCurrentValue()) * engage) * transformerDefaultMix);
            if (hammerN > 0)
            {
                auto head = viewOf (workBuffer, 0, hammerN);
                TXTR.processBlock (head);
                TXHP.processBlock (head);
                transformer.process (head);
            }
            for (int ch = 0; ch < workBuffer.getNumChannels(); ++ch)
            {
                double* out = workBuffer.getWritePointer (ch);
                const double* dry = hammerDryBuffer.getReadPointer (ch);
                for (int i = 0; i < n; ++i)
                    out[i] = dry[i] + hammerRamp.sampleValue (i) * (out[i] - dry[i]);
            }
            hammerActive = true;
            hammerRan = true;
        }
    }

    // 17. Output section
    if (main && spec.sampleRate <= 96000.0)
    {
        if (oversampled)
        {
            primeAndFeed (sections[2], workBuffer);
            processOutputSection (workBuffer, hammerRan);
        }
        else
        {
            sections[2].feedHistory (workBuffer, true);
            processOpAmp (workBuffer.getArrayOfWritePointers(), workBuffer.getNumChannels(), n);
            if (hammerRan)
                processBaseRateSaturators (workBuffer, hammerN);
        }
    }
    else
    {
        if (main)
            processOpAmp (workBuffer.getArrayOfWritePointers(), workBuffer.getNumChannels(), n);
        if (hammerRan)
            processBaseRateSaturators (workBuffer, hammerN);
    }

    // 18.
    if (appliedHpfPosition == 1)
        processHighPassPair (workBuffer);

    // 19. Mix and output
    if (main)
    {
        copyInto (mixStage.wetBuffer, workBuffer);
        if (engageFlags[engageMix].load() == 0)
        {
            mixStage.process (workBuffer);
            copyInto (dryBuffer, workBuffer);
        }
        else
            mixStage.process (dryBuffer);
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            buffer.copyFrom (ch, 0, dryBuffer, ch, 0, n);
    }
    else
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            buffer.copyFrom (ch, 0, workBuffer, ch, 0, n);
    }

    // 20.
    applyOutputGain (buffer, trimOutGain, trimEntry);

    // 21.
    if (main)
        processSoloListen (buffer, listenBand);

    // 22. Polarity
    polarityRamp.step (polarityInverted ? 1.0 : 0.0, n, isIir());
    {
        const double u = polarityRamp.blockStartValue();
        const double w = polarityRamp.blockEndValue();
        if (u >= 1.0 && w >= 1.0)
            buffer.applyGain (-1.0);
        else if (! (u <= 0.0 && w <= 0.0))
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
}

void SubProcessor::processHighPassPair (juce::AudioBuffer<double>& buffer)
{
    runEngaged (buffer, hpfEngageRamp, [this] (juce::AudioBuffer<double>& b) { highPass.process (b); });
    runEngaged (buffer, hpfPositionRamp, [this] (juce::AudioBuffer<double>& b) { subsonicFilter.process (b); });
}

void SubProcessor::processSoloListen (juce::AudioBuffer<double>& buffer, int band)
{
    SoloListenFilter::Sources s;
    for (int b = 0; b < 4; ++b)
    {
        s.bandFrequency[b] = currentValueOf (smoothBandFreq0 + b, bandFreq[(size_t) b]);
        s.bandShape[b] = bandShape[(size_t) b].get();
    }
    s.highPassStep = hpStep.get();
    s.lowPassStep = lpStep.get();
    s.lowShelfFrequency = currentValueOf (smoothLowShelfFreq, lowShelfFreq);
    s.highShelfFrequency = currentValueOf (smoothHighShelfFreq, highShelfFreq);
    listenFilter.process (buffer, band, s);
}
} // namespace t618::dsp
