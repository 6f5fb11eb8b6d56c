// The display's value texts and the parser for typed frequencies.

#include "display/IRGraph.h"

#include "look/Rounding.h"

#include <cmath>

namespace t618::gui
{
namespace
{
// Indexed by letter minus 'a'. Octaves start at c, so a and b come last in theirs, with 9 and 11.
constexpr int semitones[] { 9, 11, 0, 2, 4, 5, 7 }; // a b c d e f g
} // namespace

juce::String IRGraph::formatFrequency (float hz)
{
    if (hz < 1000.0f)
        return juce::String (roundHalfEven (hz)) + " Hz";
    return juce::String (hz / 1000.0f, 2) + " kHz";
}

juce::String IRGraph::formatGain (float db)
{
    // Catches what would round to zero: -0.04 shows as "0.0 dB", without a sign.
    if (std::abs (db) < 0.05f)
        return "0.0 dB";
    if (db >= 0.05f)
        return "+" + juce::String (db, 1) + " dB";
    return juce::String (db, 1) + " dB";
}

float IRGraph::parseValue (const juce::String& text)
{
    // "1.20 kHz" becomes "1.20k", so what formatFrequency writes can be read back.
    auto t = text.trim().toLowerCase().replace ("hz", "").removeCharacters (" ");

    if (t.length() >= 2 && t[0] >= 'a' && t[0] <= 'g')
    {
        int accidental = 0;
        int rest = 1;
        // A second b is a flat, a leading one the note: "bb3" is b flat in octave 3.
        if (t[1] == '#' || t[1] == 'b')
        {
            accidental = t[1] == '#' ? 1 : -1;
            rest = 2;
        }
        const auto octaveText = t.substring (rest);
        if (octaveText.isEmpty() || ! octaveText.containsOnly ("-0123456789"))
            return 0.0f;
        const int octave = octaveText.getIntValue();
        // "a4" gives 12 * 5 + 9 = 69, the note at 440 Hz.
        const int note = 12 * (octave + 1) + semitones[t[0] - 'a'] + accidental;
        return 440.0f * std::pow (2.0f, (float) (note - 69) / 12.0f);
    }

    if (t.isEmpty() || ! t.containsOnly ("0123456789.+-k"))
        return 0.0f;

    float result;
    const int k = t.indexOfChar ('k');
    if (k < 0)
    {
        result = t.getFloatValue();
    }
    else
    {
        result = t.substring (0, k).getFloatValue() * 1000.0f;
        // Digits after the k are a fraction of a thousand: "1k5" is 1000 + 0.5 * 1000 = 1500.
        const auto after = t.substring (k + 1);
        if (after.isNotEmpty() && after.containsOnly ("0123456789"))
            result += ("0." + after).getFloatValue() * 1000.0f;
    }
    return std::isfinite (result) ? result : 0.0f;
}
} // namespace t618::gui
