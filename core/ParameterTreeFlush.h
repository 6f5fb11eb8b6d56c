#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace t618::core
{
/** The timer with which a value tree state copies changed parameter values into its
    tree: every 20 ms while values change, slowing to every 500 ms when they do not.

    Each state runs it for its whole life, and with instances made apart their ticks
    fall apart too: 64 closed instances woke the process over a hundred times a second
    for these ticks alone. An instance that stands by stops it, and copies on waking
    instead; since every parameter change wakes the instance (at once on the message
    thread, within a round of the standby watch from the audio thread), the tree still
    has every value within the timer's slowest period.

    The timer is the state's private base class; this is the one place that reaches
    it. Message thread.
*/
class ParameterTreeFlush
{
public:
    explicit ParameterTreeFlush (juce::AudioProcessorValueTreeState& state) noexcept;

    /** Copies what changed into the tree now; the timer then runs at its own pace
        again (20 ms if something was copied, else 50 ms and slowing). */
    void flushAndRun();
    /** Copies what changed into the tree now and stops the timer. */
    void flushAndStop();

    bool isTimerRunning() const noexcept { return timer.isTimerRunning(); }
    /** The timer's period in ms; 0 while it is stopped. */
    int getTimerInterval() const noexcept { return timer.getTimerInterval(); }

private:
    juce::Timer& timer;
};
} // namespace t618::core
