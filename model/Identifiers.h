/*
 * Holds the id strings that name parameters, state entries and preset entries, and the version as
 * text and as a number. The parameter table stores pointers to these String objects, not copies,
 * so a row and other users of an id refer to one object. A few ids exist twice, as plain text for
 * constant tables and as a String built from it, so the two cannot drift apart. versionCodeOf
 * works out the number from the text at compile time, so a new version needs no second edit.
 */
#pragma once

#include <juce_core/juce_core.h>

namespace t618
{
/** Process-wide identifier constants.

    Inline variables are built once, by whichever translation unit the loader
    initialises first, in declaration order, and every file compares against the
    same objects.
*/
namespace ids
{
/** Ids that constant tables (PresetData.h's extras) hold as plain text; the
    String forms below are built from these. */
namespace literal
{
// The prefix reads t731, unlike the ids below. An id matches by its whole text, so bringing it
// into line with its neighbours would make a different id.
inline constexpr const char* plotterBtn = "zr_t731_plotter_btn";
inline constexpr const char* ioMeterModeBtn = "zr_t618_iometermode_btn";
inline constexpr const char* version = "zr_t618_version";
inline constexpr const char* wHeight = "zr_t618_wheight";
inline constexpr const char* wWidth = "zr_t618_wwidth";
} // namespace literal

// Chain names
inline const juce::String chainMain { "main" };
inline const juce::String chainIir { "iir" };

// Parameter and control ids
inline const juce::String infoDumpBtn { "zr_t618_infodump_btn" };
inline const juce::String bypassBtn { "zr_t618_bypass_btn" };
inline const juce::String polBtn { "zr_t618_pol_btn" };
inline const juce::String osBtn { "zr_t618_os_btn" };
// eq1 to eq4 are bands 0 to 3 of the parameter table: LB, LMB, HMB and HB. The names with mhb
// further down belong to HMB, band 2.
inline const juce::String eq1ActBtn { "zr_t618_eq1act_btn" };
inline const juce::String eq2ActBtn { "zr_t618_eq2act_btn" };
inline const juce::String eq3ActBtn { "zr_t618_eq3act_btn" };
inline const juce::String eq4ActBtn { "zr_t618_eq4act_btn" };
inline const juce::String lbStpBtn { "zr_t618_lbstp_btn" };
inline const juce::String lmbStpBtn { "zr_t618_lmbstp_btn" };
inline const juce::String mhbStpBtn { "zr_t618_mhbstp_btn" };
inline const juce::String hbStpBtn { "zr_t618_hbstp_btn" };
inline const juce::String eq1FreqSldr { "zr_t618_eq1freq_sldr" };
// No row of the parameter table uses the four stpfreq ids, so parameterIndex() and
// chainValueIndex() return -1 for them.
inline const juce::String eq1StpFreqSldr { "zr_t618_eq1stpfreq_sldr" };
inline const juce::String eq2FreqSldr { "zr_t618_eq2freq_sldr" };
inline const juce::String eq2StpFreqSldr { "zr_t618_eq2stpfreq_sldr" };
inline const juce::String eq3FreqSldr { "zr_t618_eq3freq_sldr" };
inline const juce::String eq3StpFreqSldr { "zr_t618_eq3stpfreq_sldr" };
inline const juce::String eq4FreqSldr { "zr_t618_eq4freq_sldr" };
inline const juce::String eq4StpFreqSldr { "zr_t618_eq4stpfreq_sldr" };
inline const juce::String eq1GainSldr { "zr_t618_eq1gain_sldr" };
inline const juce::String eq2GainSldr { "zr_t618_eq2gain_sldr" };
inline const juce::String eq3GainSldr { "zr_t618_eq3gain_sldr" };
inline const juce::String eq4GainSldr { "zr_t618_eq4gain_sldr" };
inline const juce::String hammerActvBtn { "zr_t618_hammeractv_btn" };
inline const juce::String voicingSldr { "zr_t618_voicing_sldr" };
inline const juce::String hpActvBtn { "zr_t618_hpactv_btn" };
inline const juce::String hpfSldr { "zr_t618_hpf_sldr" };
inline const juce::String lpActvBtn { "zr_t618_lpactv_btn" };
// Ends in "_btn" although its table row is a ranged value, not a toggle. Stored values are found
// by this text, so the suffix must stay; the same goes for the two gains below.
inline const juce::String lpfSldr { "zr_t618_lpf_btn" };
inline const juce::String trGainSldr { "zr_t618_trgain_btn" };
inline const juce::String outGainSldr { "zr_t618_outgain_btn" };
inline const juce::String trimOutS { "zr_t618_trimout_s" };
inline const juce::String lbTypeSldr { "zr_t618_lbtype_sldr" };
inline const juce::String lmbTypeSldr { "zr_t618_lmbtype_sldr" };
inline const juce::String mhbTypeSldr { "zr_t618_mhbtype_sldr" };
inline const juce::String hbTypeSldr { "zr_t618_hbtype_sldr" };
// Taken by the chain but no host parameter: chainValueIndex() finds it, parameterIndex() returns
// -1.
inline const juce::String txEmuSldr { "zr_t618_txemu_sldr" };
inline const juce::String lsActvBtn { "zr_t618_lsactv_btn" };
inline const juce::String lsFreqSldr { "zr_t618_lsfreq_sldr" };
inline const juce::String lsfGainSldr { "zr_t618_lsfgain_sldr" }; // low shelf gain
inline const juce::String hsActvBtn { "zr_t618_hsactv_btn" };
inline const juce::String hsFreqSldr { "zr_t618_hsfreq_sldr" };
inline const juce::String hsGainSldr { "zr_t618_lsgain_sldr" }; // high shelf gain; the stored id reads "lsgain"
inline const juce::String mixSldr { "zr_t618_mix_sldr" };
inline const juce::String dualMonoBtn { "zr_t618_dualmono_btn" };
inline const juce::String hpfPosBtn { "zr_t618_hpfpos_btn" };

// Per-instance values, state-tree names and product strings
inline const juce::String tooltipB { "zr_t618_tooltip_b" };
// Built from a pointer constant, which is ready before any dynamic initialisation, so the start-up
// order of the files cannot matter to its source text.
inline const juce::String plotterBtn { literal::plotterBtn };
inline const juce::String ioMeterModeBtn { literal::ioMeterModeBtn };
inline const juce::String productName { "T618 Solenne" };
inline const juce::String presetExtension { ".T618Preset" };
inline const juce::String stateType { "T618" };
inline const juce::String applicationName { "T618 Solenne" };
inline const juce::String paramType { "PARAM" };
inline const juce::String extraType { "EXTRA" };
inline const juce::String version { literal::version };
inline const juce::String wHeight { literal::wHeight };
inline const juce::String wWidth { literal::wWidth };
inline const juce::String presetName { "zr_t618_presetname" };
inline const juce::String glblBtn { "zr_t618_glbl_btn" };
inline const juce::String iirRangeSldr { "zr_t618_iirrange_sldr" };
inline const juce::String inPlotBtn { "zr_t731_inplot_btn" };
inline const juce::String outPlotBtn { "zr_t731_outplot_btn" };
inline const juce::String loadedName { "zr_t618_loadedname" };
inline const juce::String loadedPath { "zr_t618_loadedpath" };
inline const juce::String loadedMtime { "zr_t618_loadedmtime" };
inline const juce::String sessionFmt { "zr_t618_sessionfmt" };
inline const juce::String presetBaselineType { "PresetBaseline" };

// Preset-file entries
inline const juce::String presetNote { "zr_t618_presetnote" };
inline const juce::String presetTags { "zr_t618_presettags" };
inline const juce::String versionCode { "zr_t618_versioncode" };

/** A "major.minor.patch" text as 0xMMmmpp. */
constexpr int versionCodeOf (const char* text) noexcept
{
    // Traced with "3.1.5": the first dot makes code 3, the second makes it 0x0301, and the end of
    // the text 0x030105.
    int code = 0, part = 0;
    for (; *text != '\0'; ++text)
    {
        if (*text == '.')
        {
            // Each part gets eight bits, so it must stay below 256: a 256 would set the lowest bit
            // of the part before it.
            code = (code << 8) | part;
            part = 0;
        }
        else
        {
            part = part * 10 + (*text - '0');
        }
    }
    // No dot follows the last part, so it is added here. A text of two parts fills only two bytes:
    // "3.1" gives 0x0301, not 0x030100.
    return (code << 8) | part;
}

// The version is written only here: CMakeLists.txt reads this line for project(),
// whose version the plug-in reports to the host.
constexpr const char* kVersionText = "3.1.5";
// Later versions give larger numbers while each part fits its byte, so two codes compare as plain
// integers.
constexpr int kVersionCodeValue = versionCodeOf (kVersionText);
constexpr int kSessionFormat = 1;
} // namespace ids
} // namespace t618
