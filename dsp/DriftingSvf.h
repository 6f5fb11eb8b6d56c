#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include "dsp/SvfRows.h"
#include "dsp/Variation.h"

#include <array>
#include <atomic>
#include <memory>
#include <utility>
#include <vector>

namespace t618::dsp
{
/** Second-order state-variable filter (topology-preserving transform) with six
    output modes, a linear gain on the filtered path and a slow random raise of
    that gain, like a hardware unit whose parts are never quite at rest.

    The owner ticks the drift every 50 ms of its audio (redrawDrift) on the thread
    that processes; each draw waits for the sample its tick names (the start of the
    next block unless told otherwise), however many fall in one block. No timer of
    its own can fire into an object that is being destroyed. Cutoff, Q and mode are
    plain values: the owner keeps their changes apart from processing.
*/
class DriftingSvf
{
public:
    enum Mode
    {
        lowPass = 0,
        highPass = 1,
        lowShelf = 2,
        highShelf = 3,
        bandPass = 4,
        bell = 5
    };

    explicit DriftingSvf (const juce::String& name);

    void setMode (int newMode) noexcept { mode = newMode; }
    void setCutoff (double hz) noexcept;
    void setQ (double newQ) noexcept;
    void setGain (double linearGain) noexcept;
    void setDriftDepth (double percent) noexcept;
    void setDriftPeriod (double ms) noexcept;

    /** Sizes and clears the state for the channel count and stores the rate. */
    void prepare (const juce::dsp::ProcessSpec& spec);
    /** Clears the filter memories. The gain glide and the drift stay as they are:
        the chain clears the Hammer's filters each time the section comes back and
        their gain glide runs on through it. jumpToDriftedGain() settles the glide. */
    void reset() noexcept;

    double processSample (int channel, double x, double gainFactor) noexcept;
    /** Gain glide or drifted gain, every sample through the filter, then the flush. */
    void processBlock (juce::AudioBuffer<double>& block) noexcept;
    void process (juce::AudioBuffer<double>& block) noexcept { processBlock (block); }
    void snapToZero() noexcept;

    /** One 50 ms tick of the drift: a new draw once the drift period has passed,
        or at once after the depth or period changed. A draw takes effect `at`
        samples into what is processed next (the owner's tick falls there). */
    void redrawDrift (int at = 0) noexcept;
    /** The newest draw still waiting is taken at the start of the next block
        instead, and the older ones are dropped (the filter did not run past them). */
    void endDriftWait() noexcept;

    /** Settles the gain glide at the drifted gain and drops pending changes; used
        when the owning chain resets. */
    void jumpToDriftedGain() noexcept;

    int getMode() const noexcept { return mode; }
    double getCutoff() const noexcept { return cutoff; }
    double getEffectiveCutoff() const noexcept { return effectiveCutoff; }
    double getQ() const noexcept { return q; }
    double getGain() const noexcept { return gain.load(); }
    double getSampleRate() const noexcept { return sampleRate; }
    double getDriftA() const noexcept { return driftA.load(); }
    double getDriftB() const noexcept { return driftB.load(); }
    double getInstantGain() const noexcept { return instantGain; }
    double getRampValue() const noexcept { return gainRamp.getCurrentValue(); }
    double getRampTarget() const noexcept { return gainRamp.getTargetValue(); }
    double getDriftDepth() const noexcept { return driftDepth.load(); }
    double getDriftPeriod() const noexcept { return driftPeriodMs.load(); }
    /** A channel's two filter memories (0 for a channel it does not have). */
    std::pair<double, double> getMemories (int channel) const noexcept
    {
        return (size_t) channel < s1.size() ? std::pair<double, double> { s1[(size_t) channel], s2[(size_t) channel] }
                                            : std::pair<double, double> { 0.0, 0.0 };
    }
    const juce::String& getName() const noexcept { return name; }

    /** Samples held since the memories were last brought up to date. */
    int getHeldSamples() const noexcept { return heldCount; }

    /** Per-object random source for the drift; tests seed it. */
    Variation& variation() noexcept { return random; }

    static constexpr int driftTickMs = 50;
    /** A shelf holds this much of its input while its filtered path is silent: long
        enough for the slowest shelf's memories (20 Hz) to forget what came before it. */
    static constexpr double holdSeconds = 0.25;
    static constexpr int gainRampSteps = 11025; // floor (0.25 * 44100), whatever the rate

    /** The chain's audio path glides its gain changes; measurement copies jump. */
    void setGainRampEnabled (bool shouldRamp) noexcept { gainRampEnabled = shouldRamp; }
    /** Whether a silent shelf keeps its input (see held) rather than filtering it;
        read by prepare(). A measurement copy filters: it runs one short probe at a
        time, and its rings would be a quarter of the memory a new instance makes
        present at 192 kHz. */
    void setHoldsSilentInput (bool shouldHold) noexcept { holdsSilentInput = shouldHold; }

private:
    bool gainRampEnabled = false;
    bool holdsSilentInput = true;
    double g = 0.0, h = 0.0, k = 2.0;
    SvfRows rows {}; // the step written out (SvfRows)
    std::vector<double> s1, s2;
    double sampleRate = 44100.0;
    int mode = bell;
    double cutoff = 1000.0, effectiveCutoff = 1000.0;
    double q = 0.5;
    double instantGain = 1.0;
    std::atomic<double> gain { 1.0 };
    std::atomic<double> driftDepth { 0.0 };
    std::atomic<double> driftPeriodMs { 10000.0 };
    std::atomic<double> driftA { 0.0 }, driftB { 0.0 };
    std::atomic<int> gainChanged { 1 }, forceNewDrift { 0 };
    double elapsedMs = 0.0; // the ticking thread only
    juce::SmoothedValue<double, juce::ValueSmoothingTypes::Linear> gainRamp;
    juce::String name;
    Variation random; // drawn by the ticking thread only

    // A shelf whose filtered path is silent outputs its input unchanged: its blocks
    // are only kept here (a ring per channel), and the memories are brought up to
    // date from them when the path opens or the coefficients change. Past the
    // ring's length they start from rest, which the ring's length makes inaudible.
    std::unique_ptr<double[]> held;
    size_t heldSize = 0;
    int heldCapacity = 0, heldWrite = 0, heldCount = 0;

    // The drift processing uses so far (driftA and driftB may hold a newer draw that
    // waits for its sample), and whether the next block starts with a new one.
    std::pair<double, double> appliedDrift { 0.0, 0.0 };
    bool driftDue = false;
    // Draws waiting for their samples, in order; `at` counts from the start of the
    // next block. Room for a block of 1.5 s at 44.1 kHz; past it the newest draw
    // takes the last place.
    struct WaitingDraw
    {
        int at;
        double a, b;
    };
    static constexpr int maxWaitingDraws = 32;
    std::array<WaitingDraw, maxWaitingDraws> waiting {};
    int waitingCount = 0;

    void updateCoefficients() noexcept;
    const SvfRow& filteredRow() const noexcept;
    /** processBlock for a block some waiting draws fall in: the samples before each
        run with the drift in effect so far. */
    void processAroundDraws (juce::AudioBuffer<double>& block) noexcept;
    bool addsDry() const noexcept;
    double weightFor (double G) const noexcept;
    bool filteredPathSilent() const noexcept;
    // Forced inline: left to the compiler, processBlock takes 6 instructions a block
    // more (callgrind, t618_blockcost at 32-sample blocks).
    [[gnu::always_inline]] inline void hold (juce::AudioBuffer<double>& block, int channels) noexcept;
    /** processBlock while the filtered path sounds. */
    void processFiltered (juce::AudioBuffer<double>& block, int channels) noexcept;
    void catchUp() noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DriftingSvf)
};
} // namespace t618::dsp
