#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace t618::bank
{
/** A preset put back from a complete temporary file that a write cut short left. */
struct RecoveredPreset
{
    juce::String path;        // bank-relative, "/" between folders, without the extension
    bool underOwnName = true; // false: its name was taken, and it sits beside that preset
};

/** The name a recovered preset is given when its own is free ("" for the first
    attempt) or taken (attempts 1, 2, ...): the preset name the temporary file was made
    from (or "Recovered preset" when none is left in it), then " (recovered)" or
    " (recovered n)", cut so that the name stays within the preset name rules' length. */
juce::String getRecoveredPresetName (const juce::String& stem, int attempt);

/** Renames the complete temporary file temporaryName of the open folder to a preset
    of that folder: under the name it was made from when no entry of the folder has
    that file name in any case, else under the first free "(recovered)" name. Never
    replaces anything (the no-replace rename). namesInFolder holds the folder's entry
    names and gets the new one. The preset name given, or nothing when the file was
    gone or no rename succeeded. */
std::optional<RecoveredPreset> recoverTemporaryFile (int folder, const char* temporaryName, const juce::String& stem,
                                                     juce::StringArray& namesInFolder);

/** A sentence for the user about presets a pass recovered; empty for none. */
juce::String describeRecoveredPresets (const std::vector<RecoveredPreset>& recovered);
} // namespace t618::bank
