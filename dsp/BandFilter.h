#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include "dsp/BandSubFilter.h"
#include "dsp/BiquadPair.h"

#include <array>

namespace t618::dsp
{
/** Stereo second-order filter engine with separate frequency, Q and gain for the
    left and right channel, so the two sides of a band can drift apart.

    Types: 0 low-pass, 1 high-pass, 2 peaking bell (framework designs), 3 peaking
    bell from BandSubFilter (one section, or two alike in series when cascaded).

    With smoothing on, each parameter glides linearly over 20 ms and the
    coefficients are recomputed on a 16-sample grid that carries over from block
    to block. Nothing allocates after prepare().
*/
class BandFilter
{
public:
    enum Type
    {
        lowPass = 0,
        highPass = 1,
        peak = 2,
        ownPeak = 3
    };

    explicit BandFilter (int filterType);

    void prepare (const juce::dsp::ProcessSpec& spec);
    /** The owner's form: a non-zero shift is stored first, then prepare (rate, block size, channels). */
    void prepare (const juce::dsp::ProcessSpec& spec, int shift);

    /** Glides and the update grid are 2^shift times longer (for a filter run oversampled). */
    void setOversamplingShift (int shift) noexcept { oversamplingShift = shift; }

    /** A left value of 0 or below becomes 5 Hz; a right value of 0 or below copies the left. */
    void setFrequency (float left, float right = -1.0f) noexcept;
    /** A right value of 0 or below copies the left; no other limits here. */
    void setQ (float left, float right = -1.0f) noexcept;
    /** Linear gain factors; a right value of 0 or below copies the left. */
    void setGain (float left, float right = -1.0f) noexcept;

    void setSmoothingEnabled (bool enabled) noexcept
    {
        smoothingEnabled = enabled;
        shapeMoved = true;
    }
    void setCascaded (bool shouldCascade) noexcept
    {
        // An idle second pair runs nothing; brought back, it follows the first in its
        // design only: its memories stay as its last run left them, as the direct
        // form's do when a shape brings it back.
        if (shouldCascade && ! cascaded)
            stages[1].coefficients = stages[0].coefficients;
        cascaded = shouldCascade;
    }

    /** Ends every glide at its target and clears the filter memories. */
    void reset() noexcept;

    void process (const juce::dsp::ProcessContextReplacing<double>& context) noexcept;
    void process (juce::AudioBuffer<double>& buffer) noexcept;

    int getType() const noexcept { return type; }
    double getSampleRate() const noexcept { return sampleRate; }
    bool isRamping() const noexcept { return movingRamps != 0; }
    int getRampLengthSamples() const noexcept { return rampLength; }

    /** The values the coefficients were last computed from (after the engine's limit). */
    float getFrequency (int side) const noexcept { return frequency[side != 0 ? 1 : 0]; }
    float getQ (int side) const noexcept { return q[side != 0 ? 1 : 0]; }
    float getGain (int side) const noexcept { return gain[side != 0 ? 1 : 0]; }

    /** How many times the coefficients were computed; lets tests see the update grid. */
    int getCoefficientUpdateCount() const noexcept { return coefficientUpdates; }

    /** The coefficients one side runs with (types 0 to 2: its filter; type 3: its first section). */
    BiquadCoefficients getSideCoefficients (int side) const noexcept
    {
        return stages[0].coefficients.getSide (side != 0 ? 1 : 0);
    }
    /** A type 3 section: 0 L1, 1 R1, 2 L2, 3 R2 (the cascade's second pair is alike to the first).
        The sections take the running design here, when read: the audio path leaves them behind. */
    const BandSubFilter& getSection (int index) noexcept
    {
        if (sectionsBehind)
            keepSectionDesigns();
        return sections[(size_t) index % 2];
    }

    //==============================================================================
    // process() in steps, for an owner that runs several engines over the same
    // samples (EqBand runs its bell and its paired dip as one cascade): beginRun
    // with the samples of a process() call; then, until they are used up, nextSpan
    // (lays out the coefficient update due there, its designs queued, and tells how
    // many samples this engine can take before its next update), the owner's span
    // of that many samples, and endSpan (true when the stages' memories are to be
    // flushed after it); before the plan runs, the queue. The result is the same as
    // process() over the run.

    /** The designs of the updates laid out in a plan, computed together before it
        runs: independent designs in a row overlap their long chains of divisions. */
    using PeakJob = dsp::PeakJob;
    class DesignQueue
    {
    public:
        /** A new job, to be filled in place. */
        PeakJob& addPeak() noexcept;
        BandSubFilter::PairJob& addPair() noexcept;
        /** Jobs laid out ahead: the free slots (room() of each kind), taken by takePairs
            or takePeaks once filled. */
        int room() const noexcept { return maxJobs - std::max (numPeaks, numPairs); }
        PeakJob* peaksAhead() noexcept { return peaks + numPeaks; }
        BandSubFilter::PairJob* pairsAhead() noexcept { return pairs + numPairs; }
        void takePeaks (int count) noexcept { numPeaks += count; }
        void takePairs (int count) noexcept { numPairs += count; }
        /** Gives the jobs that read `terms` a copy that stays put until the queue runs
            (before their owner changes them). */
        void keepTermsOf (const BandSubFilter::PairTerms* terms) noexcept;
        /** Which run of the queue its present jobs belong to. */
        std::uint32_t getRun() const noexcept { return runs; }
        void run() noexcept
        {
            if (numPeaks > 0)
                kernels.designPeaks (peaks, numPeaks);
            if (numPairs > 0)
                kernels.designPairs (pairs, numPairs);
            numPeaks = numPairs = numTerms = 0;
            ++runs;
        }

    private:
        static constexpr int maxJobs = 2 * CascadePlan::maxSpans;
        PeakJob peaks[maxJobs];
        BandSubFilter::PairJob pairs[maxJobs];
        BandSubFilter::PairTerms terms[maxJobs];
        int numPeaks = 0, numPairs = 0, numTerms = 0;
        std::uint32_t runs = 0;
        const BandDesignKernels& kernels = BandDesignKernels::chosen(); // the level in use when the batch is made
    };

    void beginRun (int numSamples, int numChannels) noexcept
    {
        runLeft = numSamples;
        runChannels = juce::jmin (2, numChannels);

        const bool ramping = isRamping();
        if (ramping)
            rampPending = true;

        // While the ramps run (and once after), coefficients follow them on a 16-sample
        // grid that carries over from run to run; otherwise the run is one piece.
        runGridded = smoothingEnabled && (ramping || rampPending);
        if (! runGridded)
            updateCountdown = 0;
    }
    struct DesignTarget
    {
        CascadePlan& plan;
        int firstSection; // the engine's stages are the plan's sections from here on
        DesignQueue& queue;
    };
    int nextSpan (const DesignTarget& target) noexcept
    {
        if (! runGridded)
            return runLeft;
        if (updateCountdown <= 0)
            updateOnGrid (&target);
        return juce::jmin (runLeft, updateCountdown);
    }
    bool endSpan (int numSamples) noexcept
    {
        runLeft -= numSamples;
        if (! runGridded)
            return runLeft <= 0;
        // The ramps step once per piece of this engine's own, not per span: another
        // engine's grid may split the piece, and single-precision steps of the parts
        // do not add up to the step of the whole.
        rampAdvance += numSamples;
        updateCountdown -= numSamples;
        if (runLeft > 0 && updateCountdown > 0)
            return false;
        advanceRamps (rampAdvance);
        rampAdvance = 0;
        return true;
    }
    /** While set, coefficient changes from the setters go into the plan too. */
    void attachPlan (const DesignTarget* target) noexcept { attachedPlan = target; }

    /** At a grid point of a run while only the gains glide (the drift's usual case):
        every span from here to the end of the run is one grid step, or what is left. */
    bool glidesGainsAtGridPoint() const noexcept
    {
        return runGridded && updateCountdown <= 0 && ! shapeMoved && (movingRamps & ~gainRamps) == 0u
               && (type == peak || type == ownPeak);
    }
    int getGridStep() const noexcept { return updateInterval << oversamplingShift; }
    /** nextSpan, endSpan and the plan's spans between them for engines that all glide
        their gains alone at a grid point of runs of the same samples (second null for
        one engine): spans of a grid step until `samples` are laid out or the plan is
        full, each with the stages of flushMask flushed after it, as the steps would lay
        them out. Returns the samples laid out. */
    static int layOutGainGlides (BandFilter& first, const DesignTarget& firstTarget, BandFilter* second,
                                 const DesignTarget& secondTarget, int samples, std::uint32_t flushMask) noexcept;

    /** The sections in series: one, or two for a cascaded type 3. */
    int getNumStages() const noexcept { return type == ownPeak && cascaded ? 2 : 1; }
    StereoBiquad* getStage (int index) noexcept { return &stages[(size_t) index]; }

    static constexpr int updateInterval = 16;
    static constexpr double rampSeconds = 0.02;
    static constexpr double maxFrequencyRatio = 0.476;

private:
    /** A framework design kept with the inputs it came from, so an unchanged side
        is not designed again and the trigonometry waits for a frequency or Q change.
        For type 3 the inputs last handed to the side's section. */
    struct SideDesign
    {
        float frequency = -1.0f, q = -1.0f, gain = -1.0f;
        double trigFrequency = -1.0, trigQ = -1.0, alpha = 0.0, c2 = 0.0, n = 0.0;
    };

    const int type;
    double sampleRate = 44100.0;
    float frequency[2] { 100.0f, 100.0f };
    float q[2] { 0.707f, 0.707f };
    float gain[2] { 1.0f, 1.0f };
    bool smoothingEnabled = true;
    bool cascaded = false;
    // The running sections: lane 0 the left side, lane 1 the right. Types 0 to 2 run
    // stage 0; type 3 runs sections 1 and 2 (L1/R1, then L2/R2 when cascaded).
    std::array<StereoBiquad, 2> stages;
    std::array<SideDesign, 2> sideDesigns;
    std::array<BandSubFilter, 2> sections; // type 3 designs: left and right
    static constexpr int numRamps = 6;
    static constexpr int firstGainRamp = 4;
    static constexpr std::uint32_t shapeRamps = (1u << firstGainRamp) - 1u; // the frequencies' and Qs'
    static constexpr std::uint32_t gainRamps = 3u << firstGainRamp;
    std::array<juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>, numRamps> ramps; // fL fR qL qR gL gR
    std::uint32_t movingRamps = 0; // bit i: ramps[i] is gliding (the drift mostly moves the gains alone)
    // A frequency or Q may have moved since the last update (else only the gains are read).
    bool shapeMoved = true;
    // Type 3: the design terms of the sections' present centres and bandwidths, when known.
    BandSubFilter::PairTerms pairTerms;
    bool pairTermsKnown = false;
    // The queue whose jobs may read those terms, and the queue's run they belong to.
    DesignQueue* termsQueue = nullptr;
    std::uint32_t termsQueueRun = 0;
    // Type 3: the stages may run designs the sections have not taken yet (they take
    // them when read, or before prepare copies them back).
    bool sectionsBehind = false;
    int oversamplingShift = 0;
    int rampLength = 0;
    int updateCountdown = 0;
    bool rampPending = false;
    int coefficientUpdates = 0;
    int runLeft = 0, runChannels = 0;
    int rampAdvance = 0; // samples of the piece under way, owed to the ramps
    bool runGridded = false;

    void setPair (int firstRamp, float* values, float left, float right) noexcept;
    void resetRamps() noexcept;
    /** Brings ramp `index`'s bit in movingRamps up to date. */
    void noteRamp (int index) noexcept;
    const DesignTarget* attachedPlan = nullptr;

    /** The coefficient update for both sides, or for the left alone when prepared for
        one channel (the right side's settings are then not taken: a second channel,
        which no owner hands over then, would run on earlier ones). Chosen in
        prepare(), so that the update, which runs on every grid point of a glide,
        tests nothing for it. */
    void updateCoefficients (const DesignTarget* target = nullptr) noexcept { updateBySides (*this, target); }
    template <bool OneSide>
    static void updateSides (BandFilter& f, const DesignTarget* target) noexcept;
    template <bool OneSide>
    void updateCoefficientsOf (const DesignTarget* target) noexcept;
    /** The updates at the starts of `count` spans laid out ahead in the target's plan,
        each a grid step long but the last, `last` (which ends the run or is a step),
        where glidesGainsAtGridPoint holds: as nextSpan and endSpan make them span by
        span, with the state they read and write held in locals meanwhile. */
    template <bool OneSide, bool Own>
    void glideSpans (const DesignTarget& target, int count, int last) noexcept;
    template <bool OneSide>
    static int layOutGainGlidesOf (BandFilter& first, const DesignTarget& firstTarget, BandFilter* second,
                                   const DesignTarget& secondTarget, int samples, std::uint32_t flushMask) noexcept;
    /** The designs of the present settings queued for the plan's span being laid out. */
    void queuePairJob (const DesignTarget& target) noexcept;
    void queuePeakJob (const DesignTarget& target, bool reshaped) noexcept;
    using SidesUpdate = void (*) (BandFilter& f, const DesignTarget* target) noexcept;
    SidesUpdate updateBySides = &updateSides<false>;
    bool oneSide = false; // prepared for one channel (updateBySides' choice)
    /** The update due at a grid point, and the countdown to the next. */
    void updateOnGrid (const DesignTarget* target) noexcept
    {
        updateCoefficients (target);
        rampPending = rampPending & isRamping(); // no branch on the glide's state
        updateCountdown = updateInterval << oversamplingShift;
    }
    // Designs straight into the running stages, outside a plan (set-up, or a setter
    // without smoothing).
    void designSectionsNow() noexcept;
    void designPeakNow (bool reshaped) noexcept;
    bool applySection (int side) noexcept;
    bool applySectionGain (int side) noexcept;
    bool sideMoved (int side) noexcept;
    bool gainMoved (int side) noexcept;
    /** A job of the sections' present gains and terms, queued in `queue` (or null, for a
        job designed at once). Its terms are the engine's own: jobs queued on them get
        a copy before the engine works out new ones. */
    void makePairJob (BandSubFilter::PairJob& job, DesignQueue* queue) noexcept;
    void noteTermsQueued (DesignQueue& queue) noexcept
    {
        termsQueue = &queue;
        termsQueueRun = queue.getRun();
    }
    void makePeakJob (PeakJob& job, bool reshaped) noexcept;
    static void designPeaks (const PeakJob* jobs, int count) noexcept;
    void designSide (int side, BiquadLanes& out) noexcept;
    void copySectionDesigns() noexcept;
    void keepSectionDesigns() noexcept;
    void clearStages() noexcept;
    /** Steps the gliding ramps by the samples of a piece. Inline: it runs after every
        span of a gliding engine, and the call cost more than the usual case's work. */
    void advanceRamps (int numSamples) noexcept
    {
        // The drift glides the two gains alone: they are stepped without a walk over the bits.
        if (movingRamps != gainRamps)
        {
            advanceEveryRamp (numSamples);
            return;
        }
        auto& left = ramps[firstGainRamp];
        auto& right = ramps[firstGainRamp + 1];
        left.skip (numSamples);
        right.skip (numSamples);
        movingRamps =
            (left.isSmoothing() ? 1u << firstGainRamp : 0u) | (right.isSmoothing() ? 2u << firstGainRamp : 0u);
    }
    void advanceEveryRamp (int numSamples) noexcept;
    /** Both process() forms: up to two channels (null where absent) of `total` samples. */
    void processChannels (double* left, double* right, int total, int channels) noexcept;
    /** process() while the coefficients glide: span by span on the update grid, each
        designed straight into the stages (nothing runs beside them to batch with). */
    void processGridded (double* left, double* right, int total) noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BandFilter)
};
} // namespace t618::dsp
