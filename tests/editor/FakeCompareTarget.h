#pragma once

#include "common/TableParameters.h"
#include "core/CompareSlots.h"
#include "core/LiveParameterValues.h"
#include "core/SessionWindowState.h"
#include "dsp/RateContext.h"
#include "dsp/SubProcessor.h"
#include "model/Identifiers.h"

namespace t618test
{
/** Stands in for the instance the A/B buttons compare in: the host parameters of
    the parameter table on a processor that does nothing, with the instance's own
    live values, slots and loaded-preset record on them, seeded as a start-up load
    seeds them ("Default", the defaults as reference values). The chain is only
    there for the preset crossfade the live values ask of it; it never runs. */
struct FakeCompareTarget : TableParameters, t618::core::CompareTarget
{
    FakeCompareTarget()
    {
        loaded.setName ("Default");
        compare.seedFromLoad ("Default");
    }

    bool isSeedingPending() const override { return compare.isSeedingPending(); }
    t618::core::ABSlotStore& getABSlots() noexcept override { return compare.getABSlots(); }
    t618::core::LoadedPresetState& getLoadedPreset() noexcept override { return loaded; }
    const t618::core::ParameterRows& getParameterRows() const noexcept override { return rows; }
    t618::core::ParameterValueMap snapshotParameterValues() const override { return live.snapshotParameterValues(); }
    juce::AudioProcessorValueTreeState& getValueTreeState() noexcept { return parameters; }

    juce::CriticalSection stateLock;
    t618::core::SessionWindowState window { parameters, stateLock };
    t618::dsp::RateContext rates;
    t618::dsp::SubProcessor chain { rates, t618::ids::chainMain };
    t618::core::ParameterRows rows { parameters };
    t618::core::LiveParameterValues live { rows, window, chain };
    t618::core::LoadedPresetState loaded;
    t618::core::CompareSlots compare { live, loaded, rows };
};
} // namespace t618test
