#pragma once

#include <juce_events/juce_events.h>

#include <functional>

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

/** Runs the message loop until done answers true, at most limitMs milliseconds (a
    bound for a slow machine or an instrumented build, not a time being tested);
    answers done() at the end. */
inline bool pumpMessagesUntil (const std::function<bool()>& done, int limitMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) limitMs;
    while (! done() && juce::Time::getMillisecondCounter() < end)
        pumpMessages (10);
    return done();
}
} // namespace t618test
