#pragma once

#include "common/TableParameters.h"
#include "core/CompareTarget.h"
#include "model/Identifiers.h"
#include "model/ParameterTable.h"

namespace t618test
{
/** Stands in for the instance the A/B buttons compare in: the host parameters of
    the parameter table on a processor that does nothing, the two slots seeded as
    a start-up load seeds them ("Default", the defaults as reference values) and a
    loaded-preset record with the same reference values. No chain runs. */
struct FakeCompareTarget : TableParameters, t618::core::SlotHost, t618::core::CompareTarget
{
    FakeCompareTarget()
    {
        slots.seedBothSlots ("Default");
        loaded.setName ("Default");
        loaded.setBaseline (slots.getSlotBaseline (0));
    }

    t618::PresetData captureSlotState() const override
    {
        t618::PresetData record;
        record.values = snapshotParameterValues();
        record.values.erase (t618::ids::infoDumpBtn);
        record.values.erase (t618::ids::bypassBtn);
        return record;
    }
    void applyParameterValues (const t618::PresetData& record) override
    {
        for (const auto& [id, value] : record.values)
            if (auto* p = parameters.getParameter (id))
                p->setValueNotifyingHost (p->convertTo0to1 (value));
    }
    t618::core::ParameterValueMap snapshotParameterValues() const override
    {
        t618::core::ParameterValueMap values;
        for (const auto& spec : t618::parameterTable())
            values[*spec.id] = parameters.getRawParameterValue (*spec.id)->load();
        return values;
    }

    bool isSeedingPending() const override { return false; }
    t618::core::ABSlotStore& getABSlots() noexcept override { return slots; }
    t618::core::LoadedPresetState& getLoadedPreset() noexcept override { return loaded; }
    const t618::core::ParameterRows& getParameterRows() const noexcept override { return rows; }
    juce::AudioProcessorValueTreeState& getValueTreeState() noexcept { return parameters; }

    t618::core::ParameterRows rows { parameters };
    t618::core::ABSlotStore slots { *this };
    t618::core::LoadedPresetState loaded;
};
} // namespace t618test
