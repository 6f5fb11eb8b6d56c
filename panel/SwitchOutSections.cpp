/*
 * Holds the fixed table that ties each section to its control ids, and derives from it a flat list
 * of the distinct controls. Both are built on first use and then shared by reference. The list
 * follows the table, so a new section is entered there and the counts in the header are adjusted.
 */
#include "panel/SwitchOutSections.h"

#include "model/Identifiers.h"

#include <algorithm>

namespace t618::gui::SwitchOutSections
{
const std::array<Section, numSections>& sections()
{
    static const std::array<Section, numSections> table { {
        { &ids::lpfSldr, &ids::lpfSldr, &ids::lpfSldr },
        { &ids::eq4FreqSldr, &ids::eq4StpFreqSldr, &ids::eq4GainSldr },
        { &ids::eq3FreqSldr, &ids::eq3StpFreqSldr, &ids::eq3GainSldr },
        { &ids::eq2FreqSldr, &ids::eq2StpFreqSldr, &ids::eq2GainSldr },
        { &ids::eq1FreqSldr, &ids::eq1StpFreqSldr, &ids::eq1GainSldr },
        { &ids::hpfSldr, &ids::hpfSldr, &ids::hpfSldr },
        { &ids::lsFreqSldr, &ids::lsfGainSldr, &ids::lsfGainSldr },
        { &ids::hsFreqSldr, &ids::hsGainSldr, &ids::hsGainSldr },
        { &ids::trGainSldr, &ids::trGainSldr, &ids::trGainSldr },
        { &ids::mixSldr, &ids::mixSldr, &ids::mixSldr },
        { &ids::voicingSldr, &ids::voicingSldr, &ids::voicingSldr },
    } };
    return table;
}

const std::array<const juce::String*, numSwitchableControls>& switchableControls()
{
    // Ids are compared by address, which works because the table points at the same id objects
    // throughout. Of the 33 entries, the repeats drop out and 21 remain.
    static const auto controls = []
    {
        std::array<const juce::String*, numSwitchableControls> list {};
        size_t n = 0;
        for (const auto& section : sections())
            for (const auto* id : section)
                if (n < list.size() && std::find (list.begin(), list.begin() + (long) n, id) == list.begin() + (long) n)
                    list[n++] = id;
        // Fewer distinct ids than numSwitchableControls would leave null pointers at the end of
        // the list.
        jassert (n == list.size());
        return list;
    }();
    return controls;
}

bool isSectionEngaged (const core::WindowChains& chains, const juce::String& id)
{
    return chains.getEngageFlag (core::WindowChains::mainChain, id) != 0;
}
} // namespace t618::gui::SwitchOutSections
