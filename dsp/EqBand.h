#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include "dsp/BandDriftDraws.h"
#include "dsp/BandFilter.h"

#include <memory>

namespace t618::dsp
{
/** One peaking band of the equaliser (LB, LMB, HMB or HB).

    Turns frequency, gain, shape and on/off into filter settings by the band's own
    law and runs two engines: the bell at the band frequency and, for the two
    Contour shapes, a paired bell of opposite sign a golden ratio below it. The
    small per-channel drift factors written by the chain reach the filters when
    the law re-runs on a 16-sample grid, once per drift interval.

    The owner drives it through its setters only: each stores its setting and runs
    the law (or has it run at the next grid point).
*/
class EqBand
{
public:
    enum Shape
    {
        contour = 0,   // "Punchx1"
        contourX2 = 1, // "Punchx2"
        bell = 2       // "Peak"
    };

    static constexpr double goldenRatio = 1.618033988749895;

    EqBand (int kind, const juce::String& name);
    ~EqBand();

    void prepare (const juce::dsp::ProcessSpec& spec);
    /** The owner's form: the shift, then prepare (rate, block size, channels). */
    void prepare (const juce::dsp::ProcessSpec& spec, int shift);

    /** The law run on the present settings, both engines at their targets with clear
        memories, and the drift grid back at its start. */
    void reset() noexcept;

    /** Runs the coefficient law. */
    void updateCoefficients() noexcept;

    /** Engines and the drift grid run 2^shift times longer (for a band run oversampled). */
    void setOversamplingShift (int shift) noexcept { oversamplingShift = shift; }

    /** Named setters: each stores the setting and runs the law. */
    void setFrequency (float hz) noexcept;
    void setGainDb (float db) noexcept;
    /** Shape (contour, contourX2, bell); both engines cascade for the Contour shapes. */
    void setShape (int newShape) noexcept;
    /** The on switch and the dual-mono switch reach the engines at the next grid point. */
    void setBandOff (bool off) noexcept;
    void setDualMono (bool dual) noexcept;
    void setDriftEnabled (bool enabled) noexcept { driftEnabled = enabled; }

    void process (juce::AudioBuffer<double>& buffer) noexcept;

    /** The sections the band's cascade runs (one or two per engine). */
    int getNumSections() const noexcept { return plan.getNumSections(); }
    /** Whether the chain runs the two bands through processPair: where their sections
        fill the four lanes of a plan, whose pipeline then takes the place of two of
        two sections (fewer gain too little for the joining). */
    static bool canPair (const EqBand& first, const EqBand& second) noexcept
    {
        return first.getNumSections() + second.getNumSections() == CascadePlan::maxSections;
    }
    /** first.process, then second.process, over one channel (at most maxSections
        sections in all), with the same output bit for bit: their sections run as one
        cascade, split wherever either band's spans end. */
    static void processPair (EqBand& first, EqBand& second, juce::AudioBuffer<double>& buffer) noexcept;

    /** Per-channel drift factors; the law reads them the next time it runs. */
    void setFrequencyDrift (float left, float right) noexcept { setSides (frequencyDrift, left, right); }
    void setGainDrift (float left, float right) noexcept
    {
        takeDrawnDrift();
        setSides (gainDrift, left, right);
    }
    void setQDrift (float left, float right) noexcept { setSides (qDrift, left, right); }

    enum DriftParameter
    {
        frequencyDriftIndex = 0,
        gainDriftIndex = 1,
        qDriftIndex = 2
    };
    /** By index (DriftParameter); any other parameter does nothing. */
    void setDrift (int parameter, float left, float right) noexcept;
    void setDriftTiming (float jitter, float intervalMs) noexcept
    {
        takeDrawnDrift();
        driftJitter = jitter;
        driftIntervalMs = intervalMs;
    }
    /** The gain drift and the timing jitter as draws, worked out when the band first
        reads them (most blocks it does not); the interval as setDriftTiming's. */
    void setDriftDraws (const BandDriftDraws& draws, float intervalMs) noexcept
    {
        drawnDrift = draws;
        drawsPending = true;
        driftIntervalMs = intervalMs;
    }

    BandFilter& getBandEngine() noexcept { return *bandEngine; }
    BandFilter& getDipEngine() noexcept { return *dipEngine; }
    int getShape() const noexcept { return shape; }
    float getFrequency() const noexcept { return frequency; }
    float getGainDb() const noexcept { return gainDb; }
    /** The drive amount of the gain the law last ran with (the chain's band drive sums them). */
    float getDriveAmount() const noexcept { return driveAmount; }
    /** Drift factors by side (0 left, 1 right) and the drift timing, as last set. */
    float getFrequencyDrift (int side) const noexcept { return frequencyDrift[side != 0 ? 1 : 0]; }
    float getGainDrift (int side) const noexcept
    {
        if (drawsPending)
        {
            const auto v = drawnDrift.values();
            return side != 0 ? v.gainRight : v.gainLeft;
        }
        return gainDrift[side != 0 ? 1 : 0];
    }
    float getQDrift (int side) const noexcept { return qDrift[side != 0 ? 1 : 0]; }
    float getDriftJitter() const noexcept { return drawsPending ? drawnDrift.values().jitter : driftJitter; }
    float getDriftIntervalMs() const noexcept { return driftIntervalMs; }
    const juce::String& getName() const noexcept { return name; }
    juce::int64 getPosition() const noexcept { return position; }
    /** How many times the law has run; lets tests see the drift grid. */
    int getLawRunCount() const noexcept { return lawRuns; }

    /** The bell Q of the band's kind at a gain in dB. */
    static double bellQ (int kind, float gainDb) noexcept;
    /** The gain multiplier of a shape (Contour shapes scale the gain, Bell keeps it). */
    static float shapeGainFactor (int kind, int shape) noexcept;
    /** Contour shapes drift at half weight. */
    static float driftWeight (int shape) noexcept;
    /** The drive amount that follows the band gain. */
    static float driveAmountFor (float gainDb) noexcept;

    /** A stepped band runs at the actual step frequency nearest to the whole part
        of the value, from the band's (0 LB .. 3 HB) table. */
    static float snappedFrequency (int bandIndex, float value) noexcept;
    static const juce::Array<float>& actualStepTable (int bandIndex) noexcept;

private:
    static void setSides (float (&factors)[2], float left, float right) noexcept
    {
        factors[0] = left;
        factors[1] = right;
    }
    /** Puts draws handed in by setDriftDraws into the gain drift and the jitter. */
    void takeDrawnDrift() noexcept
    {
        if (! drawsPending)
            return;
        drawsPending = false;
        const auto v = drawnDrift.values();
        setSides (gainDrift, v.gainLeft, v.gainRight);
        driftJitter = v.jitter;
    }
    /** The drift interval in samples, and the shortest it can be while draws are
        pending: the jitter only lengthens it. */
    double driftInterval() const noexcept { return (1.0 + driftJitter) * driftIntervalMs * 0.001 * sampleRate; }
    double shortestDriftInterval() const noexcept
    {
        return drawsPending ? (double) driftIntervalMs * 0.001 * sampleRate : driftInterval();
    }
    /** Runs the law if it is due at the present position, and tells how many of the
        remaining samples the next piece takes: up to the grid point where it falls
        due next. */
    int lawRunsAndPiece (int remaining) noexcept;
    /** Runs the law at the next grid point of processing (for the switches, which
        change between blocks). */
    void requestLawRun() noexcept { lawPending = true; }
    /** Where a call stands: its channels, the samples laid out and filtered, and the
        piece being laid out (kept by the caller, where it stays in registers). */
    struct Pass
    {
        double* left = nullptr;
        double* right = nullptr;
        int channels = 0, total = 0, done = 0;
        int piece = 0, pieceLeft = 0;
        int filtered = 0, planned = 0;
        bool driftFalls = false;
    };
    /** process() in steps, so that two bands' plans can run together: begin, then
        layOutChunk and runChunk in turn until layOutChunk has laid out the last chunk
        and runChunk has run it, then end. */
    Pass beginProcess (juce::AudioBuffer<double>& buffer) noexcept;
    /** Lays out the call's spans from where the last chunk ended until the plan is
        full (true: more to come) or the call is laid out (false). */
    bool layOutChunk (Pass& pass) noexcept;
    /** Designs and filters the spans laid out so far. */
    void runChunk (Pass& pass) noexcept
    {
        designs.run();
        plan.run (pass.left != nullptr ? pass.left + pass.filtered : nullptr,
                  pass.right != nullptr ? pass.right + pass.filtered : nullptr, std::min (pass.channels, 2));
        pass.filtered = pass.planned;
    }
    void endProcess() noexcept
    {
        bandEngine->attachPlan (nullptr);
        dipEngine->attachPlan (nullptr);
    }
    /** The cascade of the present shape: the plan's sections and which of them are
        the dip's (set where the shape changes, not every call). */
    void layOutCascade() noexcept;

    int oversamplingShift = 0;
    int shape = bell;
    float driveAmount = 0.0f;
    bool dualMono = true;
    bool driftEnabled = true;
    bool bandOff = false;
    float frequency = 10.0f;
    float gainDb = -2.0f;
    float frequencyDrift[2] { 0.0f, 0.0f };
    float qDrift[2] { 0.0f, 0.0f };
    float gainDrift[2] { 0.0f, 0.0f };
    float driftJitter = 0.0f;
    float driftIntervalMs = 46.97f;
    BandDriftDraws drawnDrift;
    bool drawsPending = false;

    const int kind;
    std::unique_ptr<BandFilter> bandEngine, dipEngine;
    double elapsed = 1.0e12;
    juce::int64 position = 0;
    double sampleRate = 44100.0;
    juce::dsp::ProcessSpec spec { 44100.0, 512, 2 };
    juce::String name { "Nan" };
    int lawRuns = 0;
    bool lawPending = false;
    // A call's spans and designs are laid out here before it filters (kept with the
    // band: too large for the audio thread's stack).
    CascadePlan plan;
    BandFilter::DesignQueue designs;
    BandFilter::DesignTarget bandTarget { plan, 0, designs };
    BandFilter::DesignTarget dipTarget { plan, 1, designs };
    bool withDip = false;
    std::uint32_t bandStages = 1u, dipStages = 0u;
    // processPair's cascade of both bands' sections (the first band's).
    CascadePlan pairedPlan;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqBand)
};
} // namespace t618::dsp
