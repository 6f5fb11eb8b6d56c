#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace t618::core
{
/** Copies the settings files of older versions ("T618 Solenne_*.settings" directly
    in the product's folder, then in the maker's folder) into the settings folder,
    never replacing a file there. The older files stay where they are. */
void copyLegacySettingsFiles();

/** The one-time migration, done once per user: favourites from the older favourites
    file (absolute paths kept as bank-relative paths when they name a preset file in
    the bank), then the GUI keys seeded from the "Default" preset's EXTRA values,
    then "zrbank_migrated". Keys already in the file are never replaced. One
    read-modify-write of the settings file under its lock; when another writer keeps
    the lock past the message thread's wait, it is left for the next start. */
void migrateLegacyGlobals();

/** The options of the older favourites file in a folder ("T618 Solenne_Presets.settings"). */
juce::PropertiesFile::Options makeLegacyFavouritesOptions (const juce::File& folder);

/** The settings folder, its product folder and the maker's folder. */
juce::File getSettingsFolder();
} // namespace t618::core
