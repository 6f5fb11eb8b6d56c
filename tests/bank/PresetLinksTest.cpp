// A preset that is a symbolic link (kept among dotfiles, or in a synced folder, and
// linked into the bank) stays a link when it is saved over or its description is
// rewritten: the file at the link's end gets the new content, written beside it and
// renamed there. A link that leads to no preset (another kind of file, a circle of
// links) is not written through.

#include "BankTestSupport.h"
#include "WriterTestSupport.h"
#include "bank/PresetFile.h"
#include "common/TestNames.h"
#include "model/Identifiers.h"

#include <gtest/gtest.h>

using namespace t618;
using namespace t618::bank;

namespace
{
enum class End
{
    preset,   // a preset is there
    textFile, // a file that is no preset
    nothing   // nothing yet, in a folder that is there
};

/** One case: links made in the bank ("name=destination"; a destination beginning
    "OUT/" is the absolute path of that place in a folder outside the bank), the link
    written, the file at its end and what is there first, and whether it is written. */
struct LinkRow
{
    const char* label;
    juce::StringArray links;
    const char* written;
    const char* end;
    End endHolds;
    bool writes;
};

void PrintTo (const LinkRow& row, std::ostream* os)
{
    *os << row.label;
}

class PresetLinks : public ::testing::TestWithParam<LinkRow>
{
};

const LinkRow kLinkRows[] = {
    { "AbsoluteLinkOutOfTheBank",
      { "Pad.T618Preset=OUT/dotfiles/Pad.T618Preset" },
      "Pad.T618Preset",
      "OUT/dotfiles/Pad.T618Preset",
      End::preset,
      true },
    { "RelativeLinkToAnotherBankFolder",
      { "Keys/Pad.T618Preset=../Store/Pad.T618Preset" },
      "Keys/Pad.T618Preset",
      "Store/Pad.T618Preset",
      End::preset,
      true },
    { "ChainOfLinks",
      { "Pad.T618Preset=Mid.T618Preset", "Mid.T618Preset=OUT/synced/Pad.T618Preset" },
      "Pad.T618Preset",
      "OUT/synced/Pad.T618Preset",
      End::preset,
      true },
    // The end's folder is taken as the system resolves it, as for the settings file.
    { "LinkThroughAFolderLinkOutOfTheBank",
      { "Pad.T618Preset=Sync/Pad.T618Preset", "Sync=OUT/synced" },
      "Pad.T618Preset",
      "OUT/synced/Pad.T618Preset",
      End::preset,
      true },
    { "LinkToAPresetNotThereYet",
      { "Pad.T618Preset=OUT/dotfiles/Pad.T618Preset" },
      "Pad.T618Preset",
      "OUT/dotfiles/Pad.T618Preset",
      End::nothing,
      true },
    { "LinkToAFileThatIsNoPreset",
      { "Pad.T618Preset=OUT/.profile" },
      "Pad.T618Preset",
      "OUT/.profile",
      End::textFile,
      false },
    { "LinksInACircle",
      { "Pad.T618Preset=Other.T618Preset", "Other.T618Preset=Pad.T618Preset" },
      "Pad.T618Preset",
      "Other.T618Preset",
      End::nothing,
      false },
};

PresetData recordWithNote (const juce::String& note)
{
    PresetData record;
    record.note = note;
    record.values[ids::eq1FreqSldr] = 5.0f;
    return record;
}
} // namespace

TEST_P (PresetLinks, AreWrittenThroughOnlyToAPreset)
{
    const auto& row = GetParam();
    const writertest::BankScratch scratch;
    const banktest::TempFolder outside;
    const auto place = [&] (const juce::String& path)
    {
        return path.startsWith ("OUT/") ? outside.folder.getChildFile (path.substring (4))
                                        : scratch.folder.getChildFile (path);
    };

    const auto end = place (row.end);
    ASSERT_TRUE (end.getParentDirectory().createDirectory());
    if (row.endHolds == End::preset)
    {
        ASSERT_TRUE (writePresetFile (end, recordWithNote ("as it was"), nullptr));
    }
    if (row.endHolds == End::textFile)
    {
        ASSERT_TRUE (end.replaceWithText ("export PATH=$HOME/bin:$PATH\n"));
    }
    juce::MemoryBlock before;
    end.loadFileAsData (before);

    for (const auto& link : row.links)
    {
        const auto at = scratch.folder.getChildFile (link.upToFirstOccurrenceOf ("=", false, false));
        const auto destination = link.fromFirstOccurrenceOf ("=", false, false);
        ASSERT_TRUE (at.getParentDirectory().createDirectory());
        const auto text = destination.startsWith ("OUT/") ? place (destination).getFullPathName() : destination;
        ASSERT_EQ (::symlink (text.toRawUTF8(), at.getFullPathName().toRawUTF8()), 0) << link;
    }

    const auto written = scratch.folder.getChildFile (row.written);
    const auto entriesIn = [] (const juce::File& folder)
    { return folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"); };
    const auto endFolder = end.getParentDirectory(), linkFolder = written.getParentDirectory();
    const auto endFolderBefore = entriesIn (endFolder), linkFolderBefore = entriesIn (linkFolder);

    EXPECT_EQ (writePresetFile (written, recordWithNote ("saved through the link"), nullptr), row.writes);
    EXPECT_TRUE (written.isSymbolicLink()) << "the link stays a link";

    if (row.writes)
    {
        PresetData read;
        ASSERT_TRUE (readPresetFile (end, read));
        EXPECT_EQ (read.note, "saved through the link");

        ASSERT_TRUE (rewritePresetNoteAndTags (written, "rewritten through the link", { "linked" }));
        EXPECT_TRUE (written.isSymbolicLink());
        ASSERT_TRUE (readPresetFile (end, read));
        EXPECT_EQ (read.note, "rewritten through the link");
        EXPECT_EQ (read.tags, juce::StringArray ("linked"));
        EXPECT_EQ (read.values.at (ids::eq1FreqSldr), 5.0f);
    }
    else
    {
        juce::MemoryBlock after;
        end.loadFileAsData (after);
        EXPECT_EQ (after, before) << "nothing written at the link's end";
    }

    // No temporary file left on either side, and nothing new but a file made at the end.
    const int made = row.writes && row.endHolds == End::nothing ? 1 : 0;
    EXPECT_EQ (entriesIn (endFolder), endFolderBefore + made);
    if (linkFolder != endFolder)
    {
        EXPECT_EQ (entriesIn (linkFolder), linkFolderBefore);
    }
}

INSTANTIATE_TEST_SUITE_P (Table, PresetLinks, ::testing::ValuesIn (kLinkRows), t618test::PrintedName());
