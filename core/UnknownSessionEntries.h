#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

namespace t618::core
{
/** What a restored session held that this version does not know: the root attributes
    and the children a newer version wrote. They are kept aside, never in the live
    state (where an unknown parameter id would be no parameter, and an element naming a
    parameter would take over its value), and put back as they came when the session is
    saved again, each after the entry it followed, as many as fit the reader's limit.
    Copies share the kept elements, which nobody changes. */
class UnknownSessionEntries
{
public:
    using IsKnownAttribute = std::function<bool (const juce::String& name)>;
    using IsKnownChild = std::function<bool (const juce::XmlElement& child)>;

    /** Takes the attributes and children the predicates do not know out of root. */
    static UnknownSessionEntries takeFrom (juce::XmlElement& root, const IsKnownAttribute& isKnownAttribute,
                                           const IsKnownChild& isKnownChild);

    bool isEmpty() const { return attributes.empty() && children.empty(); }

    /** Puts the entries back into root, which holds what this version saves, its last
        lastChildren children staying last: in their order, each after the entry it
        followed (or after the rest when that one is gone), an entry left out when the
        binary chunk of root would grow beyond maxChunkBytes or nest deeper than
        maxDepth with it (the later ones are still tried). */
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

    void putBackAttributes (juce::XmlElement& root, const std::vector<const Attribute*>& fitting) const;
    void putBackChildren (juce::XmlElement& root, int lastChildren, const std::vector<const Child*>& fitting) const;

    std::vector<Attribute> attributes;
    std::vector<Child> children;
};
} // namespace t618::core
