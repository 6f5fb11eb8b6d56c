/*
 * Sets a slider up with its parameter's range and text conversions, then carries values both ways.
 * The parameter's values arrive through showValue(), and the slider's own changes leave through
 * sliderValueChanged(), which ignores those made while isShowing().
 */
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
    // Each function owns a copy of the range and overwrites its ends on every call, hence mutable.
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
    // The conversions go through the functions above; the slider still reads the interval, for
    // instance to choose its decimal places.
    result.interval = range.interval;
    result.skew = range.skew;
    result.symmetricSkew = range.symmetricSkew;
    return result;
}
} // namespace

FrameSliderAttachment::FrameSliderAttachment (juce::RangedAudioParameter& bound, core::ParameterChangeMask& changeBits,
                                              juce::Slider& s)
    : FrameAttachment (bound, changeBits), slider (s)
{
    auto& hosted = getParameter();
    // Both functions stay in the slider after this attachment is gone and hold the parameter by
    // reference, so it must outlive their use.
    slider.valueFromTextFunction = [&hosted] (const juce::String& text)
    { return (double) hosted.convertFrom0to1 (hosted.getValueForText (text)); };
    slider.textFromValueFunction = [&hosted] (double value)
    { return hosted.getText (hosted.convertTo0to1 ((float) value), 0); };
    slider.setDoubleClickReturnValue (true, hosted.convertFrom0to1 (hosted.getDefaultValue()));
    slider.setNormalisableRange (sliderRangeOf (hosted));

    sendInitialUpdate();
    // setValue() notifies nobody when the value is unchanged, so the hook is called here in any
    // case. The listener follows last, so setting up starts no gesture.
    slider.valueChanged();
    slider.addListener (this);
}

FrameSliderAttachment::~FrameSliderAttachment()
{
    slider.removeListener (this);
}

void FrameSliderAttachment::showValue (float newValue)
{
    slider.setValue (newValue, juce::sendNotificationSync);
}

void FrameSliderAttachment::sliderValueChanged (juce::Slider*)
{
    if (! isShowing())
        setValueAsPartOfGesture ((float) slider.getValue());
}
} // namespace t618::gui
