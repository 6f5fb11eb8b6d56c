/*
 * Pins two kinds of stored data: the text behind each listed identifier, and the lengths of the
 * step and drift tables. For the identifiers, one table pairs the address of an id with the
 * literal it has to hold, and a parameterized test runs once per row and compares the two. The
 * lengths are checked apart from the values, so a table that gains or loses an entry fails here by
 * its count. The cases share no changing state and can run in any order.
 */
#include <gtest/gtest.h>

#include "common/TestNames.h"
#include "model/Identifiers.h"
#include "model/StepTables.h"

#include <ostream>
#include <string>

using namespace t618;

namespace
{
// One row of the table. The id is held by address, so the comparison reads the id object itself
// while the test runs, not a copy taken when this table was initialized. That keeps the check
// independent of the order in which static objects are constructed.
struct StoredId
{
    const char* name; // the C++ name, which may change
    const juce::String* id;
    // Has to be spelled out as a literal. Taken from the id itself, the comparison would pass
    // after any change.
    const char* text; // what hosts, sessions, presets and the settings file hold
};

// GoogleTest finds this overload through the argument's type, so a failing case shows the C++ name
// instead of the bytes of the struct.
[[maybe_unused]] void PrintTo (const StoredId& s, std::ostream* os)
{
    *os << s.name;
}

// Needs no set-up; the fixture only carries the parameter type.
class StoredIds : public ::testing::TestWithParam<StoredId>
{
};

// clang-format off
const StoredId storedIds[] {
    { "infoDumpBtn", &ids::infoDumpBtn, "zr_t618_infodump_btn" },
    { "bypassBtn", &ids::bypassBtn, "zr_t618_bypass_btn" },
    { "polBtn", &ids::polBtn, "zr_t618_pol_btn" },
    { "osBtn", &ids::osBtn, "zr_t618_os_btn" },
    { "eq1ActBtn", &ids::eq1ActBtn, "zr_t618_eq1act_btn" },
    { "eq2ActBtn", &ids::eq2ActBtn, "zr_t618_eq2act_btn" },
    { "eq3ActBtn", &ids::eq3ActBtn, "zr_t618_eq3act_btn" },
    { "eq4ActBtn", &ids::eq4ActBtn, "zr_t618_eq4act_btn" },
    { "lbStpBtn", &ids::lbStpBtn, "zr_t618_lbstp_btn" },
    { "lmbStpBtn", &ids::lmbStpBtn, "zr_t618_lmbstp_btn" },
    { "mhbStpBtn", &ids::mhbStpBtn, "zr_t618_mhbstp_btn" },
    { "hbStpBtn", &ids::hbStpBtn, "zr_t618_hbstp_btn" },
    { "eq1FreqSldr", &ids::eq1FreqSldr, "zr_t618_eq1freq_sldr" },
    { "eq1StpFreqSldr", &ids::eq1StpFreqSldr, "zr_t618_eq1stpfreq_sldr" },
    { "eq2FreqSldr", &ids::eq2FreqSldr, "zr_t618_eq2freq_sldr" },
    { "eq2StpFreqSldr", &ids::eq2StpFreqSldr, "zr_t618_eq2stpfreq_sldr" },
    { "eq3FreqSldr", &ids::eq3FreqSldr, "zr_t618_eq3freq_sldr" },
    { "eq3StpFreqSldr", &ids::eq3StpFreqSldr, "zr_t618_eq3stpfreq_sldr" },
    { "eq4FreqSldr", &ids::eq4FreqSldr, "zr_t618_eq4freq_sldr" },
    { "eq4StpFreqSldr", &ids::eq4StpFreqSldr, "zr_t618_eq4stpfreq_sldr" },
    { "eq1GainSldr", &ids::eq1GainSldr, "zr_t618_eq1gain_sldr" },
    { "eq2GainSldr", &ids::eq2GainSldr, "zr_t618_eq2gain_sldr" },
    { "eq3GainSldr", &ids::eq3GainSldr, "zr_t618_eq3gain_sldr" },
    { "eq4GainSldr", &ids::eq4GainSldr, "zr_t618_eq4gain_sldr" },
    { "hammerActvBtn", &ids::hammerActvBtn, "zr_t618_hammeractv_btn" },
    { "voicingSldr", &ids::voicingSldr, "zr_t618_voicing_sldr" },
    { "hpActvBtn", &ids::hpActvBtn, "zr_t618_hpactv_btn" },
    { "hpfSldr", &ids::hpfSldr, "zr_t618_hpf_sldr" },
    { "lpActvBtn", &ids::lpActvBtn, "zr_t618_lpactv_btn" },
    { "lpfSldr", &ids::lpfSldr, "zr_t618_lpf_btn" },
    { "trGainSldr", &ids::trGainSldr, "zr_t618_trgain_btn" },
    { "outGainSldr", &ids::outGainSldr, "zr_t618_outgain_btn" },
    { "trimOutS", &ids::trimOutS, "zr_t618_trimout_s" },
    { "lbTypeSldr", &ids::lbTypeSldr, "zr_t618_lbtype_sldr" },
    { "lmbTypeSldr", &ids::lmbTypeSldr, "zr_t618_lmbtype_sldr" },
    { "mhbTypeSldr", &ids::mhbTypeSldr, "zr_t618_mhbtype_sldr" },
    { "hbTypeSldr", &ids::hbTypeSldr, "zr_t618_hbtype_sldr" },
    { "txEmuSldr", &ids::txEmuSldr, "zr_t618_txemu_sldr" },
    { "lsActvBtn", &ids::lsActvBtn, "zr_t618_lsactv_btn" },
    { "lsFreqSldr", &ids::lsFreqSldr, "zr_t618_lsfreq_sldr" },
    { "lsfGainSldr", &ids::lsfGainSldr, "zr_t618_lsfgain_sldr" },
    { "hsActvBtn", &ids::hsActvBtn, "zr_t618_hsactv_btn" },
    { "hsFreqSldr", &ids::hsFreqSldr, "zr_t618_hsfreq_sldr" },
    { "hsGainSldr", &ids::hsGainSldr, "zr_t618_lsgain_sldr" },
    { "mixSldr", &ids::mixSldr, "zr_t618_mix_sldr" },
    { "dualMonoBtn", &ids::dualMonoBtn, "zr_t618_dualmono_btn" },
    { "hpfPosBtn", &ids::hpfPosBtn, "zr_t618_hpfpos_btn" },
    { "tooltipB", &ids::tooltipB, "zr_t618_tooltip_b" },
    { "plotterBtn", &ids::plotterBtn, "zr_t731_plotter_btn" },
    { "ioMeterModeBtn", &ids::ioMeterModeBtn, "zr_t618_iometermode_btn" },
    { "productName", &ids::productName, "T618 Solenne" },
    { "presetExtension", &ids::presetExtension, ".T618Preset" },
    { "stateType", &ids::stateType, "T618" },
    { "applicationName", &ids::applicationName, "T618 Solenne" },
    { "paramType", &ids::paramType, "PARAM" },
    { "extraType", &ids::extraType, "EXTRA" },
    { "version", &ids::version, "zr_t618_version" },
    { "wHeight", &ids::wHeight, "zr_t618_wheight" },
    { "wWidth", &ids::wWidth, "zr_t618_wwidth" },
    { "presetName", &ids::presetName, "zr_t618_presetname" },
    { "glblBtn", &ids::glblBtn, "zr_t618_glbl_btn" },
    { "iirRangeSldr", &ids::iirRangeSldr, "zr_t618_iirrange_sldr" },
    { "inPlotBtn", &ids::inPlotBtn, "zr_t731_inplot_btn" },
    { "outPlotBtn", &ids::outPlotBtn, "zr_t731_outplot_btn" },
    { "loadedName", &ids::loadedName, "zr_t618_loadedname" },
    { "loadedPath", &ids::loadedPath, "zr_t618_loadedpath" },
    { "loadedMtime", &ids::loadedMtime, "zr_t618_loadedmtime" },
    { "sessionFmt", &ids::sessionFmt, "zr_t618_sessionfmt" },
    { "presetBaselineType", &ids::presetBaselineType, "PresetBaseline" },
    { "presetNote", &ids::presetNote, "zr_t618_presetnote" },
    { "presetTags", &ids::presetTags, "zr_t618_presettags" },
    { "versionCode", &ids::versionCode, "zr_t618_versioncode" },
};
// clang-format on
} // namespace

// Renaming a C++ id must never change what it stores: a host's automation, a saved
// session or preset would lose the value.
TEST_P (StoredIds, KeepTheirTextByteForByte)
{
    const auto& s = GetParam();
    // Both sides become std::string, so bytes are compared and a failure prints both texts.
    // Irregular texts are kept on purpose of the check: lpfSldr holds "zr_t618_lpf_btn" and
    // hsGainSldr holds "zr_t618_lsgain_sldr", and a tidier spelling on either side would fail
    // here.
    EXPECT_EQ (s.id->toStdString(), std::string (s.text));
}

// One test per row of the array. A new id is covered only once it has a row there.
INSTANTIATE_TEST_SUITE_P (Ids, StoredIds, ::testing::ValuesIn (storedIds), t618test::PrintedName());

TEST (StepTables, SizesMatchAcrossGroups)
{
    // The two frequency lists of a band must agree in length so that one index can address both:
    // 14 and 14 for LB and LMB, 10 and 10 for HMB, 9 and 9 for HB.
    EXPECT_EQ (kStepFreqsLB.size(), 14);
    EXPECT_EQ (kStepActualFreqsLB.size(), 14);
    EXPECT_EQ (kStepFreqsLMB.size(), 14);
    EXPECT_EQ (kStepActualFreqsLMB.size(), 14);
    EXPECT_EQ (kStepFreqsHMB.size(), 10);
    EXPECT_EQ (kStepActualFreqsHMB.size(), 10);
    EXPECT_EQ (kStepFreqsHB.size(), 9);
    EXPECT_EQ (kStepActualFreqsHB.size(), 9);
    // Ranges are stored as pairs of lower and upper bound, so each count here is even and half of
    // it is the number of amounts: 8 values make four ranges for LB, 14 make seven for HB.
    EXPECT_EQ (kDriftRangesLB.size(), 8);
    EXPECT_EQ (kDriftRangesLMB.size(), 6);
    EXPECT_EQ (kDriftRangesHMB.size(), 6);
    EXPECT_EQ (kDriftRangesHB.size(), 14);
    // One entry per step of the high-pass parameter, whose range 0 to 12 has 13 positions. The
    // list holds addresses, so the arrays are not copied.
    for (const auto* t : { &kHpfStepFreqs, &kHpfStepResonances, &kHpfStepResonanceDrift })
        EXPECT_EQ (t->size(), 13);
    // The labels are texts, not floats, so they cannot join the list of pointers above.
    EXPECT_EQ (kHpfStepLabels.size(), 13);
    // The low-pass range 0 to 8 has 9 positions.
    for (const auto* t : { &kLpfStepFreqs, &kLpfStepResonances, &kLpfStepResonanceDrift })
        EXPECT_EQ (t->size(), 9);
    EXPECT_EQ (kLpfStepLabels.size(), 9);
}
