#include "core/SessionStateFormat.h"

#include "bank/PresetFile.h"
#include "bank/PresetRules.h"
#include "bank/XmlSafety.h"
#include "model/Identifiers.h"

#include <cmath>

namespace t618::core::SessionStateFormat
{
namespace
{
const juce::Identifier abSlotsType { "ABSlots" };
const juce::Identifier baselineEntryType { "V" };

void removeFirstChild (juce::XmlElement& root, const juce::String& type)
{
    if (auto* child = root.getChildByName (type))
        root.removeChildElement (child, true);
}
} // namespace

std::unique_ptr<juce::XmlElement> write (const SaveInput& in)
{
    auto xml = in.state.createXml();
    if (xml == nullptr)
        return {};

    // A tree restored from a chunk whose root tag was written in another case still
    // saves under the one tag hosts and readers expect.
    xml->setTagName (ids::stateType);
    xml->setAttribute (ids::loadedName, in.loadedName);
    xml->setAttribute (ids::loadedPath, in.loadedPath);
    xml->setAttribute (ids::loadedMtime, juce::String (in.loadedModificationTime));
    xml->setAttribute (ids::sessionFmt, ids::kSessionFormat);
    xml->setAttribute (ids::versionCode, ids::kVersionCodeValue);

    removeFirstChild (*xml, abSlotsType.toString());
    removeFirstChild (*xml, ids::presetBaselineType);

    ParameterValueMap stored;
    for (auto* c : xml->getChildWithTagNameIterator (ids::paramType))
        stored[c->getStringAttribute ("id")] = (float) c->getDoubleAttribute ("value", 0.0);

    auto* baseline = xml->createNewChildElement (ids::presetBaselineType);
    for (const auto& [id, b] : in.baseline)
    {
        if (const auto it = stored.find (id); it != stored.end() && it->second == b)
            continue;
        if (const auto live = in.liveValue ? in.liveValue (id) : std::nullopt; live.has_value() && *live == b)
            continue;
        auto* v = baseline->createNewChildElement (baselineEntryType.toString());
        v->setAttribute ("id", id);
        // Nine significant digits read back to the same float.
        v->setAttribute ("v", juce::String::formatted ("%.9g", (double) b));
    }
    return xml;
}

juce::String loadedNameFrom (const juce::XmlElement& root)
{
    auto name = bank::sanitizeDisplayText (root.getStringAttribute (ids::loadedName));
    if (name.isNotEmpty())
        return name;

    // Older sessions kept the preset's path in an extra; its last part is the name.
    for (auto* c : root.getChildWithTagNameIterator (ids::extraType))
    {
        if (! c->getStringAttribute ("id").equalsIgnoreCase (ids::presetName))
            continue;
        const auto s = c->getStringAttribute ("value");
        if (s.isEmpty() || s == "-1")
            return {};
        const int cut = juce::jmax (s.lastIndexOfChar ('/'), s.lastIndexOfChar ('\\'));
        return bank::sanitizeDisplayText (s.substring (cut + 1));
    }
    return {};
}

std::optional<Restored> read (const void* data, int size, const std::function<bool (const juce::String&)>& isParameter)
{
    if (data == nullptr || size < 1 || size > maxChunkBytes)
        return std::nullopt;

    // The nesting, markup and size guards of preset files apply to every chunk.
    auto xml = bank::parseBinaryXmlSafely (data, (size_t) size);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (ids::stateType))
        return std::nullopt;
    xml->setTagName (ids::stateType);

    for (auto* c : xml->getChildWithTagNameIterator (ids::paramType))
    {
        c->setAttribute ("id", bank::mapLegacyParameterId (c->getStringAttribute ("id")));
        // A non-finite value never reaches a parameter: without one it takes its default.
        if (c->hasAttribute ("value") && ! std::isfinite (c->getDoubleAttribute ("value")))
            c->removeAttribute ("value");
    }

    removeFirstChild (*xml, abSlotsType.toString());

    Restored r;
    if (auto* baseline = xml->getChildByName (ids::presetBaselineType))
    {
        r.hasBaseline = true;
        for (auto* v : baseline->getChildWithTagNameIterator (baselineEntryType.toString()))
        {
            if (! v->hasAttribute ("v"))
                continue;
            const auto id = bank::mapLegacyParameterId (v->getStringAttribute ("id"));
            const double value = v->getDoubleAttribute ("v");
            if (isParameter (id) && std::isfinite (value))
                r.baseline[id] = (float) value;
        }
        xml->removeChildElement (baseline, true);
    }

    const int versionCode = bank::readVersionCode (*xml);
    if (versionCode <= lastLegacyVersionCode)
    {
        if (r.hasBaseline)
        {
            std::map<juce::String, float> values;
            for (auto* c : xml->getChildWithTagNameIterator (ids::paramType))
                if (c->hasAttribute ("value"))
                    values[c->getStringAttribute ("id")] = (float) c->getDoubleAttribute ("value");
            for (const auto& [id, v] : r.baseline)
                values[id] = v;
            const auto before = values;
            bank::upgradeStateFromVersion (values, versionCode);
            for (const auto& [id, v] : values)
            {
                if (! isParameter (id))
                    continue;
                const auto old = before.find (id);
                if (old == before.end() || old->second != v || r.baseline.count (id) > 0)
                    r.baseline[id] = v;
            }
        }
        bank::upgradeTreeFromVersion (*xml, versionCode);
    }

    r.loadedName = loadedNameFrom (*xml);
    r.loadedPath = xml->getStringAttribute (ids::loadedPath);
    r.loadedModificationTime = xml->getStringAttribute (ids::loadedMtime).getLargeIntValue();
    r.tree = std::move (xml);
    return r;
}
} // namespace t618::core::SessionStateFormat
