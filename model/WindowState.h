#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace t618
{
/** The window's two layouts: the narrow panel, or the wide one with the plot. */
enum class WindowLayout
{
    narrow,
    wide
};

/** What the level meters show. */
enum class MeterMode
{
    rms,
    peak
};

/** One instance's window state as its stored entries give it. */
struct WindowState
{
    /** A size entry that was never written reads as this. */
    static constexpr int absent = -1;

    std::optional<WindowLayout> layout; // none when absent or not a layout code
    MeterMode meterMode = MeterMode::rms;
    int width = absent; // the entries' leading integers
    int height = absent;
    float aspect = 0.0f; // stored width over height, 0 unless both exceed one pixel
};

// The stored codes. Sessions, presets and the Default keep these numbers, so they
// never change.
inline constexpr int narrowLayoutCode = 1;
inline constexpr int wideLayoutCode = 2;
inline constexpr int rmsMeterCode = 1;
inline constexpr int peakMeterCode = 2;

constexpr int encodeLayout (WindowLayout layout) noexcept
{
    return layout == WindowLayout::wide ? wideLayoutCode : narrowLayoutCode;
}

constexpr WindowLayout layoutFor (bool wide) noexcept
{
    return wide ? WindowLayout::wide : WindowLayout::narrow;
}

inline juce::String layoutText (WindowLayout layout)
{
    return juce::String (encodeLayout (layout));
}

constexpr std::optional<WindowLayout> decodeLayout (int code) noexcept
{
    if (code == wideLayoutCode)
        return WindowLayout::wide;
    if (code == narrowLayoutCode)
        return WindowLayout::narrow;
    return std::nullopt;
}

/** A stored layout text as the window reads it: its leading integer. */
inline std::optional<WindowLayout> decodeLayout (const juce::String& text)
{
    return decodeLayout (text.getIntValue());
}

constexpr int encodeMeterMode (MeterMode mode) noexcept
{
    return mode == MeterMode::peak ? peakMeterCode : rmsMeterCode;
}

inline juce::String meterModeText (MeterMode mode)
{
    return juce::String (encodeMeterMode (mode));
}

/** A stored size text's aspect part: the texts read as floats, so fractions count. */
inline float decodeAspect (const juce::String& width, const juce::String& height)
{
    const float w = width.getFloatValue(), h = height.getFloatValue();
    return w > 1.0f && h > 1.0f ? w / h : 0.0f;
}

/** Anything but the peak code reads as RMS. */
inline MeterMode decodeMeterMode (const juce::String& text)
{
    return text.getIntValue() == peakMeterCode ? MeterMode::peak : MeterMode::rms;
}
} // namespace t618
