#pragma once

#include <juce_core/juce_core.h>

namespace t618::bank
{
/** Rules for the texts a user types about a preset, and small text helpers.

    Every validator answers a sentence fragment (lower-case start, full stop at the
    end) for the caller to put its own lead-in before, or an empty text when there is
    no objection. None of them returns the cleaned value: callers trim themselves. */

constexpr int kMaxTagLength = 24; // characters of a trimmed tag
constexpr int kMaxTagsPerPreset = 12;
constexpr int kDescriptionStripLength = 200; // characters the browser's strip shows
constexpr int kMaxDisplayTextBytes = 1024;

/** Longest preset name in UTF-8 bytes: file names stay below 242 bytes with the extension. */
int getMaxPresetNameBytes();

juce::String validatePresetName (const juce::String& name);
juce::String validateTag (const juce::String& tag);
juce::String validateTagList (const juce::String& typedTags);

/** Splits at every comma (no quoting), trims each piece and drops empty ones. */
juce::StringArray parseTagList (const juce::String& text);

/** The tags normalised as parseTagList reads them, joined with ", ". */
juce::String joinTags (const juce::StringArray& tags);

juce::String describeDescriptionOverflow (const juce::String& description);

/** Removes control, direction-override and byte-order characters, trims, and cuts the
    text to at most 1024 UTF-8 bytes on a character boundary. */
juce::String sanitizeDisplayText (const juce::String& text);

/** The forms of the preset writer's temporary file names (without the extension). */
enum class TemporaryName
{
    none,
    current, // "." + stem + "_temp" + 16 lower-case hex digits: a leading dot, which no preset name may have
    leftover // stem + "_temp" + 8 lower-case hex digits: what earlier versions left behind when cut short
};

/** Which form of the writer's temporary file name a file name (without its
    extension) has. The earlier writer's suffix held 1 to 8 digits; only the 8-digit
    one (15 in 16 of its names) is taken as its leftover, and the name rules refuse
    exactly that form, so no name a user can save is ever hidden. */
TemporaryName classifyTemporaryFileName (const juce::String& nameWithoutExtension);

/** The name (without extension) of the preset whose temporary file name this is, as
    the writer took it from its target; empty for a name of neither form. */
juce::String getTemporaryFileStem (const juce::String& nameWithoutExtension);

/** True for a name (without extension) of either form: never listed or indexed. */
bool isTemporaryFileName (const juce::String& nameWithoutExtension);

/** The temporary file name (without extension) the writer uses beside a target whose
    name without extension is stem, with the random number given. */
juce::String makeTemporaryFileName (const juce::String& stem, juce::uint64 random);

/** Counts the files below a folder at any depth (hidden entries ignored): preset
    files and others. A symbolic link counts as one file and is never followed;
    names that are not valid UTF-8 are not counted. */
void countFolderContents (const juce::File& folder, int& presets, int& others);

/** " — " and the role's word for roles 1 to 4; empty otherwise. */
juce::String getRoleSuffix (int role);

juce::String applyRoleToName (const juce::String& name, bool appendRole, int role);
juce::String applyRoleToNote (const juce::String& note, bool appendRole, int role);
} // namespace t618::bank
