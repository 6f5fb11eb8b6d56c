#include "panel/IOMeter.h"

#include "model/FloatCompare.h"

#include <cmath>
#include <limits>

namespace t618::gui
{
namespace
{
constexpr float fontScale = 0.8f, fontHeightFraction = 0.6f;
constexpr float rightStart = 0.55f, halfWidth = 0.45f;
constexpr int spareRows = 3;
const juce::Colour overColour (0xffff0000), normalColour (0xffffffff);
} // namespace

IOMeter::IOMeter (LevelSource inputSlow, LevelSource inputPeak, LevelSource outputSlow, LevelSource outputPeak)
{
    sides[input].slow = std::move (inputSlow);
    sides[input].peakSource = std::move (inputPeak);
    sides[output].slow = std::move (outputSlow);
    sides[output].peakSource = std::move (outputPeak);
    startTicking();
}

void IOMeter::startTicking()
{
    ticks.startTimer (tickTimer, tickPeriodMs);
}

void IOMeter::stopTicking()
{
    ticks.stopTimer (tickTimer);
}

bool IOMeter::isTicking() const
{
    return ticks.isTimerRunning (tickTimer);
}

IOMeter::~IOMeter() = default;

bool IOMeter::approximatelyEqual (float a, float b)
{
    return t618::approximatelyEqual (a, b);
}

void IOMeter::tickSide (Side side)
{
    auto& s = sides[(size_t) side];
    if (floored != 0)
    {
        s.peak = floorDb;
        s.rms = floorDb;
    }
    else
    {
        s.rms = juce::jmax (floorDb, (s.slow ? s.slow() : floorDb) + slowToRmsDb);
        s.peak = juce::jmax (floorDb, s.peakSource ? s.peakSource() : floorDb);
    }
    s.peak = juce::jmin (s.peak, ceilingDb);
    s.rms = juce::jmin (s.rms, ceilingDb);

    const auto rampTowards = [&s] (int stepsPerTick)
    {
        if (! approximatelyEqual (s.rms, s.target))
        {
            s.target = s.rms;
            s.stepsLeft = rampLength;
            s.increment = (s.rms - s.displayed) / (float) rampLength;
        }
        if (s.stepsLeft <= stepsPerTick)
        {
            s.displayed = s.target;
            s.stepsLeft = 0;
        }
        else
        {
            s.stepsLeft -= stepsPerTick;
            s.displayed += (float) stepsPerTick * s.increment;
        }
    };

    if (s.rms >= s.displayed)
    {
        rampTowards (riseStepsPerTick);
        s.mayFall = false;
        // On the blank while on screen: a restart costs no wake of the timer thread.
        ticks.startTimer (side == input ? inputHoldTimer : outputHoldTimer, holdMs);
    }
    else if (s.mayFall)
        rampTowards (fallStepsPerTick);
}

juce::String IOMeter::getText (Side side) const
{
    const auto& s = sides[(size_t) side];
    return juce::String (mode == peakMode ? s.peak : s.displayed, 1);
}

IOMeter::TextKey IOMeter::textKey (Side side) const
{
    const auto& s = sides[(size_t) side];
    return TextKey::of (mode == peakMode ? s.peak : s.displayed);
}

IOMeter::TextKey IOMeter::TextKey::of (float reading) noexcept
{
    // A float times ten is exact in a double, and the text rounds the exact value to
    // the nearest tenth, a tie to the even one, as the rounding here does; "-0.0"
    // reads apart from "0.0".
    return { std::nearbyint ((double) reading * 10.0), std::signbit (reading) };
}

void IOMeter::timerCallback (int timerID)
{
    if (timerID == inputHoldTimer || timerID == outputHoldTimer)
    {
        ticks.stopTimer (timerID);
        sides[timerID == inputHoldTimer ? input : output].mayFall = true;
        return;
    }
    if (timerID != tickTimer)
        return;

    tickSide (input);
    tickSide (output);

    // A side is repainted only when what it shows changed: the panel and the switches
    // behind the readout are painted again wherever it is.
    const bool modeChanged = mode != lastMode;
    lastMode = mode;
    for (const auto side : { input, output })
    {
        auto& s = sides[(size_t) side];
        const bool over = s.peak >= 0.0f;
        if (! modeChanged && textKey (side) == s.lastTextKey && over == s.lastOver)
            continue;
        s.lastTextKey = textKey (side);
        s.lastOver = over;
        repaint (getNumberArea (side));
    }
}

juce::Rectangle<int> IOMeter::getNumberArea (Side side) const
{
    // Its half of the readout, split in the gap between the two numbers, and of that the
    // rows its line takes (the font's height, centred as the text is) with a few to spare.
    const int middle = getWidth() / 2;
    const auto half = side == input ? juce::Rectangle<int> (0, 0, middle, getHeight())
                                    : juce::Rectangle<int> (middle, 0, getWidth() - middle, getHeight());
    const int rows = (int) std::ceil (fontHeightFraction * (float) getHeight()) + 2 * spareRows;
    return half.withSizeKeepingCentre (half.getWidth(), rows).getIntersection (half);
}

void IOMeter::drawSide (juce::Graphics& g, Side side, juce::Rectangle<int> area)
{
    // Laying out a number costs more than the rest of the paint: a half the repaint
    // leaves alone is not drawn.
    if ((mode != peakMode && mode != rmsMode) || ! g.clipRegionIntersects (getNumberArea (side)))
        return;
    const auto text = getText (side);
    if (text.isEmpty() || area.isEmpty() || ! g.clipRegionIntersects (area))
        return;
    g.setColour (sides[(size_t) side].peak >= 0.0f ? overColour : normalColour);
    // The glyphs Graphics::drawFittedText lays out and draws, laid out once a number.
    auto& number = laidOut[(size_t) side];
    const auto& font = g.getCurrentFont();
    if (text != number.text || area != number.area || font != number.font)
    {
        number.glyphs.clear();
        number.glyphs.addFittedText (font, text, (float) area.getX(), (float) area.getY(), (float) area.getWidth(),
                                     (float) area.getHeight(), juce::Justification::centred, 1);
        number.text = text;
        number.area = area;
        number.font = font;
    }
    number.glyphs.draw (g);
}

void IOMeter::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.setFont (juce::Font (fontHeightFraction * (float) h).withHorizontalScale (fontScale));
    drawSide (g, output, { (int) ((float) w * rightStart), 0, (int) ((float) w * halfWidth), h });
    drawSide (g, input, { 0, 0, (int) ((float) w * halfWidth), h });
}
} // namespace t618::gui
