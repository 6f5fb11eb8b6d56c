#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

namespace t618::bank
{
/** The options every reader and writer of the per-user settings file builds its
    juce::PropertiesFile from: "T618 Solenne_Globals.settings" in
    ~/.config/Norvale Circuits/T618 Solenne/Settings, XML, 200 ms save delay, and a
    lock shared with every other process of this user. */
juce::PropertiesFile::Options makeGlobalSettingsOptions();

/** Reads one key of the settings file (empty text when the file or key is missing). */
juce::String readSetting (const juce::String& key);

/** Opens the settings file, lets edit change it and saves it, all under one lock held
    across the read, the change and the write: two instances, in this process or in
    another host process, never revert each other's keys. Answers the save's result
    (true when nothing changed). */
bool updateSettingsFile (const std::function<void (juce::PropertiesFile&)>& edit);
} // namespace t618::bank
