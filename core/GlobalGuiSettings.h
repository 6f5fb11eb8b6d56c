#pragma once

#include <juce_core/juce_core.h>

#include "model/Bands.h"

#include <array>
#include <atomic>
#include <optional>

namespace t618::core
{
/** Keys of the per-user settings file. */
namespace settingsKeys
{
inline const char* const tooltipOn = "tooltip_on";
inline const char* const labelsOn = "labels_on";
inline const char* const analyserInOn = "iir_in_on";
inline const char* const analyserOutOn = "iir_out_on";
inline const char* const curveRange = "iir_range";
inline const char* const pianoOn = "iir_piano_on";
inline const char* const analyserOpen = "iir_analyser_open";
inline const char* const specRange = "iir_spec_range";
inline const char* const specRes = "iir_spec_res";
inline const char* const specSpeed = "iir_spec_speed";
inline const char* const specTilt = "iir_spec_tilt";
inline const char* const bandColourPrefix = "iir_band_colour_";
inline const char* const favourites = "favourites";
inline const char* const migrated = "zrbank_migrated";
} // namespace settingsKeys

/** The user's GUI settings that every instance of the process shares: atomics,
    so editors and displays read and write them without a lock. They hold their
    defaults until the first processor loads the settings file. */
struct GlobalGuiSettings
{
    // One per band, numbered as the bands are: LB, LMB, HMB, HB, high-pass, low-pass,
    // low shelf, high shelf.
    static constexpr int numBandColours = band::count;
    static constexpr std::array<juce::uint32, numBandColours> defaultBandColours { 0xffde6a8f, 0xffa86ede, 0xff6fd5a0,
                                                                                   0xffe5d176, 0xff41f2d6, 0xff41f2d6,
                                                                                   0xff34c4fd, 0xff34c4fd };
    static constexpr float largestCurveRange = 26.0f, smallestCurveRange = 2.0f;

    GlobalGuiSettings();

    std::atomic<bool> tooltipsOn { true };
    std::atomic<bool> labelsOn { true };
    std::atomic<bool> analyserInOn { true };
    std::atomic<bool> analyserOutOn { true };
    std::atomic<float> curveRange { largestCurveRange }; // dB
    std::atomic<bool> pianoOn { false };
    std::atomic<int> analyserOpen { -1 }; // -1: not set
    std::atomic<int> specRange { 90 };
    std::atomic<int> specRes { 0 }; // FFT order, 0 automatic
    std::atomic<int> specSpeed { 2 };
    std::atomic<int> specTilt { 45 };
    std::array<std::atomic<juce::uint32>, numBandColours> bandColours;

    /** Takes each key of the stored values by its acceptance rule, in the order of
        the members; a missing or unacceptable value gives the key's default. */
    void applyStoredValues (const juce::StringPairArray& stored);

    /** Test hook: every value back to its default, as before the first load. */
    void resetForTests() { applyStoredValues ({}); }

    /** The band colour key of a band (0..7). */
    static juce::String bandColourKey (int band);

    /** The stored colour text as a colour: exactly 8 characters giving an opaque
        colour, else none. */
    static std::optional<juce::uint32> parseBandColour (const juce::String& text);

    /** A stored curve range from 2 to 26 dB, else none. */
    static std::optional<float> parseCurveRange (const juce::String& text);
};

/** The process-wide settings. */
GlobalGuiSettings& globalGuiSettings();
} // namespace t618::core
