#pragma once

#include "common/AllocationCounter.h"
#include "common/MutexLocks.h"
#include "common/SystemCallCounter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <thread>

namespace t618test
{
/** A value set as a VST 3 host's wrapper sets it from the audio thread (the value,
    then the parameter's listeners told), on a thread of its own, with what telling
    the listeners cost that thread: the locks it took, contended or not, among it. */
struct AudioThreadChange
{
    AudioThreadChange (juce::RangedAudioParameter& parameter, float normalised)
    {
        std::thread audio (
            [&]
            {
                parameter.setValue (normalised);
                AllocationCounter allocations;
                SystemCallCounter waits;
                MutexLockCounter everyLock;
                parameter.sendValueChangedMessageToListeners (normalised);
                allocated = allocations.count();
                systemCalls = waits.systemCalls();
                contendedLocks = waits.contendedLocks();
                locks = everyLock.count();
            });
        audio.join();
    }

    int allocated = -1, systemCalls = -1, contendedLocks = -1, locks = -1;
};
} // namespace t618test
