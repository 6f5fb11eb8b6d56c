#pragma once

#include "panel/FrameAttachment.h"

namespace t618::gui
{
/** A slider bound to a parameter, as the framework's SliderAttachment binds it (its
    range, text conversions, double-click value, a host gesture per drag), through a
    FrameAttachment: a change the host makes off the message thread shows when the
    owner calls applyPending, once a frame. Destroy it before the slider. */
class FrameSliderAttachment : private juce::Slider::Listener
{
public:
    /** The parameter must be in the tree. */
    FrameSliderAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                           juce::Slider& slider);
    FrameSliderAttachment (juce::RangedAudioParameter& parameter, juce::Slider& slider,
                           juce::UndoManager* undoManager = nullptr);
    ~FrameSliderAttachment() override;

    void sendInitialUpdate() { attachment.sendInitialUpdate(); }
    /** Message thread: shows a value the host set from another thread, if any. */
    bool applyPending() { return attachment.applyPending(); }

private:
    void setValue (float newValue);
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override { attachment.beginGesture(); }
    void sliderDragEnded (juce::Slider*) override { attachment.endGesture(); }

    juce::Slider& slider;
    FrameAttachment attachment;
    bool ignoreCallbacks = false;

    JUCE_DECLARE_NON_COPYABLE (FrameSliderAttachment)
};
} // namespace t618::gui
