/*
 * Glides parameter values towards their stored targets and ramps them linearly after a preset
 * change. A block starts by reading the stored values into targets, advance then moves each entry
 * by samples, and isDue and valueNow tell the caller what to hand to a stage, which markApplied
 * records. The resting flag lets a block skip the read, so whatever could set an entry moving
 * clears it. Call bind first, because reads go through each entry's source pointer, then prepare,
 * then jumpAll, which marks ramps as finished by the ramp length prepare has set.
 */
#include "dsp/ParameterSmoother.h"

#include "dsp/DspCommon.h"
#include "model/ParameterRange.h"

#include <cmath>
#include <limits>

namespace t618::dsp
{
double ParameterSmoother::Entry::toPosition (float v) const
{
    if (spec == nullptr)
        return 0.0;
    return juce::jlimit (0.0, 1.0,
                         (double) ParameterRange::to0to1 (spec->min, spec->max, spec->skew, spec->symmetricSkew, v));
}

float ParameterSmoother::Entry::fromPosition (double p) const
{
    if (spec == nullptr)
        return raw;
    return ParameterRange::from0to1 (spec->min, spec->max, spec->skew, spec->symmetricSkew,
                                     (float) juce::jlimit (0.0, 1.0, p));
}

void ParameterSmoother::Entry::stepOnce() noexcept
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

void ParameterSmoother::Entry::readSource (bool reuseMapping)
{
    const float v = source->get();
    if (reuseMapping && rawKnown && sameBits (v, raw))
        return;
    raw = v;
    rawPosition = toPosition (v);
    rawGain = dbToGain ((double) v);
    rawKnown = true;
}

//==============================================================================
void ParameterSmoother::bind (ChainControls& chainControls)
{
    for (int i = 0; i < param::count; ++i)
    {
        const auto& spec = parameterSpec (i);
        if (spec.smoothSlot == smooth::none)
            continue;
        auto& e = entries[(size_t) spec.smoothSlot];
        e.spec = &spec;
        e.source = &chainControls.stored (i);
        // A new range can map the same raw value to another position, so the next read must work
        // it out again.
        e.rawKnown = false;
    }
    controls = &chainControls;
    resting = false;
    active = true;
}

void ParameterSmoother::prepare (double fs)
{
    for (auto& e : entries)
    {
        e.rate = 1.0 / (0.005 * fs);
        e.maxStep = 1.0 / (0.08 * fs);
        e.minStep = 1.0 / fs;
    }
    // 240 steps at 48 kHz; at least one, as valueNow and advance divide by it.
    rampSteps = std::max (1, (int) std::floor (0.005 * fs));
    phase = 0;
    resting = false;
}

void ParameterSmoother::jumpAll()
{
    resting = false;
    for (auto& e : entries)
    {
        e.readSource (reuseRawMapping);
        e.current = e.target = e.rawPosition;
        e.rampCounter = rampSteps;
        // Counts as applied, so isDue stays false after a jump until the value changes.
        e.lastApplied = e.raw;
        e.gain = e.rawGain;
        e.gainsValid = false;
    }
}

bool ParameterSmoother::readStoredValues (juce::uint32 writes, bool presetRamp)
{
    // Taken before the values are read: if the count rises meanwhile, it differs at the next
    // block, which reads again.
    writesRead = writes;
    resting = false;

    bool moving = false;
    for (int i = 0; i < smooth::count; ++i)
    {
        auto& e = entries[(size_t) i];
        const bool isGain = isGainSlot (i);
        if (presetRamp)
        {
            // The start is captured before readSource replaces raw, which valueNow may return.
            // Gain entries ramp in linear gain, the others in the parameter's own units.
            if (isGain)
                e.rampStart = e.gain;
            else
                e.rampStart = std::isnan (e.lastApplied) ? (double) valueNow (i) : (double) e.lastApplied;
            e.readSource (reuseRawMapping);
            e.current = e.target = e.rawPosition;
            e.rampCounter = 0;
        }
        else
        {
            e.readSource (reuseRawMapping);
            e.target = e.rawPosition;
        }
        // advance skips a gain entry at rest, so a new raw value that leaves the position
        // unchanged, such as one clamped at the range's end, reaches the gain here.
        if (isGain && e.current == e.target && e.rampCounter >= rampSteps)
            e.gain = e.rawGain;
        moving = moving || isMoving (i);
    }
    return moving;
}

bool ParameterSmoother::isMoving (int slot) const noexcept
{
    const auto& e = entries[(size_t) slot];
    if (e.current != e.target || e.rampCounter < rampSteps)
        return true;
    // An entry that has arrived between grid points still counts as moving until its exact raw
    // value is applied.
    return ! isGainSlot (slot) && (std::isnan (e.lastApplied) || ! sameBits (e.lastApplied, e.raw));
}

bool ParameterSmoother::anyMoving() const
{
    for (int i = 0; i < smooth::count; ++i)
        if (isMoving (i))
            return true;
    return false;
}

bool ParameterSmoother::isDue (int slot) const
{
    const auto& e = entries[(size_t) slot];
    return std::isnan (e.lastApplied) || ! sameBits (valueNow (slot), e.lastApplied);
}

float ParameterSmoother::valueNow (int slot) const
{
    const auto& e = entries[(size_t) slot];
    // At the target the raw value itself is returned, since a round trip through the position
    // could miss it by rounding and keep isMoving true.
    double value = e.current != e.target ? (double) e.fromPosition (e.current) : (double) e.raw;
    // With a start of 2, a value of 10 and step 60 of 240, this gives 4.
    if (e.rampCounter < rampSteps)
        value = e.rampStart + (value - e.rampStart) * (double) e.rampCounter / (double) rampSteps;
    return (float) value;
}

void ParameterSmoother::invalidate (int slot) noexcept
{
    entries[(size_t) slot].lastApplied = std::numeric_limits<float>::quiet_NaN();
    resting = false;
}

void ParameterSmoother::bringToRest (int n) noexcept
{
    // What advance does to entries that all stand at their targets.
    for (int i = 0; i < smooth::count; ++i)
    {
        auto& e = entries[(size_t) i];
        e.rampCounter = std::min (rampSteps, e.rampCounter + n);
        if (isGainSlot (i))
            e.gainsValid = false;
    }
    resting = true;
}

void ParameterSmoother::advance (int n)
{
    resting = false;
    for (int i = 0; i < smooth::count; ++i)
    {
        auto& e = entries[(size_t) i];
        if (! isGainSlot (i))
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
            // The counter is read before it goes up, so the ramp's first sample is exactly
            // rampStart.
            if (e.rampCounter < rampSteps)
                g = e.rampStart + (g - e.rampStart) * (double) e.rampCounter / (double) rampSteps;
            e.rampCounter = std::min (rampSteps, e.rampCounter + 1);
            // Beyond 16 samples the entry still moves on and gain ends at the last sample's value,
            // but the array is marked invalid.
            if (k < gridSamples)
                e.gains[k] = g;
            e.gain = g;
        }
        e.gainsValid = n <= gridSamples;
    }

    // From phase 10, 6 samples land on the grid point while 10 pass it and leave 4, so steps
    // should not exceed samplesToGridPoint().
    phase = (phase + n) % gridSamples;
}
} // namespace t618::dsp
