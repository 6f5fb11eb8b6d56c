/*
 * Keeps the processor's record of the loaded preset (file, name and stamp) and offers the small
 * text helpers for preset names. The modification time is held twice, on its own and inside the
 * stamp; both functions that store a stamp set the two together, so a mismatch means the stamp
 * belongs to another state. sameFileStamp decides whether two stamps agree, and
 * refreshLoadedStampAfterRewrite relies on it before it replaces the record.
 */
#include "browser/LoadedPresetRecord.h"

namespace t618::gui
{
juce::File getLoadedPresetFile (core::PluginProcessor& processor)
{
    const juce::ScopedLock lock (processor.StateMutex);
    return processor.loadedFile;
}

juce::String getLoadedPresetName (core::PluginProcessor& processor)
{
    const juce::ScopedLock lock (processor.StateMutex);
    return processor.loadedName;
}

bank::LoadedFileStamp getLoadedPresetStamp (core::PluginProcessor& processor)
{
    const juce::ScopedLock lock (processor.StateMutex);
    if (processor.loadedFileStamp.modificationTime != processor.loadedModificationTime)
        return bank::LoadedFileStamp::fromTime (processor.loadedModificationTime);
    return processor.loadedFileStamp;
}

void recordLoadedPreset (core::PluginProcessor& processor, const juce::File& file, const juce::String& name,
                         const bank::LoadedFileStamp& stamp)
{
    const juce::ScopedLock lock (processor.StateMutex);
    processor.loadedFile = file;
    processor.loadedModificationTime = stamp.modificationTime;
    processor.loadedFileStamp = stamp;
    processor.loadedName = name;
}

void storeLoadedPreset (core::PluginProcessor& processor, const juce::File& file, const juce::String& name)
{
    const juce::ScopedLock lock (processor.StateMutex);
    processor.loadedFile = file;
    processor.loadedName = name;
}

void refreshLoadedStampAfterRewrite (core::PluginProcessor& processor, const juce::File& file,
                                     const bank::LoadedFileStamp& before)
{
    if (getLoadedPresetFile (processor) != file)
        return;

    const auto recorded = getLoadedPresetStamp (processor);
    if (! sameFileStamp (recorded, before))
        return;

    const auto after = bank::readLoadedFileStamp (file);
    const juce::ScopedLock lock (processor.StateMutex);
    // No lock was held while the file was read, so another preset may have been recorded
    // meanwhile; this stamp would then belong to the wrong file.
    if (processor.loadedFile != file)
        return;
    processor.loadedModificationTime = after.modificationTime;
    processor.loadedFileStamp = after;
}

bool sameFileStamp (const bank::LoadedFileStamp& a, const bank::LoadedFileStamp& b)
{
    if (a.modificationTime != b.modificationTime)
        return false;
    // A negative size counts as not recorded: -1 against 5000 passes, 4000 against 5000 is a
    // difference.
    if (a.size >= 0 && b.size >= 0 && a.size != b.size)
        return false;
    // Nanoseconds decide only when both stamps have them, so a stamp built from a time alone can
    // still equal a full one.
    return a.modificationNanos < 0 || b.modificationNanos < 0 || a.modificationNanos == b.modificationNanos;
}

juce::String capitalizeFirst (const juce::String& text)
{
    if (text.isEmpty())
        return text;
    return juce::String::charToString (juce::CharacterFunctions::toUpperCase (text[0])) + text.substring (1);
}

juce::String presetNameOf (const juce::File& file)
{
    return file.getFileNameWithoutExtension();
}

juce::String quoted (const juce::String& name)
{
    return "\"" + name + "\"";
}
} // namespace t618::gui
