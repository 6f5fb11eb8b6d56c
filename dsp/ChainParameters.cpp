// Applying stored parameter values to the stages: flagged groups at block start,
// and the smoothing entries of "main" that glide continuous values.

#include "dsp/SubProcessor.h"

#include "dsp/DspCommon.h"
#include "model/StepTables.h"

#include <cmath>

namespace t618::dsp
{
void SubProcessor::bindSmoothedParameters()
{
    if (main)
        smoother.bind (controls);
}

// Hands a slot's smoothed value to the stage that uses it. beginMovingPiece calls it for the slots
// due at a grid point, and the immediate path calls it through applySmoothedOrDirect and
// applyBandChanges. A slot without a branch here, such as mainOut or tremorGain, reaches no stage
// and is only marked applied; the block code reads those values itself.
void SubProcessor::updateSmoothedParameter (int slot)
{
    const float value = smoother.valueNow (slot);

    if (slot >= smooth::bandFreq0 && slot < smooth::bandFreq0 + param::numBands)
        setBandFrequency (slot - smooth::bandFreq0, value);
    else if (slot >= smooth::bandGain0 && slot < smooth::bandGain0 + param::numBands)
    {
        float applied = value;
        // When huntedGain declines, the band keeps the gain it has, yet the slot is still marked
        // as dealt with.
        if (! controls.huntedGain (value, applied))
        {
            smoother.markApplied (slot, value);
            return;
        }
        bands[(size_t) (slot - smooth::bandGain0)]->setGainDb (applied);
    }
    else if (slot == smooth::voicing)
        applyVoicing (value);
    else if (slot == smooth::lowShelfFreq)
        lowShelf.setCutoff (value);
    else if (slot == smooth::lowShelfGain)
        lowShelf.setGain (value);
    else if (slot == smooth::highShelfFreq)
        highShelf.setCutoff (value);
    else if (slot == smooth::highShelfGain)
        highShelf.setGain (value);
    else if (slot == smooth::mix)
        mixStage.setMix (value / 100.0f);

    // The mark takes the smoothed value in the parameter's own units: a mix of 50 went to the
    // stage as 0.5 but is marked as 50.
    smoother.markApplied (slot, value);
}

// Writes stored values straight through where no smoother is active. Band slots fall to the
// default because applyBandChanges writes them itself.
void SubProcessor::applyDirect (int slot)
{
    switch (slot)
    {
        case smooth::voicing: applyVoicing (stored (param::voicing)); break;
        case smooth::lowShelfFreq: lowShelf.setCutoff (stored (param::lowShelfFreq)); break;
        case smooth::lowShelfGain: lowShelf.setGain (stored (param::lowShelfGain)); break;
        case smooth::highShelfFreq: highShelf.setCutoff (stored (param::highShelfFreq)); break;
        case smooth::highShelfGain: highShelf.setGain (stored (param::highShelfGain)); break;
        case smooth::mix: mixStage.setMix (stored (param::mix) / 100.0f); break;
        default: break;
    }
}

// Takes the flag first, so one change is acted on once. Without a smoother the stored value is
// written now; with one, an immediate call writes the current smoothed value, and any other call
// only invalidates the slot and leaves the write to the glide.
void SubProcessor::applySmoothedOrDirect (int flag, int slot, bool immediate)
{
    if (! controls.takeFlag (flag))
        return;
    if (! smoother.isActive())
        applyDirect (slot);
    else if (immediate)
        updateSmoothedParameter (slot);
    else
        smoother.invalidate (slot);
}

//==============================================================================
void SubProcessor::applyChangedParameters (bool immediate)
{
    // The jump has to come first: the immediate writes further down read the smoother's values.
    if (smoother.isActive() && immediate)
        smoother.jumpAll();

    // Most blocks follow no change at all.
    if (! controls.takeAnyFlagRaised() && ! immediate && idleSkipping)
        return;
    applyFlaggedChanges (immediate);
}

// Also called directly by process, which has then tested the summary flag itself. Each group still
// checks its own flag, so running this with nothing raised leaves the stages as they are.
void SubProcessor::applyFlaggedChanges (bool immediate)
{
    for (int b = 0; b < param::numBands; ++b)
        applyBandChanges (b, immediate);

    applySmoothedOrDirect (ChainControls::flagVoicing, smooth::voicing, immediate);

    // Filter steps have no smoothing slot and switch at once. The drift may later set the same
    // step again with a jittered resonance.
    if (controls.takeFlag (ChainControls::flagHighPass))
        highPass.setStep (stored (param::hpStep));
    if (controls.takeFlag (ChainControls::flagLowPass))
        lowPass.setStep (stored (param::lpStep));

    applySmoothedOrDirect (ChainControls::flagLowShelfFreq, smooth::lowShelfFreq, immediate);
    applySmoothedOrDirect (ChainControls::flagLowShelfGain, smooth::lowShelfGain, immediate);
    applySmoothedOrDirect (ChainControls::flagHighShelfFreq, smooth::highShelfFreq, immediate);
    applySmoothedOrDirect (ChainControls::flagHighShelfGain, smooth::highShelfGain, immediate);
    applySmoothedOrDirect (ChainControls::flagMix, smooth::mix, immediate);

    if (controls.takeFlag (ChainControls::flagDualMono))
    {
        const bool dual = stored (param::dualMono) != 0.0f; // NaN counts as on
        for (auto& band : bands)
            band->setDualMono (dual);
    }

    // Within a block only the oversampler index follows the switch. The delays depend on the rate
    // and not on the switch, so the locked work in updateOversampling is left to immediate calls.
    if (controls.takeFlag (ChainControls::flagStructure))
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

    if (controls.takeFlag (ChainControls::flagBandOn0 + b))
        band.setBandOff (stored (param::bandOn (b)) == 0.0f);

    // Both flags are taken before the paths part, so neither stays raised whichever path runs.
    const bool freqChanged = controls.takeFlag (ChainControls::flagBandFreq0 + b);
    const bool gainChanged = controls.takeFlag (ChainControls::flagBandGain0 + b);
    if (smoother.isActive())
    {
        for (const auto& [changed, slot] : { std::pair<bool, int> { freqChanged, smooth::bandFreq0 + b },
                                             std::pair<bool, int> { gainChanged, smooth::bandGain0 + b } })
        {
            if (! changed)
                continue;
            if (immediate)
                updateSmoothedParameter (slot);
            else
                smoother.invalidate (slot);
        }
    }
    else
    {
        if (freqChanged)
            setBandFrequency (b, stored (param::bandFreq (b)));
        // Without a smoother the band gets the effective gain, not the stored parameter; the
        // smoothed path asks huntedGain instead.
        if (gainChanged)
            band.setGainDb (controls.effectiveGain[(size_t) b].get());
    }

    if (controls.takeFlag (ChainControls::flagBandShape0 + b))
    {
        const float s = stored (param::bandShape (b));
        // Out-of-range shapes are clamped, so 7 becomes 2 and -3 becomes 0; NaN and infinity give
        // a bell.
        band.setShape (std::isfinite (s) ? juce::jlimit (0, 2, truncOr (s, EqBand::bell)) : (int) EqBand::bell);
    }
}

void SubProcessor::setBandFrequency (int b, float hz)
{
    // A stepped band runs at the actual step nearest to the value.
    bands[(size_t) b]->setFrequency (stored (param::bandStepped (b)) != 0.0f ? EqBand::snappedFrequency (b, hz) : hz);
}

void SubProcessor::applyVoicing (float v)
{
    // A non-finite voicing is dropped before the first stage, so all five keep the same earlier
    // value.
    if (! std::isfinite (v))
        return;
    voicingStage.setVoicing (v);
    parallelStage.setVoicing (v);
    outputSection.setVoicing (v);
    opAmp.setVoicing (v);
    hammer.setVoicing (v);
}

//==============================================================================
int SubProcessor::limitSubBlock (int n) const noexcept
{
    const auto& ramp = bypass.getRamp();
    const bool target = bypassTargetOn();
    const bool side = ramp.current() >= 0.5;
    const bool positionPending = truncOr (stored (param::hpfPosition), 1) != appliedHpfPosition;

    // While the bypass has yet to cross over or a high-pass move is pending, no piece is longer
    // than the bypass ramp.
    if (target != side || positionPending)
    {
        n = std::min (n, ramp.length);
        if (positionPending)
            for (const auto* r : { &hpfEngageRamp, &hpfPositionRamp })
            {
                // updateHighPassPosition moves the filters only at the start of a piece that finds
                // both ramps at zero. Ending the piece with the ramp lets that happen on the next
                // sample: at length 960 and position 700, at most 260 samples are taken.
                const int remaining = r->length - r->position;
                if (remaining > 0)
                    n = std::min (n, remaining);
            }
    }

    // Ends the piece where the bypass fade ends, so the path is chosen again right there.
    if (! ramp.isFinished())
        n = std::min (n, ramp.length - ramp.position);

    // At least one sample, because the loop in process moves on by this count and would stand
    // still at 0.
    return std::max (1, n);
}
} // namespace t618::dsp
