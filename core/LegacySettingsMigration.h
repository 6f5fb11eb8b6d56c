#pragma once

#include "bank/SettingsFile.h"

#include <juce_data_structures/juce_data_structures.h>

namespace t618::core
{
/** Copies the settings files of older versions ("T618 Solenne_*.settings" directly
    in the product's folder, then in the maker's folder) into the settings folder,
    never replacing a file there. The older files stay where they are; one that is not
    a regular file of a settings file's size is not copied. Called under the settings
    lock (migrateLegacyGlobals does), since the settings file may be among them. */
void copyLegacySettingsFiles();

/** The one-time migration, done once per user, under the settings lock: the older
    settings files copied, favourites from the older favourites file (absolute paths
    kept as bank-relative paths when they name a preset file in the bank), then the GUI
    keys seeded from the "Default" preset's EXTRA values, then "zrbank_migrated". Keys
    already in the file are never replaced. Nothing to do (no lock taken) once the file
    says it ran. When another writer keeps the lock past the calling thread's wait, it
    is made by the settings retry on the message thread (deferred). migrated, when
    given, gets the file's keys as the migration leaves them, whenever it runs. */
bank::SettingsWrite migrateLegacyGlobals (const std::function<void (const juce::StringPairArray&)>& migrated = {});

/** The options of the older favourites file in a folder ("T618 Solenne_Presets.settings"). */
juce::PropertiesFile::Options makeLegacyFavouritesOptions (const juce::File& folder);

/** The settings folder, its product folder and the maker's folder. */
juce::File getSettingsFolder();
} // namespace t618::core
