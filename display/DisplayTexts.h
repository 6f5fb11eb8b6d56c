#pragma once

#include <juce_core/juce_core.h>

namespace t618::gui
{
/** The display's texts for frequencies, levels, notes and bands, and the reading of
    a typed frequency. Free of state. */

/** "250 Hz" below 1 kHz, "2.50 kHz" from there. */
juce::String formatFrequency (float hz);
/** One decimal with a "+" before a rise, "0.0 dB" within 0.05 dB of zero. */
juce::String formatGain (float db);
/** A typed frequency: "2.5 kHz", "2k5", "440hz", "100" or a note name ("a4", "d#4",
    "bb3"); 0 when the text is none of them. */
float parseFrequency (const juce::String& text);

/** A MIDI note's name with its octave: "A4" for 69, "C4" for 60. */
juce::String noteName (int note);
/** The nearest MIDI note of a frequency (1 Hz at the lowest). */
int nearestNote (float hz);
/** A (fractional) MIDI note's frequency, A4 at 440 Hz. */
float noteFrequency (float note);
bool isBlackKey (int note);

/** "LO", "LO-MID", "HI-MID", "HI", "HPF", "LPF", "LO SHELF", "HI SHELF". */
const char* bandName (int band);
} // namespace t618::gui
