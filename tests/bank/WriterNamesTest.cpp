// Names of the preset writer's temporary files against the names users save: a
// preset the rules accept is listed and indexed whatever its name, and only the
// writer's own temporary files (and the earlier writer's leftovers) are hidden.

#include "WriterTestSupport.h"
#include "bank/BankListings.h"
#include "bank/BankScan.h"
#include "bank/PresetFile.h"
#include "bank/PresetRules.h"

#include <gtest/gtest.h>

using namespace t618;
using namespace t618::bank;

namespace
{
juce::StringArray listedNames (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& file : listPresetsInFolder (folder))
        names.add (file.getFileNameWithoutExtension());
    names.sort (false);
    return names;
}

juce::StringArray indexedNames (const juce::File& folder)
{
    BankIndex index;
    EXPECT_TRUE (buildBankIndex (folder, nullptr, index, nullptr, kBankReadBudget));
    juce::StringArray names;
    for (const auto& row : index.entries)
        names.add (row.file.getFileNameWithoutExtension());
    names.sort (false);
    return names;
}
} // namespace

// Saved with a name the earlier writer might have used for a temporary file, a preset
// was accepted, reported saved and then never listed. Every name the rules accept is
// now listed and indexed.
TEST (WriterNames, PresetsNamedLikeOldTemporaryFilesAreListedAndIndexed)
{
    const writertest::BankScratch scratch;
    const juce::StringArray names { "Mix_temp2",        "Pad_temp0",         "Bass_tempab",
                                    "Keys_temp1234567", "Lead_tempABCDEF12", "Vox_temp_temp3fa9c0d" };

    for (const auto& name : names)
    {
        ASSERT_EQ (validatePresetName (name), juce::String()) << name;
        ASSERT_EQ (storePresetFile (scratch.folder.getChildFile (name + ".T618Preset"), PresetData {}, nullptr,
                                    WriteMode::createNew),
                   WriteOutcome::written)
            << name;
    }

    auto sorted = names;
    sorted.sort (false);
    EXPECT_EQ (listedNames (scratch.folder), sorted);
    EXPECT_EQ (indexedNames (scratch.folder), sorted);
}

// What a write cut short leaves is hidden: the writer's own temporary files and the
// earlier writer's leftovers with its usual eight digits. No user can save either name.
TEST (WriterNames, TemporaryFilesOfEitherWriterAreHidden)
{
    const writertest::BankScratch scratch;
    const auto current = makeTemporaryFileName ("Pad", 0x1234abcd5678ef90);
    const juce::String leftover = "Pad_temp3fa9c0d1";

    for (const auto& name : { current, leftover, juce::String ("Pad") })
        banktest::writeWrapped (scratch.folder.getChildFile (name + ".T618Preset"), banktest::kDeclaration + "<T618/>");

    EXPECT_EQ (listedNames (scratch.folder), juce::StringArray ("Pad"));
    EXPECT_EQ (indexedNames (scratch.folder), juce::StringArray ("Pad"));
    EXPECT_NE (validatePresetName (current), juce::String());
    EXPECT_NE (validatePresetName (leftover), juce::String());
}

// A preset whose extension is spelt in another case is written through a temporary
// file with the extension as the writer always spells it: the sweep of what writes
// cut short leave knows it by that, and leaves every other spelling alone.
TEST (WriterNames, TheTemporaryFileAlwaysHasThePresetExtensionAsTheWriterSpellsIt)
{
    const writertest::BankScratch scratch;
    const auto target = scratch / "Old.t618preset";
    banktest::writeWrapped (target, banktest::kDeclaration + "<T618/>");
    const writertest::SyncRecorder recorder (target);

    ASSERT_TRUE (rewritePresetNoteAndTags (target, "rewritten", {}));

    const auto syncs = recorder.syncs();
    ASSERT_FALSE (syncs.empty());
    const juce::File temporary (syncs[0].path);
    EXPECT_EQ (temporary.getFileExtension(), ".T618Preset") << temporary.getFileName();
    EXPECT_EQ (classifyTemporaryFileName (temporary.getFileNameWithoutExtension()), TemporaryName::current);
    EXPECT_TRUE (target.existsAsFile());
}
