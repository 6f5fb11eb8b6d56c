#pragma once

#include "display/DisplayBands.h"
#include "display/ParameterGestures.h"

#include <array>
#include <functional>

namespace t618::gui
{
/** Every change the display makes to the bands, as host parameter changes inside
    gestures (ParameterGestures): frequencies snapped to the staircase's steps and
    the filters' steps, gains to half decibels on the staircase, nudges by steps,
    gains back to 0, a free band added, the band card's buttons and typed values;
    and the solo the display writes into both chains, which follows the band being
    edited. Reads the bands as the display shows them. Message thread. */
class BandEdits
{
public:
    /** Bands taken along with the edited one when it is among them. */
    using Selection = std::array<bool, band::count>;
    /** Writes a solo (band or -1, alone) into both chains. */
    using SoloWriter = std::function<void (int band, bool alone)>;

    BandEdits (const core::ParameterRows& parameters, const DisplayBands& bands, SoloWriter writeSolo);
    ~BandEdits();

    /** The display then shows the new solo. */
    std::function<void()> onSoloChanged;

    void setBandFrequency (int band, float hz);
    void setBandGain (int band, float db);
    /** The band's own gain (a shelf's in dB), not where its dot is drawn; a filter's
        is its curve's level at its dot. */
    float getBandGainDb (int band) const;
    bool isStaircaseOn (int band) const;

    /** Steps the band, and every selected band when it is selected: frequencies by
        0.0144 octave (fine 1/12) or one staircase or filter step, gains by 0.1 dB
        (0.5 on the staircase, fine 1 dB). */
    void nudge (int band, const Selection& selected, int freqSteps, int gainSteps, bool fine);
    /** The band's gain back to 0 (a free band again), and every selected band's when
        it is selected; the filters keep theirs. */
    void clearGain (int band, const Selection& selected);
    /** Puts the first free peaking band that can hold the frequency there, on;
        answers it, or -1 when every band is in use. */
    int addBand (float hz, float db);

    // The band card's buttons and typed values.
    void togglePower (int band);
    void setShape (int band, int shape);
    void toggleStaircase (int band);
    void typeFrequency (int band, const juce::String& text);
    void typeGain (int band, const juce::String& text);

    /** Solos a band (-1 none); a band soloed without alone when none. */
    void setSolo (int band, bool alone);
    /** An edit of another band takes the solo along to it. */
    void followSolo (int band);
    int getSoloBand() const noexcept { return soloBand; }
    bool isSoloAlone() const noexcept { return soloAlone; }

    /** Opens the gestures of a drag for a band's frequency and gain, until endGestures. */
    void beginMove (int band);
    void endGestures() { gestures.endGestures(); }
    const ParameterGestures& getGestures() const noexcept { return gestures; }

    /** A step table's entry nearest the rounded value among first..last (first
        minimum wins); the value itself for an empty table. */
    static float nearestStepIndex (const juce::Array<float>& table, int first, int last, int* index, float value);

private:
    ParameterGestures gestures;
    const DisplayBands& bands;
    SoloWriter writeSolo;
    int soloBand = -1;
    bool soloAlone = false;

    // By param::Index; a band's noParameter reads as 0 and changes nothing.
    float getRawValue (int parameterIndex) const;
    void setParameter (int parameterIndex, float plainValue);
    static bool exists (int parameterIndex) { return core::ParameterRows::contains (parameterIndex); }
    juce::NormalisableRange<float> getRange (int parameterIndex) const;
    static bool touches (int band, const Selection& selected, int other);

    JUCE_DECLARE_NON_COPYABLE (BandEdits)
};
} // namespace t618::gui
