#pragma once

#include "bank/AtomicFileWrite.h"
#include "model/PresetData.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace t618::bank
{
/** Reads a preset file into a record. False (record untouched) unless the file is a
    wrapped preset with the root "T618"; the record is reset and filled otherwise. */
bool readPresetFile (const juce::File& file, PresetData& record);

/** The parsed root element of a wrapped preset file, or nothing: for a missing, empty
    or over-sized (above 1 MiB) file, a bad wrapper, unsafe or too deeply nested XML. */
std::unique_ptr<juce::XmlElement> loadPresetXml (const juce::File& file);

/** What a file that may hold a preset holds. */
enum class PresetContent
{
    empty,
    preset,     // what readPresetFile reads: a wrapped preset with the root "T618"
    notAPreset, // bytes that were read whole and are no preset (cut short, garbage, another root)
    unreadable  // not read: no regular file, above 1 MiB, or the system refused or failed the read
};

/** What the entry name of an open folder holds, read without following a link. */
PresetContent inspectPresetAt (int folder, const char* name);

/** Writes a record as a preset file, making missing folders on the way. With a
    processor, values of its ranged parameters are written snapped to their steps.
    Writing the Default keeps its window state. Replacing a preset keeps what this
    version does not write of the old file (keepUnknownPresetContent). */
WriteOutcome storePresetFile (const juce::File& target, const PresetData& record, const juce::AudioProcessor* processor,
                              WriteMode mode);

/** storePresetFile, replacing: true when written. */
bool writePresetFile (const juce::File& target, const PresetData& record, const juce::AudioProcessor* processor);

/** Writes an element as a wrapped preset file into the target's existing folder with
    writeFileAtomically: the target keeps its old content on failure. A replaced
    target that is a symbolic link stays one: the preset at its end is written
    (followLinksForWriting), and nothing when the link leads to no preset. */
WriteOutcome storePresetXml (const juce::File& target, const juce::XmlElement& root, WriteMode mode);

/** storePresetXml, replacing: true when written. */
bool writePresetXml (const juce::File& target, const juce::XmlElement& root);

/** False for a folder, an existing file without write access, or a target in the bank
    whose folder resolves to a place outside it (resolvesInsideBank). */
bool checkSaveTarget (const juce::File& target);

/** Rewrites a preset's description (role sentences removed) and tags, keeping the rest. */
bool rewritePresetNoteAndTags (const juce::File& file, const juce::String& note, const juce::StringArray& tags);

/** Rewrites a preset's stored name, description and tags from a record, keeping the rest. */
bool rewritePresetMetadata (const juce::File& file, const PresetData& record);

/** Sets the value of the first EXTRA child with that id, removes later ones, or appends one. */
void setExtraValue (juce::XmlElement& root, const juce::String& id, const juce::String& value);

/** A parameter value snapped to the parameter's step, with the decimals its step and start need. */
juce::String formatParameterValue (const juce::RangedAudioParameter& parameter, float value);

/** Six decimals at most, trailing zeros and point removed; values near 0 give "0". */
juce::String formatDecimalTrimmed (double value);

/** The kExtraSpecs entry with exactly that id, or null. */
const ExtraSpec* findExtraSpec (const juce::String& id);

/** A stored plot switch: "1" gives 0 (off), "2" gives 1 (on), anything else -1. */
int parsePlotterSwitchValue (const juce::String& text);

/** The current id for a stored parameter id. */
juce::String mapLegacyParameterId (const juce::String& storedId);

/** The element's version-code attribute; 0 when missing or negative. */
int readVersionCode (const juce::XmlElement& element);

/** Hooks that convert values and state written by older versions; nothing to convert yet. */
void upgradeStateFromVersion (std::map<juce::String, float>& values, int versionCode);
void upgradeTreeFromVersion (juce::XmlElement& root, int versionCode);
} // namespace t618::bank
