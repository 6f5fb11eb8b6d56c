#pragma once

#include "look/VBlankTimers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <limits>

namespace t618::gui
{
/** The level readout: the input level (left) and the output level (right) in
    dB, as peak or RMS numbers, confined to -60 .. +12 dB. RMS numbers rise at
    once, hold for a second, then fall in steps. The four levels come through
    function objects, so the readout knows no processor. */
class IOMeter : public juce::Component, public juce::MultiTimer
{
public:
    using LevelSource = std::function<float()>;

    static constexpr int tickTimer = 0;
    static constexpr int inputHoldTimer = 1;
    static constexpr int outputHoldTimer = 2;
    static constexpr int tickPeriodMs = 50;
    static constexpr int holdMs = 1000;
    static constexpr int peakMode = 0;
    static constexpr int rmsMode = 1;
    static constexpr float floorDb = -60.0f;
    static constexpr float ceilingDb = 12.0f;
    static constexpr float slowToRmsDb = 3.0f;
    static constexpr int rampLength = 220;
    static constexpr int riseStepsPerTick = 300;
    static constexpr int fallStepsPerTick = 20;

    enum Side
    {
        input = 0,
        output = 1
    };

    /** What a reading's text (one decimal) depends on: two readings whose keys are
        equal read the same. The tick compares keys, so a text is made only when it
        is drawn: making one takes longer than the rest of the tick. */
    struct TextKey
    {
        double tenths = std::numeric_limits<double>::quiet_NaN(); // never equal to a reading's
        bool negative = false;

        static TextKey of (float reading) noexcept;
        bool operator== (const TextKey& other) const noexcept
        {
            return tenths == other.tenths && negative == other.negative;
        }
        bool operator!= (const TextKey& other) const noexcept { return ! operator== (other); }
    };

    /** The sources, each answering dB: input slow reading, input peak, output slow reading, output peak. */
    IOMeter (LevelSource inputSlow, LevelSource inputPeak, LevelSource outputSlow, LevelSource outputPeak);
    ~IOMeter() override;

    void timerCallback (int timerID) override;
    void paint (juce::Graphics& g) override;

    /** The readings' tick (every tickPeriodMs; on the display's vertical blank while on screen). */
    void startTicking();
    void stopTicking();
    bool isTicking() const;

    /** The number a side shows in the current mode, one decimal place ("-60.0"). */
    juce::String getText (Side side) const;
    /** The key of the text a side shows. */
    TextKey textKey (Side side) const;
    float getDisplayedRms (Side side) const { return sides[(size_t) side].displayed; }
    /** The part of the readout a side's number is drawn in: what a change of it repaints. */
    juce::Rectangle<int> getNumberArea (Side side) const;

    /** 1 makes both sides read -60 dB (bypassed, or no audio). */
    int floored = 0;
    int mode = peakMode;
    /** The mode last shown; -1 makes the next tick repaint. */
    int lastMode = -1;

    /** The floor rule of the panel's tick: the readout reads -60 while the panel's
        bypass switch is on, or while no audio arrived recently. */
    static int floorFor (bool bypassSwitchOn, bool audioRecent) { return bypassSwitchOn || ! audioRecent ? 1 : 0; }

    /** Whether a side's readings are approximately equal: exactly when either is not finite. */
    static bool approximatelyEqual (float a, float b);

private:
    struct SideState
    {
        LevelSource slow, peakSource;
        float peak = floorDb, rms = floorDb, displayed = floorDb, target = floorDb;
        int stepsLeft = 0;
        float increment = 0.0f;
        bool mayFall = true;
        TextKey lastTextKey; // the text's at the last repaint
        bool lastOver = false;
    };

    /** A side's number as last laid out, drawn again from its glyphs while it reads the
        same. The framework's own cache of fitted texts costs more to look up (it holds
        every text drawn lately, compared font by font) than laying out a number. */
    struct LaidOutNumber
    {
        juce::String text;
        juce::Rectangle<int> area;
        juce::Font font;
        juce::GlyphArrangement glyphs;
    };

    void tickSide (Side side);
    void drawSide (juce::Graphics& g, Side side, juce::Rectangle<int> area);

    std::array<SideState, 2> sides;
    std::array<LaidOutNumber, 2> laidOut;
    VBlankTimers ticks { *this, *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IOMeter)
};
} // namespace t618::gui
