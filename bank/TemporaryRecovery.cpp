#include "bank/TemporaryRecovery.h"

#include "bank/FolderHandle.h"
#include "bank/NoReplaceMove.h"
#include "bank/PresetRules.h"
#include "model/Identifiers.h"

namespace t618::bank
{
namespace
{
// Names tried beside a taken one before the file is left where it is for a later pass.
constexpr int kRecoveryNameAttempts = 100;
// The names listed in a sentence; the rest are counted.
constexpr int kNamesInSentence = 3;

const juce::String kFallbackName = "Recovered preset";

// The text cut on a character boundary to at most maxBytes of UTF-8.
juce::String cutToBytes (const juce::String& text, int maxBytes)
{
    juce::String cut;
    int bytes = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        bytes += (int) juce::CharPointer_UTF8::getBytesRequiredFor (c);
        if (bytes > maxBytes)
            break;
        cut += juce::String::charToString (c);
    }
    return cut;
}

juce::String quoted (const RecoveredPreset& preset)
{
    return "\"" + preset.path + "\"";
}
} // namespace

juce::String getRecoveredPresetName (const juce::String& stem, int attempt)
{
    // A stem that would give a hidden file or a temporary file's name again leaves
    // nothing the browser could show.
    const bool usable = stem.trim().isNotEmpty() && ! stem.startsWithChar ('.') && ! isTemporaryFileName (stem);
    const auto base = usable ? stem : kFallbackName;

    const auto suffix = attempt <= 0   ? juce::String()
                        : attempt == 1 ? juce::String (" (recovered)")
                                       : " (recovered " + juce::String (attempt) + ")";
    return cutToBytes (base, getMaxPresetNameBytes() - (int) suffix.getNumBytesAsUTF8()).trimEnd() + suffix;
}

std::optional<RecoveredPreset> recoverTemporaryFile (int folder, const char* temporaryName, const juce::String& stem,
                                                     juce::StringArray& namesInFolder)
{
    for (int attempt = 0; attempt <= kRecoveryNameAttempts; ++attempt)
    {
        const auto name = getRecoveredPresetName (stem, attempt);
        const auto fileName = name + ids::presetExtension;

        // A preset that differs only in case would be shown as the same name.
        if (namesInFolder.contains (fileName, true))
            continue;

        switch (renameAtWithoutReplacing (folder, temporaryName, folder, fileName.toRawUTF8()))
        {
            case MoveOutcome::moved:
                // The preset lasts through a power cut once its new name is on the disk.
                syncToDisk (folder);
                namesInFolder.add (fileName);
                return RecoveredPreset { name, attempt == 0 };
            case MoveOutcome::targetTaken: continue;
            case MoveOutcome::sourceMissing:
            case MoveOutcome::failed: return std::nullopt;
        }
    }

    return std::nullopt;
}

juce::String describeRecoveredPresets (const std::vector<RecoveredPreset>& recovered)
{
    if (recovered.empty())
        return {};

    if (recovered.size() == 1)
    {
        const auto& preset = recovered.front();
        if (preset.underOwnName)
            return "Recovered the preset " + quoted (preset) + ", which a save cut short had left hidden.";
        return "Recovered a preset that a save cut short had left hidden, as " + quoted (preset)
               + ": the preset of its own name was kept as it was.";
    }

    juce::StringArray names;
    for (size_t i = 0; i < recovered.size() && i < (size_t) kNamesInSentence; ++i)
        names.add (quoted (recovered[i]));

    const auto more = (int) recovered.size() - names.size();
    juce::String list;
    if (more > 0)
        list = names.joinIntoString (", ") + " and " + juce::String (more) + " more";
    else
        list = names.joinIntoString (", ", 0, names.size() - 1) + " and " + names[names.size() - 1];

    return "Recovered " + juce::String ((int) recovered.size())
           + " presets that saves cut short had left hidden: " + list + ".";
}
} // namespace t618::bank
