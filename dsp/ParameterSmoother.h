#pragma once

#include "dsp/ChainControls.h"

#include <array>
#include <cmath>

namespace t618::dsp
{
/** The glide of the seventeen continuous values of the "main" chain.

    Each entry follows its stored value in normalised position: the step is
    proportional to the distance (5 ms time constant), between 1/fs and a ceiling
    of 1/(0.08 fs) per sample. New values are handed to the stages on a grid of 16
    samples; Main Out and Trim Out instead give a gain for every sample of the
    sub-block. A preset change can ask every entry to move linearly over
    rampSteps samples instead.

    The chain owns one; "iir" never activates it and applies values at once.
*/
class ParameterSmoother
{
public:
    static constexpr int gridSamples = 16;

    struct Entry
    {
        const ParameterSpec* spec = nullptr;
        juce::Atomic<float>* source = nullptr;
        double current = 0.0, target = 0.0;
        double rate = 0.0, maxStep = 0.0, minStep = 0.0;
        float raw = 0.0f;
        double rawPosition = 0.0;
        float lastApplied = 0.0f; // NaN: to be applied again
        double rampStart = 0.0;
        int rampCounter = 1;
        double gain = 1.0;
        bool gainsValid = false;
        double gains[gridSamples] {};
        // What raw maps to, kept until raw changes: a block that reads the same
        // value again does not work its position and gain out again.
        double rawGain = 1.0;
        bool rawKnown = false;

        double toPosition (float v) const;
        float fromPosition (double p) const;
        void stepOnce() noexcept;
        /** Reads the stored value into raw, rawPosition and rawGain. */
        void readSource (bool reuseMapping);
    };

    /** Binds every entry to its stored value and range, and switches smoothing on. */
    void bind (ChainControls& chainControls);
    bool isActive() const noexcept { return active; }

    /** Whether a stored value that reads the same as before keeps its worked-out
        position and gain (on by default); off works them out on every read. */
    void setReusesRawMapping (bool reuse) noexcept { reuseRawMapping = reuse; }

    /** Rates and ramp length for the sample rate; the grid starts again. */
    void prepare (double sampleRate);

    /** Every entry jumps to its stored value. */
    void jumpAll();

    /** Reads the stored values at the start of a block; presetRamp starts the linear
        ramp of a preset change from where each entry stands. Returns anyMoving().
        While every entry rests and no value was stored since the last read, it reads
        nothing (unless the raw mapping is worked out on every read). */
    bool beginBlock (bool presetRamp)
    {
        // Resting with nothing stored is the usual block: decided here, inline.
        const juce::uint32 writes = controls != nullptr ? controls->writeCount() : writesRead + 1;
        if (resting && ! presetRamp && reuseRawMapping && writes == writesRead)
            return false;
        return readStoredValues (writes, presetRamp);
    }

    /** Whether any entry still moves or waits to be applied. */
    bool anyMoving() const;
    bool isMoving (int slot) const noexcept;

    bool atGridPoint() const noexcept { return phase == 0; }
    int samplesToGridPoint() const noexcept { return gridSamples - phase; }

    /** Whether the entry's value now differs from what its stage last received. */
    bool isDue (int slot) const;

    /** The entry's value now: the glide's value, then the preset ramp. */
    float valueNow (int slot) const;

    void markApplied (int slot, float value) noexcept
    {
        entries[(size_t) slot].lastApplied = value;
        resting = false;
    }
    /** Makes the next grid point apply the entry again. */
    void invalidate (int slot) noexcept;

    /** The value a stage works with: the last applied (or the raw value before any). */
    float currentValue (int slot) const noexcept
    {
        const auto& e = entries[(size_t) slot];
        return std::isnan (e.lastApplied) ? e.raw : e.lastApplied;
    }

    /** Moves every entry n samples on and fills the per-sample gains. */
    void advance (int n);
    /** The same when no entry moves (anyMoving() is false): only the counters go on. */
    void advanceAtRest (int n) noexcept
    {
        // Once the entries' counters are brought to rest they stay so until
        // something moves an entry: the usual block only moves the grid on.
        if (! resting)
            bringToRest (n);
        phase = (phase + n) % gridSamples;
    }

    const Entry& entry (int slot) const noexcept { return entries[(size_t) slot]; }
    int getRampSteps() const noexcept { return rampSteps; }

    static bool isGainSlot (int slot) noexcept { return slot == smooth::mainOut || slot == smooth::trimOut; }

private:
    bool readStoredValues (juce::uint32 writes, bool presetRamp);
    void bringToRest (int n) noexcept;

    std::array<Entry, smooth::count> entries;
    const ChainControls* controls = nullptr;
    juce::uint32 writesRead = 0; // the controls' write count when the values were last read
    bool resting = false;        // every entry stood still through the last advanceAtRest
    int rampSteps = 1;
    int phase = 0;
    bool active = false;
    bool reuseRawMapping = true;
};
} // namespace t618::dsp
