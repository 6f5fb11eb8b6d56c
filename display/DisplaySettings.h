#pragma once

#include <juce_graphics/juce_graphics.h>

#include "model/Bands.h"

#include <array>

namespace t618::gui
{
/** The display settings every window of the process shares (the traces shown, the
    display range, the piano strip, the analyser's range, resolution, speed and
    tilt, the band colours), as one display took them last; and their writers,
    which change the shared value and then the per-user settings file. A display
    takes the shared values at its own pace and applies what changed. Message
    thread. */
class DisplaySettings
{
public:
    /** What a sync found changed, one bit each. */
    enum Change
    {
        inputTrace = 1 << 0,
        outputTrace = 1 << 1,
        range = 1 << 2,
        piano = 1 << 3,
        analyserRange = 1 << 4,
        resolution = 1 << 5,
        speed = 1 << 6,
        tilt = 1 << 7,
        colours = 1 << 8
    };

    DisplaySettings();

    /** Takes the shared values that differ from the ones taken last (every one the
        first time) and answers which changed, as Change bits; the range changed when
        it differs from the range the display shows. */
    int sync (float shownRange);

    bool isInputShown() const noexcept { return inputShown; }
    bool isOutputShown() const noexcept { return outputShown; }
    float getRange() const noexcept { return curveRange; }
    bool isPianoOn() const noexcept { return pianoOn; }
    /** dB below the top: 60, 90 or 120. */
    int getAnalyserRange() const noexcept { return analyserRangeDb; }
    /** The FFT order, 0 following the block size. */
    int getResolution() const noexcept { return resolutionOrder; }
    /** 0 (very slow) to 4 (very fast). */
    int getSpeed() const noexcept { return speedIndex; }
    /** Tenths of a dB per octave. */
    int getTilt() const noexcept { return tiltTenths; }
    juce::Colour getBandColour (int band) const noexcept
    {
        return bandColours[(size_t) juce::jlimit (0, band::count - 1, band)];
    }

    // Writers: the shared value by atomic exchange, then the settings file.
    static void writeInputShown (bool shown);
    static void writeOutputShown (bool shown);
    static void writePianoOn (bool on);
    /** Held between 2 dB and the largest range; answers the range written. */
    static float writeRange (float db);
    static void writeAnalyserRange (int db);
    static void writeResolution (int order);
    static void writeSpeed (int speed);
    static void writeTilt (int tenths);
    /** The shared colour only: a colour being picked is written to the file later. */
    static void shareBandColour (int band, juce::Colour colour);
    static void saveBandColour (int band);
    static void resetBandColour (int band);

private:
    bool taken = false;
    bool inputShown = true, outputShown = true, pianoOn = false;
    float curveRange = 0.0f; // the shared range when last taken
    int analyserRangeDb = 0, resolutionOrder = -1, speedIndex = -1, tiltTenths = -1;
    std::array<juce::Colour, band::count> bandColours;
};
} // namespace t618::gui
