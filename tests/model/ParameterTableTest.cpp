// The 42 host parameters and the step and drift tables, written out: hosts and
// preset files keep values by these ids, ranges and texts, so any change to a row
// has to show up here.

#include <gtest/gtest.h>

#include "common/TestNames.h"
#include "model/ParameterTable.h"
#include "model/StepTables.h"

#include <ostream>
#include <vector>

using namespace t618;

namespace
{
// One display check: the input value, the state of the linked switch and the text expected for
// that pair. Where the text depends on no switch, linked is 0.
struct Text
{
    float value;
    float linked; // the stepped switch a band gain's text follows
    const char* text;
};

// Everything expected of one parameter, written as plain literals so that no expectation is
// derived from the table under test.
struct Row
{
    // Also becomes the test's name, so it has to be unique and made of letters, digits and
    // underscores, as GoogleTest demands.
    const char* id;
    const char* name;
    bool isSwitch;
    float min, max, interval, skew;
    bool symmetric;
    bool discrete;
    float defaultValue;
    Text first, second;
};

// The suite below is parameterized by position, not by Row, so this overload comes into play only
// where a Row itself is printed; hence the maybe_unused.
[[maybe_unused]] void PrintTo (const Row& r, std::ostream* os)
{
    *os << r.id;
}

// Groups the numbers of a range so that several rows can share one. The flags come last and have
// defaults, so { 20, 420, 1, 0.4f } is enough for a plain continuous range.
struct Range
{
    float min, max, interval, skew;
    bool symmetric = false;
    bool discrete = false;
};

// Builds a switch's row: the off text is checked at value 0, the on text at value 1.
Row toggleRow (const char* id, const char* name, float def, const char* off, const char* on)
{
    // The four numbers 0, 1, 1, 1 only fill the range fields; MatchesItsRowLiterally does not
    // compare them for a switch.
    return { id, name, true, 0, 1, 1, 1, false, false, def, { 0, 0, off }, { 1, 0, on } };
}

Row rangedRow (const char* id, const char* name, Range r, float def, Text first, Text second)
{
    // The values are matched to Row by position alone. Swapping two neighbouring floats in Row
    // would still compile, so a new field order has to be repeated here and in toggleRow.
    return { id, name, false, r.min, r.max, r.interval, r.skew, r.symmetric, r.discrete, def, first, second };
}

// Built on the first call and kept until the program ends, so the list is ready whenever the test
// names are generated, and references to its rows stay valid between calls.
const std::vector<Row>& rows()
{
    // The trailing true marks the skew as symmetric, that is, applied to both sides of the middle
    // of the range, which is 0 here.
    const Range bandGain { -12, 12, 0.01f, 0.6f, true };
    // The same bounds as a band gain, but with skew 1, which leaves the range linear.
    const Range level { -12, 12, 0.01f, 1 };
    // Shelf gains are held as fractions and shown multiplied by 100: -0.5 reads "-50.00" and 0.25
    // reads "25.00". The fine interval of 0.0001 is therefore 0.01 in the text.
    const Range shelfGain { -0.5f, 1, 0.0001f, 0.6f };
    // Three choices: 0 is "Punchx1", 1 is "Punchx2", 2 is "Peak". The false for symmetric has to
    // be written out, because discrete comes after it.
    const Range bandType { 0, 2, 1, 1, false, true };

    // clang-format off
    static const std::vector<Row> r {
        toggleRow ("zr_t618_infodump_btn", "Dump Info", 0, " ", " "),
        toggleRow ("zr_t618_bypass_btn", "Bypass", 0, "OFF", "ON"),
        toggleRow ("zr_t618_pol_btn", "Polarity", 0, "OFF", "ON"),
        toggleRow ("zr_t618_os_btn", "OS", 0, "OFF", "ON"),
        toggleRow ("zr_t618_eq1act_btn", "LB SW", 1, "OFF", "ON"),
        toggleRow ("zr_t618_eq2act_btn", "LMB SW", 1, "OFF", "ON"),
        toggleRow ("zr_t618_eq3act_btn", "HMB SW", 1, "OFF", "ON"),
        toggleRow ("zr_t618_eq4act_btn", "HB SW", 1, "OFF", "ON"),
        toggleRow ("zr_t618_lbstp_btn", "LB Step SW", 1, "OFF", "ON"),
        toggleRow ("zr_t618_lmbstp_btn", "LMB Step SW", 1, "OFF", "ON"),
        toggleRow ("zr_t618_mhbstp_btn", "HMB Step SW", 1, "OFF", "ON"),
        toggleRow ("zr_t618_hbstp_btn", "HB Step SW", 1, "OFF", "ON"),
        rangedRow ("zr_t618_eq1freq_sldr", "LB Freq",  { 20, 420, 1, 0.4f },     80,   { 80, 0, "80" },     { 420, 0, "420" }),
        rangedRow ("zr_t618_eq2freq_sldr", "LMB Freq", { 70, 1000, 1, 0.5f },    250,  { 250, 0, "250" },   { 1000, 0, "1.0K" }),
        rangedRow ("zr_t618_eq3freq_sldr", "HMB Freq", { 800, 11500, 1, 0.65f }, 2500, { 2500, 0, "2.5K" }, { 11500, 0, "11.5K" }),
        rangedRow ("zr_t618_eq4freq_sldr", "HB Freq",  { 2500, 18500, 1, 0.7f }, 9000, { 9000, 0, "9.0K" }, { 18500, 0, "18.5K" }),
        // A band gain shows one decimal while its band is stepped, two while it is continuous.
        rangedRow ("zr_t618_eq1gain_sldr", "LB Gain",  bandGain, 0, { 3.5f, 1, "3.5" },         { 3.5f, 0, "3.50" }),
        rangedRow ("zr_t618_eq2gain_sldr", "LMB Gain", bandGain, 0, { -12, 1, "-12.0" },         { -12, 0, "-12.00" }),
        rangedRow ("zr_t618_eq3gain_sldr", "HMB Gain", bandGain, 0, { 0, 1, "0.0" },             { 12, 0, "12.00" }),
        rangedRow ("zr_t618_eq4gain_sldr", "HB Gain",  bandGain, 0, { -0.000005f, 1, "0.0" },    { 6.25f, 0, "6.25" }),
        toggleRow ("zr_t618_hammeractv_btn", "Hammer SW", 0, "OFF", "ON"),
        rangedRow ("zr_t618_voicing_sldr", "Voicing", { -100, 100, 0.1f, 1 }, 0, { 0, 0, "0.0" }, { -37.5f, 0, "-37.5" }),
        toggleRow ("zr_t618_hpactv_btn", "HP SW", 1, "OFF", "ON"),
        rangedRow ("zr_t618_hpf_sldr", "HP Freq", { 0, 12, 1, 1, false, true }, 0, { 0, 0, "OFF" }, { 12, 0, "400" }),
        toggleRow ("zr_t618_lpactv_btn", "LP SW", 1, "OFF", "ON"),
        rangedRow ("zr_t618_lpf_btn", "LP Freq", { 0, 8, 1, 1, false, true }, 8, { 8, 0, "OFF" }, { 1, 0, "3.5K" }),
        rangedRow ("zr_t618_trgain_btn", "Tremor Gain", { 0, 1, 0.001f, 1 }, 0, { 0, 0, "0.00" }, { 0.256f, 0, "0.26" }),
        rangedRow ("zr_t618_outgain_btn", "Main Out", level, 0, { 0, 0, "0.0dB" },    { 6, 0, "6.0dB" }),
        rangedRow ("zr_t618_trimout_s",   "Trim Out", level, 0, { -12, 0, "-12.0dB" }, { -0.000005f, 0, "0.0dB" }),
        rangedRow ("zr_t618_lbtype_sldr",  "LB Type",  bandType, 0, { 0, 0, "Punchx1" }, { 1, 0, "Punchx2" }),
        rangedRow ("zr_t618_lmbtype_sldr", "LMB Type", bandType, 0, { 1, 0, "Punchx2" }, { 2, 0, "Peak" }),
        rangedRow ("zr_t618_mhbtype_sldr", "HMB Type", bandType, 1, { 2, 0, "Peak" },    { 0, 0, "Punchx1" }),
        rangedRow ("zr_t618_hbtype_sldr",  "HB Type",  bandType, 2, { 2, 0, "Peak" },    { 1, 0, "Punchx2" }),
        toggleRow ("zr_t618_lsactv_btn", "LS SW", 1, "LS OFF", "LS ON"),
        rangedRow ("zr_t618_lsfreq_sldr", "LS Freq", { 20, 5000, 1, 0.6f }, 100, { 100, 0, "100" }, { 5000, 0, "5.0K" }),
        rangedRow ("zr_t618_lsfgain_sldr", "LS Gain", shelfGain, 0, { -0.5f, 0, "-50.00" }, { 0, 0, "0.00" }),
        toggleRow ("zr_t618_hsactv_btn", "HS SW", 1, "HS OFF", "HS ON"),
        rangedRow ("zr_t618_hsfreq_sldr", "HS Freq", { 60, 18000, 1, 1 }, 10000, { 10000, 0, "10.0K" }, { 60, 0, "60" }),
        // The high shelf's gain is stored under the id that reads "lsgain".
        rangedRow ("zr_t618_lsgain_sldr", "HS Gain", shelfGain, 0, { 0.25f, 0, "25.00" }, { 1, 0, "100.00" }),
        rangedRow ("zr_t618_mix_sldr", "Mix", { 0, 100, 0.1f, 1 }, 0, { 50, 0, "50% D" }, { 33.3f, 0, "33.3% D" }),
        toggleRow ("zr_t618_dualmono_btn", "Dual Mono", 0, "OFF", "ON"),
        toggleRow ("zr_t618_hpfpos_btn", "HPF Pos", 1, "Pre Hammer", "Post Hammer"),
    };
    // clang-format on
    return r;
}

// Parameterized by position, so that one number picks both the expected row and the table's entry.
class ParameterRow : public ::testing::TestWithParam<int>
{
};
} // namespace

// The row tests below pair the two lists by position, so a moved row shows here as a wrong order
// and there as a mismatch of its fields.
TEST (ParameterTable, HoldsTheFortyTwoRowsInTheirOrder)
{
    // Fatal on purpose: with a shorter list, the loop would index past its end.
    ASSERT_EQ ((int) rows().size(), 42);
    ASSERT_EQ ((int) parameterTable().size(), 42);
    for (int i = 0; i < 42; ++i)
    {
        // Checks both directions, from position to id and from id back to position. A duplicated
        // id would fail as well, since one lookup cannot return two positions.
        EXPECT_EQ (*parameterTable()[(size_t) i].id, rows()[(size_t) i].id) << "position " << i;
        EXPECT_EQ (parameterIndex (rows()[(size_t) i].id), i);
    }
    // Both ids are stored texts the program knows, but no row carries them, so the lookup has to
    // answer -1.
    EXPECT_EQ (parameterIndex ("zr_t618_txemu_sldr"), -1) << "the transformer type is no host parameter";
    EXPECT_EQ (parameterIndex ("zr_t618_eq1stpfreq_sldr"), -1);
}

TEST_P (ParameterRow, MatchesItsRowLiterally)
{
    const auto& r = rows()[(size_t) GetParam()];
    // Indexing is unchecked here; it relies on the table holding at least the 42 entries that
    // HoldsTheFortyTwoRowsInTheirOrder asserts.
    const auto& spec = parameterTable()[(size_t) GetParam()];
    EXPECT_EQ (*spec.id, r.id);
    // The names are C strings, so EXPECT_EQ would compare their addresses instead of their
    // characters.
    EXPECT_STREQ (spec.name, r.name);
    EXPECT_EQ (spec.isToggle(), r.isSwitch);
    // Floats are compared exactly here and below, without a tolerance, so that even the smallest
    // change to a default or a range shows.
    EXPECT_EQ (spec.defaultValue, r.defaultValue);
    EXPECT_EQ (spec.discrete, r.discrete);
    if (! r.isSwitch)
    {
        EXPECT_EQ (spec.min, r.min);
        EXPECT_EQ (spec.max, r.max);
        EXPECT_EQ (spec.interval, r.interval);
        EXPECT_EQ (spec.skew, r.skew);
        EXPECT_EQ (spec.symmetricSkew, r.symmetric);
    }
    // Each row is checked at two points. For a switch they are off and on; for a band gain they
    // differ in linked, so 3.5 has to read "3.5" with 1 and "3.50" with 0. The value -0.000005 in
    // some rows has to read as zero without a minus sign.
    for (const auto& t : { r.first, r.second })
        EXPECT_EQ (parameterText (spec, t.value, t.linked), t.text) << t.value << " (linked " << t.linked << ")";
}

// The end of Range is exclusive, so positions 0 to 41 run. The 42 is fixed and does not follow
// rows(), so it has to change along with the list. The id serves as the name because a bare
// position would say little in a report.
INSTANTIATE_TEST_SUITE_P (Rows, ParameterRow, ::testing::Range (0, 42),
                          [] (const auto& test)
                          { return juce::String (rows()[(size_t) test.param].id).toStdString(); });

// Here only the step counts of four such parameters are checked; the discrete flag itself is
// compared for every row in MatchesItsRowLiterally.
TEST (ParameterTable, OnlyTheStepIndicesAndTheBandTypesAreDiscrete)
{
    struct Steps
    {
        const char* id;
        int steps;
    };
    // Both ends of a range count as steps: 0 to 12 gives 13, 0 to 8 gives 9, 0 to 2 gives 3. The
    // index goes straight into parameterSpec, so the ids listed here have to exist in the table; a
    // missing one would pass on -1.
    for (const auto& s : { Steps { "zr_t618_hpf_sldr", 13 }, Steps { "zr_t618_lpf_btn", 9 },
                           Steps { "zr_t618_lbtype_sldr", 3 }, Steps { "zr_t618_hbtype_sldr", 3 } })
        EXPECT_EQ (parameterSpec (parameterIndex (s.id)).numSteps(), s.steps) << s.id;
}

//==============================================================================
namespace
{
// Pairs a table, held by address, with its own list of expected values. The list is a vector
// because the tables differ in length, from 3 values to 14.
struct NumberTable
{
    const char* name;
    const juce::Array<float>* table;
    std::vector<float> values;
};

void PrintTo (const NumberTable& t, std::ostream* os)
{
    *os << t.name;
}

class StepAndDriftTables : public ::testing::TestWithParam<NumberTable>
{
};
} // namespace

TEST_P (StepAndDriftTables, HoldTheirValuesInOrder)
{
    const auto& t = GetParam();
    // Copying the table into a vector lets one comparison cover length, order and exact values,
    // and GoogleTest can print both sides when they differ.
    EXPECT_EQ (std::vector<float> (t.table->begin(), t.table->end()), t.values);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P (Tables, StepAndDriftTables, ::testing::Values (
    NumberTable { "StepFreqsLB", &kStepFreqsLB, { 20, 30, 40, 50, 60, 70, 80, 100, 120, 150, 180, 200, 300, 400 } },
    NumberTable { "StepActualFreqsLB", &kStepActualFreqsLB, { 21.213f, 30, 42, 49, 59.113f, 69, 81.457f, 99, 117.015f, 144, 173.601f, 191, 298, 420 } },
    NumberTable { "StepFreqsLMB", &kStepFreqsLMB, { 70, 80, 90, 125, 150, 180, 200, 240, 250, 290, 400, 500, 700, 1000 } },
    NumberTable { "StepActualFreqsLMB", &kStepActualFreqsLMB, { 71, 81.01f, 91.601f, 124, 145, 182, 196.726f, 239.601f, 245.601f, 290.601f, 382.651f, 510, 690, 990 } },
    NumberTable { "StepFreqsHMB", &kStepFreqsHMB, { 800, 1000, 1500, 2000, 2500, 3000, 5000, 8000, 9500, 11500 } },
    NumberTable { "StepActualFreqsHMB", &kStepActualFreqsHMB, { 800, 1100, 1600, 1956.528f, 2460, 3150, 4980, 8200, 9500, 11500 } },
    NumberTable { "StepFreqsHB", &kStepFreqsHB, { 2500, 4000, 5000, 6000, 7000, 9000, 12000, 15000, 18000 } },
    NumberTable { "StepActualFreqsHB", &kStepActualFreqsHB, { 2520, 3770, 5020, 6240, 6693, 8924, 11898, 14950, 18500 } },
    NumberTable { "DriftRangesLB", &kDriftRangesLB, { -100, 3, 3, 6, 6, 9, 9, 100 } },
    NumberTable { "DriftAmountsLB", &kDriftAmountsLB, { 0.1f, 0.15f, 0.25f, 0.35f } },
    NumberTable { "DriftRangesLMB", &kDriftRangesLMB, { -100, 6, 6, 9, 9, 100 } },
    NumberTable { "DriftAmountsLMB", &kDriftAmountsLMB, { 0.25f, 0.35f, 0.4f } },
    NumberTable { "DriftRangesHMB", &kDriftRangesHMB, { -100, 9, 9, 11, 11, 100 } },
    NumberTable { "DriftAmountsHMB", &kDriftAmountsHMB, { 0.4f, 0.5f, 0.65f } },
    NumberTable { "DriftRangesHB", &kDriftRangesHB, { -100, 3, 3, 4, 4, 7, 7, 9, 9, 10, 10, 11, 11, 100 } },
    NumberTable { "DriftAmountsHB", &kDriftAmountsHB, { 0.63f, 2, 4.5f, 4.8f, 6, 7, 8 } },
    NumberTable { "HpfStepFreqs", &kHpfStepFreqs, { 0, 20, 32, 41, 51, 70, 79.03f, 92.5f, 124, 157.181f, 187.793f, 248.725f, 392 } },
    NumberTable { "HpfStepResonances", &kHpfStepResonances, { 0.707f, 1.016f, 1.01f, 0.97f, 0.86f, 0.82f, 0.82f, 0.8025f, 0.78f, 0.7275f, 0.715f, 0.715f, 0.7077f } },
    NumberTable { "HpfStepResonanceDrift", &kHpfStepResonanceDrift, { 0, 1.99f, 1.99f, 1.55f, 1.55f, 1.55f, 1.55f, 1.55f, 0.99f, 0.99f, 0.901f, 0.901f, 0.901f } },
    NumberTable { "LpfStepFreqs", &kLpfStepFreqs, { 815.803f, 3547.531f, 5040.357f, 5972.597f, 7850, 9849.112f, 15100.415f, 19850.211f, 20000 } },
    NumberTable { "LpfStepResonances", &kLpfStepResonances, { 0.7114f, 0.7135f, 0.71f, 0.7077f, 0.7077f, 0.709f, 0.709f, 0.6965f, 0.707f } },
    NumberTable { "LpfStepResonanceDrift", &kLpfStepResonanceDrift, { 1.99f, 1.99f, 1.99f, 1.99f, 1.55f, 1.55f, 0.99f, 0.99f, 0.99f } }),
    [] (const auto& test) { return std::string (test.param.name); });
// clang-format on

TEST (StepTables, HighPassAndLowPassLabels)
{
    using L = std::vector<juce::String>;
    // The position in the list is the parameter's value: 0 is "OFF" and 12 is "400", the two texts
    // the HP Freq row expects.
    EXPECT_EQ (L (kHpfStepLabels.begin(), kHpfStepLabels.end()),
               (L { "OFF", "20", "30", "40", "50", "70", "80", "90", "125", "160", "190", "250", "400" }));
    // For the low pass, "OFF" comes last, at 8, which is also the parameter's default. Adding a
    // step at the end would therefore shift what the default means.
    EXPECT_EQ (L (kLpfStepLabels.begin(), kLpfStepLabels.end()),
               (L { "800", "3.5K", "5K", "6K", "8K", "10K", "15K", "20K", "OFF" }));
}

namespace
{
// One question to the drift lookup and its answer. Ranges and amounts have to come from the same
// band, since each amount belongs to two values in the ranges.
struct DriftLookup
{
    const juce::Array<float>* ranges;
    const juce::Array<float>* amounts;
    float gainDb;
    float amount; // -1: no range holds the gain
};

inline void PrintTo (const DriftLookup& d, std::ostream* os)
{
    // The band is told by the address of its range table. Whatever matches none of the first three
    // is called HB, so a case with a further table needs its own branch.
    const auto* band = d.ranges == &kDriftRangesLB    ? "LB"
                       : d.ranges == &kDriftRangesLMB ? "LMB"
                       : d.ranges == &kDriftRangesHMB ? "HMB"
                                                      : "HB";
    *os << band << " at " << d.gainDb << " dB";
}

class DriftBoundaries : public ::testing::TestWithParam<DriftLookup>
{
};
} // namespace

// A pair holds a gain when lower <= gain < upper. LB starts with the pairs -100 to 3 and 3 to 6,
// so 2.99 gives the first amount, 0.1, and exactly 3 gives the second, 0.15. Were both ends
// included, 3 would belong to two pairs.
TEST_P (DriftBoundaries, EachPairHoldsItsLowerBoundButNotItsUpper)
{
    const auto& p = GetParam();
    // The amount has to be the table's own value, with no blending between ranges: HB at 10.5 lies
    // halfway through its sixth pair, 10 to 11, and gives that pair's flat 7.
    EXPECT_EQ (driftAmountForGain (*p.ranges, *p.amounts, p.gainDb), p.amount) << p.gainDb;
}

// The outer ends are covered too: -100 is a lower bound and gives LB's 0.1, while 100 is an upper
// bound and gives -1, as does -100.01 below the first HB pair.
INSTANTIATE_TEST_SUITE_P (Lookups, DriftBoundaries,
                          ::testing::Values (DriftLookup { &kDriftRangesLB, &kDriftAmountsLB, 2.99f, 0.1f },
                                             DriftLookup { &kDriftRangesLB, &kDriftAmountsLB, 3.0f, 0.15f },
                                             DriftLookup { &kDriftRangesLB, &kDriftAmountsLB, -100.0f, 0.1f },
                                             DriftLookup { &kDriftRangesLB, &kDriftAmountsLB, 100.0f, -1.0f },
                                             DriftLookup { &kDriftRangesLMB, &kDriftAmountsLMB, 6.0f, 0.35f },
                                             DriftLookup { &kDriftRangesHMB, &kDriftAmountsHMB, 11.0f, 0.65f },
                                             DriftLookup { &kDriftRangesHB, &kDriftAmountsHB, 10.5f, 7.0f },
                                             DriftLookup { &kDriftRangesHB, &kDriftAmountsHB, 3.0f, 2.0f },
                                             DriftLookup { &kDriftRangesHB, &kDriftAmountsHB, -100.01f, -1.0f }),
                          t618test::PrintedName());
