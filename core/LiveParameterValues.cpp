/*
 * Moves parameter values between the live rows and records. A snapshot reads every row into a map;
 * a capture narrows that map and adds texts from the window state, and a slot capture narrows it
 * again. Applying goes the other way: it compares each value with its row and sends only the
 * differing ones through the host. The only link to the chain is an atomic request posted before
 * and after that loop.
 */
#include "core/LiveParameterValues.h"

#include "bank/PresetRules.h"
#include "dsp/SubProcessor.h"
#include "model/Identifiers.h"
#include "model/ParameterTable.h"

namespace t618::core
{
namespace
{
// This system has no channel roles.
constexpr int channelMode = 0;
} // namespace

LiveParameterValues::LiveParameterValues (const ParameterRows& r, const SessionWindowState& w,
                                          dsp::SubProcessor& mainChain)
    : rows (r), window (w), chain (mainChain)
{
}

PresetData LiveParameterValues::capture (const juce::String& name, const juce::String& note) const
{
    PresetData record;
    record.values = snapshotParameterValues();
    // Applying skips this id too, so a record that still holds it sets nothing.
    record.values.erase (ids::infoDumpBtn);

    for (const auto& extra : kExtraSpecs)
    {
        const auto text = window.getStoredText (extra.id);
        // An extra without text gets no entry at all, rather than an empty one.
        if (text.isNotEmpty())
            record.extras[extra.id] = text;
    }

    record.name = bank::applyRoleToName (name, false, channelMode);
    record.note = bank::applyRoleToNote (note, false, channelMode);
    return record;
}

PresetData LiveParameterValues::captureSlotState() const
{
    auto record = capture ({}, {});
    record.values.erase (ids::bypassBtn);
    record.extras.clear();
    return record;
}

ParameterValueMap LiveParameterValues::snapshotParameterValues() const
{
    ParameterValueMap values;
    for (int i = 0; i < param::count; ++i)
        values[*parameterSpec (i).id] = rows.value (param::Index (i));
    return values;
}

void LiveParameterValues::applyParameterValues (const PresetData& record)
{
    requestPresetRamp();
    for (const auto& [id, v] : record.values)
    {
        const int index = parameterIndex (id);
        // The index test must come first, as an unknown id has no row to read.
        if (index < 0 || id == ids::infoDumpBtn || rows.value (param::Index (index)) == v)
            continue;
        auto& p = rows.parameter (param::Index (index));
        p.beginChangeGesture();
        // The host call takes a 0 to 1 value, while records hold plain ones.
        p.setValueNotifyingHost (p.convertTo0to1 (v));
        p.endChangeGesture();
    }
    requestPresetRamp();
}

void LiveParameterValues::requestPresetRamp() noexcept
{
    int expected = 0;
    // Succeeds only from 0, so a request already waiting there stays as it is.
    chain.rampRequest.compare_exchange_strong (expected, dsp::ChainControls::presetRampRequested);
}
} // namespace t618::core
