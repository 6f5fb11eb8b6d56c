#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "dsp/ChannelStage.h"
#include "dsp/DspCommon.h"
#include "dsp/FastMath.h"
#include "dsp/RateContext.h"
#include "dsp/SaturationCurves.h"

#include <algorithm>
#include <cmath>

namespace t618::dsp
{
//==============================================================================
/** One-pole low-pass that tracks (and so removes) the fold's DC offset.

    Its coefficient follows the shared rate context rather than the rate its owner
    was prepared with, so oversampled owners still track at the host rate.
*/
class OnePoleLP
{
public:
    explicit OnePoleLP (const RateContext* rateContext) noexcept : context (rateContext) {}

    /** a = exp(-2 pi hz / fs), fs being the context's rate, as a float. */
    void setCutoff (float hz) noexcept
    {
        const double rate = context != nullptr ? context->getSampleRate() : 44100.0;
        const float fs = (float) rate;
        coefficient = std::exp (-2.0 * juce::MathConstants<double>::pi * (double) hz / (double) fs);
    }

    double step (double input) noexcept
    {
        state = (1.0 - coefficient) * input + coefficient * state;
        return state;
    }

    /** Back to the fold's rest value, where a silent input leaves it. */
    void reset() noexcept { state = (double) saturation::kFoldRestValue; }

    double getCoefficient() const noexcept { return coefficient; }
    double getState() const noexcept { return state; }

private:
    const RateContext* context;
    double coefficient = 1.0;
    double state = (double) saturation::kFoldRestValue;

    friend class SaturationUnit;
};

//==============================================================================
/** The saturation unit every saturator of the chain is built from.

    It blends the dry sample with a shaped copy; the blend weight (the drive,
    0..1) ramps over 50 ms. Mode 0 is a cubic clip, mode 1 a nested-sine fold
    followed by a DC tracker. The unit passes samples untouched until its owner
    first sets a drive.
*/
class SaturationUnit : public ChannelStage<SaturationUnit>
{
public:
    explicit SaturationUnit (RateContext* rateContext);
    virtual ~SaturationUnit();

    /** Takes the rate truncated to an integer, re-derives the trackers and sets both
        drives to 0. The trackers keep their state unless it is not finite. */
    void prepare (double sampleRate);

    /** Same as prepare (rate): the saturation has no per-block state, so the block size is not needed. */
    void prepare (int maximumBlockSize, double sampleRate)
    {
        juce::ignoreUnused (maximumBlockSize);
        prepare (sampleRate);
    }

    void prepare (const juce::dsp::ProcessSpec& spec) { prepare (spec.sampleRate); }

    /** Drives at their targets and the fold's trackers at rest; mode, cutoff and
        whether the unit is active stay as they are. */
    void reset() noexcept;

    /** 0 selects the cubic clip, 1 the fold; other values are only stored. */
    void setMode (int m);

    void setSmootherCutoff (float hz);

    /** Drives of 0.0001 or less count as 0; above 1 act as 1. */
    void setDrive (float v);

    /** One sample of channel 0 or 1, in place; other channels pass untouched. */
    void processSample (double& x, int channel) noexcept
    {
        if (snapPending)
            snapDrives();
        restKnown = false;

        if (! active || (unsigned) channel > 1u)
            return;

        if (fold && idleSettled (channel))
            return;

        const float d = (float) drive[channel].getNextValue();
        const float u = (float) ((double) d * x);
        float y;

        if (fold)
        {
            const float e = saturation::foldCore (u);
            const double m = tracker[channel].step ((double) e);
            y = (float) ((double) e - m) * saturation::kFoldOutputGain;
        }
        else
        {
            y = saturation::cubicClip (u);
        }

        x = (double) (1.0f - d) * x + (double) y;
    }

    /** The same as processSample over numSamples consecutive samples of one channel. */
    void processBlock (double* samples, int numSamples, int channel) noexcept;

    /** processBlock on channels 0 .. numChannels - 1 (only the first two are shaped);
        process() gives the buffer and block forms of it. */
    void processChannels (double* const* channels, int numChannels, int numSamples) noexcept
    {
        // Most units sit at drive 0 most of the time: their chunks would all pass, and
        // asking here costs less than the call.
        if (numSamples <= 0 || passesUntouched (numChannels))
            return;
        // Chosen here, where each caller mostly sees one kind of unit.
        if (fold)
            processFold (channels, numChannels, numSamples);
        else
            processCubic (channels, numChannels, numSamples);
    }

    /** Two fold units, each on its own pair of channels, as a.processChannels (ca, 2, n)
        then b.processChannels (cb, 2, n) would do; while both shape both channels their
        trackers step in one loop, so each waits out the other's recursion. */
    static void processFoldPair (SaturationUnit& a, double* const* ca, SaturationUnit& b, double* const* cb,
                                 int numSamples) noexcept;

    /** Up to this many fold units step their trackers together in processFolds. */
    static constexpr int kMaxJointFolds = 4;

    /** count fold units, each on its own pair of channels and its own numSamples, as
        each unit's processChannels (channels[i], 2, numSamples[i]) would do; where all
        shape both channels over one chunk of the same length (256 samples at most),
        their trackers step in one loop. The units' signals must not depend on each
        other. */
    static void processFolds (SaturationUnit* const* units, double* const* const* channels, const int* numSamples,
                              int count) noexcept;

    /** Whether a block of numChannels would leave every channel untouched: inactive,
        or every shaped channel held at drive 0 with nothing left to move (a fold's
        tracker settled). Takes a pending snap of the drives first, as processing does. */
    bool passesUntouched (int numChannels) noexcept
    {
        if (snapPending || ! restKnown)
            learnRest();
        return restsUpTo[std::clamp (numChannels, 0, 2)];
    }

    /** The drive each of two channels would be shaped with over a block, both held (0
        for a unit that passes the block untouched); false while a drive ramps or a
        fold at drive 0 still settles. Takes a pending snap first. */
    bool heldDrives (float (&d)[2]) noexcept
    {
        if (snapPending || ! restKnown)
            learnRest();
        const bool rests = restsUpTo[2];
        d[0] = rests ? 0.0f : heldBoth[0];
        d[1] = rests ? 0.0f : heldBoth[1];
        return rests | holdsBoth;
    }

    /** The fold trackers' coefficients and states, for a loop that steps them itself
        over held drives, and the states it leaves them in. */
    void takeTrackers (double (&coef)[2], double (&state)[2]) const noexcept
    {
        for (int c = 0; c < 2; ++c)
        {
            coef[c] = tracker[c].coefficient;
            state[c] = tracker[c].state;
        }
    }
    void keepTrackerStates (const double (&state)[2]) noexcept
    {
        tracker[0].state = state[0];
        tracker[1].state = state[1];
    }

    float getAmount() const noexcept { return amount; }
    float getSmootherCutoff() const noexcept { return smootherCutoff; }
    int getMode() const noexcept { return mode; }
    bool isFold() const noexcept { return fold; }
    bool isActive() const noexcept { return active; }
    int getRate() const noexcept { return rate; }
    const OnePoleLP& getTracker (int channel) const noexcept { return tracker[channel & 1]; }
    const juce::SmoothedValue<double>& getDriveRamp (int channel) const noexcept { return drive[channel & 1]; }

private:
    enum class ChunkKind
    {
        shaped,   // d holds the chunk's drives
        idleFold, // a fold held at drive 0 whose tracker still moves
        passRest  // at drive 0 with nothing left to move: the rest of the block passes untouched
    };

    // A fold held at drive 0 adds only (e0 - m) x +4 dB, its tracker's distance from
    // the fold's zero-input value e0. Once that is settled (kSettled), the tracker
    // stops and the unit passes the signal untouched.
    bool idleSettled (int channel) const noexcept
    {
        const auto& ramp = drive[channel];
        return ! ramp.isSmoothing() && ramp.getTargetValue() == 0.0
               && std::abs (tracker[channel].state - (double) foldAtZero) <= kSettled;
    }

    void snapDrives() noexcept;
    /** Takes a pending snap, then works out whether each shaped channel would pass a
        block untouched: an inactive unit, or held at drive 0 with nothing left to move
        (a fold's tracker settled); and whether both hold drives other than 0. */
    void learnRest() noexcept;
    /** Whether a channel's drive holds at a value other than 0: one drive shapes its
        whole block. */
    bool holdsDrive (int channel) const noexcept
    {
        return ! drive[channel].isSmoothing() && (float) drive[channel].getTargetValue() != 0.0f;
    }
    /** processChannels for a cubic unit that does not pass the block untouched. */
    void processCubic (double* const* channels, int numChannels, int numSamples) noexcept;
    /** processChannels for a fold unit that does not pass the block untouched. */
    void processFold (double* const* channels, int numChannels, int numSamples) noexcept;
    /** processFold where both channels hold their drives (the usual case): shape,
        track and blend each chunk with no row of drives. */
    void processHeldFoldPair (double* const* channels, int numSamples) noexcept;
    /** processFold on two channels in any other state: ramps, a channel at drive 0. */
    void processFoldChannels (double* const* channels, int numSamples) noexcept;
    /** A fold whose next chunk is shaped on both channels (what chunkDrives will answer). */
    bool shapesBothChannels() const noexcept;
    ChunkKind chunkDrives (int channel, float* d, int len) noexcept;
    void trackFold (const float* e, double* tracked, int len, int channel) noexcept;
    /** Both channels' trackers over one shaped chunk, their recursions in one loop. */
    void trackBothFolds (const float* e0, const float* e1, double* tracked0, double* tracked1, int len) noexcept;
    /** A fold held at drive 0 over one chunk: its tracker moves sample by sample until
        it settles. */
    void runIdleFold (double* x, int len, int channel) noexcept;
    /** The tracker and the blend of one shaped fold chunk. */
    void finishFold (double* x, const float* d, const float* e, int len, int channel) noexcept;

    float amount = 0.5f;
    float smootherCutoff = 3.0f;
    const float foldAtZero; // the fold's shaped value for a zero input
    bool active = false;
    bool fold = false;
    int mode = 0;
    OnePoleLP tracker[2];
    int rate = 44100;
    juce::SmoothedValue<double> drive[2];
    bool snapPending = false;
    // What learnRest found, kept while nothing that could change it (a setting, a
    // reset, a snap, processing that moves a ramp or a tracker at drive 0) has
    // happened since: most units rest, or hold their drives, for long stretches and
    // are asked every block.
    bool restKnown = false;
    bool restsUpTo[3] = { true, false, false }; // [n]: channels 0 .. n - 1 all pass untouched
    bool holdsBoth = false;                     // both channels' drives hold at values other than 0
    float heldBoth[2] = { 0.0f, 0.0f };         // those drives

    JUCE_DECLARE_NON_COPYABLE (SaturationUnit)
};
} // namespace t618::dsp
