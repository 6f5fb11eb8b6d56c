/*
 * Turns the text values of the settings file into the GUI settings the process shares.
 * applyStoredValues puts each key through a small rule that gives an accepted value or a default,
 * then stores it in that key's atomic. The atomics change one by one, so a reader on another
 * thread can see new and old values side by side during a load.
 */
#include "core/GlobalGuiSettings.h"

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <initializer_list>

namespace t618::core
{
namespace
{
/** The stored text's leading integer (the framework's conversion), or none when the key is missing. */
std::optional<int> storedInt (const juce::StringPairArray& stored, const char* key)
{
    if (! stored.containsKey (key))
        return std::nullopt;
    return stored[key].getIntValue();
}

bool nonZeroOr (const juce::StringPairArray& stored, const char* key, bool fallback)
{
    const auto v = storedInt (stored, key);
    // The fallback serves a missing key only: text without a leading number reads as 0 and gives
    // false.
    return v.has_value() ? *v != 0 : fallback;
}

int oneOfOr (const juce::StringPairArray& stored, const char* key, std::initializer_list<int> accepted, int fallback)
{
    const auto v = storedInt (stored, key);
    if (v.has_value())
        for (const int a : accepted)
            if (*v == a)
                return a;
    return fallback;
}
} // namespace

GlobalGuiSettings::GlobalGuiSettings()
{
    // The colour array has no initialiser in the class, so its defaults are stored here.
    for (int b = 0; b < numBandColours; ++b)
        bandColours[(size_t) b].store (defaultBandColours[(size_t) b]);
}

GlobalGuiSettings& globalGuiSettings()
{
    // Built on the first call, which the language guards against concurrent callers.
    static GlobalGuiSettings settings;
    return settings;
}

juce::String GlobalGuiSettings::bandColourKey (int band)
{
    return juce::String (settingsKeys::bandColourPrefix) + juce::String (band);
}

std::optional<juce::uint32> GlobalGuiSettings::parseBandColour (const juce::String& text)
{
    constexpr int argbDigits = 8;
    if (text.length() != argbDigits)
        return std::nullopt;
    // The first two hex digits are the alpha: ff34c4fd passes, 8034c4fd has alpha 128 and gives
    // none.
    const auto colour = juce::Colour::fromString (text);
    if (colour.getAlpha() != 255)
        return std::nullopt;
    return colour.getARGB();
}

std::optional<float> GlobalGuiSettings::parseCurveRange (const juce::String& text)
{
    // Text without a number reads as 0, which is below the lower limit and gives none.
    const double v = text.getDoubleValue();
    if (std::isfinite (v) && v >= smallestCurveRange && v <= largestCurveRange)
        return (float) v;
    return std::nullopt;
}

void GlobalGuiSettings::applyStoredValues (const juce::StringPairArray& stored)
{
    using namespace settingsKeys;
    tooltipsOn.exchange (nonZeroOr (stored, tooltipOn, true));
    // Members of the same name hide the keys from the using directive, hence the qualifier here
    // and below.
    labelsOn.exchange (nonZeroOr (stored, settingsKeys::labelsOn, true));
    analyserInOn.exchange (nonZeroOr (stored, settingsKeys::analyserInOn, true));
    analyserOutOn.exchange (nonZeroOr (stored, settingsKeys::analyserOutOn, true));
    curveRange.exchange (parseCurveRange (stored[settingsKeys::curveRange]).value_or (largestCurveRange));
    // Only 1 turns this on; a stored 2 leaves it off, though it would turn the labels on.
    pianoOn.exchange (storedInt (stored, settingsKeys::pianoOn).value_or (0) == 1);
    analyserOpen.exchange (oneOfOr (stored, settingsKeys::analyserOpen, { 0, 1 }, -1));
    specRange.exchange (oneOfOr (stored, settingsKeys::specRange, { 60, 90, 120 }, 90));
    specRes.exchange (oneOfOr (stored, settingsKeys::specRes, { 0, 11, 12, 13 }, 0));
    specSpeed.exchange (oneOfOr (stored, settingsKeys::specSpeed, { 0, 1, 2, 3, 4 }, 2));
    specTilt.exchange (oneOfOr (stored, settingsKeys::specTilt, { 0, 15, 30, 45, 60 }, 45));

    for (int b = 0; b < numBandColours; ++b)
        bandColours[(size_t) b].exchange (
            parseBandColour (stored[bandColourKey (b)]).value_or (defaultBandColours[(size_t) b]));
}
} // namespace t618::core
