// The session state the host stores with its project, and its restore.

#include "core/PluginProcessor.h"

#include "bank/BankPaths.h"
#include "core/SessionStateFormat.h"
#include "model/Identifiers.h"
#include "model/ParameterTable.h"

namespace t618::core
{
namespace
{
const juce::String initSlotName { "INIT" };
} // namespace

void PluginProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // What the host keeps of each switch is to be what the session holds, when it
    // stores the session. Before the lock: the host hears of it at once, and may call
    // back. Off the message thread the wrapper would send it with the next block, which
    // a host need not read back: the message thread tells it, on its next turn.
    if (juce::MessageManager::existsAndIsCurrentThread())
        untoldSwitchStates.tellHost();
    else
        untoldSwitchStates.waitUntilTold ([this] { housekeeping.nudge(); });

    const juce::ScopedLock lock (loadedPreset.stateLock);

    const auto record = loadedPreset.getRecord();
    SessionStateFormat::SaveInput in;
    in.state = parameters.copyState();
    in.loadedName = record.name;
    auto file = record.file;
    if (file == juce::File() && record.name == record.missingName)
        file = record.missingFile; // a missing file stays named while its name does
    in.loadedPath = bank::getBankRelativePath (file);
    in.loadedModificationTime = record.stamp.modificationTime;
    in.baseline = loadedPreset.getBaseline();
    in.liveValue = [this] (const juce::String& id) -> std::optional<float>
    {
        if (auto* raw = parameters.getRawParameterValue (id))
            return raw->load();
        return std::nullopt;
    };
    in.unknown = &unknownSessionEntries;

    if (auto chunk = SessionStateFormat::write (in))
        destData = std::move (*chunk);
}

void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const juce::ScopedLock lock (loadedPreset.stateLock);

    // A refused chunk changes nothing at all.
    auto restored = SessionStateFormat::read (
        data, sizeInBytes, [this] (const juce::String& id) { return parameters.getParameter (id) != nullptr; });
    if (! restored.has_value())
        return;

    unknownSessionEntries = std::move (restored->unknown);
    keepValuesWithoutParamChild (*restored->tree);
    liveValues.requestPresetRamp();
    parameters.replaceState (juce::ValueTree::fromXml (*restored->tree));
    liveValues.requestPresetRamp();

    restoreLoadedPreset (restored->loadedName, restored->loadedPath, restored->loadedModificationTime);
    loadedPreset.clearStash();

    auto baseline = liveValues.snapshotParameterValues();
    for (const auto& [id, v] : restored->baseline)
        if (baseline.count (id) > 0)
            baseline[id] = v;
    loadedPreset.setBaseline (baseline);

    const auto name = loadedPreset.getName();
    compareSlots.seedAfterRestore (name.isEmpty() ? initSlotName : name, baseline, restored->hasBaseline);

    loadedPreset.clearStash();
    loadedPreset.advanceGeneration();
}

void PluginProcessor::keepValuesWithoutParamChild (juce::XmlElement& tree) const
{
    // A parameter the session has no PARAM child for keeps its live value (JUCE 7's
    // value-tree state would give it its default instead). The added children go
    // after the last PARAM, so PARAM children still come before every EXTRA.
    int insertAt = 0;
    for (int i = 0; i < tree.getNumChildElements(); ++i)
        if (tree.getChildElement (i)->hasTagName (ids::paramType))
            insertAt = i + 1;

    for (const auto& spec : parameterTable())
    {
        bool present = false;
        for (auto* c : tree.getChildWithTagNameIterator (ids::paramType))
            present = present || c->getStringAttribute ("id") == *spec.id;
        auto* raw = parameters.getRawParameterValue (*spec.id);
        if (present || raw == nullptr)
            continue;
        auto* child = new juce::XmlElement (ids::paramType);
        child->setAttribute ("id", *spec.id);
        child->setAttribute ("value", (double) raw->load());
        tree.insertChildElement (child, insertAt++);
    }
}

void PluginProcessor::restoreLoadedPreset (const juce::String& name, const juce::String& path,
                                           juce::int64 modificationTime)
{
    loadedPreset.record (juce::File(), name, {});
    if (path.isEmpty())
        return;

    // Only a path that stays inside the bank and names a preset file counts; anything
    // else means no loaded preset, and nothing is recorded as missing. A preset path
    // that now names a folder is a missing preset like one that names nothing.
    const auto file = bank::resolveBankRelativePath (path);
    if (file == juce::File() || ! file.hasFileExtension (ids::presetExtension))
        return;

    if (file.existsAsFile())
        loadedPreset.record (file, name, bank::LoadedFileStamp::fromTime (modificationTime));
    else
        loadedPreset.noteMissingFile (file, name);
}

} // namespace t618::core
