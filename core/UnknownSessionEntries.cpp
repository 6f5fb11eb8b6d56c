/*
 * Splits the entries a reader does not know out of an XML element and later merges them into a
 * freshly written one. takeFrom notes for each entry the key of the known one before it, and goes
 * down into known children by calling itself. putBack works out the bytes left, then putBackWithin
 * picks what fits at each level: attributes first, then children, then the content of known
 * children, all drawing on the same room. Both kinds of entry get their order from interleave.
 */
#include "core/UnknownSessionEntries.h"

#include "bank/XmlSafety.h"

#include <algorithm>
#include <map>
#include <set>

namespace t618::core
{
namespace
{
// Any tag would do: its bytes cancel out in the subtraction in bytesOfAttribute.
const juce::Identifier measureTag { "a" };

juce::XmlElement::TextFormat chunkFormat()
{
    return juce::XmlElement::TextFormat().singleLine();
}

/** The bytes of an element as the binary chunk holds it, with the chunk's header and
    closing zero when whole. */
juce::MemoryBlock textOf (const juce::XmlElement& element, bool whole)
{
    juce::MemoryOutputStream out;
    element.writeTo (out, whole ? chunkFormat() : chunkFormat().withoutHeader());
    return out.getMemoryBlock();
}

constexpr int kChunkFrameBytes = 9; // the wrapper's magic number and length, and the closing zero

/** What a known child is found by: its tag (in any case) and its id. */
juce::String keyOf (const juce::String& tag, const juce::String& id)
{
    // A tag holds no line break, so tag and id cannot run together into another pair's key.
    return tag.toUpperCase() + "\n" + id;
}

juce::String keyOf (const juce::XmlElement& child)
{
    return keyOf (child.getTagName(), child.getStringAttribute ("id"));
}

/** Adds the known entries (by index, each found by its place key) and the unknown
    ones that go back, in order: those that came first, then each known entry with
    the unknown ones that followed it (after the first entry of a key), then those
    whose place is gone. */
template <typename Unknown, typename AddKnown, typename AddUnknown>
void interleave (const std::vector<juce::String>& places, const std::vector<const Unknown*>& unknown, AddKnown addKnown,
                 AddUnknown addUnknown)
{
    // With places A, B and the unknown x after nothing, y after A and z after C, the result is x,
    // A, y, B, z.
    std::map<juce::String, std::vector<const Unknown*>> byPlace;
    for (const auto* entry : unknown)
        byPlace[entry->after].push_back (entry);

    // The empty key counts as placed from the start; otherwise the last loop would add the leading
    // entries a second time.
    std::set<juce::String> placed { juce::String() };
    const auto addAfter = [&byPlace, &addUnknown] (const juce::String& place)
    {
        for (const auto* entry : byPlace[place])
            addUnknown (*entry);
    };

    addAfter ({});
    for (size_t i = 0; i < places.size(); ++i)
    {
        addKnown (i);
        if (placed.insert (places[i]).second)
            addAfter (places[i]);
    }

    for (const auto* entry : unknown)
        if (placed.count (entry->after) == 0)
            addUnknown (*entry);
}

/** The bytes an attribute adds to the element that carries it. */
int bytesOfAttribute (const juce::String& name, const juce::String& value)
{
    // The difference includes the space, the quotes and any escaping: b with the value 1 turns
    // <a/> into <a b="1"/>, which is 6 bytes.
    juce::XmlElement bare (measureTag), carrying (measureTag);
    carrying.setAttribute (juce::Identifier (name), value);
    return (int) textOf (carrying, false).getSize() - (int) textOf (bare, false).getSize();
}
} // namespace

UnknownSessionEntries UnknownSessionEntries::takeFrom (juce::XmlElement& element, const Knowledge& known)
{
    UnknownSessionEntries unknown;

    juce::String after;
    for (int i = 0; i < element.getNumAttributes(); ++i)
    {
        const auto& name = element.getAttributeName (i);
        if (known.isKnownAttribute (name))
            after = name;
        else
            unknown.attributes.push_back ({ after, name, element.getAttributeValue (i) });
    }
    // Removed only after the loop above, since taking one out there would shift the indices still
    // to be read.
    for (const auto& attribute : unknown.attributes)
        element.removeAttribute (juce::Identifier (attribute.name));

    after.clear();
    std::vector<juce::XmlElement*> taken;
    for (auto* child : element.getChildIterator())
    {
        if (! known.isKnownChild (*child))
        {
            // Only noted here, as detaching would disturb the iteration. taken and
            // unknown.children grow together, so the same index pairs them below.
            taken.push_back (child);
            unknown.children.push_back ({ after, nullptr });
            continue;
        }

        after = keyOf (*child);
        const auto* inside = known.inside ? known.inside (*child) : nullptr;
        // One entry per key at most, because putBackWithin fills only the first child that has the
        // key.
        const bool firstOfKey = std::none_of (unknown.within.begin(), unknown.within.end(),
                                              [&after] (const Within& w) { return w.key == after; });
        if (inside != nullptr && firstOfKey)
            if (auto kept = takeFrom (*child, *inside); ! kept.isEmpty())
                unknown.within.push_back ({ after, std::make_shared<const UnknownSessionEntries> (std::move (kept)) });
    }
    for (size_t i = 0; i < taken.size(); ++i)
    {
        // false detaches without deleting; the shared pointer then becomes the owner.
        element.removeChildElement (taken[i], false);
        unknown.children[i].element.reset (taken[i]);
    }

    return unknown;
}

const UnknownSessionEntries* UnknownSessionEntries::keptInside (const juce::String& tag, const juce::String& id) const
{
    const auto key = keyOf (tag, id);
    for (const auto& w : within)
        if (w.key == key)
            return w.entries.get();
    return nullptr;
}

void UnknownSessionEntries::putBack (juce::XmlElement& root, int lastChildren, int maxChunkBytes, int maxDepth) const
{
    if (isEmpty())
        return;

    // With a limit of 1000 and a root of 700 bytes, 291 are left. A root already over the limit
    // gives a negative room, so nothing fits. The root itself uses up one level of the depth.
    auto room = maxChunkBytes - kChunkFrameBytes - (int) textOf (root, true).getSize();
    putBackWithin (root, lastChildren, room, maxDepth - 1);
}

void UnknownSessionEntries::putBackWithin (juce::XmlElement& element, int lastChildren, int& room, int depthBelow) const
{
    std::vector<const Attribute*> fittingAttributes;
    for (const auto& attribute : attributes)
    {
        const auto bytes = bytesOfAttribute (attribute.name, attribute.value);
        // An attribute the element already carries wins, as setAttribute would overwrite its value
        // with the old one.
        if (bytes <= room && ! element.hasAttribute (attribute.name))
        {
            fittingAttributes.push_back (&attribute);
            room -= bytes;
        }
    }

    std::vector<const Child*> fittingChildren;
    for (const auto& child : children)
    {
        const auto text = textOf (*child.element, false);
        const auto bytes = (int) text.getSize();
        const bool nestsTooDeep =
            bank::getXmlNestingDepth (static_cast<const char*> (text.getData()), text.getSize()) > depthBelow;
        if (bytes <= room && ! nestsTooDeep)
        {
            fittingChildren.push_back (&child);
            room -= bytes;
        }
    }

    // The choice is complete by now, so rebuilding the element cannot change what was measured.
    putBackAttributes (element, fittingAttributes);
    putBackChildren (element, lastChildren, fittingChildren);

    for (const auto& w : within)
    {
        for (auto* child : element.getChildIterator())
        {
            if (keyOf (*child) != w.key)
                continue;
            // Measured whole: an element written as <a/> gains a closing tag with its first child.
            auto grown = *child;
            // A copy of the room, since the call below charges entries singly: a first child <b/>
            // counts 4 bytes, yet <a/> becoming <a><b/></a> grows by 7. Only the measured growth
            // is taken from the real room.
            auto roomInside = room;
            w.entries->putBackWithin (grown, 0, roomInside, depthBelow - 1);
            const auto growth = (int) textOf (grown, false).getSize() - (int) textOf (*child, false).getSize();
            // If the growth does not fit, the child stays as it was and everything kept inside it
            // is left out together.
            if (growth <= room)
            {
                *child = grown;
                room -= growth;
            }
            break;
        }
    }
}

void UnknownSessionEntries::putBackAttributes (juce::XmlElement& root,
                                               const std::vector<const Attribute*>& fitting) const
{
    std::vector<std::pair<juce::String, juce::String>> known;
    std::vector<juce::String> places;
    for (int i = 0; i < root.getNumAttributes(); ++i)
    {
        known.emplace_back (root.getAttributeName (i), root.getAttributeValue (i));
        places.push_back (known.back().first);
    }

    // setAttribute appends a new name at the end, so the order can only be had by clearing all
    // attributes and adding them again.
    root.removeAllAttributes();
    interleave (
        places, fitting, [&] (size_t i) { root.setAttribute (juce::Identifier (known[i].first), known[i].second); },
        [&] (const Attribute& attribute) { root.setAttribute (juce::Identifier (attribute.name), attribute.value); });
}

void UnknownSessionEntries::putBackChildren (juce::XmlElement& root, int lastChildren,
                                             const std::vector<const Child*>& fitting) const
{
    // Nothing else owns the detached children until they are added again, so each one must go back
    // in below.
    std::vector<juce::XmlElement*> known;
    while (auto* child = root.getFirstChildElement())
    {
        root.removeChildElement (child, false);
        known.push_back (child);
    }
    // Of five children with lastChildren 2, the first three are interleaved. A negative count
    // holds none back, and one above the size holds back all.
    const auto last = known.size() - juce::jmin (known.size(), (size_t) juce::jmax (0, lastChildren));

    std::vector<juce::String> places;
    // The held-back children give no place, so an unknown entry that followed one of them lands
    // after the interleaved ones and still before the tail.
    for (size_t i = 0; i < last; ++i)
        places.push_back (keyOf (*known[i]));

    // The root takes ownership of what it is given, while the kept elements are shared between
    // copies of this object, so it gets a copy of its own.
    interleave (
        places, fitting, [&] (size_t i) { root.addChildElement (known[i]); },
        [&] (const Child& child) { root.addChildElement (new juce::XmlElement (*child.element)); });

    for (size_t i = last; i < known.size(); ++i)
        root.addChildElement (known[i]);
}
} // namespace t618::core
