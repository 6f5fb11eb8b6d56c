#include "panel/FrameSliderAttachment.h"

namespace t618::gui
{
namespace
{
/** The parameter's range for the slider, following the slider's own start and end
    as the framework's attachment does. */
juce::NormalisableRange<double> sliderRangeOf (const juce::RangedAudioParameter& parameter)
{
    auto range = parameter.getNormalisableRange();
    auto from0To1 = [range] (double start, double end, double normalised) mutable
    {
        range.start = (float) start;
        range.end = (float) end;
        return (double) range.convertFrom0to1 ((float) normalised);
    };
    auto to0To1 = [range] (double start, double end, double mapped) mutable
    {
        range.start = (float) start;
        range.end = (float) end;
        return (double) range.convertTo0to1 ((float) mapped);
    };
    auto snap = [range] (double start, double end, double mapped) mutable
    {
        range.start = (float) start;
        range.end = (float) end;
        return (double) range.snapToLegalValue ((float) mapped);
    };
    juce::NormalisableRange<double> result { (double) range.start, (double) range.end, std::move (from0To1),
                                             std::move (to0To1), std::move (snap) };
    result.interval = range.interval;
    result.skew = range.skew;
    result.symmetricSkew = range.symmetricSkew;
    return result;
}
} // namespace

FrameSliderAttachment::FrameSliderAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& id,
                                              juce::Slider& s)
    : FrameSliderAttachment (FrameAttachment::parameterOf (state, id), s, state.undoManager)
{
}

FrameSliderAttachment::FrameSliderAttachment (juce::RangedAudioParameter& parameter, juce::Slider& s,
                                              juce::UndoManager* undoManager)
    : slider (s),
      attachment (
          parameter, [this] (float f) { setValue (f); }, undoManager)
{
    slider.valueFromTextFunction = [&parameter] (const juce::String& text)
    { return (double) parameter.convertFrom0to1 (parameter.getValueForText (text)); };
    slider.textFromValueFunction = [&parameter] (double value)
    { return parameter.getText (parameter.convertTo0to1 ((float) value), 0); };
    slider.setDoubleClickReturnValue (true, parameter.convertFrom0to1 (parameter.getDefaultValue()));
    slider.setNormalisableRange (sliderRangeOf (parameter));

    sendInitialUpdate();
    slider.valueChanged();
    slider.addListener (this);
}

FrameSliderAttachment::~FrameSliderAttachment()
{
    slider.removeListener (this);
}

void FrameSliderAttachment::setValue (float newValue)
{
    const juce::ScopedValueSetter<bool> svs (ignoreCallbacks, true);
    slider.setValue (newValue, juce::sendNotificationSync);
}

void FrameSliderAttachment::sliderValueChanged (juce::Slider*)
{
    if (! ignoreCallbacks)
        attachment.setValueAsPartOfGesture ((float) slider.getValue());
}
} // namespace t618::gui
