/*
 * Carries over from an old preset's XML what the newly written XML lacks: attributes of the root
 * and of matching children, and child elements this version does not know. The work is done on a
 * copy. Children are matched by tag and id, the old ones are walked in order to note which known
 * entry each unknown one followed, and the copy's children are then put back with the unknown ones
 * in place. The copy replaces the written element only if it passes readsBack; otherwise that
 * stays as it was.
 */
#include "bank/UnknownPresetContent.h"

#include "bank/PresetFile.h"
#include "bank/XmlSafety.h"
#include "model/Identifiers.h"
#include "model/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <set>
#include <vector>

namespace t618::bank
{
namespace
{
const juce::String idAttribute { "id" };
const juce::String valueAttribute { "value" };
const juce::String formatAttribute { "fmt" };

bool isTagged (const juce::XmlElement& element, const juce::String& tag)
{
    return element.getTagName().equalsIgnoreCase (tag);
}

/** What a known entry is found by: its tag (in any case) and its id. */
juce::String keyOf (const juce::XmlElement& child)
{
    return child.getTagName().toUpperCase() + "\n" + child.getStringAttribute (idAttribute);
}

/** Whether this version knows the child: a PARAM of one of its parameters (or one it
    writes), or an EXTRA it reads or writes. */
bool isKnownChild (const juce::XmlElement& child, const std::set<juce::String>& writtenKeys)
{
    const auto id = child.getStringAttribute (idAttribute);
    // An older id that maps to a current parameter counts as known, so its old entry is not
    // carried over beside the new one.
    if (isTagged (child, ids::paramType))
        return parameterIndex (mapLegacyParameterId (id)) >= 0 || writtenKeys.count (keyOf (child)) > 0;
    if (isTagged (child, ids::extraType))
        return id == ids::presetName || id == ids::presetNote || id == ids::presetTags || id == ids::versionCode
               || findExtraSpec (id) != nullptr;
    return false;
}

/** Whether the reader takes the file the element makes back whole. */
bool readsBack (const juce::XmlElement& root)
{
    juce::MemoryBlock data;
    juce::AudioProcessor::copyXmlToBinary (root, data);
    return (juce::int64) data.getSize() <= kMaxPresetFileBytes
           && parseBinaryXmlSafely (data.getData(), data.getSize()) != nullptr;
}

void copyMissingAttributes (const juce::XmlElement& from, juce::XmlElement& to)
{
    for (int i = 0; i < from.getNumAttributes(); ++i)
        if (! to.hasAttribute (from.getAttributeName (i)))
            to.setAttribute (juce::Identifier (from.getAttributeName (i)), from.getAttributeValue (i));
}
} // namespace

void keepUnknownPresetContent (const juce::XmlElement& old, juce::XmlElement& written)
{
    juce::XmlElement merged (written);
    copyMissingAttributes (old, merged);

    std::map<juce::String, juce::XmlElement*> writtenByKey;
    std::set<juce::String> writtenKeys;
    for (auto* child : merged.getChildIterator())
        if (writtenKeys.insert (keyOf (*child)).second)
            writtenByKey[keyOf (*child)] = child;

    // The unknown elements by the key of the known entry each followed (empty: none).
    std::map<juce::String, std::vector<const juce::XmlElement*>> unknownAfter;
    std::set<juce::String> oldKeysSeen;
    juce::String after;
    for (const auto* child : old.getChildIterator())
    {
        if (! isKnownChild (*child, writtenKeys))
        {
            unknownAfter[after].push_back (child);
            continue;
        }
        after = keyOf (*child);
        // Only the first old child of a key passes on its attributes, and only those the written
        // child lacks, so written values win. A later duplicate still becomes the entry that
        // unknown elements follow.
        if (const auto found = writtenByKey.find (after);
            found != writtenByKey.end() && oldKeysSeen.insert (after).second)
            copyMissingAttributes (*child, *found->second);
    }

    if (! unknownAfter.empty())
    {
        std::vector<juce::XmlElement*> known;
        while (auto* child = merged.getFirstChildElement())
        {
            // False detaches the child without deleting it; known then holds the only pointer
            // until the child is added back below.
            merged.removeChildElement (child, false);
            known.push_back (child);
        }

        const auto addAfter = [&] (const juce::String& key)
        {
            if (const auto found = unknownAfter.find (key); found != unknownAfter.end())
            {
                for (const auto* element : found->second)
                    merged.addChildElement (new juce::XmlElement (*element));
                // Erased so that a second written child with the same key does not add the
                // elements again, and so that only unplaced ones remain for the last loop.
                unknownAfter.erase (found);
            }
        };

        addAfter ({});
        for (auto* child : known)
        {
            merged.addChildElement (child);
            addAfter (keyOf (*child));
        }
        // What is left followed an entry that is not in the written preset; it goes to the end, in
        // the order of the keys.
        for (const auto& [key, elements] : unknownAfter)
            for (const auto* element : elements)
                merged.addChildElement (new juce::XmlElement (*element));
    }

    if (readsBack (merged))
        written = std::move (merged);
}
} // namespace t618::bank
