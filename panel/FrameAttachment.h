#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

namespace t618::gui
{
/** Binds one parameter to a control as the framework's ParameterAttachment does
    (gestures, host undo grouping, the value shown at once for a change made on the
    message thread), but without its wake-up message. A change made on any other
    thread, the host's automation on the audio thread above all, is only stored,
    lock-free: the framework's attachment posts a message from there, which allocates,
    takes the message queue's lock and writes to the message loop's socket. The
    control shows such a change when its owner calls applyPending, once a frame.

    Destruction is safe while the audio thread writes: the parameter's listener lock
    lets the listener go only between two of its calls. */
class FrameAttachment : private juce::AudioProcessorParameter::Listener
{
public:
    /** setValue shows a value (in the parameter's own range) on the control;
        the message thread calls it. */
    FrameAttachment (juce::RangedAudioParameter& parameter, std::function<void (float)> setValue,
                     juce::UndoManager* undoManager = nullptr);
    ~FrameAttachment() override;

    /** The tree's parameter of an id, which must be there (the ids come from the parameter table). */
    static juce::RangedAudioParameter& parameterOf (juce::AudioProcessorValueTreeState& state,
                                                    const juce::String& parameterID);

    /** Shows the parameter's value now. */
    void sendInitialUpdate();

    // As the framework's: values in the parameter's own range; a value the parameter
    // already holds sends nothing.
    void setValueAsCompleteGesture (float newDenormalisedValue);
    void beginGesture();
    void setValueAsPartOfGesture (float newDenormalisedValue);
    void endGesture();

    /** Message thread: shows the last value stored from another thread since the last
        call, if any. Returns whether it showed one. */
    bool applyPending();

private:
    void parameterValueChanged (int, float newValue) override;
    void parameterGestureChanged (int, bool) override {}
    void show (float normalisedValue);

    juce::RangedAudioParameter& parameter;
    juce::UndoManager* const undoManager;
    const std::function<void (float)> setValue;

    // Written by the listener off the message thread: the value first, then the flag.
    std::atomic<float> pendingValue { 0.0f };
    std::atomic<bool> pending { false };
    static_assert (std::atomic<float>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

    JUCE_DECLARE_NON_COPYABLE (FrameAttachment)
};
} // namespace t618::gui
