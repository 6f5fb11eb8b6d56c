#pragma once

#include "dsp/DriveCell.h"
#include "dsp/HeldParallel.h"

namespace t618::dsp
{
/** A cubic unit, then a fold unit, then a fixed -0.1 dB. */
class SaturatorPair : public ChannelStage<SaturatorPair>
{
public:
    explicit SaturatorPair (RateContext* rateContext);

    void prepare (const juce::dsp::ProcessSpec& spec);
    /** Both units at their drives and the fold's trackers at rest. */
    void reset() noexcept;
    void setParameters (float cubicDrive, float foldDrive);

    const SaturationUnit& getFoldUnit() const noexcept { return *foldUnit; }
    const SaturationUnit& getCubicUnit() const noexcept { return *cubicUnit; }

    /** The pair in three steps over a stretch of samples, as process() runs them: the
        cubic unit, then the fold unit (run by the caller), then the fixed gain. */
    void runCubic (double* const* channels, int numChannels, int numSamples) noexcept;
    SaturationUnit& foldStep() noexcept { return *foldUnit; }
    void applyGain (double* const* channels, int numChannels, int numSamples) const noexcept;

private:
    friend class ChannelStage<SaturatorPair>;
    void processChannels (double* const* channels, int numChannels, int numSamples) noexcept;

    RateContext* context;
    std::unique_ptr<SaturationUnit> foldUnit;
    std::unique_ptr<SaturationUnit> cubicUnit;
    const float gainDb = -0.1f;
    float smootherCutoff = 20.0f;

    JUCE_DECLARE_NON_COPYABLE (SaturatorPair)
};

//==============================================================================
/** Two cubic-then-fold branches, one driven harder by 0.22 x amount; their
    difference is added to the dry sample, which then drops 2.5 dB x amount.
*/
class SaturatorQuad : public ChannelStage<SaturatorQuad>
{
public:
    explicit SaturatorQuad (RateContext* rateContext);

    void prepare (const juce::dsp::ProcessSpec& spec);
    /** The four units at their drives and the folds' trackers at rest. */
    void reset() noexcept;
    void setParameters (float amount, float cubicDrive, float foldDrive);
    void setSmootherCutoff (float hz);

    float getOutputGain() const noexcept { return outputGain; }
    const SaturationUnit& getReferenceCubic() const noexcept { return *referenceCubic; }
    const SaturationUnit& getDrivenCubic() const noexcept { return *drivenCubic; }
    const SaturationUnit& getReferenceFold() const noexcept { return *referenceFold; }
    const SaturationUnit& getDrivenFold() const noexcept { return *drivenFold; }

    /** The quad in three steps over numSamples (at most chunkLength) samples from
        start, as process() runs them: startChunk copies the first two channels into
        each branch that will shape them and runs the cubics; the caller runs the two folds, each on its
        branch (foldSteps); finishChunk adds the branches' difference to the
        channels and applies the output gain. */
    static constexpr int chunkLength = 256;
    void startChunk (const double* const* channels, int start, int numChannels, int numSamples) noexcept;
    void foldSteps (SaturationUnit*& driven, double* const*& drivenChannels, SaturationUnit*& reference,
                    double* const*& referenceChannels) noexcept;
    void finishChunk (double* const* channels, int start, int numChannels, int numSamples) const noexcept;

    /** Whether a block of two channels would run the driven branch alone, its fold
        shaping and both its units holding their drives (the cubic may pass), while the
        reference branch passes. If so, h takes the branch's drives, its fold's
        trackers and the quad's gain; keepDrivenTrackers takes the trackers back.
        Forced inline: left to the compiler, processHeld takes 2 instructions a block
        more (callgrind, t618_blockcost at 32-sample blocks). */
    [[gnu::always_inline]] bool holdsDrivenBranch (saturation::HeldParallel& h) noexcept;
    void keepDrivenTrackers (const saturation::HeldParallel& h) noexcept
    {
        drivenFold->keepTrackerStates (h.trackerState);
    }

private:
    friend class ChannelStage<SaturatorQuad>;
    void processChannels (double* const* channels, int numChannels, int numSamples) noexcept;

    float smootherCutoff = 20.0f;
    RateContext* context;
    std::unique_ptr<SaturationUnit> referenceCubic, drivenCubic, referenceFold, drivenFold;
    float outputGain = 1.0f;
    // The branches of the chunk in hand (channels 0 and 1).
    double driven[2][chunkLength] {}, reference[2][chunkLength] {};
    double* drivenPtrs[2] = { driven[0], driven[1] };
    double* referencePtrs[2] = { reference[0], reference[1] };
    int shapedChannels = 0;
    int drivenHeld = 0, referenceHeld = 0; // the channels each branch holds a copy of

    JUCE_DECLARE_NON_COPYABLE (SaturatorQuad)
};

//==============================================================================
/** The voicing: -18 dB, a voicing-variant drive cell, a staged cell, +18 dB. */
class VoicingStage : public ChannelStage<VoicingStage>
{
public:
    explicit VoicingStage (RateContext* rateContext);

    void prepare (const juce::dsp::ProcessSpec& spec);
    /** The chain's form: the lowest voicing level, then prepare (rate, block size, channels). */
    void prepare (const juce::dsp::ProcessSpec& spec, float levelMin);
    void reset() noexcept;

    void setLevelMin (float levelMin) noexcept { cell.setLevelMin (levelMin); }
    /** The voicing value, for the drive cell's level law. */
    void setLevel (float value) { cell.setLevel (value); }
    /** The staged cell's drive, 0..2. */
    void setStagedDrive (float value) { stagedCell.setDrive (value); }
    /** The voicing (-100..100): the cell's level, and a staged drive that rises from
        its floor with a positive voicing. */
    void setVoicing (float voicing);

    enum ParameterIndex
    {
        levelIndex = 0,
        stagedDriveIndex = 2
    };
    /** By index: levelIndex or stagedDriveIndex; anything else is ignored. */
    void setParameter (int index, float value);
    void setSmootherCutoff (float hz);

    DriveCell& getCell() noexcept { return cell; }
    StagedDriveCell& getStagedCell() noexcept { return stagedCell; }

    /** process from one set of channels into another (they may be the same). */
    void processInto (const double* const* in, double* const* out, int numChannels, int n) noexcept;

private:
    friend class ChannelStage<VoicingStage>;
    void processChannels (double* const* channels, int numChannels, int n) noexcept
    {
        processInto (channels, channels, numChannels, n);
    }
    /** The pad, both cells and the restore as separate passes (while a cell moves). */
    void processCells (double* const* channels, int numChannels, int n) noexcept;

    RateContext* context;
    DriveCell cell;
    StagedDriveCell stagedCell;

    JUCE_DECLARE_NON_COPYABLE (VoicingStage)
};

//==============================================================================
/** Saturates a copy lowered by 23 dB, raises it again, and adds it 65 dB down. */
class ParallelDriveStage
{
public:
    explicit ParallelDriveStage (RateContext* rateContext);

    void prepare (const juce::dsp::ProcessSpec& spec);
    /** The chain's form: the lowest voicing level, then prepare (rate, block size, channels). */
    void prepare (const juce::dsp::ProcessSpec& spec, float levelMin);
    /** Cell, quad and staged cell reset; the working copy keeps its size. */
    void reset() noexcept;

    void setLevelMin (float levelMin) noexcept { cell.setLevelMin (levelMin); }
    /** The voicing value, for the drive cell's level law. */
    void setLevel (float value) { cell.setLevel (value); }
    /** The quad's amount, with the drives the cell's units hold. */
    void setQuadAmount (float amount);
    /** The staged cell's drive, 0..2. */
    void setStagedDrive (float value) { stagedCell.setDrive (value); }
    /** The voicing (-100..100): the cell's level, and a quad amount from 0 at -100 to
        1 at +100. */
    void setVoicing (float voicing);

    enum ParameterIndex
    {
        levelIndex = 0,
        quadAmountIndex = 1,
        stagedDriveIndex = 2
    };
    /** By index: levelIndex, quadAmountIndex or stagedDriveIndex; anything else is ignored. */
    void setParameter (int index, float value);
    void setSmootherCutoff (float hz);

    void process (juce::AudioBuffer<double>& buffer) noexcept;

    DriveCell& getCell() noexcept { return cell; }
    StagedDriveCell& getStagedCell() noexcept { return stagedCell; }
    SaturatorQuad& getQuad() noexcept { return quad; }

private:
    /** process() in one pass for two channels while every unit that shapes holds its
        drives (the usual state); false, having changed nothing, otherwise. */
    bool processHeld (juce::AudioBuffer<double>& buffer, double cellGain) noexcept;
    /** process() for a buffer flagged clear. */
    void processSilence (juce::AudioBuffer<double>& buffer) noexcept;

    RateContext* context;
    DriveCell cell;
    StagedDriveCell stagedCell;
    SaturatorQuad quad;
    juce::AudioBuffer<double> copy;

    JUCE_DECLARE_NON_COPYABLE (ParallelDriveStage)
};
} // namespace t618::dsp
