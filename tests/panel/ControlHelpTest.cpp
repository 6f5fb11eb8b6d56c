// The help texts of every topic at the edges of their rules.

#include "panel/ControlHelp.h"
#include "common/TestNames.h"
#include "model/Identifiers.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace t618;
using t618::gui::ControlHelpText;
using t618::gui::HelpValues;
using t618::gui::makeControlHelp;

namespace
{
// One parameter put at one value for a help case. Parameters that a case does not list keep
// whatever HelpValues reports for a missing entry.
struct Setting
{
    // Must not be null: valuesOf and caseName both dereference it unchecked. It points at the
    // shared id constant, so copying a row does not copy the string.
    const juce::String* id;
    // Passed to HelpValues as it stands, with no scaling to 0..1: frequencies are written as
    // 5000.0f, and switches mostly as 0 or 1. The 0.5 given to hpfPosBtn in a topic 15 row is
    // deliberate input too: it yields the text for a high-pass placed before the op-amp, while
    // leaving the entry out yields the other one.
    float value;
};

// A topic, the settings it is asked under and the exact texts expected. Both texts are always
// compared, so an empty string means that the text must be empty, not that it goes unchecked.
struct HelpCase
{
    // The rows use topics from 0 to 34, and also -1 and 35, the numbers just outside, which must
    // give empty texts.
    int topic;
    // An empty list is a case of its own: it shows what a topic says when no parameter value is
    // known. For topic 12 that is the text for a high-pass that is off, whereas switching
    // hpActvBtn on without giving hpfSldr says the filter is effectively bypassed.
    std::vector<Setting> settings;
    const char* description;
    // May depend on a control other than the topic's own. Topic 8 is about the low shelf's gain,
    // yet its hint changes with hpfSldr: 3 is trimming the sub floor, 4 is tightening the low end
    // and 8 is strongly limiting it.
    const char* hint;
};

// Builds the snapshot that makeControlHelp reads. It starts from a new HelpValues each time, so no
// value carries over from one case to the next and the missing entries stay missing.
HelpValues valuesOf (const std::vector<Setting>& settings)
{
    HelpValues v;
    for (const auto& s : settings)
        v.set (*s.id, s.value);
    return v;
}

// GoogleTest finds this by argument-dependent lookup, so it has to keep this exact name and stay
// in the same namespace as HelpCase. Without it, a failing case would be printed as raw bytes. The
// settings are left out because the test's name already holds them.
void PrintTo (const HelpCase& c, std::ostream* os)
{
    *os << "topic " << c.topic << " -> " << c.description;
}

/** The topic and its settings, as a test name: "topic_8_lsfgain_0p1_hpf_3". */
std::string caseName (const ::testing::TestParamInfo<HelpCase>& info)
{
    // The stream writes a float with up to six significant digits, so 0.1f becomes 0.1 and 45.01f
    // stays apart from 45. Two rows whose values differ only beyond the sixth digit would get the
    // same name.
    std::ostringstream text;
    text << "topic " << info.param.topic;
    // Many rows share a topic, so the settings are needed to tell them apart. GoogleTest stops at
    // registration when two names in one instantiation are equal, which also means that a row with
    // the same topic and settings cannot be added twice.
    for (const auto& s : info.param.settings)
    {
        // Drops everything up to and including the prefix. If an id lacks the prefix, JUCE returns
        // an empty string here, and the name then shows the value alone.
        const auto id = juce::String (*s.id).fromFirstOccurrenceOf ("zr_t618_", false, false);
        // Cuts the last underscore and what follows it, so an id of the form zr_t618_lsfgain_x is
        // shortened to lsfgain. An id with no underscore left is kept whole.
        text << " " << id.upToLastOccurrenceOf ("_", false, false) << " " << s.value;
    }
    // The text still holds spaces, points and minus signs, which a test name may not contain. The
    // replacement has to keep a minus sign visible: two topic 9 rows at 80 differ only in a gain
    // of 0.2 against -0.2.
    return t618test::testNameOf (text.str());
}
} // namespace

// Carries the case and nothing else. Both instantiations, Rules and Bands, run the same test body
// through it, so a new row needs no new code.
struct TopicHelp : ::testing::TestWithParam<HelpCase>
{
};

// Many rows sit on the edge of a rule, where a changed comparison shows first. A low shelf gain of
// 0.5 is still bold voicing and 0.51 is a heavy lift; a mix of 45 is a light blend and 45.01 an
// equal one. Gains have a small dead zone round zero as well: 0.0001 gives topic 8 the same text
// as no gain at all. When a limit moves, the rows on both sides of it have to move too.
TEST_P (TopicHelp, DescriptionAndHint)
{
    const auto& c = GetParam();
    const auto help = makeControlHelp (c.topic, valuesOf (c.settings));
    // No topic sets a title, so joined help text starts with the description.
    EXPECT_EQ (help.title, "");
    // Compared by content, character for character, so any rewording of a help text, even a full
    // stop, has to be repeated in its row.
    EXPECT_EQ (help.description, c.description);
    // On topics 10 and 11 many rows set lpfSldr to 8 just to keep the hint empty. Leaving it out
    // of topic 10 does not do that: the missing value brings up the hint about a heavily
    // restraining LPF.
    EXPECT_EQ (help.hint, c.hint);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P (Rules, TopicHelp, ::testing::Values (
    // Shelf gains and their filter hints.
    HelpCase { 8, {}, "+ve: adds foundation. -ve: lightens lows", "" },
    HelpCase { 8, { { &ids::lsfGainSldr, 0.0001f } }, "+ve: adds foundation. -ve: lightens lows", "" },
    HelpCase { 8, { { &ids::lsfGainSldr, 0.1f }, { &ids::hpfSldr, 3.0f } }, "Adds a touch of foundation", "HPF is trimming the sub floor" },
    HelpCase { 8, { { &ids::lsfGainSldr, 0.2f }, { &ids::hpfSldr, 4.0f } }, "Builds fuller low-end weight", "HPF is tightening the low end & shifting weight upward" },
    HelpCase { 8, { { &ids::lsfGainSldr, 0.35f }, { &ids::hpfSldr, 8.0f } }, "Pushes the tone toward a heavier, broader footing", "HPF is strongly limiting bass foundation" },
    HelpCase { 8, { { &ids::lsfGainSldr, 0.5f }, { &ids::hpfSldr, -1.0f } }, "Bold low-end voicing", "HPF is trimming the sub floor" },
    HelpCase { 8, { { &ids::lsfGainSldr, 0.51f } }, "Heavy low-end lift", "" },
    HelpCase { 8, { { &ids::lsfGainSldr, -0.1f } }, "Subtle low-end restraint", "" },
    HelpCase { 8, { { &ids::lsfGainSldr, -0.2f } }, "Practical low-end cleanup", "" },
    HelpCase { 8, { { &ids::lsfGainSldr, -0.35f } }, "Strong low-end cut", "" },
    HelpCase { 8, { { &ids::lsfGainSldr, -0.36f } }, "Deep low-end cut", "" },
    HelpCase { 10, {}, "+ve: opens air. -ve: softens brightness", "LPF is heavily restraining brightness & extension" },
    HelpCase { 10, { { &ids::hsGainSldr, 0.1f }, { &ids::lpfSldr, 8.0f } }, "Adds a touch of openness", "" },
    HelpCase { 10, { { &ids::hsGainSldr, 0.2f }, { &ids::lpfSldr, 5.0f } }, "Adds clear air & brightness", "LPF is clearly softening & curating the top end" },
    HelpCase { 10, { { &ids::hsGainSldr, 0.35f }, { &ids::lpfSldr, 6.0f } }, "Pushes the tone into a brighter, more open voicing", "LPF is gently smoothing the final top edge" },
    HelpCase { 10, { { &ids::hsGainSldr, 0.5f }, { &ids::lpfSldr, 9.0f } }, "Bold top-end voicing", "LPF is heavily restraining brightness & extension" },
    HelpCase { 10, { { &ids::hsGainSldr, 0.9f }, { &ids::lpfSldr, 8.0f } }, "Heavy top-end lift", "" },
    HelpCase { 10, { { &ids::hsGainSldr, -0.05f }, { &ids::lpfSldr, 8.0f } }, "Softens the top slightly", "" },
    HelpCase { 10, { { &ids::hsGainSldr, -0.2f }, { &ids::lpfSldr, 8.0f } }, "Practical top-end cleanup", "" },
    HelpCase { 10, { { &ids::hsGainSldr, -0.3f }, { &ids::lpfSldr, 8.0f } }, "Strong top-end restraint", "" },
    HelpCase { 10, { { &ids::hsGainSldr, -0.5f }, { &ids::lpfSldr, 8.0f } }, "Deep top-end cut", "" },
    // Shelf frequencies.
    HelpCase { 9, {}, "This sets where the shelf will begin acting", "" },
    HelpCase { 9, { { &ids::lsfGainSldr, 0.2f }, { &ids::lsFreqSldr, 80.0f } }, "The lift begins low, focusing on deep foundation", "" },
    HelpCase { 9, { { &ids::lsfGainSldr, -0.2f }, { &ids::lsFreqSldr, 80.0f } }, "The restraint begins low, trimming deep foundation first", "" },
    HelpCase { 9, { { &ids::lsfGainSldr, 0.2f }, { &ids::lsFreqSldr, 140.0f } }, "The lift reaches upward into bass body", "" },
    HelpCase { 9, { { &ids::lsfGainSldr, -0.2f }, { &ids::lsFreqSldr, 140.0f } }, "The restraint reaches into bass body & bloom", "" },
    HelpCase { 9, { { &ids::lsfGainSldr, 0.2f }, { &ids::lsFreqSldr, 141.0f } }, "The lift begins high enough to affect broader low-end weight", "" },
    HelpCase { 9, { { &ids::lsfGainSldr, -0.2f }, { &ids::lsFreqSldr, 141.0f } }, "The restraint begins high enough to pull back broader low-end weight", "" },
    HelpCase { 11, { { &ids::hsGainSldr, 0.2f }, { &ids::hsFreqSldr, 5000.0f }, { &ids::lpfSldr, 8.0f } }, "The lift begins low enough to affect presence as well as air", "" },
    HelpCase { 11, { { &ids::hsGainSldr, -0.2f }, { &ids::hsFreqSldr, 5000.0f }, { &ids::lpfSldr, 8.0f } }, "The restraint begins low enough to soften presence as well as air", "" },
    HelpCase { 11, { { &ids::hsGainSldr, 0.2f }, { &ids::hsFreqSldr, 10000.0f }, { &ids::lpfSldr, 8.0f } }, "The lift is focused more on sheen & openness", "" },
    HelpCase { 11, { { &ids::hsGainSldr, -0.2f }, { &ids::hsFreqSldr, 10000.0f }, { &ids::lpfSldr, 8.0f } }, "The restraint is focused more on sheen & top-end openness", "" },
    HelpCase { 11, { { &ids::hsGainSldr, 0.2f }, { &ids::hsFreqSldr, 10001.0f }, { &ids::lpfSldr, 8.0f } }, "The lift is concentrated at the extreme top", "" },
    HelpCase { 11, { { &ids::hsGainSldr, -0.2f }, { &ids::hsFreqSldr, 10001.0f }, { &ids::lpfSldr, 8.0f } }, "The restraint is concentrated at the extreme top", "" },
    // High-pass and low-pass.
    HelpCase { 12, {}, "Rolls off low end with a resonant peak at cutoff", "Resonant peak travels with the cutoff as you sweep" },
    HelpCase { 12, { { &ids::hpActvBtn, 1.0f } }, "HPF is effectively bypassed", "" },
    HelpCase { 12, { { &ids::hpActvBtn, 1.0f }, { &ids::hpfSldr, 2.0f }, { &ids::hammerActvBtn, 0.0f } }, "Trims the sub floor. Resonant peak adds boundary punch", "TREMOR pairs well here -- adds weight above the floor" },
    HelpCase { 12, { { &ids::hpActvBtn, 1.0f }, { &ids::hpfSldr, 2.0f }, { &ids::hammerActvBtn, 1.0f } }, "Trims the sub floor. Resonant peak adds boundary punch", "Op-amp & Hammer get the full lows, then HPF cleans" },
    HelpCase { 12, { { &ids::hpActvBtn, 1.0f }, { &ids::hpfSldr, 5.0f } }, "Tightens the low end. Resonant peak at the cutoff", "" },
    HelpCase { 12, { { &ids::hpActvBtn, 1.0f }, { &ids::hpfSldr, 5.0f }, { &ids::hammerActvBtn, 1.0f }, { &ids::hpfPosBtn, 0.0f } }, "Tightens the low end. Resonant peak at the cutoff", "Lows tightened before the op-amp & Hammer" },
    HelpCase { 12, { { &ids::hpActvBtn, 1.0f }, { &ids::hpfSldr, 12.0f }, { &ids::hammerActvBtn, 1.0f } }, "Strongly limits bass. Resonant peak defines the boundary", "Op-amp & Hammer get the full lows, then HPF cleans" },
    HelpCase { 13, {}, "Rolls off high frequencies above the cutoff point", "Musically active even at 20kHz -- not fully transparent" },
    HelpCase { 13, { { &ids::lpActvBtn, 1.0f } }, "Heavy filtering. Lo-fi or creative coloration territory", "At 800Hz the LPF becomes a strong character tool" },
    HelpCase { 13, { { &ids::lpActvBtn, 1.0f }, { &ids::lpfSldr, 3.0f } }, "Heavily restrains brightness & extension", "Warm & vintage character. Presence & air reduced" },
    HelpCase { 13, { { &ids::lpActvBtn, 1.0f }, { &ids::lpfSldr, 4.0f } }, "Clearly softens & curates the top end", "Effective on harsh digital sources or brittle transients" },
    HelpCase { 13, { { &ids::lpActvBtn, 1.0f }, { &ids::lpfSldr, 6.0f } }, "Light rolloff. Gentle polish at the very top", "Subtle enough to be invisible in many contexts" },
    HelpCase { 13, { { &ids::lpActvBtn, 1.0f }, { &ids::lpfSldr, 7.0f } }, "Smooths the final top edge. Not transparent at 20kHz", "A small Hi Shelf boost restores air with the smoother top" },
    HelpCase { 13, { { &ids::lpActvBtn, 1.0f }, { &ids::lpfSldr, 7.6f } }, "LPF is effectively bypassed", "" },
    // Switches.
    HelpCase { 14, { { &ids::hammerActvBtn, 1.0f } }, "Output transformer in. Adds weight, body & grit", "The body breathes with the bass. Drive with OUT or VOICE" },
    HelpCase { 14, {}, "Adds the output transformer: weight, body & grit", "Like buying the unit with its transformer fitted" },
    HelpCase { 15, {}, "Op-amp & Hammer get the full lows, then HPF cleans", "Richer, weightier, more baked-in character. Default" },
    HelpCase { 15, { { &ids::hpfPosBtn, 0.5f } }, "HPF tightens the lows before the op-amp & Hammer", "Cleaner drive, more control, more headroom" },
    // Output, trim, voicing, tremor.
    HelpCase { 16, { { &ids::outGainSldr, 0.0f } }, "Level into the op-amp, before MIX", "Push it to drive the op-amp. The LED shows it biting" },
    HelpCase { 16, { { &ids::outGainSldr, 0.0f }, { &ids::hammerActvBtn, 1.0f } }, "Less drive into the op-amp & Hammer", "Push it to drive the op-amp. The LED shows it biting" },
    HelpCase { 16, { { &ids::outGainSldr, 6.0f } }, "Pushes more level into the op-amp", "Hold SHIFT to move TRIM the opposite way" },
    HelpCase { 16, { { &ids::outGainSldr, 6.0f }, { &ids::hammerActvBtn, 1.0f } }, "Pushes more level into the op-amp & Hammer", "Hold SHIFT to move TRIM the opposite way" },
    HelpCase { 16, { { &ids::outGainSldr, 6.01f } }, "Drives the op-amp hard", "Watch the LED. Hold SHIFT to level-match with TRIM" },
    HelpCase { 16, { { &ids::outGainSldr, 9.0f }, { &ids::hammerActvBtn, 1.0f } }, "Drives the op-amp & Hammer hard", "Watch the LED. Hold SHIFT to level-match with TRIM" },
    HelpCase { 17, {}, "Final output level, after MIX. Tone unchanged", "Hold SHIFT on OUT to move both together" },
    HelpCase { 17, { { &ids::outGainSldr, 0.5f } }, "Final output level, after MIX. Tone unchanged", "Drive with OUT, level-match here" },
    HelpCase { 18, {}, "Clockwise: op-amp punch. Counter-clockwise: cleaner lows", "Counter-clockwise needs Hammer on" },
    HelpCase { 18, { { &ids::hammerActvBtn, 1.0f } }, "Clockwise: op-amp punch. Counter-clockwise: cleaner lows", "Clockwise also drives Hammer, up to +30" },
    HelpCase { 18, { { &ids::voicingSldr, 5.0f } }, "Drives the op-amp: punch & grit. The LED shows it", "Level stays put - only the peaks get driven" },
    HelpCase { 18, { { &ids::voicingSldr, 30.0f }, { &ids::hammerActvBtn, 1.0f } }, "Drives the op-amp: punch & grit. The LED shows it", "Also pushing Hammer's saturation" },
    HelpCase { 18, { { &ids::voicingSldr, 30.1f }, { &ids::hammerActvBtn, 1.0f } }, "Drives the op-amp: punch & grit. The LED shows it", "Hammer's drive is maxed; the op-amp keeps climbing" },
    HelpCase { 18, { { &ids::voicingSldr, -5.0f }, { &ids::hammerActvBtn, 1.0f } }, "Cleans Hammer's low-end grit", "Tightens the deep lows. The body stays" },
    HelpCase { 18, { { &ids::voicingSldr, -5.0f } }, "No effect with Hammer off", "Turn Hammer on to clean its low end" },
    HelpCase { 19, {}, "Adds the input transformer's breathing sub lift", "Pairs with a LOW band cut to keep it tidy" },
    HelpCase { 19, { { &ids::trGainSldr, 0.2f } }, "Input transformer: breathing sub-bass lift under the EQ", "The weight moves with the low end of the music" },
    HelpCase { 20, { { &ids::osBtn, 1.0f } }, "Oversamples the drive stages for cleaner highs", "4x below 88.2kHz, 2x up to 96kHz, off above" },
    HelpCase { 20, {}, "Drive stages run at the session sample rate", "Turn on for cleaner highs when driving hard" },
    // Mix.
    HelpCase { 21, { { &ids::mixSldr, 5.0f } }, "Fully wet signal. No dry signal blended", "Turn right to blend in the dry signal" },
    HelpCase { 21, { { &ids::mixSldr, 45.0f } }, "Light parallel blend. Processing character preserved", "Visualizer is for wet signal only" },
    HelpCase { 21, { { &ids::mixSldr, 45.01f } }, "Equal wet & dry blend. Parallel processing at 50/50", "Visualizer is for wet signal only" },
    HelpCase { 21, { { &ids::mixSldr, 95.0f } }, "Dry signal dominant. Processing adds character to taste", "Visualizer is for wet signal only" },
    HelpCase { 21, { { &ids::mixSldr, 95.5f } }, "Dry signal only. Plugin has no audible effect", "Turn left to bring in the processing" },
    // The rest of the switches.
    HelpCase { 22, { { &ids::polBtn, 1.0f } }, "Polarity inverted -- 180 degree phase flip active.", "Use to correct polarity in multi-mic setups" },
    HelpCase { 22, {}, "Polarity normal. Signal phase is unchanged.", "Click to invert -- useful for multi-mic alignment" },
    HelpCase { 23, { { &ids::dualMonoBtn, 1.0f } }, "Left & right drift independently, like two units", "A subtle analog difference between the sides" },
    HelpCase { 23, {}, "Both sides drift together, like one stereo unit", "Turn on for two-unit behavior on buses & pairs" },
    HelpCase { 24, { { &ids::ioMeterModeBtn, 1.0f } }, "Instantaneous level detection", "Click to switch to RMS metering" },
    HelpCase { 24, {}, "Averaged level, reflects perceived loudness", "Click to switch to Peak metering" },
    HelpCase { 33, { { &ids::plotterBtn, 1.0f } }, "Closes the spectrum visualizer", "Zoom level is a global preference, not saved per preset" },
    HelpCase { 33, {}, "Opens the spectrum visualizer", "Shows EQ curve plus real-time input & output spectrum" },
    HelpCase { 34, { { &ids::bypassBtn, 1.0f } }, "Bypassed -- the plugin passes the input through", "The host's own bypass follows this button. Presets carry it" },
    HelpCase { 34, {}, "Active -- click to bypass the whole plugin", "The host's own bypass follows this button. Presets carry it" },
    // Outside the topics.
    HelpCase { -1, {}, "", "" },
    HelpCase { 35, {}, "", "" }), caseName);

INSTANTIATE_TEST_SUITE_P (Bands, TopicHelp, ::testing::Values (
    HelpCase { 0, {}, "Boost: lifts weight", "Cut: removes buildup" },
    HelpCase { 0, { { &ids::eq1GainSldr, 0.00005f } }, "Boost: lifts weight", "Cut: removes buildup" },
    HelpCase { 2, {}, "Boost: adds body", "Cut: reduces buildup" },
    HelpCase { 4, {}, "Boost: adds presence", "Cut: reduces bite" },
    HelpCase { 6, {}, "Boost: lifts brightness", "Cut: reduces harshness" },
    HelpCase { 0, { { &ids::eq1ActBtn, 0.0f } }, "Band off: the gain becomes a drive knob", "Adds punch & grit to the whole signal. 0 is clean" },
    HelpCase { 0, { { &ids::eq1ActBtn, 0.0f }, { &ids::eq1GainSldr, -3.0f } }, "Band off: lighter grit than a boost. 0 is clean.", "Frequency & shape don't change the drive" },
    HelpCase { 0, { { &ids::eq1ActBtn, 0.0f }, { &ids::eq1GainSldr, 3.0f } }, "Band off: adds punch & grit to the whole signal.", "Frequency & shape don't change the drive" },
    HelpCase { 0, { { &ids::eq1GainSldr, 3.0f }, { &ids::lbTypeSldr, 0.0f } }, "Boosts with paired dip sculpted automatically.", "Complementary dip sculpted automatically -- adds without congesting" },
    HelpCase { 2, { { &ids::eq2GainSldr, -3.0f }, { &ids::lmbTypeSldr, 1.49f } }, "Cuts body with X2. Broader paired sculpting.", "X2 deepens the complementary shaping -- bolder & more dramatic" },
    HelpCase { 4, { { &ids::eq3GainSldr, -3.0f }, { &ids::mhbTypeSldr, 1.5f } }, "Cuts upper-mid bite with a focused bell response.", "Q narrows as gain rises -- broad at low levels, precise when pushed" },
    HelpCase { 6, { { &ids::eq4GainSldr, 3.0f } }, "Boosts with a focused bell. Avoid 7-8kHz for sibilance.", "Q narrows as gain rises -- broad at low levels, precise when pushed" },
    HelpCase { 6, { { &ids::eq4GainSldr, 3.0f }, { &ids::hbTypeSldr, 1.0f } }, "Adds brightness with deeper shaping. Bold & assertive lift.", "X2 deepens the complementary shaping -- bolder & more dramatic" },
    HelpCase { 1, { { &ids::eq1FreqSldr, 60.0f } }, "Sub-bass floor. Physical weight below the fundamental", "" },
    HelpCase { 1, { { &ids::eq1FreqSldr, 61.0f } }, "Bass fundamental zone. Core note weight & power", "" },
    HelpCase { 1, { { &ids::eq1FreqSldr, 281.0f }, { &ids::eq1ActBtn, 0.0f } }, "Low-mid overlap zone. Can affect boxiness here", "Band off: frequency doesn't change the drive" },
    HelpCase { 3, { { &ids::eq2FreqSldr, 450.0f } }, "Core body & warmth zone. Density & fullness", "" },
    HelpCase { 3, { { &ids::eq2FreqSldr, 701.0f } }, "Upper body into midrange. Punch & forwardness", "" },
    HelpCase { 5, { { &ids::eq3FreqSldr, 2000.0f } }, "Lower presence zone. Forwardness & definition", "" },
    HelpCase { 5, { { &ids::eq3FreqSldr, 7000.0f } }, "Upper presence zone. Crack, bite, & definition", "" },
    HelpCase { 5, { { &ids::eq3FreqSldr, 7001.0f } }, "Presence-to-air zone. Sheen & top-end detail", "" },
    HelpCase { 7, { { &ids::eq4FreqSldr, 6000.0f } }, "Lower HIGH zone. Definition & edge", "" },
    HelpCase { 7, { { &ids::eq4FreqSldr, 6200.0f } }, "Presence sweet spot. Clarity without sibilance", "" },
    HelpCase { 7, { { &ids::eq4FreqSldr, 7000.0f } }, "Sibilance zone. Use with care on vocals & hats", "7kHz only when the source tolerates it. 9kHz is cleaner" },
    HelpCase { 7, { { &ids::eq4FreqSldr, 7000.0f }, { &ids::eq4ActBtn, 0.0f } }, "Sibilance zone. Use with care on vocals & hats", "Band off: frequency doesn't change the drive" },
    HelpCase { 7, { { &ids::eq4FreqSldr, 13000.0f } }, "Sheen & air zone. Openness & shimmer", "" },
    HelpCase { 7, { { &ids::eq4FreqSldr, 13001.0f } }, "Extreme air zone. Shimmer at the very top", "" },
    HelpCase { 25, { { &ids::lbTypeSldr, 0.0f } }, "Contour: boost & paired dip happen simultaneously", "Pultec-inspired -- adds focus without congesting the mix" },
    HelpCase { 26, { { &ids::lmbTypeSldr, 1.0f } }, "Contour X2: deeper, bolder paired shaping", "More dramatic than Contour. Use for assertive sculpting" },
    HelpCase { 28, {}, "Bell: proportional Q -- narrows as gain increases", "Broad & musical at gentle levels, precise when pushed" },
    HelpCase { 27, { { &ids::eq3ActBtn, 0.0f } }, "Bell: proportional Q -- narrows as gain increases", "Band off: shape doesn't change the drive" },
    HelpCase { 29, {}, "Stepped mode -- designer-curated frequency sweet spots", "Each step placed by ear where instruments actually live" },
    HelpCase { 32, { { &ids::hbStpBtn, 0.0f } }, "Continuous mode -- full frequency range freedom", "Use to chase a resonance the stepped positions miss" }), caseName);
// clang-format on

TEST (ControlHelp, TheFirstEntryOfAnIdCounts)
{
    // The two arrays are filled by hand to get the same id in twice. They run in parallel, the
    // value at an index belonging to the id at that index, so each id must be added together with
    // its value.
    HelpValues v;
    v.ids.add (ids::mixSldr);
    v.values.add (50.0f);
    v.ids.add (ids::mixSldr);
    // The two values lead to different texts, which reveals the one that was read: 50 lies in the
    // equal blend, while 99 is past the 95.5 that already counts as dry signal only.
    v.values.add (99.0f);
    EXPECT_EQ (makeControlHelp (21, v).description, "Equal wet & dry blend. Parallel processing at 50/50");
}

// Bands are numbered 0 to 3 and shapes 0 to 2. These calls go past both ranges and must come back
// with a harmless answer instead of reading outside a table.
TEST (ControlHelp, BandsOutsideTheirRange)
{
    const HelpValues v;
    // An unknown band is off, although a real band with no entry for its switch is on. The hint
    // expected from bandFrequencyHelp for band 4 follows from this.
    EXPECT_FALSE (v.isBandOn (4));
    // The fallback is 2, the bell, which is also what a real band gets when its shape is missing.
    EXPECT_EQ (v.bandShape (-1), 2);
    // The arguments are band, shape and gain. The gain of 3 would give a phrase for a real band,
    // so the empty result comes from the band alone.
    EXPECT_EQ (gui::bandGainPhrase (4, 0, 3.0f), "");
    // Here the band is real and the shape is one past the last.
    EXPECT_EQ (gui::bandGainPhrase (0, 3, 3.0f), "");
    // Band and shape are both valid, but the gain is inside the dead zone, so there is neither a
    // boost nor a cut to describe.
    EXPECT_EQ (gui::bandGainPhrase (0, 0, 0.00001f), "");
    // Zero drive is clean and has no phrase; the topic then uses its general text about the gain
    // becoming a drive knob.
    EXPECT_EQ (gui::bandOffDrivePhrase (0.0f), "");
    // No zone is named for a band that does not exist, not even for the missing frequency value.
    EXPECT_EQ (gui::bandFrequencyHelp (v, 4).description, "");
    // The hint still appears beside the empty description, since it depends only on the band being
    // off.
    EXPECT_EQ (gui::bandFrequencyHelp (v, 4).hint, "Band off: frequency doesn't change the drive");
    // A missing step switch counts as on, and an unknown band is treated in the same way.
    EXPECT_EQ (gui::stepSwitchHelp (v, 7).description, "Stepped mode -- designer-curated frequency sweet spots");
}

// Covers each mix of present and absent parts, because the separators depend on which parts exist
// and on how the description ends.
TEST (ControlHelp, JoiningTheThreeParts)
{
    using gui::joinControlHelp;
    // A description without an end mark gets a full stop before the hint follows.
    EXPECT_EQ (joinControlHelp ({ "", "Does a thing", "Try it" }), "Does a thing. Try it");
    // The same result as above: the description's own full stop is kept and not doubled.
    EXPECT_EQ (joinControlHelp ({ "", "Does a thing.", "Try it" }), "Does a thing. Try it");
    // These marks also end a sentence, so only a space goes between them and the hint.
    for (const char* end : { "!", "?", ":", ";" })
        EXPECT_EQ (joinControlHelp ({ "", juce::String ("Stop") + end, "Go" }), juce::String ("Stop") + end + " Go");
    // The full stop is a separator only; with no hint to follow, none is added.
    EXPECT_EQ (joinControlHelp ({ "", "Alone", "" }), "Alone");
    // With no description there is nothing to separate, so no stray stop or space comes before the
    // hint.
    EXPECT_EQ (joinControlHelp ({ "", "", "Only a hint" }), "Only a hint");
    // The colon is left out as well when nothing follows the title.
    EXPECT_EQ (joinControlHelp ({ "Title", "", "" }), "Title");
    EXPECT_EQ (joinControlHelp ({ "Title", "Text", "" }), "Title: Text");
    EXPECT_EQ (joinControlHelp ({}), "");
    // An unknown topic gives three empty parts, and these join to an empty string with no
    // punctuation left over.
    EXPECT_EQ (joinControlHelp (makeControlHelp (35, {})), "");
    // The same join on a real topic: the description has no end mark, so the full stop between the
    // two sentences comes from the join.
    EXPECT_EQ (joinControlHelp (makeControlHelp (12, {})),
               "Rolls off low end with a resonant peak at cutoff. Resonant peak travels with the cutoff as you sweep");
}

// Runs up to HelpTopic::count and not over a list, so a topic added to the count without a text
// fails here even if nobody wrote a row for it.
TEST (ControlHelp, EveryTopicSpeaksOnAnEmptySnapshot)
{
    for (int topic = 0; topic < gui::HelpTopic::count; ++topic)
    {
        // The empty braces make a HelpValues with no entries, so each topic has to cope with every
        // one of its parameters missing.
        const auto help = makeControlHelp (topic, {});
        EXPECT_TRUE (help.title.isEmpty()) << topic;
        // The hint is not checked, because an empty one is allowed: topic 8 has none on an empty
        // snapshot. The topic number is added to the message because the loop carries on after a
        // failure.
        EXPECT_TRUE (help.description.isNotEmpty()) << topic;
    }
}
