#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

namespace t618::core
{
/** What a restored session held that this version does not know: the root attributes
    and the children a newer version wrote, and inside the children it knows (a
    parameter's entry, the preset baseline and its entries) their unknown attributes
    and children. They are kept aside, never in the live state (where an unknown
    parameter id would be no parameter, and an element naming a parameter would take
    over its value), and put back as they came when the session is saved again, each
    after the entry it followed, as many as fit the reader's limit. Copies share the
    kept elements, which nobody changes. */
class UnknownSessionEntries
{
public:
    /** What this version knows of one element's content. */
    struct Knowledge
    {
        std::function<bool (const juce::String& name)> isKnownAttribute;
        std::function<bool (const juce::XmlElement& child)> isKnownChild;
        /** What it knows inside a known child whose unknown content is kept too;
            nullptr for a child it rewrites whole. */
        std::function<const Knowledge*(const juce::XmlElement& child)> inside;
    };

    /** Takes the attributes and children known does not know out of element, and out
        of the known children it knows the inside of, what it does not know there. */
    static UnknownSessionEntries takeFrom (juce::XmlElement& element, const Knowledge& known);

    bool isEmpty() const { return attributes.empty() && children.empty() && within.empty(); }

    /** What was kept inside the known child of that tag (in any case) and id (empty:
        a child without one), or nullptr. */
    const UnknownSessionEntries* keptInside (const juce::String& tag, const juce::String& id = {}) const;

    /** Puts the entries back into root, which holds what this version saves, its last
        lastChildren children staying last: in their order, each after the entry it
        followed (or after the rest when that one is gone), then what was kept inside
        known children into the first child of the same tag and id, when root holds
        one. An entry is left out when the binary chunk of root would grow beyond
        maxChunkBytes or nest deeper than maxDepth with it (the later ones are still
        tried). */
    void putBack (juce::XmlElement& root, int lastChildren, int maxChunkBytes, int maxDepth) const;

private:
    /** The key of the known entry an unknown one followed: empty for none. */
    struct Attribute
    {
        juce::String after;
        juce::String name;
        juce::String value;
    };

    struct Child
    {
        juce::String after;
        std::shared_ptr<const juce::XmlElement> element;
    };

    /** What was kept inside the known child of that key. */
    struct Within
    {
        juce::String key;
        std::shared_ptr<const UnknownSessionEntries> entries;
    };

    void putBackWithin (juce::XmlElement& element, int lastChildren, int& room, int depthBelow) const;
    void putBackAttributes (juce::XmlElement& root, const std::vector<const Attribute*>& fitting) const;
    void putBackChildren (juce::XmlElement& root, int lastChildren, const std::vector<const Child*>& fitting) const;

    std::vector<Attribute> attributes;
    std::vector<Child> children;
    std::vector<Within> within;
};
} // namespace t618::core
