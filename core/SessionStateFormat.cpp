#include "core/SessionStateFormat.h"

#include "bank/PresetFile.h"
#include "bank/PresetRules.h"
#include "bank/XmlSafety.h"
#include "model/Identifiers.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <set>
#include <utility>

namespace t618::core::SessionStateFormat
{
namespace
{
const juce::Identifier abSlotsType { "ABSlots" };
const juce::Identifier baselineEntryType { "V" };
const juce::String idAttribute { "id" };
const juce::String valueAttribute { "value" };
const juce::String baselineValueAttribute { "v" };

/** Longest value text the writer carries for a child or attribute it keeps; every
    value the plug-in writes itself is far shorter. */
constexpr int maxCarriedTextLength = 64;

/** Longest loaded-preset path the writer keeps: no file system names a longer one. */
constexpr int maxLoadedPathBytes = 4096;

void removeFirstChild (juce::XmlElement& root, const juce::String& type)
{
    if (auto* child = root.getChildByName (type))
        root.removeChildElement (child, true);
}

void removeEveryChild (juce::XmlElement& root, const juce::String& type)
{
    while (auto* child = root.getChildByName (type))
        root.removeChildElement (child, true);
}

bool isTagged (const juce::XmlElement& child, const juce::String& type)
{
    return child.getTagName().equalsIgnoreCase (type);
}

/** The float a stored value text gives as the framework reads it, or nothing when the
    text does not begin with a number or its float is not finite (1e39 fits a double,
    not a float). */
std::optional<float> storedFloat (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    if (*p == '-' || *p == '+')
        ++p;
    if (! (p.isDigit() || (*p == '.' && (p + 1).isDigit())))
        return std::nullopt;

    const auto value = (float) text.getDoubleValue();
    if (! std::isfinite (value))
        return std::nullopt;
    return value;
}

/** Of several PARAM children of one parameter, only the last counts (the framework
    applies each in turn and keeps the last one connected); the earlier ones go. */
void removeEarlierDuplicateParams (juce::XmlElement& root, const std::function<bool (const juce::String&)>& isParameter)
{
    std::set<juce::String> seen;
    for (int i = root.getNumChildElements(); --i >= 0;)
    {
        auto* c = root.getChildElement (i);
        const auto id = c->getStringAttribute (idAttribute);
        if (isTagged (*c, ids::paramType) && isParameter (id) && ! seen.insert (id).second)
            root.removeChildElement (c, true);
    }
}

void keepOnlyAttributes (juce::XmlElement& element, std::initializer_list<const juce::String*> names)
{
    for (int i = element.getNumAttributes(); --i >= 0;)
    {
        const auto name = element.getAttributeName (i);
        if (std::none_of (names.begin(), names.end(), [&name] (const auto* n) { return *n == name; }))
            element.removeAttribute (name);
    }
}

const ExtraSpec* knownExtra (const juce::String& id)
{
    for (const auto& spec : kExtraSpecs)
        if (id.equalsIgnoreCase (spec.id))
            return &spec;
    return nullptr;
}

/** Whether a save carries a child: a PARAM of a parameter, or the first EXTRA of an
    id the plug-in uses (the one every read finds) with a short value. */
bool carriesChild (const juce::XmlElement& child, const SaveInput& in, std::set<const ExtraSpec*>& extrasSeen)
{
    const auto id = child.getStringAttribute (idAttribute);
    if (child.hasTagName (ids::paramType))
        return in.liveValue && in.liveValue (id).has_value();
    if (! child.hasTagName (ids::extraType))
        return false;
    const auto* spec = knownExtra (id);
    return spec != nullptr && extrasSeen.insert (spec).second
           && child.getStringAttribute (valueAttribute).length() <= maxCarriedTextLength;
}

/** The root attributes this plug-in knows. */
const std::initializer_list<const juce::String*> knownRootAttributes { &ids::loadedName,  &ids::loadedPath,
                                                                       &ids::loadedMtime, &ids::sessionFmt,
                                                                       &ids::versionCode, &ids::wWidth };

bool isKnownRootAttribute (const juce::String& name)
{
    return std::any_of (knownRootAttributes.begin(), knownRootAttributes.end(),
                        [&name] (const auto* known) { return *known == name; });
}

/** A child this plug-in reads: a PARAM of a parameter, an EXTRA of an id it uses
    (the legacy preset name included). */
bool isKnownChild (const juce::XmlElement& child, const std::function<bool (const juce::String&)>& isParameter)
{
    const auto id = child.getStringAttribute (idAttribute);
    if (isTagged (child, ids::paramType))
        return isParameter (id);
    if (isTagged (child, ids::extraType))
        return knownExtra (id) != nullptr || id.equalsIgnoreCase (ids::presetName);
    return false;
}

bool isOneOf (const juce::String& name, std::initializer_list<const juce::String*> names)
{
    return std::any_of (names.begin(), names.end(), [&name] (const auto* n) { return *n == name; });
}

/** What this version knows of the session: the root's attributes and children, the
    id and value of a parameter's entry and of an extra, the baseline (the first one,
    which the reader reads) and the id and value of each of its entries of a
    parameter. The rest, there or inside those, is kept aside and saved again. */
struct SessionKnowledge
{
    explicit SessionKnowledge (const std::function<bool (const juce::String&)>& isParameterIn)
        : isParameter (isParameterIn)
    {
        entry.isKnownAttribute = [] (const juce::String& name) {
            return isOneOf (name, { &idAttribute, &valueAttribute });
        };
        entry.isKnownChild = [] (const juce::XmlElement&) { return false; };

        baselineEntry.isKnownAttribute = [] (const juce::String& name) {
            return isOneOf (name, { &idAttribute, &baselineValueAttribute });
        };
        baselineEntry.isKnownChild = entry.isKnownChild;

        baseline.isKnownAttribute = [] (const juce::String&) { return false; };
        baseline.isKnownChild = [this] (const juce::XmlElement& c)
        {
            return isTagged (c, baselineEntryType.toString()) && c.hasAttribute (baselineValueAttribute)
                   && isParameter (bank::mapLegacyParameterId (c.getStringAttribute (idAttribute)));
        };
        baseline.inside = [this] (const juce::XmlElement&) { return &baselineEntry; };

        root.isKnownAttribute = isKnownRootAttribute;
        // A later baseline is read by no one and goes, as it always went.
        root.isKnownChild = [this] (const juce::XmlElement& c)
        { return isKnownChild (c, isParameter) || isTagged (c, ids::presetBaselineType); };
        root.inside = [this] (const juce::XmlElement& c) -> const UnknownSessionEntries::Knowledge*
        {
            if (isTagged (c, ids::presetBaselineType))
                return std::exchange (baselineSeen, true) ? nullptr : &baseline;
            return &entry;
        };
    }

    const std::function<bool (const juce::String&)>& isParameter;
    UnknownSessionEntries::Knowledge root, entry, baseline, baselineEntry;
    bool baselineSeen = false; // the children are asked for in their order

    JUCE_DECLARE_NON_COPYABLE (SessionKnowledge)
};

/** A save carries of the tree only what this plug-in knows, each value short, so what
    it saves always fits the reader's limit, whatever a restored chunk held (texts the
    writer would escape into longer ones, duplicates). */
void keepOnlyKnownContent (juce::XmlElement& root, const SaveInput& in)
{
    keepOnlyAttributes (root, knownRootAttributes);
    if (root.getStringAttribute (ids::wWidth).length() > maxCarriedTextLength)
        root.removeAttribute (ids::wWidth);

    removeEarlierDuplicateParams (root, [&in] (const juce::String& id)
                                  { return in.liveValue && in.liveValue (id).has_value(); });

    std::set<const ExtraSpec*> extrasSeen;
    for (int i = 0; i < root.getNumChildElements();)
    {
        auto* c = root.getChildElement (i);
        if (! carriesChild (*c, in, extrasSeen))
        {
            root.removeChildElement (c, true);
            continue;
        }
        keepOnlyAttributes (*c, { &idAttribute, &valueAttribute });
        c->deleteAllChildElements();

        // A long number reads back to the same float from its nine significant digits.
        if (c->getStringAttribute (valueAttribute).length() > maxCarriedTextLength)
            if (const auto value = storedFloat (c->getStringAttribute (valueAttribute)))
                c->setAttribute (valueAttribute, juce::String::formatted ("%.9g", (double) *value));
        ++i;
    }
}

/** The session XML of what this plug-in knows. */
std::unique_ptr<juce::XmlElement> writeKnownContent (const SaveInput& in)
{
    auto xml = in.state.createXml();
    if (xml == nullptr)
        return {};

    // A tree restored from a chunk whose root tag was written in another case still
    // saves under the one tag hosts and readers expect.
    xml->setTagName (ids::stateType);
    xml->setAttribute (ids::loadedName, in.loadedName);
    xml->setAttribute (ids::loadedPath,
                       (int) in.loadedPath.getNumBytesAsUTF8() <= maxLoadedPathBytes ? in.loadedPath : juce::String());
    xml->setAttribute (ids::loadedMtime, juce::String (in.loadedModificationTime));
    xml->setAttribute (ids::sessionFmt, ids::kSessionFormat);
    xml->setAttribute (ids::versionCode, ids::kVersionCodeValue);

    removeFirstChild (*xml, abSlotsType.toString());
    removeFirstChild (*xml, ids::presetBaselineType);
    keepOnlyKnownContent (*xml, in);

    ParameterValueMap stored;
    for (auto* c : xml->getChildWithTagNameIterator (ids::paramType))
        stored[c->getStringAttribute ("id")] = (float) c->getDoubleAttribute ("value", 0.0);

    // An entry that came with more than this version knows is written even where its
    // value alone need not be, so what came with it has its place again.
    const auto* keptInBaseline = in.unknown != nullptr ? in.unknown->keptInside (ids::presetBaselineType) : nullptr;
    auto* baseline = xml->createNewChildElement (ids::presetBaselineType);
    for (const auto& [id, b] : in.baseline)
    {
        const bool carries = keptInBaseline != nullptr && keptInBaseline->keptInside (baselineEntryType.toString(), id);
        if (const auto it = stored.find (id); it != stored.end() && it->second == b && ! carries)
            continue;
        if (const auto live = in.liveValue ? in.liveValue (id) : std::nullopt;
            live.has_value() && *live == b && ! carries)
            continue;
        auto* v = baseline->createNewChildElement (baselineEntryType.toString());
        v->setAttribute ("id", id);
        // Nine significant digits read back to the same float.
        v->setAttribute ("v", juce::String::formatted ("%.9g", (double) b));
    }
    return xml;
}

juce::MemoryBlock chunkOf (const juce::XmlElement& xml)
{
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (xml, chunk);
    return chunk;
}

/** The tree of session data, through the guards every chunk passes; nothing for data
    the reader refuses. */
std::unique_ptr<juce::XmlElement> parseChunk (const void* data, int size)
{
    if (data == nullptr || size < 1 || size > maxChunkBytes)
        return {};

    // The nesting, markup and size guards of preset files apply to every chunk.
    return bank::parseBinaryXmlSafely (data, (size_t) size);
}
} // namespace

std::optional<juce::MemoryBlock> write (const SaveInput& in)
{
    const auto known = writeKnownContent (in);
    if (known == nullptr)
        return std::nullopt;

    if (in.unknown != nullptr && ! in.unknown->isEmpty())
    {
        juce::XmlElement whole (*known);
        in.unknown->putBack (whole, 1, maxChunkBytes, bank::kMaxXmlNestingDepth); // the baseline stays last
        auto chunk = chunkOf (whole);

        // The reader has the last word: what it would refuse is saved without them.
        if (parseChunk (chunk.getData(), (int) chunk.getSize()) != nullptr)
            return chunk;
    }

    return chunkOf (*known);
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
    auto xml = parseChunk (data, size);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (ids::stateType))
        return std::nullopt;
    xml->setTagName (ids::stateType);

    for (auto* c : xml->getChildWithTagNameIterator (ids::paramType))
    {
        // Only a parameter's entry is touched; another stays as it came.
        const auto id = bank::mapLegacyParameterId (c->getStringAttribute ("id"));
        if (! isParameter (id))
            continue;
        c->setAttribute ("id", id);
        // A value that is no finite float never reaches a parameter: without one it
        // takes its default.
        if (c->hasAttribute (valueAttribute) && ! storedFloat (c->getStringAttribute (valueAttribute)).has_value())
            c->removeAttribute (valueAttribute);
    }
    removeEarlierDuplicateParams (*xml, isParameter);

    // Never saved again, so never kept with what this version does not know.
    removeEveryChild (*xml, abSlotsType.toString());

    Restored r;
    if (auto* baseline = xml->getChildByName (ids::presetBaselineType))
    {
        r.hasBaseline = true;
        for (auto* v : baseline->getChildWithTagNameIterator (baselineEntryType.toString()))
        {
            if (! v->hasAttribute ("v"))
                continue;
            const auto id = bank::mapLegacyParameterId (v->getStringAttribute ("id"));
            if (! isParameter (id))
                continue;
            v->setAttribute ("id", id);
            if (const auto value = storedFloat (v->getStringAttribute ("v")))
                r.baseline[id] = *value;
        }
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
    SessionKnowledge knowledge (isParameter);
    r.unknown = UnknownSessionEntries::takeFrom (*xml, knowledge.root);
    // The baseline never reaches the live state: the processor keeps its values.
    removeEveryChild (*xml, ids::presetBaselineType);
    r.tree = std::move (xml);
    return r;
}
} // namespace t618::core::SessionStateFormat
