#pragma once

#include "panel/FrameAttachment.h"

namespace t618::gui
{
/** A toggle button bound to a parameter, as the framework's ButtonAttachment binds it
    (on at 0.5 and above, a click is one complete host gesture), through a
    FrameAttachment: a change the host makes off the message thread shows when the
    owner calls applyPending, once a frame. Destroy it before the button. */
class FrameButtonAttachment : private juce::Button::Listener
{
public:
    /** The parameter must be in the tree. */
    FrameButtonAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                           juce::Button& button);
    FrameButtonAttachment (juce::RangedAudioParameter& parameter, juce::Button& button,
                           juce::UndoManager* undoManager = nullptr);
    ~FrameButtonAttachment() override;

    void sendInitialUpdate() { attachment.sendInitialUpdate(); }
    /** Message thread: shows a value the host set from another thread, if any. */
    bool applyPending() { return attachment.applyPending(); }

private:
    void setValue (float newValue);
    void buttonClicked (juce::Button*) override;

    juce::Button& button;
    FrameAttachment attachment;
    bool ignoreCallbacks = false;

    JUCE_DECLARE_NON_COPYABLE (FrameButtonAttachment)
};
} // namespace t618::gui
