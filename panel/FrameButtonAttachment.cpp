/*
 * Shows a parameter's value as a button's toggle state and sends clicks back as complete gestures,
 * with isShowing() keeping a shown value from being sent back.
 */
#include "panel/FrameButtonAttachment.h"

namespace t618::gui
{
FrameButtonAttachment::FrameButtonAttachment (juce::RangedAudioParameter& bound, core::ParameterChangeMask& changeBits,
                                              juce::Button& b)
    : FrameAttachment (bound, changeBits), button (b)
{
    sendInitialUpdate();
    button.addListener (this);
}

FrameButtonAttachment::~FrameButtonAttachment()
{
    button.removeListener (this);
}

void FrameButtonAttachment::showValue (float newValue)
{
    // Synchronous, so the buttonClicked() this sets off runs before showValue() returns.
    button.setToggleState (newValue >= 0.5f, juce::sendNotificationSync);
}

void FrameButtonAttachment::buttonClicked (juce::Button*)
{
    if (! isShowing())
        setValueAsCompleteGesture (button.getToggleState() ? 1.0f : 0.0f);
}
} // namespace t618::gui
