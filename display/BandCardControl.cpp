/*
 * Runs the life of the card: it opens on a band, follows the dot, holds, fades and closes. Values
 * flow from DisplayBands, DisplaySettings and BandEdits through makeState into the bubble; presses
 * and typed text flow back through the callbacks to BandEdits, after which the host refreshes the
 * curve. Closing is driven by two timers on a MultiTimer owned elsewhere, whose owner must pass
 * their expiries to holdEnded and fadeStepped. The member band links these steps: show sets it and
 * hide puts it back to -1.
 */
#include "display/BandCardControl.h"

#include "display/DisplayTexts.h"
#include "look/Rounding.h"

namespace t618::gui
{
namespace
{
constexpr float cardGapUnits = 14.0f;
} // namespace

BandCardControl::BandCardControl (juce::Component& d, DisplayHost& h, Timers t, const PlotAxes& a,
                                  const DisplayBands& b, const DisplaySettings& s, BandEdits& e)
    : display (d), host (h), timers (t), axes (a), bands (b), settings (s), edits (e)
{
    bindActions();
}

BandBubble::State BandCardControl::makeState (int b) const
{
    BandBubble::State s;
    if (b < 0 || b >= band::count)
        return s;
    const auto& dot = bands.getDot (b);
    s.band = b;
    s.name = bandName (b);
    s.colour = settings.getBandColour (b).getARGB();
    s.active = dot.active;
    s.hasGain = ! band::isFilter (b);
    s.isBand = band::isPeaking (b);
    s.solo = b == edits.getSoloBand();
    s.soloAlone = s.solo && edits.isSoloAlone();
    if (s.isBand)
    {
        s.staircase = edits.isStaircaseOn (b);
        s.shape = bands.getShape (b);
    }

    // The two filters are off at opposite ends of their step tables, the high-pass at the bottom
    // and the low-pass at the top. The off test comes before the lookup, so the off step shows as
    // a word, not as a frequency.
    const int highPass = bands.getHighPassStep(), lowPass = bands.getLowPassStep();
    if (b == band::highPass)
        s.frequencyText = highPass <= kHpfOffIndex ? juce::String ("OFF") : formatFrequency (kHpfStepFreqs[highPass]);
    else if (b == band::lowPass)
        s.frequencyText = lowPass >= kLpfOffIndex ? juce::String ("OFF") : formatFrequency (kLpfStepFreqs[lowPass]);
    else
    {
        s.frequencyText = formatFrequency (dot.frequency);
        if (settings.isPianoOn())
            s.frequencyText << "  " << noteName (nearestNote (dot.frequency));
    }

    if (s.hasGain)
        s.gainText = formatGain (dot.gain);
    return s;
}

void BandCardControl::show (int b)
{
    if (b < 0)
        return;
    // A fade left running from the previous band would otherwise go on and close the newly opened
    // card.
    stopHold();
    // Set before position(), which reads it to find the dot. The old value decides below whether
    // the host hears of a new focus; after hide() it is -1, so reopening the same band counts as
    // new.
    const int previous = std::exchange (band, b);
    bubble.setState (makeState (b));
    holdWhole();
    position();
    bubble.setVisible (true);
    bubble.toFront (false);
    if (b != previous)
        host.focusChanged();
}

void BandCardControl::refresh()
{
    if (! bubble.isVisible() || band < 0)
        return;
    // Timers and alpha stay untouched, so a fading card goes on fading with fresh values.
    bubble.setState (makeState (band));
    position();
}

void BandCardControl::layout (float scale)
{
    bubble.setScale (scale);
    if (bubble.isVisible() && band >= 0)
        position();
}

void BandCardControl::position()
{
    if (band < 0 || band >= band::count)
        return;
    const auto size = bubble.getPreferredSize();
    const int w = size.x, h = size.y, W = display.getWidth(), H = display.getHeight();
    // The gap grows with the display: 14 pixels at the design height, 28 at twice that height.
    const int d = roundHalfEven (H / (double) PlotAxes::designHeight * cardGapUnits);
    const auto& dot = bands.getDot (band);
    const int dx = juce::roundToInt (dot.x), dy = juce::roundToInt (dot.y);

    int x = dx + d;
    // To the right of the dot unless the card would pass the plot's edge. With dx 500, d 14, w 120
    // and an edge at 600, 514 + 120 is 634, so x becomes 500 - 14 - 120 = 366.
    if (x + w > axes.getPlotArea().getRight())
        x = dx - d - w;

    // Above a boosted band, below a cut one, on the side with room.
    int y;
    if (! band::isFilter (band) && dot.gain < 0.0f)
    {
        y = dy + d;
        if (y + h > H)
            y = dy - d - h;
    }
    else
    {
        y = dy - d - h;
        if (y < 0)
            y = dy + d;
    }
    // The inner max keeps the upper limit from falling below 0 when the card is larger than the
    // display; the card then sits at 0.
    x = juce::jlimit (0, std::max (0, W - w), x);
    y = juce::jlimit (0, std::max (0, H - h), y);
    bubble.setBounds (x, y, w, h);
}

void BandCardControl::hide()
{
    bubble.setVisible (false);
    // The next opening must not start from a faded alpha.
    bubble.setAlpha (1.0f);
    band = -1;
}

void BandCardControl::restartHold()
{
    // Starting a running timer begins its count again, so the full 1400 ms run from the latest
    // call.
    if (bubble.isVisible())
        timers.timers.startTimer (timers.holdId, holdMs);
}

void BandCardControl::stopHold()
{
    timers.timers.stopTimer (timers.holdId);
    timers.timers.stopTimer (timers.fadeId);
}

void BandCardControl::holdWhole()
{
    fade.setLevel (1.0f);
    bubble.setAlpha (1.0f);
}

void BandCardControl::holdEnded (bool pointerHoldsBand)
{
    // JUCE timers repeat until stopped. A card that is still held gets no new hold here; that
    // comes from the next restartHold().
    timers.timers.stopTimer (timers.holdId);
    if (bubble.isVisible() && ! bubble.isEditing() && ! pointerHoldsBand && ! bubble.isMouseOverOrDragging (true))
    {
        fade.setLevel (1.0f);
        fade.fadeTo (0.0f);
        timers.timers.startTimer (timers.fadeId, fadeMs);
    }
}

bool BandCardControl::fadeStepped()
{
    if (! fade.step())
    {
        bubble.setAlpha (fade.getLevel());
        return false;
    }
    timers.timers.stopTimer (timers.fadeId);
    // Closed before the host is told, so that getShownBand() already answers -1 when the host
    // asks.
    hide();
    host.focusChanged();
    return true;
}

void BandCardControl::bindActions()
{
    // Every button and typed value is an edit of the card's band; the display then
    // reads the bands again.
    bubble.onPower = [this] (int b)
    {
        edits.togglePower (b);
        host.refreshCurve();
    };
    bubble.onSolo = [this] (int b, bool alone)
    {
        // Pressing the solo that is already set clears it. The same band with the other alone
        // value stays soloed and changes mode: (2, false) followed by (2, true) keeps band 2.
        if (b == edits.getSoloBand() && alone == edits.isSoloAlone())
            edits.setSolo (-1, false);
        else
            edits.setSolo (b, alone);
        host.refreshCurve();
    };
    bubble.onShape = [this] (int b, int shape)
    {
        edits.setShape (b, shape);
        host.refreshCurve();
    };
    bubble.onStaircase = [this] (int b)
    {
        edits.toggleStaircase (b);
        host.refreshCurve();
    };
    bubble.onFrequencyText = [this] (int b, const juce::String& text)
    {
        edits.typeFrequency (b, text);
        host.refreshCurve();
    };
    bubble.onGainText = [this] (int b, const juce::String& text)
    {
        edits.typeGain (b, text);
        host.refreshCurve();
    };
    bubble.onHover = [this]
    {
        stopHold();
        holdWhole();
    };
    bubble.onLeave = [this] { restartHold(); };
    bubble.onEditing = [this] (bool editing)
    {
        if (editing)
        {
            stopHold();
            holdWhole();
            return;
        }
        restartHold();
        // Back to the display, so its keys work again.
        if (display.hasKeyboardFocus (true))
            display.grabKeyboardFocus();
    };
}
} // namespace t618::gui
