// The per-user GUI settings: acceptance of stored values, loading once per process,
// the one-time migration of older files (none of which can stall or flood the first
// start), a first start on a host's thread while another process keeps the settings
// file busy, an unreadable settings file kept aside, and writers in two processes at
// once.

#include <gtest/gtest.h>

#include <thread>

#include "bank/BankPaths.h"
#include "bank/Favourites.h"
#include "bank/PluginThreadMark.h"
#include "bank/PresetFile.h"
#include "bank/SettingsFile.h"
#include "bank/UnreadableSettings.h"
#include "common/FreshProcessPart.h"
#include "common/MessagePump.h"
#include "common/SettingsFixtures.h"
#include "common/TestNames.h"
#include "core/GlobalSettingsLoader.h"
#include "core/LegacySettingsMigration.h"
#include "core/PluginProcessor.h"
#include "model/Identifiers.h"

using namespace t618;
using namespace t618::core;

namespace
{
void storeSetting (const juce::String& key, const juce::String& value)
{
    bank::updateSettingsFile ([&] (juce::PropertySet& f) { f.setValue (key, value); });
}

juce::File homeFolder()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

void writePreset (const juce::File& file, const std::vector<std::pair<juce::String, juce::String>>& extras)
{
    juce::XmlElement root (ids::stateType);
    for (const auto& [id, value] : extras)
    {
        auto* e = root.createNewChildElement (ids::extraType);
        e->setAttribute ("id", id);
        e->setAttribute ("value", value);
    }
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (bank::writePresetXml (file, root)) << file.getFullPathName();
}

void writeLegacyFavourites (const juce::File& folder, const juce::String& lines)
{
    folder.createDirectory();
    juce::PropertiesFile legacy (makeLegacyFavouritesOptions (folder));
    legacy.setValue ("favoritePresets", lines);
    ASSERT_TRUE (legacy.saveIfNeeded());
}

/** The member a key is read into, as a number. */
double memberOf (const GlobalGuiSettings& s, const juce::String& key)
{
    namespace k = settingsKeys;
    const std::pair<const char*, double> members[] = {
        { k::tooltipOn, s.tooltipsOn.load() },      { k::labelsOn, s.labelsOn.load() },
        { k::analyserInOn, s.analyserInOn.load() }, { k::analyserOutOn, s.analyserOutOn.load() },
        { k::curveRange, s.curveRange.load() },     { k::pianoOn, s.pianoOn.load() },
        { k::analyserOpen, s.analyserOpen.load() }, { k::specRange, s.specRange.load() },
        { k::specRes, s.specRes.load() },           { k::specSpeed, s.specSpeed.load() },
        { k::specTilt, s.specTilt.load() }
    };
    for (const auto& [name, value] : members)
        if (key == name)
            return value;
    return (double) s.bandColours[(size_t) key.getTrailingIntValue()].load();
}

struct AcceptanceRow
{
    const char* key;
    const char* stored; // nullptr: the key is missing
    double expected;
};
} // namespace

TEST (GlobalSettings, StoredValuesAreTakenByEachKeysRule)
{
    const AcceptanceRow rows[] = {
        { "iir_range", "30", 26.0 },
        { "iir_range", "2", 2.0 },
        { "iir_range", "13.5", 13.5 },
        { "iir_range", "wide", 26.0 },
        { "iir_range", nullptr, 26.0 },
        { "iir_spec_tilt", "20", 45.0 },
        { "iir_spec_tilt", "15", 15.0 },
        { "iir_analyser_open", "5", -1.0 },
        { "iir_analyser_open", "0", 0.0 },
        { "iir_analyser_open", "1", 1.0 },
        { "iir_spec_range", "120", 120.0 },
        { "iir_spec_range", "100", 90.0 },
        { "iir_spec_res", "12", 12.0 },
        { "iir_spec_res", "10", 0.0 },
        { "iir_spec_speed", "4", 4.0 },
        { "iir_spec_speed", "5", 2.0 },
        { "tooltip_on", "0", 0.0 },
        { "tooltip_on", "7", 1.0 },
        { "labels_on", "0", 0.0 },
        { "iir_in_on", "0", 0.0 },
        { "iir_out_on", nullptr, 1.0 },
        { "iir_piano_on", "1", 1.0 },
        { "iir_piano_on", "2", 0.0 },
        { "iir_band_colour_3", "80112233", (double) 0xffe5d176u },
        { "iir_band_colour_3", "ff112233", (double) 0xff112233u },
        { "iir_band_colour_3", "ff11223", (double) 0xffe5d176u },
        { "iir_band_colour_3", "ff1122334", (double) 0xffe5d176u },
    };
    for (const auto& r : rows)
    {
        GlobalGuiSettings settings;
        juce::StringPairArray stored (false);
        if (r.stored != nullptr)
            stored.set (r.key, r.stored);
        settings.applyStoredValues (stored);
        EXPECT_EQ (memberOf (settings, r.key), r.expected) << r.key << " = " << (r.stored ? r.stored : "(missing)");
    }
}

TEST (GlobalSettings, TheFileIsReadWithItsKeysAndADamagedFileGivesDefaults)
{
    storeSetting ("iir_range", "12");
    storeSetting ("iir_band_colour_0", "ff010203");
    storeSetting ("labels_on", "0");
    GlobalGuiSettings settings;
    readGlobalGuiSettings (settings);
    EXPECT_EQ (settings.curveRange.load(), 12.0f);
    EXPECT_EQ (settings.bandColours[0].load(), 0xff010203u);
    EXPECT_FALSE (settings.labelsOn.load());

    bank::makeGlobalSettingsOptions().getDefaultFile().replaceWithText ("<PROPERTIES><VALUE name=");
    GlobalGuiSettings fresh;
    fresh.curveRange = 5.0f;
    readGlobalGuiSettings (fresh);
    EXPECT_EQ (fresh.curveRange.load(), 26.0f);
    EXPECT_TRUE (fresh.labelsOn.load());
}

TEST (GlobalSettings, TheFileIsReadOnceForTwoProcessors)
{
    storeSetting ("iir_range", "8");
    PluginProcessor first;
    EXPECT_EQ (globalGuiSettings().curveRange.load(), 8.0f);

    storeSetting ("iir_range", "10");
    PluginProcessor second;
    EXPECT_EQ (globalGuiSettings().curveRange.load(), 8.0f) << "the second instance did not read the file again";

    // A value one editor changes shows in every instance of the process at once.
    globalGuiSettings().specTilt = 30;
    EXPECT_EQ (globalGuiSettings().specTilt.load(), 30);
}

TEST (GlobalSettings, FavouritesMigrateOnceAsBankRelativePaths)
{
    const auto root = bank::getBankRoot();
    const auto inside1 = root.getChildFile ("Mine.T618Preset");
    const auto inside2 = root.getChildFile ("Drums/Kick.T618Preset");
    const auto outside = homeFolder().getChildFile ("Elsewhere/Loose.T618Preset");
    for (const auto& f : { inside1, inside2, outside })
        writePreset (f, {});

    writeLegacyFavourites (getSettingsFolder(), "  " + inside1.getFullPathName() + "  \n" + inside2.getFullPathName()
                                                    + "\n" + outside.getFullPathName() + "\n"
                                                    + inside1.getFullPathName() + "\n"
                                                    + root.getChildFile ("Gone.T618Preset").getFullPathName()
                                                    + "\nDrums/Kick.T618Preset\n\n");
    migrateLegacyGlobals();
    EXPECT_EQ (bank::readSetting ("favourites"), "Mine.T618Preset\nDrums/Kick.T618Preset");
    EXPECT_EQ (bank::readSetting ("zrbank_migrated"), "1");

    // Never again: a later start leaves the settings as they are.
    bank::updateSettingsFile ([] (juce::PropertySet& f) { f.removeValue ("favourites"); });
    migrateLegacyGlobals();
    EXPECT_EQ (bank::readSetting ("favourites"), "");
}

TEST (GlobalSettings, FavouritesComeFromTheMakersFolderWhenTheSettingsFolderHasNone)
{
    const auto preset = bank::getBankRoot().getChildFile ("Old.T618Preset");
    writePreset (preset, {});
    writeLegacyFavourites (getSettingsFolder().getParentDirectory().getParentDirectory(), preset.getFullPathName());
    migrateLegacyGlobals();
    EXPECT_EQ (bank::readSetting ("favourites"), "Old.T618Preset");
}

TEST (GlobalSettings, MissingGuiKeysAreSeededFromTheDefaultPreset)
{
    writePreset (bank::getDefaultPresetFile(), { { ids::glblBtn, "1" },
                                                 { ids::glblBtn, "2" }, // only the first counts
                                                 { ids::tooltipB, " 2 " },
                                                 { ids::inPlotBtn, "1" },
                                                 { ids::outPlotBtn, "on" },
                                                 { ids::iirRangeSldr, "12" } });
    storeSetting ("iir_in_on", "1"); // present: kept

    migrateLegacyGlobals();
    EXPECT_EQ (bank::readSetting ("labels_on"), "0");
    EXPECT_EQ (bank::readSetting ("tooltip_on"), "1");
    EXPECT_EQ (bank::readSetting ("iir_in_on"), "1");
    EXPECT_EQ (bank::readSetting ("iir_out_on"), "");
    EXPECT_EQ (bank::readSetting ("iir_range").getDoubleValue(), 12.0);

    GlobalGuiSettings settings;
    readGlobalGuiSettings (settings);
    EXPECT_FALSE (settings.labelsOn.load());
}

TEST (GlobalSettings, AnOutOfRangeCurveRangeInTheDefaultIsNotSeeded)
{
    writePreset (bank::getDefaultPresetFile(), { { ids::iirRangeSldr, "40" } });
    migrateLegacyGlobals();
    EXPECT_EQ (bank::readSetting ("iir_range"), "");
}

TEST (GlobalSettings, OlderSettingsFilesAreCopiedWithoutReplacingAny)
{
    const auto settingsFolder = getSettingsFolder();
    const auto productFolder = settingsFolder.getParentDirectory();
    const auto makerFolder = productFolder.getParentDirectory();
    productFolder.createDirectory();
    productFolder.getChildFile ("T618 Solenne_Globals.settings").replaceWithText ("product");
    productFolder.getChildFile ("Other_Globals.settings").replaceWithText ("other");
    makerFolder.getChildFile ("T618 Solenne_Globals.settings").replaceWithText ("maker");
    makerFolder.getChildFile ("T618 Solenne_Presets.settings").replaceWithText ("maker presets");

    copyLegacySettingsFiles();
    EXPECT_EQ (settingsFolder.getChildFile ("T618 Solenne_Globals.settings").loadFileAsString(), "product");
    EXPECT_EQ (settingsFolder.getChildFile ("T618 Solenne_Presets.settings").loadFileAsString(), "maker presets");
    EXPECT_FALSE (settingsFolder.getChildFile ("Other_Globals.settings").exists());
    EXPECT_TRUE (productFolder.getChildFile ("T618 Solenne_Globals.settings").existsAsFile()) << "older files stay";
}

// Two host processes writing different keys at the same moment keep both: this test
// runs itself again as a child process, and both write their own keys in a loop.
TEST (GlobalSettings, TwoProcessesWritingAtOnceKeepEachOthersKeys)
{
    constexpr int writes = 60;
    auto writeKeys = [] (const char* prefix)
    {
        for (int i = 0; i < writes; ++i)
            storeSetting (prefix + juce::String (i), "x");
    };

    // The child writes from a thread of the plug-in's own, which waits for the lock as
    // long as it takes, each write right after the last; the parent from the message
    // thread, which waits at most half a second and gets its turn between the child's
    // writes. A child that deferred on its message thread and quit at once could only
    // try once more.
    if (const auto* child = std::getenv ("T618_SETTINGS_CHILD"); child != nullptr && juce::String (child) == "1")
    {
        std::thread writer (
            [&]
            {
                const bank::PluginThreadMark ours;
                writeKeys ("child_");
            });
        writer.join();
        return;
    }

    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    juce::ChildProcess process;
    ASSERT_TRUE (process.start (
        juce::StringArray { "/usr/bin/env", "T618_TEST_KEEP_ENV=1", "T618_SETTINGS_CHILD=1", self.getFullPathName(),
                            "--gtest_filter=GlobalSettings.TwoProcessesWritingAtOnceKeepEachOthersKeys" }));
    writeKeys ("parent_");
    const auto output = process.readAllProcessOutput();
    ASSERT_EQ (process.getExitCode(), 0u) << output;
    ASSERT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;

    juce::StringArray missing;
    bank::updateSettingsFile (
        [&] (juce::PropertySet& f)
        {
            for (const auto* prefix : { "parent_", "child_" })
                for (int i = 0; i < writes; ++i)
                    if (! f.containsKey (prefix + juce::String (i)))
                        missing.add (prefix + juce::String (i));
        });
    EXPECT_TRUE (missing.isEmpty()) << "missing: " << missing.joinIntoString (", ");
}

TEST (GlobalSettings, AMigratedFavouriteBeginningWithATildeReadsBack)
{
    getSettingsFolder().deleteRecursively(); // no migration has run, no favourites yet
    const auto preset = bank::childFileForName (bank::getBankRoot(), "~Mix.T618Preset");
    writePreset (preset, {});
    writeLegacyFavourites (getSettingsFolder(), preset.getFullPathName());

    migrateLegacyGlobals();
    EXPECT_EQ (bank::readFavourites(), juce::StringArray ("~Mix.T618Preset"));
    EXPECT_TRUE (bank::isInFavourites (preset));
    preset.deleteFile();
    getSettingsFolder().deleteRecursively();
}

// In a VST 3 host on Linux the host's own thread makes the first processor (the
// framework's message thread is the wrapper's). While another process keeps the
// settings file busy, making it waits for nothing: the GUI keys are read as stored,
// and the migration is made by the retry on the message thread once the file is free,
// its seeded keys taken into the shared settings then.
TEST (GlobalSettings, AFirstProcessorOnAHostThreadWaitsForNoBusyFileAndMigratesLater)
{
    storeSetting ("iir_range", "8");
    writePreset (bank::getDefaultPresetFile(), { { ids::glblBtn, "1" } });

    t618test::HeldSettingsLock held;
    std::unique_ptr<PluginProcessor> processor;
    ASSERT_TRUE (t618test::endsWhileHeld (held, [&processor] { processor = std::make_unique<PluginProcessor>(); }))
        << "making the processor waited for the lock";
    EXPECT_EQ (globalGuiSettings().curveRange.load(), 8.0f);
    EXPECT_TRUE (globalGuiSettings().labelsOn.load());
    EXPECT_EQ (bank::readSetting ("zrbank_migrated"), "");

    held.release();
    const auto end = juce::Time::getMillisecondCounter() + 10000;
    while (bank::readSetting ("zrbank_migrated").isEmpty() && juce::Time::getMillisecondCounter() < end)
        t618test::pumpMessages (20);
    EXPECT_EQ (bank::readSetting ("zrbank_migrated"), "1");
    EXPECT_EQ (bank::readSetting ("labels_on"), "0");
    EXPECT_FALSE (globalGuiSettings().labelsOn.load()) << "the seeded key reaches the shared settings";
    EXPECT_EQ (globalGuiSettings().curveRange.load(), 8.0f);
}

// A settings file the parser refuses is kept aside byte for byte by the first start,
// which goes on from the defaults and leaves one notice for the first window.
TEST (GlobalSettings, AnUnreadableSettingsFileIsKeptAsideAtTheFirstStart)
{
    const juce::String unreadable = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n"
                                    "  <VALUE name=\"iir_range\" val=\"8\"/>\n"
                                    "  <VALUE name=\"note\" val=\"Salt & pepper\"/>\n</PROPERTIES>\n";
    const auto file = bank::makeGlobalSettingsOptions().getDefaultFile();
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithData (unreadable.toRawUTF8(), unreadable.getNumBytesAsUTF8()));

    PluginProcessor processor;
    EXPECT_EQ (globalGuiSettings().curveRange.load(), 26.0f);
    EXPECT_EQ (bank::readSetting ("zrbank_migrated"), "1");

    const auto aside = file.getSiblingFile ("T618 Solenne_Globals.unreadable-"
                                            + juce::Time::getCurrentTime().formatted ("%Y-%m-%d") + ".settings");
    EXPECT_EQ (aside.loadFileAsString(), unreadable);
    EXPECT_TRUE (bank::takeSettingsNotice().contains (aside.getFileName()));
}

// An older settings file that is not a regular file of a settings file's size (a FIFO,
// a link to a device, a folder, a huge file) is neither waited on, read without end nor
// copied by the first start, nor is such an older favourites file; the start goes on.
// (Read only in a child that a hang, a runaway read or write cannot take down with
// the run.)
class OlderSettingsFileInItsPlace : public ::testing::TestWithParam<t618test::NotASettingsFile>
{
};

TEST_P (OlderSettingsFileInItsPlace, IsNeitherWaitedOnNorCopied)
{
    const t618test::FreshProcessPart firstStart (
        "firstStart",
        []
        {
            loadGlobalSettings();
            EXPECT_EQ (bank::readSetting ("zrbank_migrated"), "1");
        },
        t618test::FreshProcessPart::Kind::bounded);

    const auto settingsFolder = getSettingsFolder();
    const auto olderGlobals = settingsFolder.getParentDirectory().getChildFile ("T618 Solenne_Globals.settings");
    const auto olderFavourites =
        settingsFolder.getParentDirectory().getParentDirectory().getChildFile ("T618 Solenne_Presets.settings");
    ASSERT_TRUE (t618test::makeNotASettingsFile (GetParam(), olderGlobals));
    ASSERT_TRUE (t618test::makeNotASettingsFile (GetParam(), olderFavourites));

    EXPECT_EQ (firstStart.run(), 0);

    EXPECT_FALSE (settingsFolder.getChildFile ("T618 Solenne_Presets.settings").exists());
    EXPECT_TRUE (t618test::isNotASettingsFile (GetParam(), olderGlobals)) << "older files stay";
    EXPECT_TRUE (t618test::isNotASettingsFile (GetParam(), olderFavourites));
}

INSTANTIATE_TEST_SUITE_P (Kinds, OlderSettingsFileInItsPlace, ::testing::ValuesIn (t618test::allNotSettingsFiles),
                          t618test::PrintedName());
