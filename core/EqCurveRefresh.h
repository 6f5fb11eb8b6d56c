#pragma once

#include "core/ControlSnapshot.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace t618::core
{
class SignalChains;

/** The measured EQ curve and what keeps it current: the lock over the "iir" chain
    and its measurement, the refresh requests the housekeeping tick answers, and the
    follow-up measurements after a parameter change.

    Threads: requests and parameter changes come from any thread (the audio thread
    for host automation) and only store atomics, then call the owner's wake; the
    measuring and copying run on the message thread under the curve's lock.
*/
class EqCurveRefresh
{
public:
    /** Measurements after the last parameter change: one second of follow-ups. */
    static constexpr int followUps = 20;

    /** wake: tells the owner a request came, so a standing instance wakes for it. */
    EqCurveRefresh (SignalChains& chains, std::function<void()> wake);

    /** A copy of the last measured magnitudes, taken under the lock (message thread). */
    std::vector<double> copyMagnitudes();
    /** Moves on whenever the curve's magnitudes may have changed. */
    juce::uint32 getMeasurementCount();
    /** Measures the curve now, under the lock (message thread). */
    void measure();
    /** Asks the housekeeping tick to measure the curve again; any thread. A request
        made before the measurement can run (before the first preparation) is dropped. */
    void request() noexcept;
    bool isRequested() const noexcept { return refreshRequested.load(); }
    /** True once a preparation made the curve measurable. */
    bool isMeasurable() const noexcept { return measurable.load(); }

    //==============================================================================
    // For the owner.

    /** Prepares "iir" and the measurement for a rate and block size, under the lock. */
    void prepare (double sampleRate, int maximumBlockSize);
    /** A parameter changed (any thread, no lock): "iir" takes the values at the next
        refresh, and the follow-ups start again. */
    void noteParameterChange() noexcept;
    /** The housekeeping tick: measures if asked and measurable, "iir" first taking
        the controls if they changed; a request made too early waits for the next tick. */
    void refreshIfRequested (const std::function<ControlSnapshot()>& controls);
    /** True once after a change: the owner starts the follow-up timer. */
    bool takeFollowUpStart() noexcept { return followUpPending.exchange (false); }
    /** One follow-up measurement; false when the follow-ups are done. */
    bool followUpTick();
    /** Work left for the housekeeping tick. */
    bool hasPendingWork() const noexcept { return followUpPending.load() || (isRequested() && isMeasurable()); }

private:
    SignalChains& chains;
    std::function<void()> wake;
    // Guards "iir" and its measurement; owners take it after their preparation lock.
    std::recursive_mutex lock;
    std::atomic<bool> measurable { false }, refreshRequested { false }, iirCopyPending { false },
        followUpPending { false };
    std::atomic<int> followUpCount { 0 };
};
} // namespace t618::core
