/*
 * Sets up a chain's shared control values and maps change groups, control ids and hunting modes
 * onto them. Flag numbers and engage indices are plain array positions, so the tables here must
 * keep the order of the enums in the header.
 */
#include "dsp/ChainControls.h"

namespace t618::dsp
{
ChainControls::ChainControls()
{
    // Defaults go in without raising a change flag or advancing the write count, so construction
    // alone signals no change to the chain.
    for (int i = 0; i < param::chainCount; ++i)
        values[(size_t) i] = chainValueSpec (i).defaultValue;
    for (auto& g : effectiveGain)
        g = 0.0f;
    for (auto& f : engageFlags)
        f.store (1);
    for (auto& f : changeFlags)
        f.store (0);
}

int ChainControls::flagFor (ChangeGroup group, int band) noexcept
{
    // The band is added only for the four per-band groups, so bandGain with band 2 gives
    // flagBandGain0 + 2; the other groups ignore it.
    switch (group)
    {
        case ChangeGroup::bandOn: return flagBandOn0 + band;
        case ChangeGroup::bandFreq: return flagBandFreq0 + band;
        case ChangeGroup::bandGain: return flagBandGain0 + band;
        case ChangeGroup::bandShape: return flagBandShape0 + band;
        case ChangeGroup::dualMono: return flagDualMono;
        case ChangeGroup::voicing: return flagVoicing;
        case ChangeGroup::highPass: return flagHighPass;
        case ChangeGroup::lowPass: return flagLowPass;
        case ChangeGroup::lowShelfFreq: return flagLowShelfFreq;
        case ChangeGroup::lowShelfGain: return flagLowShelfGain;
        case ChangeGroup::highShelfFreq: return flagHighShelfFreq;
        case ChangeGroup::highShelfGain: return flagHighShelfGain;
        case ChangeGroup::mix: return flagMix;
        case ChangeGroup::structure: return flagStructure;
        // These groups give -1, which callers must test for before using the result as an index
        // into the flags.
        case ChangeGroup::none:
        case ChangeGroup::bandStepped:
        case ChangeGroup::transformerType: break;
    }
    return noFlag;
}

const std::array<const juce::String*, ChainControls::numEngageFlags>& ChainControls::engageFlagIds()
{
    // The order must match EngageIndex. The eq4 entries start at 2 and eq1 at 11, as
    // engageBandFirst computes for four bands: 2 + 3 * (4 - 1 - 0) = 11 for band 0.
    static const std::array<const juce::String*, numEngageFlags> table {
        &ids::mixSldr,     &ids::lpfSldr,        &ids::eq4FreqSldr,    &ids::eq4StpFreqSldr, &ids::eq4GainSldr,
        &ids::eq3FreqSldr, &ids::eq3StpFreqSldr, &ids::eq3GainSldr,    &ids::eq2FreqSldr,    &ids::eq2StpFreqSldr,
        &ids::eq2GainSldr, &ids::eq1FreqSldr,    &ids::eq1StpFreqSldr, &ids::eq1GainSldr,    &ids::hpfSldr,
        &ids::lsFreqSldr,  &ids::lsfGainSldr,    &ids::hsFreqSldr,     &ids::hsGainSldr,     &ids::trGainSldr,
        &ids::voicingSldr
    };
    return table;
}

bool ChainControls::setSectionEngaged (const juce::String& controlId, bool engaged)
{
    const auto& table = engageFlagIds();
    for (size_t i = 0; i < table.size(); ++i)
        if (*table[i] == controlId)
        {
            engageFlags[i].exchange (engaged ? 1 : 0);
            return true;
        }
    return false;
}

bool ChainControls::huntedGain (float requested, float& applied) const noexcept
{
    // Boost and cut ignore the requested gain and apply 12 or -12 dB. For an unknown mode, applied
    // is not written, so it may be used only when the result is true.
    switch (huntingMode.load())
    {
        case huntBoost: applied = huntGainDb; return true;
        case huntCut: applied = -huntGainDb; return true;
        case huntOff: applied = requested; return true;
        default: return false;
    }
}
} // namespace t618::dsp
