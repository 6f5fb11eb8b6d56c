// A plug-in whose window no host has shown yet: its messages run on the VST 3
// wrapper's own thread, which must sleep until it has work, not wake every
// millisecond to look. Its messages still run: the processor's timers keep ticking.

#include <gtest/gtest.h>

#include "common/ThreadSleeps.h"
#include "host/HostTestSupport.h"

using namespace hosttest;

namespace
{
/** How often the wrapper's message thread has gone to sleep so far. Its name is too
    long for the system to take, so it keeps the program's, as no other thread but the
    main one does. */
long wrapperThreadSleeps()
{
    const auto programName = juce::File ("/proc/self/comm").loadFileAsString().trim();
    const auto mainId = juce::String (getpid());
    return t618test::threadSleeps ([&] (const juce::File& task, const juce::String& name)
                                   { return task.getFileName() != mainId && name == programName; });
}
} // namespace

TEST (Vst3HostIdle, TheWrappersMessageThreadSleepsUntilItHasWork)
{
    // Before any window: only a process that never showed one has the thread.
    if (! inAProcessOfItsOwn())
        return;
    Host host;
    auto instance = host.create (48000.0, 256);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 256);
    juce::Thread::sleep (300);

    const long before = wrapperThreadSleeps();
    ASSERT_GT (before, 0) << "the wrapper's message thread runs";
    juce::Thread::sleep (1000);
    const long sleeps = wrapperThreadSleeps() - before;
    // The processor's own timers post a message about 45 times a second.
    EXPECT_GT (sleeps, 10) << "its messages run";
    EXPECT_LT (sleeps, 200) << "it wakes to look for work";
    instance->releaseResources();
}
