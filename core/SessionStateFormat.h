#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "core/ABSlotStore.h"
#include "core/UnknownSessionEntries.h"

#include <functional>
#include <memory>
#include <optional>

namespace t618::core
{
/** The bytes a host keeps with its project: the "T618" state tree as XML in the
    framework's binary wrapper, with the loaded preset's record and the values that
    preset gave (its baseline). Free of the processor, so the format is tested on
    its own; the processor adds locks, the apply and the A/B slots.
*/
namespace SessionStateFormat
{
/** Largest chunk a restore reads; larger data is refused whole. */
constexpr int maxChunkBytes = 65536;

/** A session written before this version code runs the upgrade hooks. */
constexpr int lastLegacyVersionCode = 196868;

struct SaveInput
{
    juce::ValueTree state;
    juce::String loadedName;
    juce::String loadedPath; // bank-relative; empty when nothing is loaded
    juce::int64 loadedModificationTime = 0;
    ParameterValueMap baseline;
    /** A parameter's live plain value, or nothing for an id with none. */
    std::function<std::optional<float> (const juce::String&)> liveValue;
    /** What the last restored session held that this version does not know, or none. */
    const UnknownSessionEntries* unknown = nullptr;
};

/** The session data, the XML in the framework's binary wrapper (nothing when the tree
    gives none). A "V" is written only for a baseline value that differs from the
    stored and the live value. Of what the plug-in knows it carries one PARAM per
    parameter, the first EXTRA of each id it uses and its own root attributes, each
    value short: that always fits maxChunkBytes, whatever a restored chunk held. The
    unknown entries go back in as they came while the whole stays readable (size and
    nesting); those that do not fit are left out first. */
std::optional<juce::MemoryBlock> write (const SaveInput& input);

struct Restored
{
    std::unique_ptr<juce::XmlElement> tree; // the root, named "T618", ready to replace the state
    ParameterValueMap baseline;             // from the "V" entries, after the upgrade
    bool hasBaseline = false;
    juce::String loadedName;
    juce::String loadedPath;
    juce::int64 loadedModificationTime = 0;
    UnknownSessionEntries unknown; // taken out of the tree: they never reach the live state
};

/** Reads session data, or nothing when it is refused: a size outside 1..65536 bytes,
    nesting deeper than 64, markup the guards refuse, no XML, another root tag.
    A parameter value or "V" that is no number or whose float is not finite is dropped
    (the parameter then takes its default); of several PARAM children of one parameter
    only the last, which the framework applies, is kept. isParameter says which ids
    are parameters here. Root attributes and children this version does not know (a
    PARAM of no parameter, an EXTRA it never reads, any other element) are moved from
    the tree into unknown, as they came. */
std::optional<Restored> read (const void* data, int sizeInBytes,
                              const std::function<bool (const juce::String&)>& isParameter);

/** The loaded name a session gives: its own attribute, else the legacy preset-name
    extra (its last path part), cleaned for display. */
juce::String loadedNameFrom (const juce::XmlElement& root);
} // namespace SessionStateFormat
} // namespace t618::core
