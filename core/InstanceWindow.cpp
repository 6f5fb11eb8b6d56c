/*
 * Binds the session entries to the caller's parameter tree and lock.
 */
#include "core/InstanceWindow.h"

namespace t618::core
{
InstanceWindow::InstanceWindow (juce::AudioProcessorValueTreeState& parameters, juce::CriticalSection& stateLock)
    : session (parameters, stateLock)
{
}
} // namespace t618::core
