#pragma once

#include <juce_dsp/juce_dsp.h>

#include "dsp/ChannelStage.h"
#include "dsp/HeldParallel.h"
#include "dsp/Saturation.h"

#include <atomic>
#include <memory>
#include <utility>

namespace t618::dsp
{
/** Linear gain of a dB value in single precision; -100 dB or less is silence. */
inline float gainFromDbFloat (float db) noexcept
{
    return db > -100.0f ? std::pow (10.0f, db / 20.0f) : 0.0f;
}

/** Turns the voicing level into drives for a fold and a cubic unit and into an
    output gain that glides over 50 ms. The voicing variant sits in VoicingStage,
    the parallel variant in ParallelDriveStage.
*/
class DriveCell : public ChannelStage<DriveCell>
{
public:
    explicit DriveCell (RateContext* rateContext);

    void prepare (const juce::dsp::ProcessSpec& spec);
    /** The owner's form: the lowest level, then prepare (rate, block size, channels). */
    void prepare (const juce::dsp::ProcessSpec& spec, float newLevelMin);

    /** Units at their drives and trackers at rest; the next block takes the level's gain at once. */
    void reset() noexcept;

    /** The level at which the lines of the law start (t = 0). */
    void setLevelMin (float newLevelMin) noexcept { levelMin = newLevelMin; }
    void setVariant (bool voicing) noexcept { voicingVariant = voicing; }
    void setLevel (float v);

    /** The cubic unit's amount first, the fold unit's second. */
    std::pair<float, float> getAmounts() const noexcept { return { cubicUnit->getAmount(), foldUnit->getAmount() }; }

    /** Sets both units' trackers; the cell's own cutoff is applied again by the next prepare. */
    void setSmootherCutoff (float hz);

    /** Whether a block of numChannels (numSamples > 0) would only be scaled by one
        gain: both units pass it untouched and the gain holds. If so, that gain, with
        the gain's bookkeeping for the block done as processing does it (processing the
        block after all does it again, to the same effect). */
    bool scalesOnly (int numChannels, double& heldGain) noexcept;

    // Cleared by the measurement chain so every block applies the level's gain at once.
    bool gainRamped = true;

    // Drive amounts of the level law; zero, so at levels at or above 0 both units stay dry.
    float foldDriveVoicing = 0.0f;
    float cubicDriveVoicing = 0.0f;
    float foldDriveParallel = 0.0f;
    float cubicDriveParallel = 0.0f;

    float getGainDb() const noexcept { return gainDb; }
    float getLevel() const noexcept { return level.load(); }
    const SaturationUnit& getFoldUnit() const noexcept { return *foldUnit; }
    const SaturationUnit& getCubicUnit() const noexcept { return *cubicUnit; }
    const juce::SmoothedValue<double>& getGainRamp() const noexcept { return gain; }

private:
    friend class ChannelStage<DriveCell>;
    void processChannels (double* const* channels, int numChannels, int numSamples) noexcept;
    /** The gain heads for the level's value, or jumps to it on the first block (or
        in every block, unramped); setting the same value again changes nothing. */
    void followLevelGain() noexcept;

    RateContext* context;
    std::unique_ptr<SaturationUnit> foldUnit;
    std::unique_ptr<SaturationUnit> cubicUnit;
    float gainDb = 0.0f;
    float gainLinear = 1.0f; // of gainDb, worked out when the level is set
    juce::SmoothedValue<double> gain;
    bool gainStarted = false;
    float smootherCutoff = 15.0f;
    std::atomic<float> level { 0.0f };
    float levelMin = -100.0f;
    bool voicingVariant = false;

    JUCE_DECLARE_NON_COPYABLE (DriveCell)
};

//==============================================================================
/** Two cubic units in series driven from one setting in 0..2: the first takes
    the setting up to 1, the second what exceeds 1.
*/
class StagedDriveCell : public ChannelStage<StagedDriveCell>
{
public:
    explicit StagedDriveCell (RateContext* rateContext);

    void prepare (const juce::dsp::ProcessSpec& spec);
    /** Both units at their drives. */
    void reset() noexcept;
    void setDrive (float x);
    void setSmootherCutoff (float hz);

    /** Whether both units would pass a block of numChannels untouched. */
    bool passesUntouched (int numChannels) noexcept
    {
        return firstUnit->passesUntouched (numChannels) && secondUnit->passesUntouched (numChannels);
    }

    /** Whether both units would shape a block of two channels with held drives or pass
        it: if so, h takes the drives of those that shape, in their order. */
    bool heldDrives (saturation::HeldParallel& h) noexcept;

    const SaturationUnit& getFirstUnit() const noexcept { return *firstUnit; }
    const SaturationUnit& getSecondUnit() const noexcept { return *secondUnit; }

private:
    friend class ChannelStage<StagedDriveCell>;
    void processChannels (double* const* channels, int numChannels, int numSamples) noexcept;

    RateContext* context;
    float smootherCutoff = 15.0f;
    std::unique_ptr<SaturationUnit> firstUnit;
    std::unique_ptr<SaturationUnit> secondUnit;

    JUCE_DECLARE_NON_COPYABLE (StagedDriveCell)
};
} // namespace t618::dsp
