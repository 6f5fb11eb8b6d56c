#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

namespace t618::bank
{
/** The options every reader and writer of the per-user settings file builds its
    juce::PropertiesFile from: "T618 Solenne_Globals.settings" in
    ~/.config/Norvale Circuits/T618 Solenne/Settings, XML, 200 ms save delay. The
    functions below add the lock that keeps writers apart. */
juce::PropertiesFile::Options makeGlobalSettingsOptions();

/** Reads one key of the settings file (empty text when the file or key is missing). */
juce::String readSetting (const juce::String& key);

/** Every key of the settings file as stored (empty when the file is missing or damaged).
    Reads need no lock: a writer replaces the whole file in one step. */
juce::StringPairArray readAllSettings();

/** How a write of the settings file went. */
enum class SettingsWrite
{
    saved,    // in the file (or it held that already)
    deferred, // the file was busy: kept, and written by a retry on the message thread
    notSaved  // could not be written (the folder or file is not writable, the disk is full)
};

/** Reads the settings file, lets edit change it and saves it, all under the settings
    lock (SettingsFileLock), so two instances, in this process or another, never revert
    each other's keys. Another thread waits for the lock as long as it takes; the
    message thread waits at most half a second. Answers true when the file was saved
    or needed no change, false when the write could not be made (not writable, or on
    the message thread the lock still held by another writer): nothing was changed then.
    Writes that storeSetting deferred are made first. */
bool updateSettingsFile (const std::function<void (juce::PropertySet&)>& edit);

/** Stores one key under the settings lock. On the message thread, when another writer
    keeps the lock for more than half a second, the value is kept and written by a
    retry a little later (a later value of the same key replaces it), and the answer
    is deferred; what is still waiting when the framework shuts down gets one more try. */
SettingsWrite storeSetting (const juce::String& key, const juce::var& value);
} // namespace t618::bank
