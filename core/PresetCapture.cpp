// The live state as a preset record, and the factory "Default" written on first use.

#include "core/PluginProcessor.h"

#include "bank/BankPaths.h"
#include "bank/PresetFile.h"
#include "bank/PresetRules.h"
#include "model/Identifiers.h"

namespace t618::core
{
juce::String PluginProcessor::getExtraValue (const juce::String& id) const
{
    const juce::ScopedLock lock (StateMutex);
    for (const auto& c : parameters.state)
        if (c.getType().toString() == ids::extraType && c.getProperty ("id").toString() == id)
            return c.getProperty ("value").toString();
    return {};
}

PresetData PluginProcessor::capturePresetData (const juce::String& name, const juce::String& note) const
{
    PresetData record;
    for (auto* p : getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
        {
            const auto& id = withId->paramID;
            if (id == ids::infoDumpBtn)
                continue;
            if (auto* raw = parameters.getRawParameterValue (id))
                record.values[id] = raw->load();
        }

    for (const auto& spec : kExtraSpecs)
    {
        const auto text = getExtraValue (spec.id);
        if (text.isNotEmpty())
            record.extras[spec.id] = text;
    }

    record.name = bank::applyRoleToName (name, false, 0);
    record.note = bank::applyRoleToNote (note, false, 0);
    return record;
}

void PluginProcessor::writeFactoryDefaultIfMissing()
{
    const auto file = bank::getDefaultPresetFile();
    if (file.existsAsFile())
        return; // an existing Default, edited or not, is never overwritten

    auto record =
        capturePresetData ("Default", "Loaded on every new instance of T618 Solenne. Each install replaces it "
                                      "with the factory Default; save your own start point under a new name.");
    // The parameters still hold their defaults here, so the record holds the factory values.
    for (auto& [id, value] : record.values)
        if (auto* p = parameters.getParameter (id))
            value = p->convertFrom0to1 (p->getValue());

    if (! bank::writePresetFile (file, record, this))
        pendingNotice = bank::describeDefaultWriteFailure (file);
}
} // namespace t618::core
