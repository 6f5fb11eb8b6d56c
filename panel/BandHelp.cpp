/*
 * Chooses the two-line help for a band's gain, frequency, shape and step controls from the current
 * values. Each help function reads a HelpValues, picks a row from constant tables indexed by band,
 * shape or frequency zone, and wraps it with say(). Whether the band is on matters for the first
 * three controls, because a switched-off band turns its gain into a drive knob that frequency and
 * shape don't affect. The functions keep no state, so they can be called in any order.
 */
#include "model/ParameterTable.h"
#include "panel/ControlHelp.h"
#include "panel/HelpRules.h"

#include <limits>

// The help texts of the four peaking bands' gain, frequency, shape and step controls.

namespace t618::gui
{
using namespace HelpRules;

namespace
{
constexpr int numBands = param::numBands;
constexpr int hb = 3;

// Two texts that belong together. The help tables use them as first and second line, while
// bandGainPhrase() picks just one: description for a boost, hint for a cut.
struct Pair
{
    const char *description, *hint;
};

// A switched-on band at 0 dB.
constexpr Pair neutralGain[numBands] = { { "Boost: lifts weight", "Cut: removes buildup" },
                                         { "Boost: adds body", "Cut: reduces buildup" },
                                         { "Boost: adds presence", "Cut: reduces bite" },
                                         { "Boost: lifts brightness", "Cut: reduces harshness" } };

// Boost and cut, by band and shape.
constexpr Pair gainPhrases[numBands][numShapes] = {
    { { "Boosts with paired dip sculpted automatically.", "Cuts with Contour shaping. Dip protects surrounding area." },
      { "Boosts with deeper paired shaping. Bold lift.", "Cuts with X2 shaping. Broader sculpting around the cut." },
      { "Boosts with a focused bell response.", "Cuts with a focused bell response." } },
    { { "Adds body with paired dip sculpted automatically.",
        "Pulls back body. Contour dip protects surrounding area." },
      { "Adds body with deeper shaping. Bold & assertive lift.", "Cuts body with X2. Broader paired sculpting." },
      { "Boosts body with a focused bell response.", "Cuts body with a focused bell response." } },
    { { "Adds presence with paired dip sculpted automatically.",
        "Pulls back presence. Contour dip protects surrounding area." },
      { "Adds presence with deeper shaping. Assertive, bold lift.",
        "Cuts presence with X2. Broader paired sculpting." },
      { "Boosts presence with a focused bell response.", "Cuts upper-mid bite with a focused bell response." } },
    { { "Adds brightness with paired dip sculpted automatically.",
        "Softens brightness. Contour dip protects surrounding area." },
      { "Adds brightness with deeper shaping. Bold & assertive lift.",
        "Cuts top-end with X2. Broader paired sculpting." },
      { "Boosts with a focused bell. Avoid 7-8kHz for sibilance.",
        "Cuts top-end emphasis with a focused bell response." } }
};

// Second line under a non-zero gain of a switched-on band, indexed by shape. The order must match
// the columns of gainPhrases.
constexpr const char* shapeHints[numShapes] = { "Complementary dip sculpted automatically -- adds without congesting",
                                                "X2 deepens the complementary shaping -- bolder & more dramatic",
                                                "Q narrows as gain rises -- broad at low levels, precise when pushed" };

// One stretch of a band's frequency range. It starts just above the previous zone's upTo and
// includes its own.
struct Zone
{
    float upTo; // Hz; the last zone of a band takes everything above
    const char* description;
};

// Every number compares as less than or equal to infinity, so a zone with this limit ends the
// search for any real frequency.
constexpr float everything = std::numeric_limits<float>::infinity();
// Sized for the band with the most zones. Bands with four leave the fifth entry zeroed, with a
// null description.
constexpr int maxZones = 5;

struct BandZones
{
    // Must equal the number of zones filled in, since it keeps the search away from zeroed
    // entries.
    int count;
    Zone zones[maxZones];
};

// Rows follow the band index. Limits must rise within a row, because the search takes the first
// zone that fits.
constexpr BandZones frequencyZones[numBands] = {
    { 4,
      { { 60.0f, "Sub-bass floor. Physical weight below the fundamental" },
        { 150.0f, "Bass fundamental zone. Core note weight & power" },
        { 280.0f, "Upper bass zone. Warmth & body" },
        { everything, "Low-mid overlap zone. Can affect boxiness here" } } },
    { 4,
      { { 200.0f, "Low body zone. Weight & warmth" },
        { 450.0f, "Core body & warmth zone. Density & fullness" },
        { 700.0f, "Low presence zone. Forwardness & projection" },
        { everything, "Upper body into midrange. Punch & forwardness" } } },
    { 4,
      { { 2000.0f, "Lower presence zone. Forwardness & definition" },
        { 4000.0f, "Core presence zone. Attack & cut-through" },
        { 7000.0f, "Upper presence zone. Crack, bite, & definition" },
        { everything, "Presence-to-air zone. Sheen & top-end detail" } } },
    { 5,
      { { 6000.0f, "Lower HIGH zone. Definition & edge" },
        { 6200.0f, "Presence sweet spot. Clarity without sibilance" },
        { 8000.0f, "Sibilance zone. Use with care on vocals & hats" },
        { 13000.0f, "Sheen & air zone. Openness & shimmer" },
        { everything, "Extreme air zone. Shimmer at the very top" } } }
};

// The HB zone that warns about sibilance, and its advice while the band is on.
constexpr int sibilanceZone = 2;
constexpr const char* sibilanceHint = "7kHz only when the source tolerates it. 9kHz is cleaner";

constexpr const char* bandOffFrequencyHint = "Band off: frequency doesn't change the drive";
constexpr const char* bandOffShapeHint = "Band off: shape doesn't change the drive";

constexpr Pair shapeTexts[numShapes] = {
    { "Contour: boost & paired dip happen simultaneously", "Pultec-inspired -- adds focus without congesting the mix" },
    { "Contour X2: deeper, bolder paired shaping", "More dramatic than Contour. Use for assertive sculpting" },
    { "Bell: proportional Q -- narrows as gain increases", "Broad & musical at gentle levels, precise when pushed" }
};
} // namespace

// The band and shape checks must precede the table lookup, as both are used as raw indices. A gain
// near zero is neither boost nor cut and gives an empty text.
juce::String bandGainPhrase (int band, int shape, float gain)
{
    if (isNearZero (gain) || ! isBand (band) || shape < contour || shape > bell)
        return {};
    const auto& pair = gainPhrases[band][shape];
    return gain > 0.0f ? pair.description : pair.hint;
}

// Both comparisons are strict, so a gain of exactly plus or minus nearZero gives an empty text.
juce::String bandOffDrivePhrase (float gain)
{
    if (gain > nearZero)
        return "Band off: adds punch & grit to the whole signal.";
    if (gain < -nearZero)
        return "Band off: lighter grit than a boost. 0 is clean.";
    return {};
}

ControlHelpText bandGainHelp (const HelpValues& v, int band)
{
    const bool on = v.isBandOn (band);
    const float gain = v.bandGain (band);
    // Near zero is handled first because the boost and cut phrases have nothing to say there.
    if (isNearZero (gain))
    {
        if (! on)
            return say ("Band off: the gain becomes a drive knob", "Adds punch & grit to the whole signal. 0 is clean");
        return isBand (band) ? say (neutralGain[band].description, neutralGain[band].hint) : ControlHelpText();
    }
    if (! on)
        return say (bandOffDrivePhrase (gain), "Frequency & shape don't change the drive");
    // The shape indexes shapeHints without a range check here, so bandShape() has to return 0 to
    // numShapes - 1.
    const int shape = v.bandShape (band);
    return say (bandGainPhrase (band, shape, gain), shapeHints[shape]);
}

// Walks the band's zones upwards and stops at the first whose limit is not below the frequency.
// For HB, 6000 Hz is still in the first zone, 6100 Hz falls in the second (up to 6200), and 7000
// Hz lands in the sibilance zone.
ControlHelpText bandFrequencyHelp (const HelpValues& v, int band)
{
    const bool on = v.isBandOn (band);
    // Empty while the band is on, so the zone description then stands without a second line,
    // except in the sibilance zone.
    const juce::String offHint = on ? juce::String() : juce::String (bandOffFrequencyHint);
    if (! isBand (band))
        return say ({}, offHint);
    const float f = v.bandFrequency (band);
    const auto& table = frequencyZones[band];
    for (int i = 0; i < table.count; ++i)
        if (f <= table.zones[i].upTo)
        {
            // The sibilance advice needs the band on. Switched off, the same zone shows the drive
            // hint instead.
            if (band == hb && i == sibilanceZone && on)
                return say (table.zones[i].description, sibilanceHint);
            return say (table.zones[i].description, offHint);
        }
    // NaN fails every comparison, even the one with infinity, and so ends up here.
    return say ({}, offHint); // a frequency that is no number
}

// The description stays the same whether the band is on or off, and just the second line changes.
// As in bandGainHelp(), the shape is used as an index unchecked.
ControlHelpText bandShapeHelp (const HelpValues& v, int band)
{
    const auto& texts = shapeTexts[v.bandShape (band)];
    return say (texts.description, v.isBandOn (band) ? texts.hint : bandOffShapeHint);
}

ControlHelpText stepSwitchHelp (const HelpValues& v, int band)
{
    // isBand() is tested first so that no parameter is looked up for a band that doesn't exist.
    const auto value = isBand (band) ? v.find (*parameterSpec (param::bandStepped (band)).id) : std::nullopt;
    // A missing value counts as stepped, so an invalid band also gets the stepped text.
    if (! value.has_value() || isOn (*value))
        return say ("Stepped mode -- designer-curated frequency sweet spots",
                    "Each step placed by ear where instruments actually live");
    return say ("Continuous mode -- full frequency range freedom",
                "Use to chase a resonance the stepped positions miss");
}
} // namespace t618::gui
