/*
 * Turns frequencies, gains, notes and band numbers into text, and typed text back into a
 * frequency. Notes are MIDI numbers with A4 = 69 at 440 Hz, and parseFrequency sends note names
 * through noteFrequency, so both directions share one tuning.
 */
#include "display/DisplayTexts.h"

#include "look/Rounding.h"
#include "model/Bands.h"

#include <cmath>

namespace t618::gui
{
namespace
{
constexpr int semitones[] { 9, 11, 0, 2, 4, 5, 7 }; // a b c d e f g
const char* const noteNames[] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
constexpr int notesPerOctave = 12;
const char* const bandNames[band::count] { "LO", "LO-MID", "HI-MID", "HI", "HPF", "LPF", "LO SHELF", "HI SHELF" };

int pitchClass (int note)
{
    // The % operator keeps the sign of a negative note: -1 gives -1, then 11 after the shift,
    // which is B.
    return ((note % notesPerOctave) + notesPerOctave) % notesPerOctave;
}
} // namespace

juce::String formatFrequency (float hz)
{
    if (hz < 1000.0f)
        return juce::String (roundHalfEven (hz)) + " Hz";
    return juce::String (hz / 1000.0f, 2) + " kHz";
}

juce::String formatGain (float db)
{
    // Caught before formatting, so that -0.04 does not come out as "-0.0 dB".
    if (std::abs (db) < 0.05f)
        return "0.0 dB";
    if (db >= 0.05f)
        return "+" + juce::String (db, 1) + " dB";
    return juce::String (db, 1) + " dB";
}

float parseFrequency (const juce::String& text)
{
    auto t = text.trim().toLowerCase().replace ("hz", "").removeCharacters (" ");

    if (t.length() >= 2 && t[0] >= 'a' && t[0] <= 'g')
    {
        int accidental = 0;
        int rest = 1;
        if (t[1] == '#' || t[1] == 'b')
        {
            accidental = t[1] == '#' ? 1 : -1;
            rest = 2;
        }
        const auto octaveText = t.substring (rest);
        // containsOnly is true for an empty string, so a name without an octave needs its own
        // test.
        if (octaveText.isEmpty() || ! octaveText.containsOnly ("-0123456789"))
            return 0.0f;
        const int octave = octaveText.getIntValue();
        // "bb3" is 12 * 4 + 11 - 1 = 58, and "a4" is 12 * 5 + 9 = 69.
        const int note = notesPerOctave * (octave + 1) + semitones[t[0] - 'a'] + accidental;
        return noteFrequency ((float) note);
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
        // Digits after the k are decimals of a kilohertz: "2k5" is 2000 + 0.5 * 1000 = 2500.
        const auto after = t.substring (k + 1);
        if (after.isNotEmpty() && after.containsOnly ("0123456789"))
            result += ("0." + after).getFloatValue() * 1000.0f;
    }
    return std::isfinite (result) ? result : 0.0f;
}

juce::String noteName (int note)
{
    // Rounds down rather than towards zero, so notes below 0 get the right octave: 0 is C-1 and -1
    // is B-2.
    const int octave = (int) std::floor (note / (double) notesPerOctave) - 1;
    return juce::String (noteNames[pitchClass (note)]) + juce::String (octave);
}

int nearestNote (float hz)
{
    // The floor of 1 Hz keeps zero and negative input away from the logarithm.
    return (int) std::lround (12.0 * std::log2 (std::max (1.0, (double) hz) / 440.0) + 69.0);
}

float noteFrequency (float note)
{
    return 440.0f * std::pow (2.0f, (note - 69.0f) / 12.0f);
}

bool isBlackKey (int note)
{
    const int pc = pitchClass (note);
    return pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10;
}

const char* bandName (int b)
{
    return bandNames[juce::jlimit (0, band::count - 1, b)];
}
} // namespace t618::gui
