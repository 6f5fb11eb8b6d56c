#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

namespace t618::core
{
/** What the housekeeping tick repairs: parameters that received a non-finite value
    (they go back to their defaults) and a preparation again after a failed block.

    Threads: marks and requests come from any thread (the audio thread for host
    automation and failed blocks) and only store atomics, then call the owner's wake;
    the housekeeping tick takes them on the message thread.
*/
class RepairRequests
{
public:
    /** Parameters past this index have no bit and are not repaired. */
    static constexpr int maskBits = 64;

    /** wakeSoon: safe under a parameter's listener lock; wakeNow: for a request that
        may wake a standing owner at once. */
    RepairRequests (std::function<void()> wakeSoon, std::function<void()> wakeNow);

    /** Bit i: parameter i received a non-finite value and goes back to its default. */
    juce::uint64 getBadParameterMask() const noexcept { return badParameters.load(); }
    bool anyBadParameter() const noexcept { return getBadParameterMask() != 0; }
    /** From a parameter's listener: the repair's timer starts on the message thread's next turn. */
    void markBadParameter (int index) noexcept;
    /** The mask to repair now, cleared. */
    juce::uint64 takeBadParameters() noexcept { return badParameters.exchange (0); }

    /** Asks the housekeeping tick to prepare again with the last sizes. */
    void requestReprepare() noexcept;
    /** Audio thread, after a block whose output was not finite: no wake, as starting
        a timer takes a lock; the standby watch's next round finds it. */
    void noteFailedBlock() noexcept { reprepare.store (true); }
    bool isReprepareRequested() const noexcept { return reprepare.load(); }
    /** True once per request. */
    bool takeReprepare() noexcept { return reprepare.exchange (false); }

private:
    std::function<void()> wakeSoon, wakeNow;
    std::atomic<juce::uint64> badParameters { 0 };
    std::atomic<bool> reprepare { false };
};
} // namespace t618::core
