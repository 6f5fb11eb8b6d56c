#pragma once

#include <gtest/gtest.h>

#include "bank/BankPaths.h"
#include "bank/PresetFile.h"
#include "core/PresetTarget.h"
#include "model/Identifiers.h"
#include "model/ParameterTable.h"

#include <vector>

namespace browsertest
{
/** Stands in for a new instance as the browser meets it: every parameter at its
    default, the factory Default written into the bank root when missing and
    loaded by name. Records what the browser asks of it. */
struct FakePresetTarget : t618::core::PresetTarget
{
    FakePresetTarget()
    {
        for (const auto& spec : t618::parameterTable())
            if (*spec.id != t618::ids::infoDumpBtn)
                values[*spec.id] = spec.defaultValue;

        const auto defaultFile = t618::bank::getDefaultPresetFile();
        if (! defaultFile.existsAsFile())
        {
            EXPECT_TRUE (t618::bank::writePresetFile (defaultFile, capturePresetData ("Default", {}), nullptr));
        }
        loaded.setName ("Default");
    }

    t618::PresetData capturePresetData (const juce::String& name, const juce::String& note) const override
    {
        t618::PresetData record;
        record.name = name;
        record.note = note;
        record.values = values;
        return record;
    }

    void applyPresetData (const t618::PresetData& record, const juce::String& name) override
    {
        for (const auto& [id, value] : record.values)
            if (values.count (id) > 0) // as the processor, which has no parameter for another id
                values[id] = value;
        applied.push_back ({ name, record });
    }

    void stashPreLoadState() override
    {
        ++stashes;
        loaded.stashBeforeLoad (capturePresetData ({}, {}));
    }

    t618::core::LoadedPresetState& getLoadedPreset() noexcept override { return loaded; }
    const juce::AudioProcessor* getStepSnapping() const noexcept override { return nullptr; }
    bool reopensBrowserInFavorites() const noexcept override { return favorites; }
    void setReopenBrowserInFavorites (bool f) noexcept override { favorites = f; }

    struct Applied
    {
        juce::String name;
        t618::PresetData record;
    };

    std::map<juce::String, float> values;
    t618::core::LoadedPresetState loaded;
    std::vector<Applied> applied;
    int stashes = 0;
    bool favorites = false;
};
} // namespace browsertest
