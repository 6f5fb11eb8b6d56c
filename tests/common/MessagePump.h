#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
// The framework's own single-step dispatcher (the plug-in build keeps modal loops off,
// so the test pumps the queue itself).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace t618test
{
/** Runs the message loop of the calling (message) thread for about ms milliseconds. */
inline void pumpMessages (int ms)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}
} // namespace t618test
