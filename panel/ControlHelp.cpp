/*
 * Writes the help line's texts from a set of control values. makeControlHelp takes a topic number,
 * sends the band ranges to the band writers by arithmetic and the other topics through a switch to
 * one function per control. Those functions look up parameter ids in HelpValues, settle on a
 * reading for an absent entry, and pick fixed phrases by testing the values in order. Some also
 * read neighbouring controls, as the shelves do with the filter faders. joinControlHelp turns a
 * result into one string. Apart from constant text tables, nothing is kept between calls.
 */
#include "panel/ControlHelp.h"

#include "model/Identifiers.h"
#include "model/ParameterTable.h"
#include "panel/HelpRules.h"

namespace t618::gui
{
using namespace HelpRules;

namespace
{
// The one band of each topic, read by the band writers.
constexpr int numBands = param::numBands;
// Gain and frequency topics alternate, so topic / 2 is the band and topic % 2 tells gain (0) from
// frequency (1): topic 5 is the frequency of band 2.
constexpr int topicsPerBand = 2; // gain, frequency
// Both ends are exclusive. With four bands the shapes run from 25 to 28 and end at 29, where the
// step switches begin; those end at 33, the visualiser's number. More bands would run into these
// fixed numbers, so the topic list has to change with the band count.
constexpr int bandShapeTopicEnd = HelpTopic::firstBandShape + numBands;
constexpr int stepSwitchTopicEnd = HelpTopic::firstStepSwitch + numBands;

// The caller names the state of an absent switch, because the defaults differ: bands and the
// high-pass position count as on, the other switches read here as off.
bool switchOn (const HelpValues& v, const juce::String& id, bool whenMissing)
{
    const auto x = v.find (id);
    return x.has_value() ? isOn (*x) : whenMissing;
}

// The result does not tell an absent entry from one that holds the default. Writers that treat
// absence as a case of its own call find directly.
float valueOr (const HelpValues& v, const juce::String& id, float whenMissing)
{
    return v.find (id).value_or (whenMissing);
}

// High-pass fader: 13 steps, 0 is off.
constexpr int highPassLowSteps = 3, highPassMidSteps = 7;
// Low-pass fader: 9 steps, 8 is off.
constexpr int lowPassHeavy = 3, lowPassClear = 5, lowPassGentle = 7, lowPassOff = 8, lowPassLight = 6;

// Supplies the hint of both low shelf topics. An absent fader and step 0 both give an empty hint,
// so the shelf's description then stands alone.
juce::String hpfPositionHint (const HelpValues& v)
{
    const auto p = v.find (ids::hpfSldr);
    if (! p.has_value() || stepOf (*p) == 0)
        return {};
    const int step = stepOf (*p);
    if (step <= highPassLowSteps)
        return "HPF is trimming the sub floor";
    if (step <= highPassMidSteps)
        return "HPF is tightening the low end & shifting weight upward";
    return "HPF is strongly limiting bass foundation";
}

// Supplies the hint of both high shelf topics. This fader runs the other way from the high-pass
// one: a lower step filters more, and an absent fader is read as step 0, the heaviest.
juce::String lpfPositionHint (const HelpValues& v)
{
    const auto p = v.find (ids::lpfSldr);
    const int step = p.has_value() ? stepOf (*p) : 0;
    // Has to come before the range tests: step 8 passes both of them by and would end up with the
    // gentle text of steps 6 and 7.
    if (step == lowPassOff)
        return {};
    if (step <= lowPassHeavy || step > lowPassOff)
        return "LPF is heavily restraining brightness & extension";
    if (step <= lowPassClear)
        return "LPF is clearly softening & curating the top end";
    return "LPF is gently smoothing the final top edge";
}

// Shelf gains run from -0.5 to 1; these are the edges of their descriptions.
constexpr float shelfTouch = 0.1f, shelfClear = 0.2f, shelfStrong = 0.35f, shelfBold = 0.5f;

// One shelf's phrases by size of gain. The tables are filled by position and all members have the
// same type, so two swapped lines still compile and simply show the wrong text.
struct ShelfGainTexts
{
    const char *neutral, *touch, *clear, *strong, *bold, *heavy;
    const char *cutTouch, *cutClear, *cutStrong, *cutDeep;
};

// Edges belong to the milder phrase: a gain of 0.2 is still "clear", while 0.3 passes 0.1 and 0.2,
// stays within 0.35 and is "strong". An absent gain reads like zero and gets the neutral text,
// which explains both directions.
juce::String shelfGainDescription (std::optional<float> gain, const ShelfGainTexts& t)
{
    if (! gain.has_value() || isNearZero (*gain))
        return t.neutral;
    const float x = *gain;
    if (x > 0.0f)
    {
        if (x <= shelfTouch)
            return t.touch;
        if (x <= shelfClear)
            return t.clear;
        if (x <= shelfStrong)
            return t.strong;
        if (x <= shelfBold)
            return t.bold;
        return t.heavy;
    }
    // The cut side mirrors the first three edges, so the tests run downwards from zero: -0.3 is
    // below -0.1 and -0.2 but not below -0.35, which gives cutStrong. There is no bold step here,
    // as cuts stop at -0.5 and everything past -0.35 counts as deep.
    if (x >= -shelfTouch)
        return t.cutTouch;
    if (x >= -shelfClear)
        return t.cutClear;
    if (x >= -shelfStrong)
        return t.cutStrong;
    return t.cutDeep;
}

// The hint describes the high-pass fader rather than the shelf, because that filter works on the
// same end of the spectrum and changes what the shelf's lift or cut amounts to.
ControlHelpText lowShelfGainHelp (const HelpValues& v)
{
    static const ShelfGainTexts texts { "+ve: adds foundation. -ve: lightens lows",
                                        "Adds a touch of foundation",
                                        "Builds fuller low-end weight",
                                        "Pushes the tone toward a heavier, broader footing",
                                        "Bold low-end voicing",
                                        "Heavy low-end lift",
                                        "Subtle low-end restraint",
                                        "Practical low-end cleanup",
                                        "Strong low-end cut",
                                        "Deep low-end cut" };
    return say (shelfGainDescription (v.find (ids::lsfGainSldr), texts), hpfPositionHint (v));
}

ControlHelpText highShelfGainHelp (const HelpValues& v)
{
    static const ShelfGainTexts texts { "+ve: opens air. -ve: softens brightness",
                                        "Adds a touch of openness",
                                        "Adds clear air & brightness",
                                        "Pushes the tone into a brighter, more open voicing",
                                        "Bold top-end voicing",
                                        "Heavy top-end lift",
                                        "Softens the top slightly",
                                        "Practical top-end cleanup",
                                        "Strong top-end restraint",
                                        "Deep top-end cut" };
    return say (shelfGainDescription (v.find (ids::hsGainSldr), texts), lpfPositionHint (v));
}

// Edges in Hz that split a shelf's frequency range into three regions, with a lift and a cut
// phrase for each. Filled by position, the two edges first.
struct ShelfFrequencyTexts
{
    float lowEdge, midEdge;
    const char *lowLift, *lowCut, *midLift, *midCut, *highLift, *highCut;
};

// The region comes from the frequency and the wording from the sign of the gain. For the low
// shelf, 100 Hz with a gain of 0.2 is above 80 and within 140, so midLift is chosen; the same
// frequency at -0.2 gives midCut.
juce::String shelfFrequencyPhrase (float gain, float frequency, const ShelfFrequencyTexts& t)
{
    // Without gain there is neither a lift nor a restraint to describe. This also covers an absent
    // gain, which the callers pass as 0.
    if (isNearZero (gain))
        return "This sets where the shelf will begin acting";
    const bool lift = gain > 0.0f;
    if (frequency <= t.lowEdge)
        return lift ? t.lowLift : t.lowCut;
    if (frequency <= t.midEdge)
        return lift ? t.midLift : t.midCut;
    return lift ? t.highLift : t.highCut;
}

ControlHelpText lowShelfFrequencyHelp (const HelpValues& v)
{
    static const ShelfFrequencyTexts texts { 80.0f,
                                             140.0f,
                                             "The lift begins low, focusing on deep foundation",
                                             "The restraint begins low, trimming deep foundation first",
                                             "The lift reaches upward into bass body",
                                             "The restraint reaches into bass body & bloom",
                                             "The lift begins high enough to affect broader low-end weight",
                                             "The restraint begins high enough to pull back broader low-end weight" };
    return say (shelfFrequencyPhrase (valueOr (v, ids::lsfGainSldr, 0.0f), valueOr (v, ids::lsFreqSldr, 0.0f), texts),
                hpfPositionHint (v));
}

// Needs the gain as well as the frequency. At 12000 Hz and a gain of -0.3 the frequency is past
// both edges, so the text speaks of a restraint at the extreme top.
ControlHelpText highShelfFrequencyHelp (const HelpValues& v)
{
    static const ShelfFrequencyTexts texts { 5000.0f,
                                             10000.0f,
                                             "The lift begins low enough to affect presence as well as air",
                                             "The restraint begins low enough to soften presence as well as air",
                                             "The lift is focused more on sheen & openness",
                                             "The restraint is focused more on sheen & top-end openness",
                                             "The lift is concentrated at the extreme top",
                                             "The restraint is concentrated at the extreme top" };
    return say (shelfFrequencyPhrase (valueOr (v, ids::hsGainSldr, 0.0f), valueOr (v, ids::hsFreqSldr, 0.0f), texts),
                lpfPositionHint (v));
}

// An absent position switch counts as on, the same default as in hpfPositionHelp, so the two texts
// agree about the routing.
juce::String hammerPositionHint (const HelpValues& v)
{
    return switchOn (v, ids::hpfPosBtn, true) ? "Op-amp & Hammer get the full lows, then HPF cleans"
                                              : "Lows tightened before the op-amp & Hammer";
}

// The switch is tested before the fader, so a switched-off filter gets the general explanation
// whatever its step. Once it is on, an absent fader reads as step 0, which is bypassed.
ControlHelpText hpfHelp (const HelpValues& v)
{
    if (! switchOn (v, ids::hpActvBtn, false))
        return say ("Rolls off low end with a resonant peak at cutoff",
                    "Resonant peak travels with the cutoff as you sweep");
    const auto p = v.find (ids::hpfSldr);
    const int step = p.has_value() ? stepOf (*p) : 0;
    if (step == 0)
        return say ("HPF is effectively bypassed");
    // The filter's position matters to the hint only while the Hammer is in. Without it the hint
    // stays empty, except at steps 1 to 3, where the TREMOR advice takes its place.
    const bool hammer = switchOn (v, ids::hammerActvBtn, false);
    const juce::String hint = hammer ? hammerPositionHint (v) : juce::String();
    if (step <= highPassLowSteps)
        return say ("Trims the sub floor. Resonant peak adds boundary punch",
                    hammer ? hint : "TREMOR pairs well here -- adds weight above the floor");
    if (step <= highPassMidSteps)
        return say ("Tightens the low end. Resonant peak at the cutoff", hint);
    return say ("Strongly limits bass. Resonant peak defines the boundary", hint);
}

// The tests climb from the heaviest step to the lightest, and each relies on the earlier ones
// having failed. An absent fader reads as step 0 and gets the heaviest text.
ControlHelpText lpfHelp (const HelpValues& v)
{
    if (! switchOn (v, ids::lpActvBtn, false))
        return say ("Rolls off high frequencies above the cutoff point",
                    "Musically active even at 20kHz -- not fully transparent");
    const auto p = v.find (ids::lpfSldr);
    const int step = p.has_value() ? stepOf (*p) : 0;
    if (step <= 0)
        return say ("Heavy filtering. Lo-fi or creative coloration territory",
                    "At 800Hz the LPF becomes a strong character tool");
    if (step <= lowPassHeavy)
        return say ("Heavily restrains brightness & extension", "Warm & vintage character. Presence & air reduced");
    if (step <= lowPassClear)
        return say ("Clearly softens & curates the top end",
                    "Effective on harsh digital sources or brittle transients");
    // Steps up to 5 are gone by now, so exact matches for 6 and 7 are enough, and whatever
    // remains, step 8 included, is described as bypassed.
    if (step == lowPassLight)
        return say ("Light rolloff. Gentle polish at the very top", "Subtle enough to be invisible in many contexts");
    if (step == lowPassGentle)
        return say ("Smooths the final top edge. Not transparent at 20kHz",
                    "A small Hi Shelf boost restores air with the smoother top");
    return say ("LPF is effectively bypassed");
}

ControlHelpText hammerHelp (const HelpValues& v)
{
    if (switchOn (v, ids::hammerActvBtn, false))
        return say ("Output transformer in. Adds weight, body & grit",
                    "The body breathes with the bass. Drive with OUT or VOICE");
    return say ("Adds the output transformer: weight, body & grit", "Like buying the unit with its transformer fitted");
}

// An absent switch reads as on, which is also the setting the text calls the default.
ControlHelpText hpfPositionHelp (const HelpValues& v)
{
    if (switchOn (v, ids::hpfPosBtn, true))
        return say ("Op-amp & Hammer get the full lows, then HPF cleans",
                    "Richer, weightier, more baked-in character. Default");
    return say ("HPF tightens the lows before the op-amp & Hammer", "Cleaner drive, more control, more headroom");
}

// Output gain: above this many dB it drives hard.
constexpr float outputPush = 6.0f;

// The level picks the hint, and the Hammer switch only changes how the description names what is
// driven. Exactly 6 dB still counts as pushing; the hard drive text starts above it. An absent
// gain reads as 0 dB.
ControlHelpText outGainHelp (const HelpValues& v)
{
    const float x = valueOr (v, ids::outGainSldr, 0.0f);
    const bool hammer = switchOn (v, ids::hammerActvBtn, false);
    if (x <= 0.0f)
        return say (hammer ? "Less drive into the op-amp & Hammer" : "Level into the op-amp, before MIX",
                    "Push it to drive the op-amp. The LED shows it biting");
    if (x <= outputPush)
        return say (hammer ? "Pushes more level into the op-amp & Hammer" : "Pushes more level into the op-amp",
                    "Hold SHIFT to move TRIM the opposite way");
    return say (hammer ? "Drives the op-amp & Hammer hard" : "Drives the op-amp hard",
                "Watch the LED. Hold SHIFT to level-match with TRIM");
}

// The hint follows the OUT gain, not TRIM's own value: advice to level-match makes sense only once
// OUT is above 0 dB.
ControlHelpText trimHelp (const HelpValues& v)
{
    return say ("Final output level, after MIX. Tone unchanged", valueOr (v, ids::outGainSldr, 0.0f) > 0.0f
                                                                     ? "Drive with OUT, level-match here"
                                                                     : "Hold SHIFT on OUT to move both together");
}

// Voicing: the Hammer's share of the drive tops out here.
constexpr float hammerDriveLimit = 30.0f;

// The sign of the value selects the subject: clockwise is about the op-amp with the Hammer joining
// in, counter-clockwise about the Hammer alone. Either side therefore has its own text for a
// Hammer that is off.
ControlHelpText voicingHelp (const HelpValues& v)
{
    const float x = valueOr (v, ids::voicingSldr, 0.0f);
    const bool hammer = switchOn (v, ids::hammerActvBtn, false);
    // Tested before the sign, so that a tiny offset from the centre is not described as a drive or
    // a clean-up.
    if (isNearZero (x))
        return say ("Clockwise: op-amp punch. Counter-clockwise: cleaner lows",
                    hammer ? "Clockwise also drives Hammer, up to +30" : "Counter-clockwise needs Hammer on");
    if (x > 0.0f)
    {
        const juce::String drives ("Drives the op-amp: punch & grit. The LED shows it");
        if (! hammer)
            return say (drives, "Level stays put - only the peaks get driven");
        // The limit is inclusive: 30 still reads as pushing the Hammer, 31 as the Hammer being
        // maxed.
        return say (drives, x <= hammerDriveLimit ? "Also pushing Hammer's saturation"
                                                  : "Hammer's drive is maxed; the op-amp keeps climbing");
    }
    if (hammer)
        return say ("Cleans Hammer's low-end grit", "Tightens the deep lows. The body stays");
    return say ("No effect with Hammer off", "Turn Hammer on to clean its low end");
}

ControlHelpText tremorHelp (const HelpValues& v)
{
    const auto x = v.find (ids::trGainSldr);
    if (! x.has_value() || isNearZero (*x))
        return say ("Adds the input transformer's breathing sub lift", "Pairs with a LOW band cut to keep it tidy");
    return say ("Input transformer: breathing sub-bass lift under the EQ",
                "The weight moves with the low end of the music");
}

// The rates in the hint are fixed text and not worked out from the session, so they have to be
// kept in step with the processing by hand.
ControlHelpText oversamplingHelp (const HelpValues& v)
{
    if (switchOn (v, ids::osBtn, false))
        return say ("Oversamples the drive stages for cleaner highs", "4x below 88.2kHz, 2x up to 96kHz, off above");
    return say ("Drive stages run at the session sample rate", "Turn on for cleaner highs when driving hard");
}

// Mix: the dry share in percent at the edges of its descriptions.
constexpr float mixWet = 5.0f, mixLight = 45.0f, mixEven = 55.0f, mixDry = 95.0f;

// Takes the dry share, so larger values mean less processing. Upper edges are inclusive: 45 is
// still a light blend, 50 falls in the even range up to 55, and only above 95 is the signal called
// dry only. An absent value reads as fully wet.
ControlHelpText mixHelp (const HelpValues& v)
{
    const auto x = v.find (ids::mixSldr);
    if (! x.has_value() || *x <= mixWet)
        return say ("Fully wet signal. No dry signal blended", "Turn right to blend in the dry signal");
    const juce::String wetOnly ("Visualizer is for wet signal only");
    if (*x <= mixLight)
        return say ("Light parallel blend. Processing character preserved", wetOnly);
    if (*x <= mixEven)
        return say ("Equal wet & dry blend. Parallel processing at 50/50", wetOnly);
    if (*x <= mixDry)
        return say ("Dry signal dominant. Processing adds character to taste", wetOnly);
    return say ("Dry signal only. Plugin has no audible effect", "Turn left to bring in the processing");
}

// These descriptions carry their own full stop, which joinControlHelp recognises, so no second one
// is added before the hint.
ControlHelpText polarityHelp (const HelpValues& v)
{
    if (switchOn (v, ids::polBtn, false))
        return say ("Polarity inverted -- 180 degree phase flip active.",
                    "Use to correct polarity in multi-mic setups");
    return say ("Polarity normal. Signal phase is unchanged.", "Click to invert -- useful for multi-mic alignment");
}

ControlHelpText dualMonoHelp (const HelpValues& v)
{
    if (switchOn (v, ids::dualMonoBtn, false))
        return say ("Left & right drift independently, like two units", "A subtle analog difference between the sides");
    return say ("Both sides drift together, like one stereo unit", "Turn on for two-unit behavior on buses & pairs");
}

// On means peak. The description tells what the present mode shows, while the hint names the mode
// a click leads to, so the two have to be changed as a pair.
ControlHelpText meterModeHelp (const HelpValues& v)
{
    if (switchOn (v, ids::ioMeterModeBtn, false))
        return say ("Instantaneous level detection", "Click to switch to RMS metering");
    return say ("Averaged level, reflects perceived loudness", "Click to switch to Peak metering");
}

// Here the description tells what a click will do, so the open state gets the closing text.
ControlHelpText visualiserHelp (const HelpValues& v)
{
    if (switchOn (v, ids::plotterBtn, false))
        return say ("Closes the spectrum visualizer", "Zoom level is a global preference, not saved per preset");
    return say ("Opens the spectrum visualizer", "Shows EQ curve plus real-time input & output spectrum");
}

// Only the description depends on the state; the hint about the host applies to both.
ControlHelpText bypassHelp (const HelpValues& v)
{
    return say (switchOn (v, ids::bypassBtn, false) ? "Bypassed -- the plugin passes the input through"
                                                    : "Active -- click to bypass the whole plugin",
                "The host's own bypass follows this button. Presets carry it");
}
} // namespace

//==============================================================================
void HelpValues::set (const juce::String& id, float value)
{
    // Ids and values are parallel lists, so an entry's value sits at its id's index. A known id is
    // overwritten in place and a new one is appended to both lists, which keeps them equally long
    // and free of duplicates.
    const int i = ids.indexOf (id);
    if (i >= 0)
        values.set (i, value);
    else
    {
        ids.add (id);
        values.add (value);
    }
}

std::optional<float> HelpValues::find (const juce::String& id) const
{
    // Both lists are public and may be filled without set, so the loop stops at the shorter one
    // and an id without a value counts as absent. The first match wins.
    for (int i = 0; i < ids.size() && i < values.size(); ++i)
        if (ids[i] == id)
            return values[i];
    return std::nullopt;
}

namespace
{
// Shape values: below 0.5 Contour, below 1.5 Contour X2, else Bell.
constexpr float contourEdge = 0.5f, contourX2Edge = 1.5f;
} // namespace

// The band is checked first, since the short circuit keeps an invalid number from reaching the
// parameter table. This is why a band out of range is off, while a valid band without an entry is
// on.
bool HelpValues::isBandOn (int band) const
{
    return isBand (band) && switchOn (*this, *parameterSpec (param::bandOn (band)).id, true);
}

float HelpValues::bandGain (int band) const
{
    return isBand (band) ? valueOr (*this, *parameterSpec (param::bandGain (band)).id, 0.0f) : 0.0f;
}

float HelpValues::bandFrequency (int band) const
{
    return isBand (band) ? valueOr (*this, *parameterSpec (param::bandFreq (band)).id, 0.0f) : 0.0f;
}

// An invalid band and an absent entry both end as an empty optional and so as Bell.
int HelpValues::bandShape (int band) const
{
    const auto x = isBand (band) ? find (*parameterSpec (param::bandShape (band)).id) : std::nullopt;
    if (! x.has_value())
        return bell;
    // The edges lie halfway between the whole numbers, so a value slightly off still finds its
    // shape: 0.9 is not below 0.5 but is below 1.5, which gives Contour X2.
    return *x < contourEdge ? contour : (*x < contourX2Edge ? contourX2 : bell);
}

//==============================================================================
ControlHelpText makeControlHelp (int topic, const HelpValues& v)
{
    // The lower bound matters for negative topics: -1 would pass the upper test alone, divide to
    // band 0 and return a band's text instead of an empty one.
    if (topic >= HelpTopic::firstBandGain && topic <= HelpTopic::lastBandTopic)
    {
        const int band = topic / topicsPerBand;
        return topic % topicsPerBand == 0 ? bandGainHelp (v, band) : bandFrequencyHelp (v, band);
    }
    if (topic >= HelpTopic::firstBandShape && topic < bandShapeTopicEnd)
        return bandShapeHelp (v, topic - HelpTopic::firstBandShape);
    if (topic >= HelpTopic::firstStepSwitch && topic < stepSwitchTopicEnd)
        return stepSwitchHelp (v, topic - HelpTopic::firstStepSwitch);

    // Handles the topics that stand for a single control. The band ranges have already returned,
    // so a new control needs a number outside them and a case here.
    switch (topic)
    {
        case HelpTopic::lowShelfGain: return lowShelfGainHelp (v);
        case HelpTopic::lowShelfFrequency: return lowShelfFrequencyHelp (v);
        case HelpTopic::highShelfGain: return highShelfGainHelp (v);
        case HelpTopic::highShelfFrequency: return highShelfFrequencyHelp (v);
        case HelpTopic::highPass: return hpfHelp (v);
        case HelpTopic::lowPass: return lpfHelp (v);
        case HelpTopic::hammer: return hammerHelp (v);
        case HelpTopic::highPassPosition: return hpfPositionHelp (v);
        case HelpTopic::outputGain: return outGainHelp (v);
        case HelpTopic::trim: return trimHelp (v);
        case HelpTopic::voicing: return voicingHelp (v);
        case HelpTopic::tremorGain: return tremorHelp (v);
        case HelpTopic::oversampling: return oversamplingHelp (v);
        case HelpTopic::mix: return mixHelp (v);
        case HelpTopic::polarity: return polarityHelp (v);
        case HelpTopic::dualMono: return dualMonoHelp (v);
        case HelpTopic::meterMode: return meterModeHelp (v);
        case HelpTopic::visualiser: return visualiserHelp (v);
        case HelpTopic::bypass: return bypassHelp (v);
        default: return {};
    }
}

// Adds a separator only when something follows it. "Bold low-end voicing" with the hint "HPF is
// trimming the sub floor" becomes "Bold low-end voicing. HPF is trimming the sub floor", whereas
// the description alone stays without a full stop.
juce::String joinControlHelp (const ControlHelpText& help)
{
    juce::String text;
    if (help.title.isNotEmpty())
    {
        text << help.title;
        // A title on its own is returned bare, so the line does not end in a dangling colon.
        if (help.description.isEmpty() && help.hint.isEmpty())
            return text;
        text << ": ";
    }
    if (help.description.isNotEmpty())
    {
        text << help.description;
        if (help.hint.isEmpty())
            return text;
        if (! juce::String (".!?:;").containsChar (help.description.getLastCharacter()))
            text << ".";
        text << " ";
    }
    // Reached with a hint to append, or with all three parts empty, in which case the result is an
    // empty string.
    return text + help.hint;
}
} // namespace t618::gui
