/*
 * Turns a level into drives for two saturation units plus an output gain; a second cell, without a
 * gain, splits one drive setting over two units in series. In the first, setLevel works out the
 * drives and the linear gain, and a block then runs through the cubic unit, the fold unit and the
 * gain, which picks up a changed value at the next non-empty block. Preparing either cell zeroes
 * its drives, so the level or drive has to be set again afterwards.
 */
#include "dsp/DriveCell.h"

#include "dsp/BufferOps.h"
#include "dsp/DspCommon.h"

#include <algorithm>

namespace t618::dsp
{
DriveCell::DriveCell (RateContext* rateContext)
    : context (rateContext),
      foldUnit (std::make_unique<SaturationUnit> (rateContext)),
      cubicUnit (std::make_unique<SaturationUnit> (rateContext))
{
    // A linear SmoothedValue starts at 0; unity matches gainLinear's initial value.
    gain.setCurrentAndTargetValue (1.0);
}

void DriveCell::prepare (const juce::dsp::ProcessSpec& spec, float newLevelMin)
{
    setLevelMin (newLevelMin);
    prepare (spec);
}

void DriveCell::prepare (const juce::dsp::ProcessSpec& spec)
{
    for (auto* unit : { foldUnit.get(), cubicUnit.get() })
        unit->prepare (spec.sampleRate);

    foldUnit->setMode (1);
    cubicUnit->setMode (0);

    for (auto* unit : { foldUnit.get(), cubicUnit.get() })
    {
        unit->setSmootherCutoff (smootherCutoff);
        unit->setDrive (0.0f);
    }

    // At 48 kHz the glide is 2400 samples. The reset also ends a glide under way, at its target.
    gain.reset (rampLengthSamples (0.05, spec.sampleRate));
    gainStarted = false;
}

void DriveCell::reset() noexcept
{
    cubicUnit->reset();
    foldUnit->reset();
    gain.setCurrentAndTargetValue (gain.getTargetValue());
    gainStarted = false;
}

void DriveCell::setLevel (float v)
{
    level.exchange (v);
    const float lv = level.load();

    float foldDrive, cubicDrive;

    // Level 0 itself takes the other branch with t = 1, which gives these same values, so the law
    // has no step there.
    if (lv > 0.0f)
    {
        foldDrive = voicingVariant ? foldDriveVoicing : foldDriveParallel;
        cubicDrive = voicingVariant ? cubicDriveVoicing : cubicDriveParallel;
        gainDb = voicingVariant ? -1.7f : -4.2f;
    }
    else
    {
        // Unclamped: a level below levelMin extrapolates the lines. The drives
        // scale the amounts alone: with the amounts at 0 both units stay dry at
        // every level, and the cell's effect is its gain law.
        const float t = (lv - levelMin) / (0.0f - levelMin);

        // With levelMin at -100, a level of -50 gives t = 0.5: -0.9 dB here, -3.0 dB in the other
        // variant. levelMin must not be 0, as it is the divisor of t.
        if (voicingVariant)
        {
            foldDrive = t * foldDriveVoicing;
            cubicDrive = t * cubicDriveVoicing;
            gainDb = -(0.1f + 1.6f * t);
        }
        else
        {
            foldDrive = t * foldDriveParallel;
            cubicDrive = t * cubicDriveParallel;
            gainDb = -(1.8f + 2.4f * t);
        }
    }

    gainLinear = gainFromDbFloat (gainDb);
    foldUnit->setDrive (foldDrive);
    cubicUnit->setDrive (cubicDrive);
}

void DriveCell::setSmootherCutoff (float hz)
{
    foldUnit->setSmootherCutoff (hz);
    cubicUnit->setSmootherCutoff (hz);
}

void DriveCell::processChannels (double* const* channels, int numChannels, int numSamples) noexcept
{
    // An empty block leaves gainStarted alone, so the jump to the level's gain waits for the first
    // block with samples.
    if (numSamples <= 0)
        return;

    // Each channel's units keep their own state, so channel-by-channel order gives
    // the same result as sample-by-sample order.
    cubicUnit->processChannels (channels, numChannels, numSamples);
    foldUnit->processChannels (channels, numChannels, numSamples);
    // Has to come before the isSmoothing test, so that a new level starts its glide in this block.
    followLevelGain();

    if (gain.isSmoothing())
    {
        for (int i = 0; i < numSamples; ++i)
        {
            // Drawn once per frame and shared by the channels, so the glide's length doesn't
            // depend on their number.
            const double v = gain.getNextValue();
            for (int c = 0; c < numChannels; ++c)
                channels[c][i] *= v;
        }
        return;
    }

    scaleChannels (channels, numChannels, numSamples, gain.getCurrentValue());
}

void DriveCell::followLevelGain() noexcept
{
    const float g = gainLinear;

    if (! gainStarted || ! gainRamped)
    {
        gain.setCurrentAndTargetValue ((double) g);
        gainStarted = true;
    }
    else
    {
        // A new target in mid-glide starts a full-length ramp from the value reached so far.
        gain.setTargetValue ((double) g);
    }
}

bool DriveCell::scalesOnly (int numChannels, double& heldGain) noexcept
{
    // Asked before the gain is touched: if either unit would shape the block, the gain's state is
    // left for processing to advance.
    if (! cubicUnit->passesUntouched (numChannels) || ! foldUnit->passesUntouched (numChannels))
        return false;

    followLevelGain();
    if (gain.isSmoothing())
        return false;
    heldGain = gain.getCurrentValue();
    return true;
}

//==============================================================================
StagedDriveCell::StagedDriveCell (RateContext* rateContext)
    : context (rateContext),
      firstUnit (std::make_unique<SaturationUnit> (rateContext)),
      secondUnit (std::make_unique<SaturationUnit> (rateContext))
{
}

void StagedDriveCell::prepare (const juce::dsp::ProcessSpec& spec)
{
    for (auto* unit : { firstUnit.get(), secondUnit.get() })
    {
        unit->prepare (spec.sampleRate);
        unit->setMode (0);
        unit->setSmootherCutoff (smootherCutoff);
        unit->setDrive (0.0f);
    }
}

void StagedDriveCell::reset() noexcept
{
    firstUnit->reset();
    secondUnit->reset();
}

void StagedDriveCell::setDrive (float x)
{
    firstUnit->setDrive (std::min (x, 1.0f));
    // A setting of 1.4 gives drives 1.0 and 0.4; 3 gives 1.0 and 1.0. An excess of 0.0001 or less
    // counts as none, leaving the second unit at exactly 0.
    secondUnit->setDrive (x > 1.0f && x - 1.0f > 0.0001f ? std::min (x - 1.0f, 1.0f) : 0.0f);
}

void StagedDriveCell::setSmootherCutoff (float hz)
{
    firstUnit->setSmootherCutoff (hz);
    secondUnit->setSmootherCutoff (hz);
}

bool StagedDriveCell::heldDrives (saturation::HeldParallel& h) noexcept
{
    h.stagedUnits = 0;
    for (auto* unit : { firstUnit.get(), secondUnit.get() })
    {
        float d[2];
        // On false, h may already hold the first unit's drives, so the caller must not use it.
        if (! unit->heldDrives (d))
            return false;
        if (d[0] == 0.0f && d[1] == 0.0f)
            continue; // it passes
        // Slots are filled without gaps: if only the second unit shapes, its drives land in slot
        // 0. A unit with just one drive at zero still takes a slot.
        h.staged[0][h.stagedUnits] = d[0];
        h.staged[1][h.stagedUnits] = d[1];
        ++h.stagedUnits;
    }
    return true;
}

void StagedDriveCell::processChannels (double* const* channels, int numChannels, int numSamples) noexcept
{
    // Each channel's units keep their own state, so unit-by-unit order gives the
    // same result as channel-by-channel order.
    firstUnit->processChannels (channels, numChannels, numSamples);
    secondUnit->processChannels (channels, numChannels, numSamples);
}
} // namespace t618::dsp
