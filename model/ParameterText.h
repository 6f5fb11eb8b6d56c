#pragma once

#include <juce_core/juce_core.h>

namespace t618
{
/** Value texts and text parsers of the host parameters. */
namespace ParameterText
{
/** juce::String (v, n): fixed notation with n decimals; n = 0 gives the shortest form. */
juce::String fixed (double v, int decimals);

/** As fixed(), but no minus sign ever stands before a text of zeros ("-0.0" is "0.0"). */
juce::String fixedNoNegativeZero (double v, int decimals);

/** 2500 gives "2.5K", 80 gives "80". */
juce::String frequencyText (float v);

/** "2.5k", "2.5 kHz" and "2.5KHZ" give 2500; "1k2" gives 1. */
double parseFrequencyText (const juce::String& text);

/** The label at the value's index: truncated, clamped, non-finite gives index 0. */
juce::String stepLabel (const juce::Array<juce::String>& labels, float v);

/** Index of the low-pass step nearest to a typed frequency. */
float nearestLowPassStep (const juce::String& text);

/** "25% D", "33.3% D". */
juce::String mixText (float v);

/** 0 or 1 for a switch with the given on and off texts. */
float parseSwitchText (const juce::String& text, const juce::String& onText, const juce::String& offText);

/** The number at the start of a text (0 when there is none). */
inline float leadingNumber (const juce::String& text)
{
    return text.getFloatValue();
}
} // namespace ParameterText
} // namespace t618
