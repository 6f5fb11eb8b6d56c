// How the display's edits reach the host parameters: nudges, deletes, adds, the
// frequency and gain setters with their step snapping, band state and the solo
// written into both chains.

#include "display/IRGraph.h"

#include <cmath>

namespace t618::gui
{
namespace
{
// A coarse step multiplies the frequency by about 1.01, so 1000 Hz becomes about 1010. A fine step
// is a semitone and the larger of the two: 1000 Hz becomes about 1059.
constexpr float coarseOctaveStep = 0.0144f, fineOctaveStep = 1.0f / 12.0f;
constexpr float staircaseGainStep = 0.5f, plainGainStep = 0.1f, fineGainStep = 1.0f;
// Switches are float parameters holding 0 or 1, so they are compared with the middle.
constexpr float switchOnAbove = 0.5f;
// A peaking band within 0.05 dB of zero counts as free, which is how deleteBand gives a band back
// to addBandAt.
constexpr float freeBandGain = 0.05f;
} // namespace

const juce::String IRGraph::allBandsInUseHint =
    "All four bands are in use. Delete returns a band's gain to 0 and frees it.";

// Searches first to last, both included and cut to the table's size, for the entry nearest to the
// rounded value. Only a smaller distance replaces the best, so a tie keeps the lower index: 150
// between 100 and 200 gives 100.
float IRGraph::nearestStepIndex (const juce::Array<float>& table, int first, int last, int* index, float value)
{
    float best = 1.0e9f;
    int i0 = first;
    const float target = std::round (value);
    for (int i = first; i <= last && i < table.size(); ++i)
    {
        const float d = std::abs (table[i] - target);
        if (d < best)
        {
            i0 = i;
            best = d;
        }
    }
    if (index != nullptr)
        *index = i0;
    // With an empty table the value comes back unrounded, though the index has already been set to
    // first.
    if (table.isEmpty())
        return value;
    // Reached for example when first lies past the end: the loop never ran and i0 still holds it.
    if (i0 < 0 || i0 >= table.size())
        return 0.0f;
    return table[i0];
}

bool IRGraph::hasSelection() const
{
    return std::any_of (selected.begin(), selected.end(), [] (bool b) { return b; });
}

void IRGraph::clearSelection()
{
    if (! hasSelection())
        return;
    selected.fill (false);
    curveDirty = true;
    overlayChanged();
}

int IRGraph::getFocusedBand() const
{
    // The band on a visible card wins over the one chosen by key.
    return bubble.isVisible() && bubbleBand >= 0 ? bubbleBand : keyBand;
}

void IRGraph::restartBubbleHold()
{
    if (bubble.isVisible())
        startTimer (cardHoldTimer, cardHoldMs);
}

void IRGraph::moveSoloTo (int band)
{
    // An existing solo follows the band being edited and keeps its mode; with no solo nothing
    // starts. If band 1 is soloed alone and band 3 is edited, band 3 becomes soloed alone.
    if (soloBand >= 0 && band >= 0 && band != soloBand)
        setSolo (band, soloAlone);
}

void IRGraph::nudgeBand (int band, int freqSteps, int gainSteps, bool fine)
{
    if (band < 0 || band >= numBands)
        return;
    const float octave = fine ? fineOctaveStep : coarseOctaveStep;

    for (int i = 0; i < numBands; ++i)
    {
        // The selection moves together only if the nudged band belongs to it. With 0 and 2
        // selected, nudging 0 moves both, while nudging 1 moves 1 alone.
        const bool touched = i == band || (selected[(size_t) band] && selected[(size_t) i]);
        if (! touched)
            continue;

        if (freqSteps != 0)
        {
            const float f = dots[(size_t) i].frequency;
            if (i < numPeakingBands && getRawValue (stepId (i)) > switchOnAbove)
            {
                const auto& table = band::stepFrequencies (i);
                int g = 0;
                // Steps are counted from the table entry nearest to the dot and stop at the ends:
                // from index 3, five steps down give index 0.
                nearestStepIndex (table, 0, table.size() - 1, &g, f);
                setBandFrequency (i, table[juce::jlimit (0, table.size() - 1, g + freqSteps)]);
            }
            else if (i == highPassBand)
            {
                // The filter parameters hold a step index, not hertz. Nudging can reach index 0,
                // which setBandFrequency never picks for this band.
                setParameter (freqId (i),
                              (float) juce::jlimit (0, kHpfStepFreqs.size() - 1, highPassIndex() + freqSteps));
            }
            else if (i == lowPassBand)
            {
                setParameter (freqId (i), (float) juce::jlimit (0, lowPassOffIndex(), lowPassIndex() + freqSteps));
            }
            else
            {
                setBandFrequency (i, f * std::pow (2.0f, (float) freqSteps * octave));
            }
        }

        if (gainSteps != 0 && ! isFilter (i))
        {
            // Fine wins over the staircase. Three steps up add 3 dB when fine, 1.5 dB on a
            // staircase band and 0.3 dB otherwise.
            float step = plainGainStep;
            if (fine)
                step = fineGainStep;
            else if (i < numPeakingBands && getRawValue (stepId (i)) > switchOnAbove)
                step = staircaseGainStep;
            setBandGain (i, getBandGainDb (i) + (float) gainSteps * step);
        }
    }

    moveSoloTo (band);
    // Reads the dots again, so the next nudge starts from the new frequency and the card shows it.
    refreshCurve();
    showBubbleFor (band);
    // showBubbleFor stopped the hold timer. A band that is not under the pointer needs it running
    // again, or its card would stay open.
    if (band != hoveredBand)
        restartBubbleHold();
}

void IRGraph::deleteBand (int band)
{
    if (band < 0 || band >= numBands)
        return;
    for (int i = 0; i < numBands; ++i)
    {
        const bool touched = i == band || (selected[(size_t) band] && selected[(size_t) i]);
        // Deleting sets the gain to 0 and leaves the on switch alone. Filters have no gain and are
        // skipped.
        if (touched && ! isFilter (i))
            setBandGain (i, 0.0f);
    }
    moveSoloTo (band);
    refreshCurve();
    showBubbleFor (band);
    if (band != hoveredBand)
        restartBubbleHold();
}

void IRGraph::addBandAt (float hz, float db)
{
    int chosen = -1;
    // Takes the first free peaking band, in index order, whose frequency range contains hz.
    for (int b = 0; b < numPeakingBands && chosen < 0; ++b)
    {
        const auto& gain = gainId (b);
        const bool free = ! gestures.exists (gain) || std::abs (getRawValue (gain)) <= freeBandGain;
        const auto& frequency = freqId (b);
        if (! free || ! gestures.exists (frequency))
            continue;
        const auto range = gestures.getRange (frequency);
        if (range.start <= hz && hz <= range.end)
            chosen = b;
    }

    if (chosen < 0)
    {
        showHint (allBandsInUseHint);
        return;
    }

    // Frequency and gain are set before the switch, so a band that was off comes on already in
    // place.
    setBandFrequency (chosen, hz);
    setBandGain (chosen, db);
    const auto& on = onId (chosen);
    if (! gestures.exists (on) || getRawValue (on) < switchOnAbove)
        setParameter (on, 1.0f);
    moveSoloTo (chosen);
    keyBand = chosen;
    grabKeyboardFocus();
    keyboardActive = true;
    refreshCurve();
    showBubbleFor (chosen);
}

void IRGraph::setBandFrequency (int band, float hz)
{
    if (! std::isfinite (hz) || band < 0 || band >= numBands)
        return;

    if (band == highPassBand)
    {
        int index = 1;
        // The search starts at 1, and for the low pass below ends one short of its off step, so a
        // frequency picks a real step and cannot turn a filter off.
        nearestStepIndex (kHpfStepFreqs, 1, kHpfStepFreqs.size() - 1, &index, std::round (hz));
        setParameter (freqId (band), (float) index);
        return;
    }
    if (band == lowPassBand)
    {
        int index = 0;
        nearestStepIndex (kLpfStepFreqs, 0, lowPassOffIndex() - 1, &index, std::round (hz));
        setParameter (freqId (band), (float) index);
        return;
    }

    const auto& id = freqId (band);
    if (! gestures.exists (id))
        return;
    const auto range = gestures.getRange (id);
    // Limited to the range before snapping, so the nearest step is measured from a value the
    // parameter can hold.
    float value = hz < range.start ? range.start : std::min (range.end, hz);
    if (band < numPeakingBands && getRawValue (stepId (band)) > switchOnAbove)
    {
        const auto& table = band::stepFrequencies (band);
        value = nearestStepIndex (table, 0, table.size() - 1, nullptr, value);
    }
    setParameter (id, value);
}

void IRGraph::setBandGain (int band, float db)
{
    if (band < 0 || band >= numBands || isFilter (band) || ! std::isfinite (db))
        return;
    const auto& id = gainId (band);
    if (! gestures.exists (id))
        return;

    float value = db;
    // Shelf parameters hold a converted gain, not dB. Staircase bands round to half a dB: 3.3
    // becomes round(6.6) / 2 = 3.5.
    if (band == lowShelfBand || band == highShelfBand)
        value = shelfDbToGain (db);
    else if (getRawValue (stepId (band)) > switchOnAbove)
        value = std::round (2.0f * db) / 2.0f;

    // The range is in the parameter's own units, so limiting must come after the shelf conversion.
    const auto range = gestures.getRange (id);
    value = value < range.start ? range.start : std::min (range.end, value);
    setParameter (id, value);
}

float IRGraph::getBandGainDb (int band) const
{
    // The parameter's own value: a dot outside the display range is drawn at the
    // plot's edge, and an edit that started from there would make the gain jump.
    // (A band held by a frequency hunt is edited from its own gain too.)
    band = juce::jlimit (0, numBands - 1, band);
    if (band < numPeakingBands)
        return getRawValue (gainId (band));
    // The inverse of the conversion in setBandGain, so a nudge can add dB to what it reads here.
    if (band == lowShelfBand || band == highShelfBand)
        return shelfGainToDb (getRawValue (gainId (band)));
    return dots[(size_t) band].gain;
}

bool IRGraph::isBandActive (int band) const
{
    if (band < 0 || band >= numBands || ! gestures.exists (onId (band)))
        return false;
    const bool on = getRawValue (onId (band)) > switchOnAbove;
    // A filter needs both its switch and a real step. The high pass is off at the low end of its
    // steps and the low pass at the high end, hence the opposite comparisons.
    if (band == highPassBand)
        return on && highPassIndex() > highPassOffIndex();
    if (band == lowPassBand)
        return on && lowPassIndex() < lowPassOffIndex();
    return on;
}

void IRGraph::setSolo (int band, bool alone)
{
    // Clearing has one form, so that the comparison below also recognises a repeated clear.
    if (band < 0)
        alone = false;
    if (band == soloBand && alone == soloAlone)
        return;
    // Stored before the card is updated, because makeBubbleState reads both.
    soloBand = band;
    soloAlone = alone;

    processor.getWindowChains().setSolo (band, alone);
    processor.requestCurveRefresh();

    curveDirty = true;
    if (bubble.isVisible() && bubbleBand >= 0)
        bubble.setState (makeBubbleState (bubbleBand));
    overlayChanged();
}
} // namespace t618::gui
