#include "core/ParameterChangeMask.h"

namespace t618::core
{
ParameterChangeMask::ParameterChangeMask (juce::AudioProcessor& p) : processor (p)
{
    jassert (processor.getParameters().size() <= capacity);
    for (auto* parameter : processor.getParameters())
        parameter->addListener (this);
}

ParameterChangeMask::~ParameterChangeMask()
{
    for (auto* parameter : processor.getParameters())
        parameter->removeListener (this);
}

void ParameterChangeMask::watch (int index, Watcher& watcher)
{
    windowThread.store (juce::Thread::getCurrentThreadId(), std::memory_order_relaxed);
    if (! hasBit (index))
        return;
    jassert (watchers[(size_t) index] == nullptr);
    watchers[(size_t) index] = &watcher;
    take (index); // the watcher starts from the value it reads now
}

void ParameterChangeMask::unwatch (int index, const Watcher& watcher)
{
    if (hasBit (index) && watchers[(size_t) index] == &watcher)
        watchers[(size_t) index] = nullptr;
}

bool ParameterChangeMask::take (int index) noexcept
{
    if (! hasBit (index))
        return false;
    const auto bit = bitOf (index);
    // Most frames find nothing: a load, and no write to the shared word.
    if ((bits.load (std::memory_order_relaxed) & bit) == 0)
        return false;
    return (bits.fetch_and (~bit, std::memory_order_acquire) & bit) != 0;
}

void ParameterChangeMask::parameterValueChanged (int index, float newValue)
{
    if (! hasBit (index))
        return;
    if (juce::Thread::getCurrentThreadId() == windowThread.load (std::memory_order_relaxed))
    {
        // Newer than anything marked from elsewhere: that is dropped.
        take (index);
        if (auto* watcher = watchers[(size_t) index])
            watcher->parameterChangedHere (newValue);
        return;
    }
    // Any other thread, the audio thread among them: one atomic store and nothing else.
    bits.fetch_or (bitOf (index), std::memory_order_release);
}
} // namespace t618::core
