// The 42 host parameters. Hosts and preset files store their values by id, so ids,
// names, ranges, skews, defaults and texts are an external interface: change
// nothing here without a migration.

#include "model/ParameterTable.h"

#include "model/IdLookups.h"
#include "model/ParameterText.h"
#include "model/StepTables.h"

#include <cmath>
#include <unordered_map>

namespace t618
{
namespace
{
using namespace ParameterText;

// Both states show the same blank, so parseSwitchText() cannot tell them apart by text and falls
// back to words such as "yes" or to a number.
juce::String blankText (float, float)
{
    return " ";
}
juce::String onOffText (float v, float)
{
    return v > 0.5f ? "ON" : "OFF";
}
juce::String lowShelfOnText (float v, float)
{
    return v > 0.5f ? "LS ON" : "LS OFF";
}
juce::String highShelfOnText (float v, float)
{
    return v > 0.5f ? "HS ON" : "HS OFF";
}
juce::String hpfPositionText (float v, float)
{
    return v > 0.5f ? "Post Hammer" : "Pre Hammer";
}
juce::String frequencyValueText (float v, float)
{
    return frequencyText (v);
}
// stepped is the value of the band's step switch, reached through the row's linked field. A gain
// of -0.04 shows "0.0" when stepped and "-0.04" when continuous.
juce::String bandGainText (float v, float stepped)
{
    return fixedNoNegativeZero (v, stepped != 0.0f ? 1 : 2);
}
juce::String oneDecimalText (float v, float)
{
    return fixed (v, 1);
}
juce::String twoDecimalText (float v, float)
{
    return fixed (v, 2);
}
juce::String decibelText (float v, float)
{
    return fixedNoNegativeZero (v, 1) + "dB";
}
juce::String highPassStepText (float v, float)
{
    return stepLabel (kHpfStepLabels, v);
}
juce::String lowPassStepText (float v, float)
{
    return stepLabel (kLpfStepLabels, v);
}
// Compares exactly, which suits values snapped to the row's interval of 1; whatever is neither 0
// nor 1 reads "Peak".
juce::String bandTypeText (float v, float)
{
    return v == 0.0f ? "Punchx1" : (v == 1.0f ? "Punchx2" : "Peak");
}
// Shelf gains are stored as fractions and shown as percentages without a sign: 0.25 shows "25.00".
// shelfGainValue() divides by the same 100, so the two must change together.
juce::String shelfGainText (float v, float)
{
    return fixedNoNegativeZero (100.0 * (double) v, 2);
}
juce::String mixValueText (float v, float)
{
    return mixText (v);
}

// Text without a number comes back as 0, which is finite, so parameterValueForText() does not use
// the row's default for it.
float frequencyValue (const juce::String& t)
{
    return (float) parseFrequencyText (t);
}
float shelfGainValue (const juce::String& t)
{
    return leadingNumber (t) / 100.0f;
}
float mixValue (const juce::String& t)
{
    return leadingNumber (t.removeCharacters ("%"));
}

constexpr int noBand = -1;
constexpr int noLink = -1;

// Builds a switch row from 0 to 1. The parser stays null because parameterValueForText() reads
// toggles by their own two texts, and the slot is smooth::none because a switch does not glide.
constexpr ParameterSpec toggle (const juce::String* id, const char* name, bool on, ValueToText text, ChangeGroup group,
                                int band = noBand)
{
    // The values are matched to ParameterSpec's fields by position. Swapping two neighbours of the
    // same type would still compile, so a new or moved field there needs the same change here and
    // in ranged().
    return { id,    name,        ParamKind::toggle, 0.0f, 1.0f,    1.0f,   1.0f,
             false, false,       on ? 1.0f : 0.0f,  text, nullptr, noLink, group,
             band,  smooth::none };
}

// The numeric part of a ranged row. Both flags default to false, so most rows write four numbers;
// a discrete row must also spell out symmetric to reach the last field.
struct Range
{
    float min, max, interval, skew;
    bool symmetric = false;
    bool discrete = false;
};

// Builds a row with a continuous or discrete range. A null parse means the text's leading number
// is taken, and slot is smooth::none for values that do not glide, such as the filter steps. Only
// the band gains pass linked, because their number of decimals depends on another parameter.
constexpr ParameterSpec ranged (const juce::String* id, const char* name, Range r, float def, ValueToText text,
                                TextToValue parse, ChangeGroup group, int band, int slot, int linked = noLink)
{
    return { id,     name,        ParamKind::ranged,
             r.min,  r.max,       r.interval,
             r.skew, r.symmetric, r.discrete,
             def,    text,        parse,
             linked, group,       band,
             slot };
}

// The symmetric skew keeps 0 in the middle and gives small gains more travel: -3 to 3 is a quarter
// of the range but takes about 44 % of the control.
constexpr Range bandGainRange { -12.0f, 12.0f, 0.01f, 0.6f, true };
constexpr Range outputGainRange { -12.0f, 12.0f, 0.01f, 1.0f };
// The interval of 0.0001 is 0.01 once shown times 100, which matches the two decimals of
// shelfGainText(). The skew is not symmetric, so 0 sits at about 0.52 of the travel, from (0.5 /
// 1.5) to the power 0.6.
constexpr Range shelfGainRange { -0.5f, 1.0f, 0.0001f, 0.6f };
constexpr Range bandTypeRange { 0.0f, 2.0f, 1.0f, 1.0f, false, true };

using G = ChangeGroup;
namespace p = param;

// Rows must stand in the order of param::Index, since they are found by position: HMB Gain is
// bandGain0 + 2 = 18, and its link, bandStepped (2), is 10. A surplus row fails to compile, but a
// forgotten one leaves an empty last row whose null id chainValueIndex() would dereference.
const std::array<ParameterSpec, param::count> table { {
    toggle (&ids::infoDumpBtn, "Dump Info", false, blankText, G::none),
    toggle (&ids::bypassBtn, "Bypass", false, onOffText, G::structure),
    toggle (&ids::polBtn, "Polarity", false, onOffText, G::none),
    toggle (&ids::osBtn, "OS", false, onOffText, G::structure),

    toggle (&ids::eq1ActBtn, "LB SW", true, onOffText, G::bandOn, 0),
    toggle (&ids::eq2ActBtn, "LMB SW", true, onOffText, G::bandOn, 1),
    toggle (&ids::eq3ActBtn, "HMB SW", true, onOffText, G::bandOn, 2),
    toggle (&ids::eq4ActBtn, "HB SW", true, onOffText, G::bandOn, 3),

    toggle (&ids::lbStpBtn, "LB Step SW", true, onOffText, G::bandStepped, 0),
    toggle (&ids::lmbStpBtn, "LMB Step SW", true, onOffText, G::bandStepped, 1),
    toggle (&ids::mhbStpBtn, "HMB Step SW", true, onOffText, G::bandStepped, 2),
    toggle (&ids::hbStpBtn, "HB Step SW", true, onOffText, G::bandStepped, 3),

    ranged (&ids::eq1FreqSldr, "LB Freq", { 20.0f, 420.0f, 1.0f, 0.4f }, 80.0f, frequencyValueText, frequencyValue,
            G::bandFreq, 0, smooth::bandFreq0 + 0),
    ranged (&ids::eq2FreqSldr, "LMB Freq", { 70.0f, 1000.0f, 1.0f, 0.5f }, 250.0f, frequencyValueText, frequencyValue,
            G::bandFreq, 1, smooth::bandFreq0 + 1),
    ranged (&ids::eq3FreqSldr, "HMB Freq", { 800.0f, 11500.0f, 1.0f, 0.65f }, 2500.0f, frequencyValueText,
            frequencyValue, G::bandFreq, 2, smooth::bandFreq0 + 2),
    ranged (&ids::eq4FreqSldr, "HB Freq", { 2500.0f, 18500.0f, 1.0f, 0.7f }, 9000.0f, frequencyValueText,
            frequencyValue, G::bandFreq, 3, smooth::bandFreq0 + 3),

    ranged (&ids::eq1GainSldr, "LB Gain", bandGainRange, 0.0f, bandGainText, nullptr, G::bandGain, 0,
            smooth::bandGain0 + 0, p::bandStepped (0)),
    ranged (&ids::eq2GainSldr, "LMB Gain", bandGainRange, 0.0f, bandGainText, nullptr, G::bandGain, 1,
            smooth::bandGain0 + 1, p::bandStepped (1)),
    ranged (&ids::eq3GainSldr, "HMB Gain", bandGainRange, 0.0f, bandGainText, nullptr, G::bandGain, 2,
            smooth::bandGain0 + 2, p::bandStepped (2)),
    ranged (&ids::eq4GainSldr, "HB Gain", bandGainRange, 0.0f, bandGainText, nullptr, G::bandGain, 3,
            smooth::bandGain0 + 3, p::bandStepped (3)),

    toggle (&ids::hammerActvBtn, "Hammer SW", false, onOffText, G::structure),
    ranged (&ids::voicingSldr, "Voicing", { -100.0f, 100.0f, 0.1f, 1.0f }, 0.0f, oneDecimalText, nullptr, G::voicing,
            noBand, smooth::voicing),
    toggle (&ids::hpActvBtn, "HP SW", true, onOffText, G::highPass),
    ranged (&ids::hpfSldr, "HP Freq", { 0.0f, 12.0f, 1.0f, 1.0f, false, true }, 0.0f, highPassStepText, nullptr,
            G::highPass, noBand, smooth::none),
    toggle (&ids::lpActvBtn, "LP SW", true, onOffText, G::lowPass),
    ranged (&ids::lpfSldr, "LP Freq", { 0.0f, 8.0f, 1.0f, 1.0f, false, true }, 8.0f, lowPassStepText,
            ParameterText::nearestLowPassStep, G::lowPass, noBand, smooth::none),
    ranged (&ids::trGainSldr, "Tremor Gain", { 0.0f, 1.0f, 0.001f, 1.0f }, 0.0f, twoDecimalText, nullptr, G::none,
            noBand, smooth::tremorGain),
    ranged (&ids::outGainSldr, "Main Out", outputGainRange, 0.0f, decibelText, nullptr, G::none, noBand,
            smooth::mainOut),
    ranged (&ids::trimOutS, "Trim Out", outputGainRange, 0.0f, decibelText, nullptr, G::none, noBand, smooth::trimOut),

    ranged (&ids::lbTypeSldr, "LB Type", bandTypeRange, 0.0f, bandTypeText, nullptr, G::bandShape, 0, smooth::none),
    ranged (&ids::lmbTypeSldr, "LMB Type", bandTypeRange, 0.0f, bandTypeText, nullptr, G::bandShape, 1, smooth::none),
    ranged (&ids::mhbTypeSldr, "HMB Type", bandTypeRange, 1.0f, bandTypeText, nullptr, G::bandShape, 2, smooth::none),
    ranged (&ids::hbTypeSldr, "HB Type", bandTypeRange, 2.0f, bandTypeText, nullptr, G::bandShape, 3, smooth::none),

    toggle (&ids::lsActvBtn, "LS SW", true, lowShelfOnText, G::none),
    ranged (&ids::lsFreqSldr, "LS Freq", { 20.0f, 5000.0f, 1.0f, 0.6f }, 100.0f, frequencyValueText, frequencyValue,
            G::lowShelfFreq, noBand, smooth::lowShelfFreq),
    ranged (&ids::lsfGainSldr, "LS Gain", shelfGainRange, 0.0f, shelfGainText, shelfGainValue, G::lowShelfGain, noBand,
            smooth::lowShelfGain),
    toggle (&ids::hsActvBtn, "HS SW", true, highShelfOnText, G::none),
    ranged (&ids::hsFreqSldr, "HS Freq", { 60.0f, 18000.0f, 1.0f, 1.0f }, 10000.0f, frequencyValueText, frequencyValue,
            G::highShelfFreq, noBand, smooth::highShelfFreq),
    // The high shelf's gain is stored under the id that reads "lsgain".
    ranged (&ids::hsGainSldr, "HS Gain", shelfGainRange, 0.0f, shelfGainText, shelfGainValue, G::highShelfGain, noBand,
            smooth::highShelfGain),
    ranged (&ids::mixSldr, "Mix", { 0.0f, 100.0f, 0.1f, 1.0f }, 0.0f, mixValueText, mixValue, G::mix, noBand,
            smooth::mix),
    toggle (&ids::dualMonoBtn, "Dual Mono", false, onOffText, G::dualMono),
    toggle (&ids::hpfPosBtn, "HPF Pos", true, hpfPositionText, G::none),
} };

// The values only the chain takes, from param::count on.
const std::array<ParameterSpec, param::chainCount - param::count> chainOnly { {
    ranged (&ids::txEmuSldr, "TX Type", { 0.0f, 2.0f, 1.0f, 1.0f, false, true }, 0.0f, oneDecimalText, nullptr,
            G::transformerType, noBand, smooth::none),
} };

using Positions = std::unordered_map<juce::String, int>;

// Counts the lookup before searching, so an unknown id is counted too.
int positionOf (const Positions& positions, const juce::String& id) noexcept
{
    IdLookups::note();
    const auto it = positions.find (id);
    return it == positions.end() ? -1 : it->second;
}
} // namespace

// The number of grid points, both ends included, or 0 for a range without an interval.
int ParameterSpec::numSteps() const noexcept
{
    if (isToggle())
        return 2;
    if (interval <= 0.0f)
        return 0;
    // Rounded because a float quotient can land just beside a whole number, and truncation would
    // then lose a step. A band gain gives 24 / 0.01 = 2400, so 2401 points; the high-pass steps 0
    // to 12 give 13.
    return (int) std::lround ((max - min) / interval) + 1;
}

const std::array<ParameterSpec, param::count>& parameterTable() noexcept
{
    return table;
}

// The maps are built on first use; afterwards a lookup allocates nothing.
int parameterIndex (const juce::String& id) noexcept
{
    // Host parameters are the chain values' first rows.
    const int index = chainValueIndex (id);
    // A miss is already -1 and passes through. The transformer type sits at param::count, 42, so
    // it is turned into -1 here.
    return index < param::count ? index : -1;
}

// The index is not checked: it must be from 0 to param::chainCount - 1, so test a lookup's result
// for -1 before passing it on. Index 42 reads chainOnly[0].
const ParameterSpec& chainValueSpec (int index) noexcept
{
    return index < param::count ? table[(size_t) index] : chainOnly[(size_t) (index - param::count)];
}

int chainValueIndex (const juce::String& id) noexcept
{
    // C++ runs this initialiser once even when several threads arrive together; the others wait
    // for it. It reads the String behind each row's id, so the first call must come after those
    // Strings are constructed.
    static const auto positions = []
    {
        Positions m;
        // emplace() keeps the first entry of a repeated id, so a second row with the same id could
        // not be found by it.
        for (int i = 0; i < param::chainCount; ++i)
            m.emplace (*chainValueSpec (i).id, i);
        return m;
    }();
    return positionOf (positions, id);
}

// Calls toText without a null check, so each row has to supply one.
juce::String parameterText (const ParameterSpec& spec, float value, float linked)
{
    return spec.toText (value, linked);
}

float parameterValueForText (const ParameterSpec& spec, const juce::String& text)
{
    float v;
    // A toggle's own texts are made by asking toText for 1 and for 0, so "Post Hammer" reads as 1
    // for HPF Pos with no parser of its own.
    if (spec.isToggle())
        v = parseSwitchText (text, spec.toText (1.0f, 0.0f), spec.toText (0.0f, 0.0f));
    else
        v = spec.fromText != nullptr ? spec.fromText (text) : leadingNumber (text);
    return std::isfinite (v) ? v : spec.defaultValue;
}
} // namespace t618
