#pragma once

#include "bank/SavePlanning.h"
#include "core/PluginProcessor.h"

namespace t618::gui
{
/** The processor's loaded-preset record as the browser reads and writes it. Each
    function takes StateMutex for its own step only and does no file work under it. */

/** A copy of the loaded file. */
juce::File getLoadedPresetFile (core::PluginProcessor& processor);

/** A copy of the loaded name. */
juce::String getLoadedPresetName (core::PluginProcessor& processor);

/** The stamp recorded for the loaded file; the plain millisecond time when the
    stamp does not belong to it (a restored session). */
bank::LoadedFileStamp getLoadedPresetStamp (core::PluginProcessor& processor);

/** Records file, name and stamp together (a load or an own save). */
void recordLoadedPreset (core::PluginProcessor& processor, const juce::File& file, const juce::String& name,
                         const bank::LoadedFileStamp& stamp);

/** The loaded preset moved or was renamed by this browser: file and name change,
    the recorded stamp stays, so a save by another instance since the load is not
    masked. */
void storeLoadedPreset (core::PluginProcessor& processor, const juce::File& file, const juce::String& name);

/** After this browser rewrote file in place: when it is the loaded file and its
    stamp before the write (before) equalled the recorded one, the file's new stamp
    is recorded; otherwise the record stays, so another instance's earlier save
    still shows as a change. */
void refreshLoadedStampAfterRewrite (core::PluginProcessor& processor, const juce::File& file,
                                     const bank::LoadedFileStamp& before);

/** Whether two stamps name the same state of a file (parts a stamp did not record
    are not compared). */
bool sameFileStamp (const bank::LoadedFileStamp& a, const bank::LoadedFileStamp& b);

/** The text with its first character upper-cased. */
juce::String capitalizeFirst (const juce::String& text);

/** A file's name without its extension, as the browser shows and compares it. */
juce::String presetNameOf (const juce::File& file);

/** The name between straight double quotes. */
juce::String quoted (const juce::String& name);
} // namespace t618::gui
