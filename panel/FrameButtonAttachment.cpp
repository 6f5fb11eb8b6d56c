#include "panel/FrameButtonAttachment.h"

namespace t618::gui
{
FrameButtonAttachment::FrameButtonAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& id,
                                              juce::Button& b)
    : FrameButtonAttachment (FrameAttachment::parameterOf (state, id), b, state.undoManager)
{
}

FrameButtonAttachment::FrameButtonAttachment (juce::RangedAudioParameter& parameter, juce::Button& b,
                                              juce::UndoManager* undoManager)
    : button (b),
      attachment (
          parameter, [this] (float f) { setValue (f); }, undoManager)
{
    sendInitialUpdate();
    button.addListener (this);
}

FrameButtonAttachment::~FrameButtonAttachment()
{
    button.removeListener (this);
}

void FrameButtonAttachment::setValue (float newValue)
{
    const juce::ScopedValueSetter<bool> svs (ignoreCallbacks, true);
    button.setToggleState (newValue >= 0.5f, juce::sendNotificationSync);
}

void FrameButtonAttachment::buttonClicked (juce::Button*)
{
    if (ignoreCallbacks)
        return;
    attachment.setValueAsCompleteGesture (button.getToggleState() ? 1.0f : 0.0f);
}
} // namespace t618::gui
