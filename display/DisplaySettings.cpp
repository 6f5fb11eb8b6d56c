/*
 * Keeps one display's copy of settings that live in atomics shared by the process. The static
 * writers change the shared value and leave that copy alone; apart from the colour still being
 * picked, they also pass the value on to the settings file. The copy changes in sync, which
 * compares it with the shared values and answers in bits what differs, so a display learns of its
 * own writes the same way as of another's.
 */
#include "display/DisplaySettings.h"

#include "core/GlobalGuiSettings.h"
#include "display/DisplaySettingsWriter.h"

#include <type_traits>
#include <utility>

namespace t618::gui
{
namespace
{
namespace keys = core::settingsKeys;

core::GlobalGuiSettings& shared()
{
    return core::globalGuiSettings();
}

/** Takes a shared value that differs from the one taken: the change's bit, or 0. */
template <typename Value>
int take (Value& taken, Value now, int bit)
{
    if (taken == now)
        return 0;
    taken = now;
    return bit;
}
/** A new shared value, by atomic exchange, then its key in the settings file (a
    switch as 0 or 1, a range as a floating-point number). */
template <typename Value>
void share (std::atomic<Value>& value, Value now, const char* key)
{
    value.exchange (now);
    // juce::var holds floating-point numbers as double, hence the cast for a float; an int goes in
    // unconverted.
    if constexpr (std::is_same_v<Value, bool>)
        writeDisplaySetting (key, now ? 1 : 0);
    else if constexpr (std::is_same_v<Value, float>)
        writeDisplaySetting (key, (double) now);
    else
        writeDisplaySetting (key, now);
}
} // namespace

DisplaySettings::DisplaySettings()
{
    bandColours.fill (juce::Colour());
}

int DisplaySettings::sync (float shownRange)
{
    auto& s = shared();
    const bool first = ! std::exchange (taken, true);
    int changes = 0;
    changes |= take (inputShown, s.analyserInOn.load(), inputTrace);
    changes |= take (outputShown, s.analyserOutOn.load(), outputTrace);
    curveRange = s.curveRange.load();
    // Compared with the range on show, not with the one taken last, so the bit comes back at each
    // sync until the display shows the shared range.
    if (curveRange != shownRange)
        changes |= range;
    changes |= take (pianoOn, s.pianoOn.load(), piano);
    changes |= take (analyserRangeDb, s.specRange.load(), analyserRange);
    changes |= take (resolutionOrder, s.specRes.load(), resolution);
    changes |= take (speedIndex, s.specSpeed.load(), speed);
    changes |= take (tiltTenths, s.specTilt.load(), tilt);
    for (int b = 0; b < band::count; ++b)
        changes |= take (bandColours[(size_t) b], juce::Colour (s.bandColours[(size_t) b].load()), colours);
    // A shared value equal to the member's initial one (inputShown starts out true) sets no bit
    // above, so the first sync reports them all for the display to apply.
    if (first)
        changes = inputTrace | outputTrace | range | piano | analyserRange | resolution | speed | tilt | colours;
    return changes;
}

void DisplaySettings::writeInputShown (bool shown)
{
    share (shared().analyserInOn, shown, keys::analyserInOn);
}

void DisplaySettings::writeOutputShown (bool shown)
{
    share (shared().analyserOutOn, shown, keys::analyserOutOn);
}

void DisplaySettings::writePianoOn (bool on)
{
    share (shared().pianoOn, on, keys::pianoOn);
}

float DisplaySettings::writeRange (float db)
{
    // The order of the tests also settles NaN: it is not below the smallest range, and std::min
    // then keeps its first argument, the largest range.
    const float v = db < core::GlobalGuiSettings::smallestCurveRange
                        ? core::GlobalGuiSettings::smallestCurveRange
                        : std::min (core::GlobalGuiSettings::largestCurveRange, db);
    share (shared().curveRange, v, keys::curveRange);
    return v;
}

void DisplaySettings::writeAnalyserRange (int db)
{
    share (shared().specRange, db, keys::specRange);
}

void DisplaySettings::writeResolution (int order)
{
    share (shared().specRes, order, keys::specRes);
}

void DisplaySettings::writeSpeed (int value)
{
    share (shared().specSpeed, value, keys::specSpeed);
}

void DisplaySettings::writeTilt (int tenths)
{
    share (shared().specTilt, tenths, keys::specTilt);
}

void DisplaySettings::shareBandColour (int b, juce::Colour colour)
{
    shared().bandColours[(size_t) b].exchange (colour.getARGB());
}

void DisplaySettings::saveBandColour (int b)
{
    // shareBandColour keeps the alpha it is given, so the colour is made opaque here: 80ff0000 is
    // saved as ffff0000.
    const auto colour = shared().bandColours[(size_t) b].load() | 0xff000000u;
    writeDisplaySetting (core::GlobalGuiSettings::bandColourKey (b), bandColourText (colour));
}

void DisplaySettings::resetBandColour (int b)
{
    const auto colour = core::GlobalGuiSettings::defaultBandColours[(size_t) b];
    shared().bandColours[(size_t) b].exchange (colour);
    writeDisplaySetting (core::GlobalGuiSettings::bandColourKey (b), bandColourText (colour));
}
} // namespace t618::gui
