#pragma once

#include <atomic>

namespace t618::core
{
/** Lets the chain rest while the host hands it nothing but silence, as a stopped
    transport does on every track of a session.

    The chain runs for as long as its input or its output says anything: only once
    the input has been digital silence and the output below quietLevel for
    restSeconds in a row does it rest, and then a block of silence passes through
    untouched (its output is the silence it came in as) until a block that is not
    silent comes. Its filters then go on from the near-silence they rested in, so
    nothing clicks. A change of a parameter wakes it too, so that glides and new
    settings run out on the chain itself before it rests again.

    Threads: the audio thread runs everything but wake(), which any thread may call
    (a parameter's listener); no lock.
*/
class SilenceGate
{
public:
    /** About -140 dBFS: far below a 24-bit converter's last bit. */
    static constexpr double quietLevel = 1.0e-7;
    static constexpr double restSeconds = 0.5;

    /** Awake, counting from nothing, for the rate. */
    void prepare (double sampleRate) noexcept;

    /** Whether the chain rests: the slice it is asked about may pass untouched when
        it is silent and no wake-up came meanwhile (takeRest answers that). */
    bool isResting() const noexcept { return resting; }

    /** While resting: true when the slice may pass untouched (inputSilent and no
        wake-up since); otherwise the gate wakes and the chain runs the slice. */
    bool takeRest (bool inputSilent) noexcept;

    /** A slice the chain ran: whether its input was digital silence, and the output's
        largest magnitude. Enough of them in a row put the chain to rest. */
    void noteRun (bool inputSilent, double outputPeak, int numSamples) noexcept;

    /** Any thread: the chain runs from its next slice on, until it is quiet again. */
    void wake() noexcept { wakeRequested.store (true, std::memory_order_release); }

private:
    bool resting = false;
    long long quietSamples = 0, restAfterSamples = 0;
    std::atomic<bool> wakeRequested { false };

    static_assert (std::atomic<bool>::is_always_lock_free, "a parameter's listener wakes it without a lock");
};
} // namespace t618::core
