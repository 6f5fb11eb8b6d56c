/*
 * Carries settings of older versions over into the current settings file, once per user.
 * migrateLegacyGlobals looks at the stored flag first and, when it is unset, hands the file copy
 * and the key migration to the settings update, which may run them later. The key migration fills
 * only missing keys, from the older favourites list and then from the default preset, and sets the
 * flag last. The copy likewise leaves existing files alone, so a repeated run overwrites nothing.
 */
#include "core/LegacySettingsMigration.h"

#include "bank/AtomicFileWrite.h"
#include "bank/BankPaths.h"
#include "bank/Favourites.h"
#include "bank/FolderEntries.h"
#include "bank/PresetFile.h"
#include "bank/SettingsFile.h"
#include "bank/SettingsFileRead.h"
#include "bank/SmallFileRead.h"
#include "core/GlobalGuiSettings.h"
#include "model/Identifiers.h"

namespace t618::core
{
namespace
{
const char* const legacyFavouritesKey = "favoritePresets";

juce::File getMakerFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile (bank::kMakerFolderName);
}

juce::String legacyFilePattern()
{
    return ids::productName + "_*." + bank::makeGlobalSettingsOptions().filenameSuffix;
}

/** Bank-relative paths of the favourites listed in an older favourites file. */
juce::StringArray readLegacyFavourites()
{
    // The settings folder comes first, as an older file may have been copied there already; the
    // maker's folder is only the fallback.
    auto source = makeLegacyFavouritesOptions (getSettingsFolder()).getDefaultFile();
    if (! source.existsAsFile())
        source = makeLegacyFavouritesOptions (getMakerFolder()).getDefaultFile();
    if (! source.existsAsFile())
        return {};

    juce::StringArray relative;
    for (auto line : juce::StringArray::fromLines (bank::readSettingsFileAt (source).values[legacyFavouritesKey]))
    {
        line = line.trim();
        // Only absolute or home-relative paths pass, since juce::File expects a full path and
        // asserts on a relative one.
        if (line.isEmpty() || ! (line.startsWithChar ('/') || line.startsWithChar ('~')))
            continue;
        const juce::File file (line);
        if (! file.existsAsFile())
            continue;
        const auto path = bank::getBankRelativePath (file);
        // An empty result is dropped, and two lines naming the same preset give one entry at the
        // place of the first.
        if (path.isNotEmpty())
            relative.addIfNotAlreadyThere (path);
    }
    return relative;
}

/** The trimmed value of the first EXTRA child with that id, or empty. */
juce::String firstExtraValue (const juce::XmlElement& root, const juce::String& id)
{
    // The first child with the id decides, even when its value is empty; later duplicates are not
    // looked at.
    for (auto* child : root.getChildWithTagNameIterator (ids::extraType))
        if (child->getStringAttribute ("id") == id)
            return child->getStringAttribute ("value").trim();
    return {};
}

/** A switch stored in a preset as "1" (off) or "2" (on) seeds a missing key. */
void seedGlobalFromDefaultExtra (juce::PropertySet& file, const juce::XmlElement& preset, const char* key,
                                 const juce::String& extraId)
{
    if (file.containsKey (key))
        return;
    const auto value = firstExtraValue (preset, extraId);
    // Any other value, including the empty one of a missing EXTRA, leaves the key absent: "2"
    // stores true, "0" stores nothing.
    if (value == "1")
        file.setValue (key, false);
    else if (value == "2")
        file.setValue (key, true);
}

void seedFromDefaultPreset (juce::PropertySet& file)
{
    const auto preset = bank::loadPresetXml (bank::getDefaultPresetFile());
    if (preset == nullptr || ! preset->hasTagName (ids::stateType))
        return;

    seedGlobalFromDefaultExtra (file, *preset, settingsKeys::labelsOn, ids::glblBtn);
    seedGlobalFromDefaultExtra (file, *preset, settingsKeys::tooltipOn, ids::tooltipB);
    seedGlobalFromDefaultExtra (file, *preset, settingsKeys::analyserInOn, ids::inPlotBtn);
    seedGlobalFromDefaultExtra (file, *preset, settingsKeys::analyserOutOn, ids::outPlotBtn);

    if (! file.containsKey (settingsKeys::curveRange))
        if (const auto range = GlobalGuiSettings::parseCurveRange (firstExtraValue (*preset, ids::iirRangeSldr)))
            file.setValue (settingsKeys::curveRange, (double) *range);
}

/** The one-time migration on the file's keys, unless it ran before. */
void migrateKeys (juce::PropertySet& file)
{
    if (file.getBoolValue (settingsKeys::migrated))
        return;

    // Presence counts, not content: a favourites list stored empty is kept and not refilled from
    // the older file.
    if (! file.containsKey (settingsKeys::favourites))
    {
        const auto favourites = readLegacyFavourites();
        if (! favourites.isEmpty())
            file.setValue (settingsKeys::favourites, bank::toStoredFavourites (favourites));
    }

    seedFromDefaultPreset (file);
    // Set even when no older file or preset was found, so that later starts skip the search.
    file.setValue (settingsKeys::migrated, true);
}
} // namespace

juce::File getSettingsFolder()
{
    return juce::File (bank::makeGlobalSettingsOptions().folderName);
}

juce::PropertiesFile::Options makeLegacyFavouritesOptions (const juce::File& folder)
{
    auto options = bank::makeGlobalSettingsOptions();
    options.applicationName = ids::productName + "_Presets";
    options.folderName = folder.getFullPathName();
    options.processLock = nullptr; // read only, never written back
    return options;
}

void copyLegacySettingsFiles()
{
    const auto target = getSettingsFolder();
    // The product's folder goes first, and existing copies are skipped below, so its file wins
    // over one of the same name in the maker's folder.
    for (const auto& older : { target.getParentDirectory(), getMakerFolder() })
    {
        if (older == target || ! older.isDirectory())
            continue;
        juce::Array<juce::File> files;
        for (const auto& entry : bank::listFolderEntries (older, bank::HiddenEntries::include))
            if (! entry.leadsToFolder && entry.name.matchesWildcard (legacyFilePattern(), true))
                files.add (entry.file);
        // The settings folder is created only once there is something to copy into it.
        if (files.isEmpty() || ! bank::ensureFolderExists (target).wasOk())
            continue;
        for (const auto& file : files)
        {
            // Read as the settings file is, so that a FIFO or a device under an older
            // name is neither waited on nor copied, and written as a new regular file
            // that never replaces anything.
            const auto copy = target.getChildFile (file.getFileName());
            if (copy.exists())
                continue;
            const auto read = bank::readSmallFile (file, bank::kMaxSettingsFileBytes);
            if (read.state == bank::SmallFileState::read)
                bank::writeFileAtomically (copy, read.bytes, bank::WriteMode::createNew, false);
        }
    }
}

bank::SettingsWrite migrateLegacyGlobals (const std::function<void (const juce::StringPairArray&)>& migrated)
{
    // Looked at without the lock first: after the first start there is nothing to do.
    juce::PropertySet stored (false);
    stored.getAllProperties() = bank::readAllSettings();
    // The callback is not run on this path, as nothing was migrated.
    if (stored.getBoolValue (settingsKeys::migrated))
        return bank::SettingsWrite::saved;

    // Holds its own copy of the callback, because a deferred run can come after this call has
    // returned. migrateKeys checks the flag again, since another process may have finished the
    // migration after the unlocked look; the callback then still gets the file's keys.
    auto migrate = [migrated] (juce::PropertySet& file)
    {
        migrateKeys (file);
        if (migrated)
            migrated (file.getAllProperties());
    };
    return bank::updateSettingsFileOrRetry ("migration", { copyLegacySettingsFiles, std::move (migrate), {} });
}
} // namespace t618::core
