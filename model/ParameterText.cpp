/*
 * Turns values into the texts shown for them and typed texts back into values, mostly for the
 * function pointers in the parameter table. Shown texts are rounded, so reading one back gives the
 * rounded value: 1234 shows as "1.2K", which parses to 1200.
 */
#include "model/ParameterText.h"

#include "model/StepTables.h"

#include <cmath>

namespace t618
{
namespace ParameterText
{
juce::String fixed (double v, int decimals)
{
    return juce::String (v, decimals);
}

juce::String fixedNoNegativeZero (double v, int decimals)
{
    // Formatted first: a value that rounds to zero at this precision (-0.04 with
    // one decimal) must not show "-0.0" either.
    auto text = fixed (v, decimals);
    if (text.startsWithChar ('-') && text.substring (1).containsOnly ("0."))
        return text.substring (1);
    return text;
}

juce::String frequencyText (float v)
{
    if (v >= 1000.0f)
        return fixed ((double) v / 1000.0, 1) + "K";
    return fixed ((double) v, 0);
}

double parseFrequencyText (const juce::String& text)
{
    const auto t = text.toLowerCase();
    if (t.isEmpty())
        return 0.0;

    // Works from the end: blanks are skipped, then letters are taken as the unit. "2.5 kHz "
    // leaves the suffix "khz" and the number 2.5, giving 2500.
    int end = t.length();
    while (end > 0 && juce::CharacterFunctions::isWhitespace (t[end - 1]))
        --end;
    int start = end;
    while (start > 0 && juce::CharacterFunctions::isLetter (t[start - 1]))
        --start;

    const auto suffix = t.substring (start, end);
    double value = t.substring (0, start).trimStart().getDoubleValue();
    if (suffix.startsWith ("k"))
        value *= 1000.0;
    return value;
}

juce::String stepLabel (const juce::Array<juce::String>& labels, float v)
{
    const int i = stepIndex (v, labels.size(), 0);
    return i < 0 ? juce::String() : labels[i];
}

float nearestLowPassStep (const juce::String& text)
{
    // The result is a step's position, not a frequency, as the LP Freq row stores steps.
    if (kLpfStepFreqs.isEmpty())
        return 0.0f;
    return (float) nearestIndex (kLpfStepFreqs, parseFrequencyText (text));
}

juce::String mixText (float v)
{
    // Hides decimals that would round away: 49.96 shows "50% D", 49.9 shows "49.9% D".
    const float r = std::round (v);
    if (std::abs (v - r) < 0.05f)
        return juce::String ((int) r) + "% D";
    return fixed ((double) v, 1) + "% D";
}

float parseSwitchText (const juce::String& text, const juce::String& onText, const juce::String& offText)
{
    // With equal texts, as for a blank switch, the first comparison would read both states as on.
    if (onText.isNotEmpty() && ! onText.equalsIgnoreCase (offText))
    {
        if (text.equalsIgnoreCase (onText))
            return 1.0f;
        if (text.equalsIgnoreCase (offText))
            return 0.0f;
    }

    if (text.equalsIgnoreCase ("on") || text.equalsIgnoreCase ("yes") || text.equalsIgnoreCase ("true"))
        return 1.0f;
    if (text.equalsIgnoreCase ("off") || text.equalsIgnoreCase ("no") || text.equalsIgnoreCase ("false"))
        return 0.0f;
    // A text that starts with no whole number gives 0, so it reads as off.
    return text.getIntValue() != 0 ? 1.0f : 0.0f;
}
} // namespace ParameterText
} // namespace t618
