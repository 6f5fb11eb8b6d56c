#include "editor/HelpSnapshot.h"

#include "model/Identifiers.h"

namespace t618::gui
{
namespace
{
constexpr float flagThreshold = 0.5f;
constexpr int extraFlagOn = 2;

enum class Kind
{
    raw,
    flag
};
} // namespace

float readParameterValue (core::PluginProcessor& processor, const juce::String& id)
{
    if (auto* value = processor.getValueTreeState().getRawParameterValue (id))
        return value->load();
    return 0.0f;
}

bool readParameterFlag (core::PluginProcessor& processor, const juce::String& id)
{
    if (auto* value = processor.getValueTreeState().getRawParameterValue (id))
        return value->load() >= flagThreshold;
    const int stored = processor.getStateChildValue (id, ids::extraType).getIntValue();
    return stored > 0 && stored == extraFlagOn;
}

void collectHelpValues (core::PluginProcessor& processor, HelpValues& values)
{
    const std::pair<const juce::String&, Kind> entries[] = {
        { ids::lsfGainSldr, Kind::raw },  { ids::lsFreqSldr, Kind::raw },     { ids::lsGainSldr, Kind::raw },
        { ids::hsFreqSldr, Kind::raw },   { ids::eq1ActBtn, Kind::flag },     { ids::eq2ActBtn, Kind::flag },
        { ids::eq3ActBtn, Kind::flag },   { ids::eq4ActBtn, Kind::flag },     { ids::eq1GainSldr, Kind::raw },
        { ids::eq2GainSldr, Kind::raw },  { ids::eq3GainSldr, Kind::raw },    { ids::eq4GainSldr, Kind::raw },
        { ids::eq1FreqSldr, Kind::raw },  { ids::eq2FreqSldr, Kind::raw },    { ids::eq3FreqSldr, Kind::raw },
        { ids::eq4FreqSldr, Kind::raw },  { ids::lbTypeSldr, Kind::raw },     { ids::lmbTypeSldr, Kind::raw },
        { ids::mhbTypeSldr, Kind::raw },  { ids::hbTypeSldr, Kind::raw },     { ids::hpActvBtn, Kind::flag },
        { ids::lpActvBtn, Kind::flag },   { ids::hpfSldr, Kind::raw },        { ids::lpfBtn, Kind::raw },
        { ids::hpfPosBtn, Kind::flag },   { ids::hammerActvBtn, Kind::flag }, { ids::outGainBtn, Kind::raw },
        { ids::trimOutS, Kind::raw },     { ids::voicingSldr, Kind::raw },    { ids::trGainBtn, Kind::raw },
        { ids::osBtn, Kind::flag },       { ids::mixSldr, Kind::raw },        { ids::polBtn, Kind::flag },
        { ids::dualMonoBtn, Kind::flag }, { ids::bypassBtn, Kind::flag },     { ids::ioMeterModeBtn, Kind::flag },
        { ids::lbStpBtn, Kind::raw },     { ids::lmbStpBtn, Kind::raw },      { ids::mhbStpBtn, Kind::raw },
        { ids::hbStpBtn, Kind::raw },     { ids::plotterBtn, Kind::flag },
    };

    values = HelpValues();
    for (const auto& [id, kind] : entries)
        values.set (id, kind == Kind::raw ? readParameterValue (processor, id)
                                          : (readParameterFlag (processor, id) ? 1.0f : 0.0f));
}
} // namespace t618::gui
