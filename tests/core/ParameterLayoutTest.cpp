/*
 * Checks the parameters as the host sees them: order, names, defaults, the text shown for a value
 * and the value read from a text, and then the range mapping underneath. The layout tests each
 * build a PluginProcessor and look parameters up by ID through hostParam; textOf and plainFromText
 * add the conversion between plain values and the 0 to 1 scale that JUCE parameters work in. The
 * ParameterRange tests and the frequency parser test call the functions directly, and one test
 * makes a parameter from a spec of its own.
 */
#include <gtest/gtest.h>

#include "common/StubProcessor.h"

#include "core/HostParameters.h"
#include "core/PluginProcessor.h"
#include "core/SignalChains.h"
#include "dsp/SubProcessor.h"
#include "model/Identifiers.h"
#include "model/ParameterRange.h"
#include "model/ParameterText.h"

#include <cmath>
#include <limits>

using namespace t618;
using namespace t618::core;
using namespace t618::dsp;

namespace
{
juce::RangedAudioParameter& hostParam (PluginProcessor& p, const juce::String& id)
{
    auto* r = p.getValueTreeState().getParameter (id);
    // An EXPECT, because GoogleTest's ASSERT macros need a function that returns void. The ID must
    // be in the layout, since the result is returned as a reference.
    EXPECT_NE (r, nullptr) << id;
    return *r;
}

// Normalises the plain value first, because getText takes a value from 0 to 1. The text therefore
// shows the value after a trip through the parameter's range. The length limit of 1024 is far
// above any text expected here.
juce::String textOf (PluginProcessor& p, const juce::String& id, float plain)
{
    auto& r = hostParam (p, id);
    return r.getText (r.convertTo0to1 (plain), 1024);
}

// The reverse of textOf: getValueForText gives a value from 0 to 1, and the parameter's own range
// turns that back into plain units. Parser and range are thus tested together.
float plainFromText (PluginProcessor& p, const juce::String& id, const juce::String& text)
{
    auto& r = hostParam (p, id);
    return r.convertFrom0to1 (r.getValueForText (text));
}
} // namespace

// Spot checks at fixed positions catch a parameter that is inserted, removed or moved, since
// everything behind it shifts.
TEST (ParameterLayout, CreatesFortyTwoParametersInTableOrder)
{
    PluginProcessor p;
    // The order the host sees.
    juce::StringArray order;
    for (auto* parameter : p.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            order.add (withId->paramID);
    // The count must hold before the positions below mean anything, so a mismatch ends the test
    // here.
    ASSERT_EQ (order.size(), 42);
    EXPECT_EQ (order[0], "zr_t618_infodump_btn");
    EXPECT_EQ (order[1], "zr_t618_bypass_btn");
    EXPECT_EQ (order[12], "zr_t618_eq1freq_sldr");
    EXPECT_EQ (order[16], "zr_t618_eq1gain_sldr");
    EXPECT_EQ (order[25], "zr_t618_lpf_btn");
    EXPECT_EQ (order[35], "zr_t618_lsfgain_sldr");
    EXPECT_EQ (order[38], "zr_t618_lsgain_sldr");
    EXPECT_EQ (order[41], "zr_t618_hpfpos_btn");
    // The list above took in just the parameters that have an ID. An equal total shows that no
    // parameter without one was added.
    EXPECT_EQ (p.getParameters().size(), 42);
    // Compares pointers: the bypass offered to the host must be the very parameter in the tree,
    // not a second one with the same meaning.
    EXPECT_EQ (p.getBypassParameter(), p.getValueTreeState().getParameter (ids::bypassBtn));
    EXPECT_EQ (hostParam (p, ids::lsfGainSldr).getName (100), "LS Gain");
    EXPECT_EQ (hostParam (p, ids::hsGainSldr).getName (100), "HS Gain");
}

// Reads each default in two ways, as the parameter's declared default and as the value the tree
// holds after construction, so the two cannot drift apart unnoticed.
TEST (ParameterLayout, DefaultsMatchTheChainsInitialValues)
{
    PluginProcessor p;
    struct Row
    {
        const juce::String* id;
        float plain;
    };
    const Row rows[] = { { &ids::bypassBtn, 0 },      { &ids::eq1ActBtn, 1 },     { &ids::hbStpBtn, 1 },
                         { &ids::eq1FreqSldr, 80 },   { &ids::eq2FreqSldr, 250 }, { &ids::eq3FreqSldr, 2500 },
                         { &ids::eq4FreqSldr, 9000 }, { &ids::eq3GainSldr, 0 },   { &ids::hpActvBtn, 1 },
                         { &ids::lpfSldr, 8 },        { &ids::lbTypeSldr, 0 },    { &ids::mhbTypeSldr, 1 },
                         { &ids::hbTypeSldr, 2 },     { &ids::lsFreqSldr, 100 },  { &ids::hsFreqSldr, 10000 },
                         { &ids::mixSldr, 0 },        { &ids::hpfPosBtn, 1 },     { &ids::hammerActvBtn, 0 } };
    for (const auto& r : rows)
    {
        auto& rp = hostParam (p, *r.id);
        EXPECT_FLOAT_EQ (rp.convertFrom0to1 (rp.getDefaultValue()), r.plain) << *r.id;
        // The raw value is in plain units already, so it needs no conversion from the 0 to 1
        // scale.
        EXPECT_FLOAT_EQ (p.getValueTreeState().getRawParameterValue (*r.id)->load(), r.plain) << *r.id;
    }
}

TEST (ParameterLayout, ValueTexts)
{
    PluginProcessor p;
    struct Row
    {
        const juce::String* id;
        float plain;
        const char* text;
    };
    // Frequencies from 1000 up are shown in thousands with one decimal: 2500 gives 2.5K, while 80
    // stays 80. The hpf and lpf sliders hold positions, not frequencies, so position 12 gives 400.
    // The lsf and hs gains are fractions shown times a hundred, so -0.5 gives -50.00. Negative
    // zero must lose its sign.
    const Row rows[] = {
        { &ids::infoDumpBtn, 1, " " },
        { &ids::bypassBtn, 1, "ON" },
        { &ids::polBtn, 0, "OFF" },
        { &ids::eq1FreqSldr, 80, "80" },
        { &ids::eq3FreqSldr, 2500, "2.5K" },
        { &ids::eq2FreqSldr, 1000, "1.0K" },
        { &ids::eq4FreqSldr, 18500, "18.5K" },
        { &ids::eq1GainSldr, 3.5f, "3.5" },
        { &ids::eq1GainSldr, -0.0f, "0.0" },
        { &ids::voicingSldr, -20.5f, "-20.5" },
        { &ids::hpfSldr, 0, "OFF" },
        { &ids::hpfSldr, 12, "400" },
        { &ids::lpfSldr, 1, "3.5K" },
        { &ids::lpfSldr, 8, "OFF" },
        { &ids::trGainSldr, 0.5f, "0.50" },
        { &ids::outGainSldr, -3, "-3.0dB" },
        { &ids::trimOutS, 0, "0.0dB" },
        { &ids::lbTypeSldr, 0, "Punchx1" },
        { &ids::lmbTypeSldr, 1, "Punchx2" },
        { &ids::hbTypeSldr, 2, "Peak" },
        { &ids::lsActvBtn, 0, "LS OFF" },
        { &ids::hsActvBtn, 1, "HS ON" },
        { &ids::lsfGainSldr, -0.5f, "-50.00" },
        { &ids::hsGainSldr, 0, "0.00" },
        { &ids::lsFreqSldr, 5000, "5.0K" },
        { &ids::hsFreqSldr, 60, "60" },
        { &ids::mixSldr, 50, "50% D" },
        { &ids::mixSldr, 50.1f, "50.1% D" },
        { &ids::mixSldr, 33.3f, "33.3% D" },
        { &ids::hpfPosBtn, 0, "Pre Hammer" },
        { &ids::hpfPosBtn, 1, "Post Hammer" },
        { &ids::dualMonoBtn, 1, "ON" },
    };
    for (const auto& r : rows)
        EXPECT_EQ (textOf (p, *r.id, r.plain), r.text) << *r.id << " at " << r.plain;
}

// The number of decimals in a band's gain text depends on a second parameter, here lmbStpBtn for
// eq2GainSldr: one decimal with the switch on, two with it off.
TEST (ParameterLayout, BandGainTextFollowsTheSteppedSwitch)
{
    PluginProcessor p;
    EXPECT_EQ (textOf (p, ids::eq2GainSldr, 3.5f), "3.5");
    // Set on the main chain, not through the host parameter, so it is the chain's value that the
    // text has to follow.
    p.getChains().getMain().setParameter (ids::lmbStpBtn, 0.0f);
    EXPECT_EQ (textOf (p, ids::eq2GainSldr, 3.5f), "3.50");
    EXPECT_EQ (textOf (p, ids::eq2GainSldr, -0.0f), "0.00");
    // Switching back shows that the format is worked out again for each text and does not stay at
    // two decimals.
    p.getChains().getMain().setParameter (ids::lmbStpBtn, 1.0f);
    EXPECT_EQ (textOf (p, ids::eq2GainSldr, 3.5f), "3.5");
}

TEST (ParameterLayout, TextParsers)
{
    PluginProcessor p;
    struct Row
    {
        const juce::String* id;
        const char* text;
        float plain;
    };
    // Case, spaces and a trailing unit do not matter: 2.5k, 2.5 kHz and 2.5KHZ all give 2500. The
    // lsf and hs gains undo the times-a-hundred display, so 25 gives 0.25. A text that cannot be
    // understood gives 0, which for a switch means off, as with "maybe".
    const Row rows[] = {
        { &ids::eq3FreqSldr, "2.5k", 2500 },
        { &ids::eq3FreqSldr, "2.5 kHz", 2500 },
        { &ids::eq3FreqSldr, "2.5KHZ", 2500 },
        { &ids::eq2FreqSldr, "500 Hz", 500 },
        { &ids::eq1FreqSldr, "100", 100 },
        { &ids::hpfSldr, "3", 3 },
        { &ids::hpfSldr, "40", 12 },
        { &ids::lpfSldr, "20k", 8 },
        { &ids::lpfSldr, "OFF", 0 },
        { &ids::lpfSldr, "800", 0 },
        { &ids::lpfSldr, "3.5k", 1 },
        { &ids::hsGainSldr, "25", 0.25f },
        { &ids::lsfGainSldr, "-50", -0.5f },
        { &ids::mixSldr, "25% D", 25 },
        { &ids::mixSldr, "33.3", 33.3f },
        { &ids::voicingSldr, "abc", 0 },
        { &ids::outGainSldr, "-3.0dB", -3 },
        { &ids::bypassBtn, "yes", 1 },
        { &ids::bypassBtn, "1", 1 },
        { &ids::bypassBtn, "maybe", 0 },
        { &ids::bypassBtn, "ON", 1 },
        { &ids::lsActvBtn, "LS OFF", 0 },
        { &ids::lsActvBtn, "ls on", 1 },
        { &ids::hpfPosBtn, "pre hammer", 0 },
        { &ids::infoDumpBtn, "true", 1 },
        { &ids::infoDumpBtn, " ", 0 },
        { &ids::polBtn, "no", 0 },
    };
    // The tolerance is stricter than it looks for large values: floats near 2500 lie about 0.00024
    // apart, so that row has to come back exactly.
    for (const auto& r : rows)
        EXPECT_NEAR (plainFromText (p, *r.id, r.text), r.plain, 1e-4) << *r.id << " <- '" << r.text << "'";
}

// A k counts as a thousand at the end of the text or in front of the unit, not between digits, so
// 1k2 gives 1 and not 1000 or 1200. With no number in front, the result is 0.
TEST (ParameterLayout, FrequencyParserEdgeCases)
{
    using ParameterText::parseFrequencyText;
    EXPECT_DOUBLE_EQ (parseFrequencyText ("1k2"), 1.0);
    EXPECT_DOUBLE_EQ (parseFrequencyText (""), 0.0);
    EXPECT_DOUBLE_EQ (parseFrequencyText ("  4k  "), 4000.0);
    EXPECT_DOUBLE_EQ (parseFrequencyText ("kHz"), 0.0);
}

TEST (ParameterLayout, NonFiniteParseGivesTheDefault)
{
    // A parser that returns a non-finite value makes the parameter take its default.
    const ParameterSpec spec { &ids::mixSldr,
                               "Test",
                               ParamKind::ranged,
                               0.0f,
                               10.0f,
                               0.1f,
                               1.0f,
                               false,
                               false,
                               7.0f,
                               [] (float v, float) { return juce::String (v, 1); },
                               [] (const juce::String&) { return std::numeric_limits<float>::quiet_NaN(); },
                               -1,
                               ChangeGroup::none,
                               -1,
                               smooth::none };
    auto r = makeHostParameter (spec, nullptr);
    // The default of 7 is neither end of the range 0 to 10, so a result clamped to an end could
    // not pass for it.
    EXPECT_FLOAT_EQ (r->convertFrom0to1 (r->getValueForText ("anything")), 7.0f);
}

// Grid points counted up from the minimum in floats, such as -12 plus 1200 steps of 0.01, can miss
// zero by a rounding error, which would then show up in texts and comparisons.
TEST (ParameterRange, SnapMakesTheGridPointNearestZeroExactlyZero)
{
    struct Row
    {
        float min, max, interval;
    };
    const Row rows[] = { { -12, 12, 0.01f }, { -100, 100, 0.1f }, { -0.5f, 1, 0.0001f } };
    for (const auto& r : rows)
    {
        auto range = ParameterRange::make (r.min, r.max, r.interval, 1.0f, false);
        // All four values lie within half a step of zero, so zero is their nearest grid point,
        // from above and from below.
        for (const float v : { 0.0f, 0.3f * r.interval, -0.3f * r.interval, -0.0f })
        {
            const float s = range.snapToLegalValue (v);
            EXPECT_EQ (s, 0.0f) << r.min << ".." << r.max << " v=" << v;
            // Needed besides the comparison above, because -0.0f compares equal to 0.0f.
            EXPECT_FALSE (std::signbit (s));
        }
        EXPECT_EQ (range.snapToLegalValue (r.max + 5), r.max);
        EXPECT_EQ (range.snapToLegalValue (r.min - 5), r.min);
    }
}

TEST (ParameterRange, SkewedMappingsRoundTrip)
{
    struct Row
    {
        float min, max, skew;
        bool sym;
        float v, expected0to1;
    };
    // Without symmetry the position is the fraction of the range raised to the skew: 220 lies
    // halfway from 20 to 420, so it maps to 0.5 to the power 0.4, about 0.758. A skew of 1 is
    // linear, so 25 of 100 gives 0.25.
    const Row rows[] = {
        { -12, 12, 0.6f, true, 0, 0.5f }, // symmetric skew keeps 0 dB at the centre
        { -12, 12, 0.6f, true, 12, 1.0f },  { -12, 12, 0.6f, true, -12, 0.0f },
        { 20, 420, 0.4f, false, 20, 0.0f }, { 20, 420, 0.4f, false, 220, std::pow (0.5f, 0.4f) },
        { 0, 100, 1.0f, false, 25, 0.25f },
    };
    for (const auto& r : rows)
    {
        const float p = ParameterRange::to0to1 (r.min, r.max, r.skew, r.sym, r.v);
        EXPECT_NEAR (p, r.expected0to1, 1e-6);
        // The allowed error grows with the width of the range: 0.024 for -12 to 12 and 0.4 for 20
        // to 420.
        EXPECT_NEAR (ParameterRange::from0to1 (r.min, r.max, r.skew, r.sym, p), r.v, 1e-3 * (r.max - r.min));
    }
    // Symmetric skew: a 3 dB boost sits as far above the centre as a 3 dB cut below it.
    const float up = ParameterRange::to0to1 (-12, 12, 0.6f, true, 3);
    const float down = ParameterRange::to0to1 (-12, 12, 0.6f, true, -3);
    EXPECT_NEAR (up - 0.5f, 0.5f - down, 1e-6);
    // 3 is a quarter of the way from the centre to 12. A quarter to the power 0.6 is about 0.435,
    // and half of 1.435 puts the boost at about 0.718.
    EXPECT_NEAR (up, (1.0f + std::pow (0.25f, 0.6f)) / 2.0f, 1e-6);
}
