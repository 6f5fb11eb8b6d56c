#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace t618::gui
{
/** What the help line says about a control: what it does at its setting, and a
    consequence or piece of advice. The title is empty for every control. */
struct ControlHelpText
{
    juce::String title, description, hint;
};

/** The control values a help text is written from: plain parameter values (dB,
    Hz, percent, step index), switches and the two window entries as 1 or 0, the
    meter mode as 1 for peak and 0 for RMS. The first entry of an id counts. */
struct HelpValues
{
    juce::StringArray ids;
    juce::Array<float> values;

    void set (const juce::String& id, float value);
    std::optional<float> find (const juce::String& id) const;

    // Band lookups (band 0 LB .. 3 HB): a missing band counts as on, Bell, 0 dB, 0 Hz;
    // a band outside 0 .. 3 as off, Bell, 0 dB, 0 Hz.
    bool isBandOn (int band) const;
    float bandGain (int band) const;
    float bandFrequency (int band) const;
    /** 0 Contour, 1 Contour X2, 2 Bell. */
    int bandShape (int band) const;
};

// Help topics: each control's number for its help text.
namespace HelpTopic
{
inline constexpr int firstBandGain = 0;      // 0, 2, 4, 6: the gain of band 0 .. 3
inline constexpr int firstBandFrequency = 1; // 1, 3, 5, 7
inline constexpr int lastBandTopic = 7;
inline constexpr int lowShelfGain = 8;
inline constexpr int lowShelfFrequency = 9;
inline constexpr int highShelfGain = 10;
inline constexpr int highShelfFrequency = 11;
inline constexpr int highPass = 12;
inline constexpr int lowPass = 13;
inline constexpr int hammer = 14;
inline constexpr int highPassPosition = 15;
inline constexpr int outputGain = 16;
inline constexpr int trim = 17;
inline constexpr int voicing = 18;
inline constexpr int tremorGain = 19;
inline constexpr int oversampling = 20;
inline constexpr int mix = 21;
inline constexpr int polarity = 22;
inline constexpr int dualMono = 23;
inline constexpr int meterMode = 24;
inline constexpr int firstBandShape = 25;  // 25 .. 28
inline constexpr int firstStepSwitch = 29; // 29 .. 32
inline constexpr int visualiser = 33;
inline constexpr int bypass = 34;
inline constexpr int count = 35;
} // namespace HelpTopic

/** The help of a topic 0 .. 34 at the given values; three empty strings for any other topic. */
ControlHelpText makeControlHelp (int topic, const HelpValues& values);

/** The help line's one text: the title and ": ", the description with a full
    stop unless it ends in one of ".!?:;", a space and the hint. */
juce::String joinControlHelp (const ControlHelpText& help);

// The writers of the band topics.
ControlHelpText bandGainHelp (const HelpValues& values, int band);
ControlHelpText bandFrequencyHelp (const HelpValues& values, int band);
ControlHelpText bandShapeHelp (const HelpValues& values, int band);
ControlHelpText stepSwitchHelp (const HelpValues& values, int band);
/** The description of a switched-on band with a gain that is not near zero. */
juce::String bandGainPhrase (int band, int shape, float gain);
/** The description of a switched-off band's gain, which drives the whole signal. */
juce::String bandOffDrivePhrase (float gain);
} // namespace t618::gui
