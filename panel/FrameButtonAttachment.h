#pragma once

#include "panel/FrameAttachment.h"

namespace t618::gui
{
/** A toggle button bound to a parameter, as the framework's ButtonAttachment binds it
    (on at 0.5 and above, a click is one complete host gesture), through a
    FrameAttachment. Destroy it before the button. */
class FrameButtonAttachment : public FrameAttachment, private juce::Button::Listener
{
public:
    FrameButtonAttachment (juce::RangedAudioParameter& parameter, core::ParameterChangeMask& changes,
                           juce::Button& button);
    ~FrameButtonAttachment() override;

private:
    void showValue (float newValue) override;
    void buttonClicked (juce::Button*) override;

    juce::Button& button;

    JUCE_DECLARE_NON_COPYABLE (FrameButtonAttachment)
};
} // namespace t618::gui
