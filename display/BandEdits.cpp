/*
 * Turns what the user does to a band into parameter values, and keeps track of which band is
 * soloed. Frequencies in Hz and gains in dB pass through setBandFrequency and setBandGain, which
 * convert, snap and clamp them before setParameter hands them to the gestures object. Nudging,
 * clearing, adding and typing build on those two, while power, shape and staircase write their
 * parameters directly. Most edits also call followSolo, so an active solo moves to the band being
 * worked on.
 */
#include "display/BandEdits.h"

#include "display/DisplayTexts.h"
#include "model/StepTables.h"

#include <cmath>

namespace t618::gui
{
namespace
{
constexpr float coarseOctaveStep = 0.0144f, fineOctaveStep = 1.0f / 12.0f;
constexpr float staircaseGainStep = 0.5f, plainGainStep = 0.1f, fineGainStep = 1.0f;
constexpr float switchOnAbove = 0.5f;
// In dB: a peaking band within this distance of zero counts as unused in addBand.
constexpr float freeBandGain = 0.05f;
} // namespace

BandEdits::BandEdits (const core::ParameterRows& parameters, const DisplayBands& b, SoloWriter writer)
    : gestures (parameters), bands (b), writeSolo (std::move (writer))
{
}

BandEdits::~BandEdits()
{
    // Hosts expect a begun gesture to be ended, so one that beginMove left open is closed here.
    gestures.endGestures();
}

float BandEdits::getRawValue (int parameterIndex) const
{
    // A parameter that does not exist reads as 0, so its switch counts as off.
    return exists (parameterIndex) ? gestures.getRawValue ((param::Index) parameterIndex) : 0.0f;
}

void BandEdits::setParameter (int parameterIndex, float plainValue)
{
    if (exists (parameterIndex))
        gestures.setParameter ((param::Index) parameterIndex, plainValue);
}

juce::NormalisableRange<float> BandEdits::getRange (int parameterIndex) const
{
    return exists (parameterIndex) ? gestures.getRange ((param::Index) parameterIndex)
                                   : juce::NormalisableRange<float>();
}

bool BandEdits::touches (int b, const Selection& selected, int other)
{
    // An edit spreads over the selection only when its own band is selected. With 1 and 3
    // selected, an edit of 1 touches both, and an edit of 2 touches 2 alone.
    return other == b || (selected[(size_t) b] && selected[(size_t) other]);
}

// Finds the entry nearest to the value between first and last, both included, and returns that
// entry, with its position in index if asked for. An empty table gives the value back unchanged
// and first as the index.
float BandEdits::nearestStepIndex (const juce::Array<float>& table, int first, int last, int* index, float value)
{
    float best = 1.0e9f;
    int i0 = first;
    const float target = std::round (value);
    for (int i = first; i <= last && i < table.size(); ++i)
    {
        const float d = std::abs (table[i] - target);
        // Strictly less, so a tie keeps the earlier entry: between 100 and 200, a value of 150
        // gives 100.
        if (d < best)
        {
            i0 = i;
            best = d;
        }
    }
    if (index != nullptr)
        *index = i0;
    if (table.isEmpty())
        return value;
    if (i0 < 0 || i0 >= table.size())
        return 0.0f;
    return table[i0];
}

bool BandEdits::isStaircaseOn (int b) const
{
    return band::isPeaking (b) && getRawValue (band::parametersOf (b).stepped) > switchOnAbove;
}

float BandEdits::getBandGainDb (int b) const
{
    // The parameter's own value: a dot outside the display range is drawn at the
    // plot's edge, and an edit that started from there would make the gain jump.
    // (A band held by a frequency hunt is edited from its own gain too.)
    b = juce::jlimit (0, band::count - 1, b);
    if (band::isPeaking (b))
        return getRawValue (band::parametersOf (b).gain);
    if (band::isShelf (b))
        return shelfGainToDb (getRawValue (band::parametersOf (b).gain));
    return bands.getDot (b).gain;
}

// Filters store a step index in their parameter, the other bands a frequency in Hz.
void BandEdits::setBandFrequency (int b, float hz)
{
    if (! std::isfinite (hz) || b < 0 || b >= band::count)
        return;
    const int frequency = band::parametersOf (b).frequency;

    if (b == band::highPass)
    {
        // The search starts at 1, so a frequency never switches the high-pass off; the low-pass
        // search stops one short of its off step for the same reason.
        int index = 1;
        nearestStepIndex (kHpfStepFreqs, 1, kHpfStepFreqs.size() - 1, &index, std::round (hz));
        setParameter (frequency, (float) index);
        return;
    }
    if (b == band::lowPass)
    {
        int index = 0;
        nearestStepIndex (kLpfStepFreqs, 0, kLpfOffIndex - 1, &index, std::round (hz));
        setParameter (frequency, (float) index);
        return;
    }

    if (! exists (frequency))
        return;
    const auto range = getRange (frequency);
    // Clamped before the snap, so the nearest step is sought from a frequency the parameter can
    // hold.
    float value = hz < range.start ? range.start : std::min (range.end, hz);
    if (isStaircaseOn (b))
    {
        const auto& table = band::stepFrequencies (b);
        value = nearestStepIndex (table, 0, table.size() - 1, nullptr, value);
    }
    setParameter (frequency, value);
}

void BandEdits::setBandGain (int b, float db)
{
    if (b < 0 || b >= band::count || band::isFilter (b) || ! std::isfinite (db))
        return;
    const int gain = band::parametersOf (b).gain;
    if (! exists (gain))
        return;

    float value = db;
    // Shelves keep their gain in another unit than dB, so the value is converted before it is
    // clamped to the parameter's range.
    if (band::isShelf (b))
        value = shelfDbToGain (db);
    else if (isStaircaseOn (b))
        value = std::round (2.0f * db) / 2.0f;

    const auto range = getRange (gain);
    value = value < range.start ? range.start : std::min (range.end, value);
    setParameter (gain, value);
}

// Moves the band, and the selection if the band is part of it, by relative steps. Each band starts
// from its own value, so the bands keep their differences unless a snap or a limit intervenes.
void BandEdits::nudge (int b, const Selection& selected, int freqSteps, int gainSteps, bool fine)
{
    if (b < 0 || b >= band::count)
        return;
    const float octave = fine ? fineOctaveStep : coarseOctaveStep;

    for (int i = 0; i < band::count; ++i)
    {
        if (! touches (b, selected, i))
            continue;

        if (freqSteps != 0)
        {
            const float f = bands.getDot (i).frequency;
            if (isStaircaseOn (i))
            {
                const auto& table = band::stepFrequencies (i);
                int g = 0;
                // Steps count along the table from the entry nearest the dot: from index 7, two
                // steps up give 9. The clamp stops at either end of the table.
                nearestStepIndex (table, 0, table.size() - 1, &g, f);
                setBandFrequency (i, table[juce::jlimit (0, table.size() - 1, g + freqSteps)]);
            }
            else if (i == band::highPass)
            {
                // Stepping down reaches the off step, and stepping the low-pass up reaches its.
                setParameter (band::parametersOf (i).frequency,
                              (float) juce::jlimit (0, kHpfStepFreqs.size() - 1, bands.getHighPassStep() + freqSteps));
            }
            else if (i == band::lowPass)
            {
                setParameter (band::parametersOf (i).frequency,
                              (float) juce::jlimit (0, kLpfOffIndex, bands.getLowPassStep() + freqSteps));
            }
            else
            {
                // Steps are ratios, so they cover the same distance on a logarithmic axis at every
                // frequency, and steps down divide by the same factor.
                setBandFrequency (i, f * std::pow (2.0f, (float) freqSteps * octave));
            }
        }

        if (gainSteps != 0 && ! band::isFilter (i))
        {
            float step = plainGainStep;
            // Tested first, so a staircase band also moves by 1 dB when fine is set.
            if (fine)
                step = fineGainStep;
            else if (isStaircaseOn (i))
                step = staircaseGainStep;
            setBandGain (i, getBandGainDb (i) + (float) gainSteps * step);
        }
    }
    // The solo goes to the band the user acted on, not to the others in the selection.
    followSolo (b);
}

void BandEdits::clearGain (int b, const Selection& selected)
{
    if (b < 0 || b >= band::count)
        return;
    for (int i = 0; i < band::count; ++i)
        if (touches (b, selected, i) && ! band::isFilter (i))
            setBandGain (i, 0.0f);
    followSolo (b);
}

// Takes the first peaking band that has almost no gain and whose frequency range holds hz, and
// answers its index, or -1 if none fits. Power plays no part in the choice: a band that is
// switched off but has gain is passed over.
int BandEdits::addBand (float hz, float db)
{
    int chosen = -1;
    for (int b = 0; b < band::numPeaking && chosen < 0; ++b)
    {
        const auto p = band::parametersOf (b);
        const bool free = ! exists (p.gain) || std::abs (getRawValue (p.gain)) <= freeBandGain;
        if (! free || ! exists (p.frequency))
            continue;
        const auto range = getRange (p.frequency);
        if (range.start <= hz && hz <= range.end)
            chosen = b;
    }
    if (chosen < 0)
        return -1;

    // Frequency and gain are written before power, so a band that was off does not come on with
    // its old settings.
    setBandFrequency (chosen, hz);
    setBandGain (chosen, db);
    const int on = band::parametersOf (chosen).on;
    if (! exists (on) || getRawValue (on) < switchOnAbove)
        setParameter (on, 1.0f);
    followSolo (chosen);
    return chosen;
}

//==============================================================================
void BandEdits::togglePower (int b)
{
    if (b < 0 || b >= band::count)
        return;
    followSolo (b);
    const auto p = band::parametersOf (b);
    const bool on = getRawValue (p.on) > switchOnAbove;
    if (b == band::highPass && bands.isHighPassOff())
    {
        // Power on a filter at its off step brings it to the nearest real step.
        if (! on)
            setParameter (p.on, 1.0f);
        // A filter that is on but at its off step is brought to a real step rather than switched
        // off.
        setParameter (p.frequency, 1.0f);
    }
    else if (b == band::lowPass && bands.isLowPassOff())
    {
        if (! on)
            setParameter (p.on, 1.0f);
        setParameter (p.frequency, (float) (kLpfOffIndex - 1));
    }
    else
    {
        setParameter (p.on, on ? 0.0f : 1.0f);
    }
}

void BandEdits::setShape (int b, int shape)
{
    if (! band::isPeaking (b))
        return;
    followSolo (b);
    setParameter (band::parametersOf (b).shape, (float) shape);
}

void BandEdits::toggleStaircase (int b)
{
    if (! band::isPeaking (b))
        return;
    followSolo (b);
    const int stepped = band::parametersOf (b).stepped;
    setParameter (stepped, getRawValue (stepped) > switchOnAbove ? 0.0f : 1.0f);
}

void BandEdits::typeFrequency (int b, const juce::String& text)
{
    if (b < 0 || b >= band::count)
        return;
    // Only filters have an off step; for the other bands the word goes to parseFrequency like the
    // rest. The solo follows only when the text is accepted.
    if (band::isFilter (b) && text.trim().equalsIgnoreCase ("off"))
    {
        followSolo (b);
        setParameter (band::parametersOf (b).frequency, (float) (b == band::highPass ? kHpfOffIndex : kLpfOffIndex));
    }
    else if (const float hz = parseFrequency (text); hz > 0.0f)
    {
        followSolo (b);
        setBandFrequency (b, hz);
    }
}

void BandEdits::typeGain (int b, const juce::String& text)
{
    // "+3.5 dB" becomes "+3.5" and sets 3.5. A lone "-" fails for want of a digit, and "3,5"
    // because the comma is not in the permitted set.
    auto t = text.trim().toLowerCase().replace ("db", "").trim();
    const bool acceptable = t.isNotEmpty() && t.containsAnyOf ("0123456789") && t.containsOnly ("0123456789.+-")
                            && b >= 0 && b < band::count && ! band::isFilter (b);
    if (! acceptable)
        return;
    const float db = t.getFloatValue();
    if (! std::isfinite (db))
        return;
    followSolo (b);
    setBandGain (b, db);
}

//==============================================================================
void BandEdits::setSolo (int b, bool alone)
{
    // With no band soloed, alone has no meaning; forcing it to false makes a repeated clearing
    // equal to the stored state, so nothing is written twice.
    if (b < 0)
        alone = false;
    if (b == soloBand && alone == soloAlone)
        return;
    // Stored before the writer and the callback run, so code they call reads the new solo.
    soloBand = b;
    soloAlone = alone;
    writeSolo (b, alone);
    if (onSoloChanged)
        onSoloChanged();
}

void BandEdits::followSolo (int b)
{
    // Moves an existing solo but never starts one, and keeps its alone mode.
    if (soloBand >= 0 && b >= 0 && b != soloBand)
        setSolo (b, soloAlone);
}

// Opens a gesture on frequency and gain together, as a move can change both; a filter has no gain
// to open. The band index must be valid, since it is not checked here.
void BandEdits::beginMove (int b)
{
    const auto p = band::parametersOf (b);
    if (exists (p.frequency))
        gestures.beginGesture ((param::Index) p.frequency);
    if (! band::isFilter (b) && exists (p.gain))
        gestures.beginGesture ((param::Index) p.gain);
}
} // namespace t618::gui
