#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace t618::core
{
/** One "changed" bit per host parameter of a processor, for the window's controls.
    It listens to every parameter for the processor's whole life, so a window that
    opens or closes adds and removes no listener: that takes the parameter's listener
    lock, which the audio thread holds while it tells the listeners of each automated
    value.

    A change made on any thread but the window's (the host's automation on the audio
    thread above all) only sets the parameter's bit, lock-free; the window's frame
    takes it and shows the value. A change made on the window's own thread goes at
    once to the parameter's watcher, if it has one. */
class ParameterChangeMask : private juce::AudioProcessorParameter::Listener
{
public:
    /** Parameters from this index on have no bit. */
    static constexpr int capacity = 64;

    /** What a control of the window hears of its parameter. */
    class Watcher
    {
    public:
        virtual ~Watcher() = default;
        /** A change made on the window's thread, with its new normalised value. It
            runs under the parameter's listener lock, as any listener does. */
        virtual void parameterChangedHere (float newNormalisedValue) = 0;
    };

    /** Listens to every parameter the processor has now. */
    explicit ParameterChangeMask (juce::AudioProcessor& processor);
    ~ParameterChangeMask() override;

    /** The window's thread (the message thread, or one holding its lock, as a VST 3
        host's is while it makes the view), which these calls name: a parameter (by
        its index in the processor) has one watcher at most, and only its own is let go. */
    void watch (int index, Watcher& watcher);
    void unwatch (int index, const Watcher& watcher);

    /** Whether the parameter changed off the window's thread since the last call,
        which clears the bit. Lock-free; the parameter's own value is the one to show. */
    bool take (int index) noexcept;

private:
    void parameterValueChanged (int index, float newValue) override;
    void parameterGestureChanged (int, bool) override {}
    static std::uint64_t bitOf (int index) noexcept { return std::uint64_t { 1 } << index; }
    static bool hasBit (int index) noexcept { return index >= 0 && index < capacity; }

    juce::AudioProcessor& processor;
    std::atomic<std::uint64_t> bits { 0 };
    static_assert (std::atomic<std::uint64_t>::is_always_lock_free);

    // The thread that last called watch(): only it reads or writes the watchers.
    // Compared by id, as asking the framework (MessageManager::existsAndIsCurrentThread)
    // locks a mutex that the message thread takes all the time.
    std::atomic<juce::Thread::ThreadID> windowThread { nullptr };
    std::array<Watcher*, capacity> watchers {};

    JUCE_DECLARE_NON_COPYABLE (ParameterChangeMask)
};
} // namespace t618::core
