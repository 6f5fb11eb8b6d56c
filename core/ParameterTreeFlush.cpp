#include "core/ParameterTreeFlush.h"

#include <type_traits>

namespace t618::core
{
namespace
{
// The state's timer is an inaccessible base: only an explicit cast reaches it. The
// check turns a framework that stops deriving from it into a build error.
static_assert (std::is_base_of_v<juce::Timer, juce::AudioProcessorValueTreeState>,
               "the value tree state no longer copies its parameters from a timer of its own");

juce::Timer& flushTimerOf (juce::AudioProcessorValueTreeState& state) noexcept
{
    return (juce::Timer&) state;
}
} // namespace

ParameterTreeFlush::ParameterTreeFlush (juce::AudioProcessorValueTreeState& state) noexcept
    : timer (flushTimerOf (state))
{
}

void ParameterTreeFlush::flushAndRun()
{
    // The state's own tick: it copies, then restarts its timer at the period that suits.
    timer.timerCallback();
}

void ParameterTreeFlush::flushAndStop()
{
    timer.timerCallback();
    timer.stopTimer();
}
} // namespace t618::core
