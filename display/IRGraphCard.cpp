// The band card's binding: what it shows for a band, where it sits, when it opens,
// holds, fades and closes, and what its buttons and typed values change.

#include "display/IRGraph.h"

#include "look/Rounding.h"

#include <cmath>

namespace t618::gui
{
namespace
{
// Indexed by band number, so the order must match the band indices.
const char* const bandNames[IRGraph::numBands] { "LO", "LO-MID", "HI-MID", "HI", "HPF", "LPF", "LO SHELF", "HI SHELF" };
constexpr float cardGapUnits = 14.0f;
constexpr float switchOnAbove = 0.5f;
} // namespace

const char* IRGraph::bandName (int band)
{
    return bandNames[juce::jlimit (0, numBands - 1, band)];
}

// Collects what the card shows for one band. An index out of range gives a default state.
BandBubble::State IRGraph::makeBubbleState (int band) const
{
    BandBubble::State s;
    if (band < 0 || band >= numBands)
        return s;
    const auto& dot = dots[(size_t) band];
    s.band = band;
    s.name = bandName (band);
    s.colour = getBandColour (band).getARGB();
    s.active = dot.active;
    s.hasGain = ! isFilter (band);
    s.isBand = band < numPeakingBands;
    s.solo = band == soloBand;
    // The mode belongs to the soloed band; other bands show it as off.
    s.soloAlone = s.solo && soloAlone;
    if (s.isBand)
    {
        s.staircase = getRawValue (stepId (band)) > switchOnAbove;
        s.shape = bandSnapshot.shape[(size_t) band];
    }

    // Filter texts come from the step table at the current index. The off step is tested first, so
    // OFF is shown instead of a table entry.
    if (band == highPassBand)
        s.frequencyText = highPassIndex() <= highPassOffIndex() ? juce::String ("OFF")
                                                                : formatFrequency (kHpfStepFreqs[highPassIndex()]);
    else if (band == lowPassBand)
        s.frequencyText = lowPassIndex() >= lowPassOffIndex() ? juce::String ("OFF")
                                                              : formatFrequency (kLpfStepFreqs[lowPassIndex()]);
    else
    {
        s.frequencyText = formatFrequency (dot.frequency);
        if (pianoOn)
            s.frequencyText << "  " << noteName (nearestNote (dot.frequency));
    }

    if (s.hasGain)
        s.gainText = formatGain (dot.gain);
    return s;
}

void IRGraph::showBubbleFor (int band)
{
    if (band < 0)
        return;
    // With both timers stopped the card stays open until something starts the hold timer again.
    stopTimer (cardHoldTimer);
    stopTimer (cardFadeTimer);
    const int previous = bubbleBand;
    bubbleBand = band;
    // The state goes in before positionBubble asks for the preferred size, which may depend on it.
    bubble.setState (makeBubbleState (band));
    // The fade level and the alpha are reset together, so a card caught halfway through a fade
    // returns to full strength.
    cardFade.setLevel (1.0f);
    bubble.setAlpha (1.0f);
    positionBubble();
    bubble.setVisible (true);
    bubble.toFront (false);
    // The curves are redrawn only when the card moves to another band, not each time the same one
    // is shown.
    if (band != previous)
    {
        curveDirty = true;
        overlayChanged();
    }
}

void IRGraph::positionBubble()
{
    if (bubbleBand < 0 || bubbleBand >= numBands)
        return;
    const auto size = bubble.getPreferredSize();
    const int w = size.x, h = size.y, W = getWidth(), H = getHeight();
    // The gap grows with the display: 14 pixels at the design height, 7 at half of it.
    const int d = roundHalfEven (H / (double) designHeight * cardGapUnits);
    const auto& dot = dots[(size_t) bubbleBand];
    const int dx = juce::roundToInt (dot.x), dy = juce::roundToInt (dot.y);

    int x = dx + d;
    // The card sits right of the dot and flips left at the plot's edge. With the dot at 500, a gap
    // of 14, a width of 200 and the edge at 700, 514 + 200 is too far, so x becomes 286.
    if (x + w > plotArea.getRight())
        x = dx - d - w;

    int y;
    // A cut puts the card below its dot; boosts and filters put it above. Either flips to the
    // other side if it would leave the display.
    const bool below = ! isFilter (bubbleBand) && dot.gain < 0.0f;
    if (below)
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
    // A last limit for when neither side fits. A card larger than the display is pinned to 0
    // instead of getting a negative upper limit.
    x = juce::jlimit (0, std::max (0, W - w), x);
    y = juce::jlimit (0, std::max (0, H - h), y);
    bubble.setBounds (x, y, w, h);
}

void IRGraph::closeBubble()
{
    stopTimer (cardHoldTimer);
    stopTimer (cardFadeTimer);
    // Passing false asks about the display itself, not its children. This comes before the early
    // return, so focus is given up even when no card is open.
    if (hasKeyboardFocus (false))
        giveAwayKeyboardFocus();
    if (! bubble.isVisible() && bubbleBand < 0 && hoveredBand < 0)
        return;
    bubble.setVisible (false);
    bubble.setAlpha (1.0f);
    curveDirty = true;
    bubbleBand = -1;
    hoveredBand = -1;
    overlayChanged();
}

// Most handlers first move an existing solo to the edited band, then write the parameter and
// refresh the curve. They hold this, so the bubble must not call them after the display is gone.
void IRGraph::bindBubble()
{
    bubble.onPower = [this] (int band)
    {
        if (band < 0 || band >= numBands)
            return;
        moveSoloTo (band);
        const auto& onSwitch = onId (band);
        const bool on = getRawValue (onSwitch) > switchOnAbove;
        // The switch alone would not be enough here, since isBandActive also wants a step other
        // than off.
        if (band == highPassBand && highPassIndex() == highPassOffIndex())
        {
            // Power on a filter at its off step brings it to the nearest real step.
            if (! on)
                setParameter (onSwitch, 1.0f);
            setParameter (freqId (band), 1.0f);
        }
        else if (band == lowPassBand && lowPassIndex() == lowPassOffIndex())
        {
            if (! on)
                setParameter (onSwitch, 1.0f);
            // The low pass is off at its highest index, so its nearest real step is one below.
            setParameter (freqId (band), (float) (lowPassOffIndex() - 1));
        }
        else
        {
            setParameter (onSwitch, on ? 0.0f : 1.0f);
        }
        refreshCurve();
    };

    bubble.onSolo = [this] (int band, bool alone)
    {
        // Pressing the same solo again clears it, while the other mode on the same band switches
        // over.
        if (band == soloBand && alone == soloAlone)
            setSolo (-1, false);
        else
            setSolo (band, alone);
        refreshCurve();
    };

    bubble.onShape = [this] (int band, int shape)
    {
        if (band < 0 || band >= numPeakingBands)
            return;
        moveSoloTo (band);
        setParameter (typeId (band), (float) shape);
        refreshCurve();
    };

    bubble.onStaircase = [this] (int band)
    {
        if (band < 0 || band >= numPeakingBands)
            return;
        moveSoloTo (band);
        setParameter (stepId (band), getRawValue (stepId (band)) > switchOnAbove ? 0.0f : 1.0f);
        refreshCurve();
    };

    bubble.onFrequencyText = [this] (int band, const juce::String& text)
    {
        if (band < 0 || band >= numBands)
            return;
        // Needs its own path, because setBandFrequency picks real steps only. It sets the off step
        // and leaves the on switch as it is.
        if (isFilter (band) && text.trim().equalsIgnoreCase ("off"))
        {
            moveSoloTo (band);
            setParameter (freqId (band), (float) (band == highPassBand ? highPassOffIndex() : lowPassOffIndex()));
        }
        else if (const float hz = parseValue (text); hz > 0.0f)
        {
            moveSoloTo (band);
            setBandFrequency (band, hz);
        }
        // Runs for rejected text too, so the display is read again from the values in force.
        refreshCurve();
    };

    bubble.onGainText = [this] (int band, const juce::String& text)
    {
        // Lower case comes first so that every spelling of the unit is removed: "+3.5 dB" becomes
        // "+3.5".
        auto t = text.trim().toLowerCase().replace ("db", "").trim();
        // Text without a digit is turned away here, because getFloatValue would read it as 0 and
        // flatten the band. A decimal comma, as in "3,5", is refused as well.
        const bool acceptable = t.isNotEmpty() && t.containsAnyOf ("0123456789") && t.containsOnly ("0123456789.+-")
                                && band >= 0 && band < numBands && ! isFilter (band);
        if (acceptable)
        {
            const float db = t.getFloatValue();
            if (std::isfinite (db))
            {
                moveSoloTo (band);
                setBandGain (band, db);
            }
        }
        refreshCurve();
    };

    // While the pointer is on the card it neither times out nor fades; onLeave starts the hold
    // again.
    bubble.onHover = [this]
    {
        stopTimer (cardHoldTimer);
        stopTimer (cardFadeTimer);
        cardFade.setLevel (1.0f);
        bubble.setAlpha (1.0f);
    };

    bubble.onLeave = [this]
    {
        if (bubble.isVisible())
            startTimer (cardHoldTimer, cardHoldMs);
    };

    // Typing keeps the card open, and the hold begins once it ends. Focus is taken back only if it
    // is still on the display or a child, so a click elsewhere keeps it.
    bubble.onEditing = [this] (bool editing)
    {
        if (editing)
        {
            stopTimer (cardHoldTimer);
            stopTimer (cardFadeTimer);
            cardFade.setLevel (1.0f);
            bubble.setAlpha (1.0f);
            return;
        }
        if (bubble.isVisible())
            startTimer (cardHoldTimer, cardHoldMs);
        // Back to the display, so its keys work again.
        if (hasKeyboardFocus (true))
            grabKeyboardFocus();
    };
}
} // namespace t618::gui
