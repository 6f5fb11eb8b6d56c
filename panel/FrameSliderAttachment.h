#pragma once

#include "panel/FrameAttachment.h"

namespace t618::gui
{
/** A slider bound to a parameter, as the framework's SliderAttachment binds it (its
    range, text conversions, double-click value, a host gesture per drag), through a
    FrameAttachment. Destroy it before the slider. */
class FrameSliderAttachment : public FrameAttachment, private juce::Slider::Listener
{
public:
    FrameSliderAttachment (juce::RangedAudioParameter& parameter, core::ParameterChangeMask& changes,
                           juce::Slider& slider);
    ~FrameSliderAttachment() override;

private:
    void showValue (float newValue) override;
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override { beginGesture(); }
    void sliderDragEnded (juce::Slider*) override { endGesture(); }

    juce::Slider& slider;

    JUCE_DECLARE_NON_COPYABLE (FrameSliderAttachment)
};
} // namespace t618::gui
