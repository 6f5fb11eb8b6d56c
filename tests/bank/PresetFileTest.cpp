#include "bank/PresetFile.h"
#include "BankTestSupport.h"
#include "bank/BankPaths.h"
#include "bank/PresetRules.h"
#include "model/Identifiers.h"

#include <gtest/gtest.h>

#include "common/FreshProcessPart.h"
#include "common/StubProcessor.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <unistd.h>

using namespace t618;
using namespace t618::bank;

using namespace t618;

namespace
{
// The framework's text for a double attribute in fixed form: the given decimals,
// trailing zeros of the fraction removed.
std::string fixedTrimmed (double value, int decimals)
{
    char buffer[64];
    std::snprintf (buffer, sizeof (buffer), "%.*f", decimals, value);
    std::string text (buffer);
    while (! text.empty() && text.back() == '0')
        text.pop_back();
    return text;
}

std::string fileText (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block.toString().toStdString();
}

juce::MemoryBlock fileBytes (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

// "tag id=value" for every child, in document order.
juce::StringArray describeChildren (const juce::XmlElement& root)
{
    juce::StringArray lines;
    for (auto* child : root.getChildIterator())
        lines.add (child->getTagName() + " " + child->getStringAttribute ("id") + "="
                   + child->getStringAttribute ("value"));
    return lines;
}

juce::StringArray temporaryFilesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        if (isTemporaryFileName (entry.getFile().getFileNameWithoutExtension()))
            names.add (entry.getFile().getFileName());
    return names;
}

struct ParameterHost : t618test::StubProcessor
{
    ParameterHost()
    {
        addParameter (new juce::AudioParameterFloat (juce::ParameterID { "zr_t618_eq1gain_sldr", 1 }, "Gain",
                                                     juce::NormalisableRange<float> (-12.0f, 12.0f, 0.01f), 0.0f));
        addParameter (new juce::AudioParameterFloat (juce::ParameterID { "zr_t618_eq1freq_sldr", 1 }, "Freq",
                                                     juce::NormalisableRange<float> (20.0f, 400.0f, 1.0f), 80.0f));
        addParameter (new juce::AudioParameterBool (juce::ParameterID { "zr_t618_pol_btn", 1 }, "Polarity", false));
    }
};

PresetData recordWithAllExtras()
{
    PresetData record;
    record.name = "Any";
    record.values["zr_t618_a"] = 1.0f;
    record.extras[ids::wWidth] = "1000";
    record.extras[ids::wHeight] = "600";
    record.extras[ids::plotterBtn] = "2";
    record.extras[ids::ioMeterModeBtn] = "1";
    record.extras[ids::version] = "3.1.5";
    return record;
}
} // namespace

TEST (PresetFileLayout, WritesTheExactBytes)
{
    banktest::TempFolder temp;
    const auto file = temp / "Pad.T618Preset";

    PresetData record;
    record.name = juce::String (juce::CharPointer_UTF8 ("Pad \xc3\xa9"));
    record.note = "say \"hi\"\n<&> ^'`";
    record.tags = juce::StringArray ("b ", "", "a");
    record.values["zr_t618_b"] = 0.3f;
    record.values["zr_t618_a"] = 80.0f;
    record.values["zr_t618_d"] = -2.5f;
    record.extras[ids::version] = "3.1.5";
    record.extras[ids::wWidth] = "1092";
    record.extras["zr_t618_other"] = "x";

    ASSERT_TRUE (writePresetFile (file, record, nullptr));

    const std::string expectedText =
        banktest::kDeclaration
        + "<T618 fmt=\"1\">"
          "<PARAM id=\"zr_t618_a\" value=\"80.0\"/>"
          "<PARAM id=\"zr_t618_b\" value=\""
        + fixedTrimmed ((double) 0.3f, 16)
        + "\"/>"
          "<PARAM id=\"zr_t618_d\" value=\"-2.5\"/>"
          "<EXTRA id=\"zr_t618_presetname\" value=\"Pad &#233;\"/>"
          "<EXTRA id=\"zr_t618_presetnote\" value=\"say &quot;hi&quot;&#10;&lt;&amp;&gt; &#94;'&#96;\"/>"
          "<EXTRA id=\"zr_t618_presettags\" value=\"b, a\"/>"
          "<EXTRA id=\"zr_t618_wwidth\" value=\"1092\"/>"
          "<EXTRA id=\"zr_t618_version\" value=\"3.1.5\"/>"
          "<EXTRA id=\"zr_t618_versioncode\" value=\"196869\"/>"
          "</T618>";

    EXPECT_EQ (fileBytes (file), banktest::wrapXmlBytes (expectedText));
    EXPECT_EQ (fixedTrimmed ((double) 0.3f, 16), "0.300000011920929");
    EXPECT_TRUE (temporaryFilesIn (temp.folder).isEmpty());
}

TEST (PresetFileLayout, RoundTripKeepsNonAsciiNames)
{
    banktest::TempFolder temp;
    const auto name = juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 \xf0\x9f\x8e\xb9"));
    const auto file = temp / "Song.T618Preset";

    PresetData written;
    written.name = name;
    written.note = name;
    written.tags = juce::StringArray (name);
    written.values["zr_t618_x"] = -0.125f;
    ASSERT_TRUE (writePresetFile (file, written, nullptr));

    for (auto byte : fileText (file))
        ASSERT_LT ((unsigned char) byte, 0x80u); // pure ASCII on disk

    PresetData read;
    ASSERT_TRUE (readPresetFile (file, read));
    EXPECT_EQ (read.name, "Song"); // the file name, not the stored one
    EXPECT_EQ (read.note, name);
    EXPECT_EQ (read.tags, juce::StringArray (name));
    EXPECT_EQ (read.values, written.values);
}

TEST (PresetReader, FillsTheRecordAndSkipsBadPieces)
{
    banktest::TempFolder temp;
    const auto file = temp / "My Preset.T618Preset";

    banktest::writeWrapped (file, banktest::kDeclaration
                                      + "<T618 fmt=\"2x\">"
                                        "<PARAM id=\"zr_t618_a\" value=\"1.5\"/>"
                                        "<param id=\"zr_t618_b\" value=\"nan\"/>"
                                        "<PARAM id=\"zr_t618_c\" value=\"inf\"/>"
                                        "<PARAM id=\"zr_t618_d\" value=\"1e39\"/>"
                                        "<PARAM id=\"zr_t618_e\"/>"
                                        "<PARAM id=\"\" value=\"3\"/>"
                                        "<PARAM id=\"zr_t618_a\" value=\"2.5\"/>"
                                        "<PARAM id=\"zr_t618_f\" value=\"-1e38\"/>"
                                        "<EXTRA id=\"zr_t618_presetname\" value=\"Other\"/>"
                                        "<EXTRA id=\"zr_t618_presetnote\" value=\"first\"/>"
                                        "<extra id=\"zr_t618_presetnote\" value=\"second\"/>"
                                        "<EXTRA id=\"zr_t618_presettags\" value=\", warm ,, bright ,\"/>"
                                        "<EXTRA id=\"zr_t618_versioncode\" value=\"5\"/>"
                                        "<EXTRA id=\"zr_t618_wheight\" value=\"700\"/>"
                                        "<EXTRA id=\"zr_t618_unknown\" value=\"x\"/>"
                                        "<EXTRA id=\"ZR_T618_WWIDTH\" value=\"9\"/>"
                                        "<OTHER id=\"zr_t618_version\" value=\"z\"/>"
                                        "</T618>");

    PresetData record;
    record.values["stale"] = 1.0f;
    record.hasChannelRole = true;
    record.channelRole = 3;
    ASSERT_TRUE (readPresetFile (file, record));

    EXPECT_EQ (record.fmt, 2);
    EXPECT_EQ (record.name, "My Preset");
    EXPECT_EQ (record.note, "second");
    EXPECT_EQ (record.tags, juce::StringArray ("warm", "bright"));
    EXPECT_EQ (record.values, (std::map<juce::String, float> { { "zr_t618_a", 2.5f }, { "zr_t618_f", -1e38f } }));
    EXPECT_EQ (record.extras, (std::map<juce::String, juce::String> { { ids::wHeight, "700" } }));
    EXPECT_FALSE (record.hasChannelRole);
    EXPECT_EQ (record.channelRole, 0);
}

TEST (PresetReader, EmptyPresetResetsTheRecordWithFormatOne)
{
    banktest::TempFolder temp;
    const auto file = temp / "Empty.T618Preset";
    banktest::writeWrapped (file, banktest::kDeclaration + "<T618/>");

    PresetData record;
    record.note = "old";
    record.fmt = 9;
    record.tags.add ("x");
    ASSERT_TRUE (readPresetFile (file, record));
    EXPECT_EQ (record.fmt, 1);
    EXPECT_EQ (record.note, "");
    EXPECT_TRUE (record.tags.isEmpty());
    EXPECT_TRUE (record.values.empty());
}

TEST (PresetReader, RefusesWhatIsNoPresetAndKeepsTheRecord)
{
    banktest::TempFolder temp;
    const std::string valid = banktest::kDeclaration + "<T618 fmt=\"1\"/>";

    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
    };

    auto withHeader = [] (const char* magic, juce::uint32 length, const std::string& text)
    {
        juce::MemoryBlock block (magic, 4);
        block.append (&length, 4);
        block.append (text.data(), text.size());
        return block;
    };

    const Case cases[] = {
        { "zero length", juce::MemoryBlock() },
        { "eight bytes", withHeader ("VC2!", 0, "") },
        { "bad magic", withHeader ("VC3!", (juce::uint32) valid.size(), valid) },
        { "length field zero", withHeader ("VC2!", 0, valid) },
        { "length field negative", withHeader ("VC2!", 0x80000000u, valid) },
        { "not XML", banktest::wrapXmlBytes ("plain text") },
        { "wrong root", banktest::wrapXmlBytes (banktest::kDeclaration + "<t618 fmt=\"1\"/>") },
        { "foreign root", banktest::wrapXmlBytes (banktest::kDeclaration + "<Preset/>") },
    };

    for (const auto& c : cases)
    {
        const auto file = temp / "Case.T618Preset";
        banktest::writeBytes (file, c.bytes);

        PresetData record;
        record.name = "kept";
        record.values["kept"] = 1.0f;
        EXPECT_FALSE (readPresetFile (file, record)) << c.what;
        EXPECT_EQ (record.name, "kept") << c.what;
        EXPECT_EQ (record.values.size(), 1u) << c.what;
    }

    PresetData record;
    EXPECT_FALSE (readPresetFile (temp / "missing.T618Preset", record));
    EXPECT_FALSE (readPresetFile (temp.folder, record));

    // A length field longer than the file is cut to the bytes present.
    const auto file = temp / "Short.T618Preset";
    banktest::writeBytes (file, withHeader ("VC2!", 100000, valid));
    EXPECT_TRUE (readPresetFile (file, record));
}

TEST (PresetWriter, OrdinaryPresetsCarryEveryExtraInTableOrder)
{
    banktest::TempFolder temp;
    const auto file = temp / "Plain.T618Preset";
    ASSERT_TRUE (writePresetFile (file, recordWithAllExtras(), nullptr));

    const auto xml = loadPresetXml (file);
    ASSERT_NE (xml, nullptr);
    const auto lines = describeChildren (*xml);
    const juce::StringArray expected { "PARAM zr_t618_a=1.0",         "EXTRA zr_t618_presetname=Any",
                                       "EXTRA zr_t618_presetnote=",   "EXTRA zr_t618_presettags=",
                                       "EXTRA zr_t618_wwidth=1000",   "EXTRA zr_t618_wheight=600",
                                       "EXTRA zr_t731_plotter_btn=2", "EXTRA zr_t618_iometermode_btn=1",
                                       "EXTRA zr_t618_version=3.1.5", "EXTRA zr_t618_versioncode=196869" };
    EXPECT_EQ (lines, expected);
}

TEST (PresetWriter, TheDefaultKeepsItsOwnWindowState)
{
    const auto defaultFile = getDefaultPresetFile();

    // What every Default carries from the record, before any window state.
    const juce::StringArray fromRecord { "PARAM zr_t618_a=1.0",
                                         "EXTRA zr_t618_presetname=Any",
                                         "EXTRA zr_t618_presetnote=",
                                         "EXTRA zr_t618_presettags=",
                                         "EXTRA zr_t618_iometermode_btn=1",
                                         "EXTRA zr_t618_version=3.1.5",
                                         "EXTRA zr_t618_versioncode=196869" };

    // No Default yet: no window state at all.
    ASSERT_TRUE (writePresetFile (defaultFile, recordWithAllExtras(), nullptr));
    {
        const auto xml = loadPresetXml (defaultFile);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (describeChildren (*xml), fromRecord);
    }

    // An old Default with window state: height, plot switch and width come from it.
    banktest::writeWrapped (defaultFile, banktest::kDeclaration
                                             + "<t618><EXTRA id=\"zr_t618_wwidth\" value=\"wide-ish\"/>"
                                               "<EXTRA id=\"zr_t618_wwidth\" value=\"2\"/>"
                                               "<EXTRA id=\"zr_t618_wheight\" value=\"700.4\"/>"
                                               "<EXTRA id=\"zr_t731_plotter_btn\" value=\"1\"/></t618>");
    ASSERT_TRUE (writePresetFile (defaultFile, recordWithAllExtras(), nullptr));
    {
        const auto xml = loadPresetXml (defaultFile);
        ASSERT_NE (xml, nullptr);
        auto expected = fromRecord;
        expected.addArray (juce::StringArray { "EXTRA zr_t618_wheight=700", "EXTRA zr_t731_plotter_btn=1",
                                               "EXTRA zr_t618_wwidth=wide-ish" });
        EXPECT_EQ (describeChildren (*xml), expected);
    }
}

TEST (PresetWriter, SnapsValuesOfTheProcessorsParameters)
{
    banktest::TempFolder temp;
    const auto file = temp / "Snapped.T618Preset";
    ParameterHost host;

    PresetData record;
    record.values["zr_t618_eq1gain_sldr"] = -3.504f;
    record.values["zr_t618_eq1freq_sldr"] = 80.6f;
    record.values["zr_t618_pol_btn"] = 1.0f;
    record.values["zr_t618_not_a_parameter"] = 80.0f;
    ASSERT_TRUE (writePresetFile (file, record, &host));

    const auto xml = loadPresetXml (file);
    ASSERT_NE (xml, nullptr);
    const auto lines = describeChildren (*xml);
    EXPECT_EQ (lines[0], "PARAM zr_t618_eq1freq_sldr=81");
    EXPECT_EQ (lines[1], "PARAM zr_t618_eq1gain_sldr=-3.50");
    EXPECT_EQ (lines[2], "PARAM zr_t618_not_a_parameter=80.0");
    EXPECT_EQ (lines[3], "PARAM zr_t618_pol_btn=1");
}

TEST (PresetWriter, CreatesMissingParentFolders)
{
    banktest::TempFolder temp;
    const auto file = temp / "a/b/New.T618Preset";
    ASSERT_TRUE (writePresetFile (file, PresetData {}, nullptr));
    EXPECT_TRUE (file.existsAsFile());
}

TEST (PresetWriter, RefusesAFolderTargetAndLeavesNoTemporaryFile)
{
    banktest::TempFolder temp;
    const auto target = temp / "Taken.T618Preset";
    target.createDirectory();
    (target.getChildFile ("inside.txt")).replaceWithText ("keep");

    EXPECT_FALSE (checkSaveTarget (target));
    EXPECT_FALSE (writePresetFile (target, recordWithAllExtras(), nullptr));
    EXPECT_TRUE (target.isDirectory());
    EXPECT_EQ (target.getChildFile ("inside.txt").loadFileAsString(), "keep");
    EXPECT_TRUE (temporaryFilesIn (temp.folder).isEmpty());
    EXPECT_FALSE (checkSaveTarget (juce::File()));
}

TEST (PresetWriter, RefusesAReadOnlyFileAndKeepsIt)
{
    const t618test::FreshProcessPart unprivileged (
        "unprivileged",
        []
        {
            banktest::TempFolder temp;
            const auto target = temp / "Locked.T618Preset";
            ASSERT_TRUE (writePresetFile (target, PresetData {}, nullptr));
            const auto before = fileBytes (target);
            ASSERT_TRUE (target.setReadOnly (true));

            EXPECT_FALSE (checkSaveTarget (target));
            EXPECT_FALSE (writePresetFile (target, recordWithAllExtras(), nullptr));
            EXPECT_EQ (fileBytes (target), before);
            EXPECT_TRUE (temporaryFilesIn (temp.folder).isEmpty());
        },
        t618test::FreshProcessPart::Kind::unprivileged);
    EXPECT_EQ (unprivileged.run(), 0) << "the unprivileged part of the test failed";
}

TEST (PresetWriter, FailsWhenTheFolderIsNotWritable)
{
    const t618test::FreshProcessPart unprivileged (
        "unprivileged",
        []
        {
            banktest::TempFolder temp;
            const auto folder = temp / "ro";
            folder.createDirectory();
            ASSERT_TRUE (folder.setReadOnly (true));

            EXPECT_FALSE (writePresetFile (folder.getChildFile ("x.T618Preset"), PresetData {}, nullptr));
            EXPECT_FALSE (folder.getChildFile ("x.T618Preset").exists());
            folder.setReadOnly (false);
        },
        t618test::FreshProcessPart::Kind::unprivileged);
    EXPECT_EQ (unprivileged.run(), 0) << "the unprivileged part of the test failed";
}

// A write cut short (here by a file-size limit, as a full disk would) never touches the
// old file: it stays byte for byte, and the temporary file is gone.
TEST (PresetWriter, AWriteCutShortKeepsTheOldFile)
{
    const t618test::FreshProcessPart cutShort (
        "cutShort",
        []
        {
            PresetData large = recordWithAllExtras();
            large.note = juce::String::repeatedString ("n", 200000);

            std::signal (SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead of ending the process
            const rlim_t limit = 16384;
            const struct rlimit small
            {
                limit, limit
            };
            ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &small), 0);
            EXPECT_FALSE (writePresetFile (juce::File (t618test::FreshProcessPart::data ("target")), large, nullptr));
        });

    banktest::TempFolder temp;
    const auto target = temp / "Kept.T618Preset";
    ASSERT_TRUE (writePresetFile (target, recordWithAllExtras(), nullptr));
    const auto before = fileBytes (target);

    const auto status = cutShort.run ({ { "target", target.getFullPathName().toStdString() } });

    EXPECT_EQ (status, 0);
    EXPECT_EQ (fileBytes (target), before);
    EXPECT_TRUE (temporaryFilesIn (temp.folder).isEmpty());
}

// Files made outside the program may have any name the reader accepts; writing them
// again must work too.
TEST (PresetWriter, RewritesFilesWithControlCharactersAndLongNames)
{
    banktest::TempFolder temp;
    const auto longStem = juce::String::repeatedString ("x", 255 - 11); // the longest name a file system takes

    for (const auto& name : { juce::String ("Tab\tName.T618Preset"), juce::String ("Line\nFeed.T618Preset"),
                              juce::String ("Bell\x07.T618Preset"), longStem + ".T618Preset" })
    {
        const auto file = juce::File (temp.folder.getFullPathName() + "/" + name);
        ASSERT_EQ (file.getFileName(), name);
        ASSERT_TRUE (banktest::writeBytesInPlace (file, banktest::wrapXmlBytes (banktest::kDeclaration + "<T618/>")))
            << name.quoted();

        PresetData record;
        ASSERT_TRUE (readPresetFile (file, record)) << name.quoted();

        record.note = "written again";
        EXPECT_TRUE (writePresetFile (file, record, nullptr)) << name.quoted();
        EXPECT_TRUE (rewritePresetNoteAndTags (file, "and again", { "tag" })) << name.quoted();

        PresetData again;
        ASSERT_TRUE (readPresetFile (file, again));
        EXPECT_EQ (again.note, "and again");
        EXPECT_EQ (again.tags, juce::StringArray ("tag"));
        EXPECT_TRUE (temporaryFilesIn (temp.folder).isEmpty());
        file.deleteFile();
    }
}

// bank/evil -> a folder elsewhere: nothing may be written through it.
TEST (PresetWriter, RefusesTargetsThatAFolderLinkCarriesOutOfTheBank)
{
    banktest::TempFolder elsewhere;
    const auto root = getBankRoot();
    const auto link = root.getChildFile ("evil");
    ASSERT_TRUE (banktest::makeSymbolicLink (link, elsewhere.folder));
    const auto outsidePreset = elsewhere / "Outside.T618Preset";
    banktest::writeWrapped (outsidePreset, banktest::kDeclaration + "<T618/>");
    const auto outsideBefore = fileBytes (outsidePreset);

    EXPECT_FALSE (resolvesInsideBank (link.getChildFile ("new.T618Preset")));
    EXPECT_FALSE (writePresetFile (link.getChildFile ("new.T618Preset"), PresetData {}, nullptr));
    EXPECT_FALSE (writePresetFile (link.getChildFile ("deeper/new.T618Preset"), PresetData {}, nullptr));
    EXPECT_FALSE (rewritePresetNoteAndTags (link.getChildFile ("Outside.T618Preset"), "changed", {}));

    EXPECT_FALSE ((elsewhere / "new.T618Preset").exists());
    EXPECT_FALSE ((elsewhere / "deeper").exists());
    EXPECT_EQ (fileBytes (outsidePreset), outsideBefore);
    EXPECT_TRUE (temporaryFilesIn (elsewhere.folder).isEmpty());

    // A dangling folder link resolves nowhere and is refused too.
    const auto dangling = root.getChildFile ("gone");
    ASSERT_TRUE (banktest::makeSymbolicLink (dangling, elsewhere / "missing"));
    EXPECT_FALSE (resolvesInsideBank (dangling.getChildFile ("new.T618Preset")));
    EXPECT_FALSE (writePresetFile (dangling.getChildFile ("new.T618Preset"), PresetData {}, nullptr));

    // A link from one bank folder to another stays inside and may be written through.
    root.getChildFile ("Real").createDirectory();
    const auto inner = root.getChildFile ("Alias");
    ASSERT_TRUE (banktest::makeSymbolicLink (inner, root.getChildFile ("Real")));
    EXPECT_TRUE (writePresetFile (inner.getChildFile ("ok.T618Preset"), PresetData {}, nullptr));
    EXPECT_TRUE (root.getChildFile ("Real/ok.T618Preset").existsAsFile());

    // Ordinary bank targets, and targets outside the bank, are not the guard's business.
    EXPECT_TRUE (resolvesInsideBank (root.getChildFile ("New/Sub/x.T618Preset")));
    EXPECT_TRUE (resolvesInsideBank (elsewhere / "x.T618Preset"));
}

// The size is checked on the opened file before anything is read: a FIFO (which would
// block a plain open and read for ever) and a sparse 4 GiB file are refused at once.
TEST (PresetReaderGuards, RefusesAFifoAndAHugeSparseFileBeforeReading)
{
    banktest::TempFolder temp;
    const auto fifo = temp / "Pipe.T618Preset";
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    PresetData record;
    EXPECT_FALSE (readPresetFile (fifo, record));
    EXPECT_EQ (loadPresetXml (fifo), nullptr);

    // A valid preset at the start, then holes up to just over 4 GiB: a size kept in
    // 32 bits would see a small file.
    const auto huge = temp / "Huge.T618Preset";
    banktest::writeWrapped (huge, banktest::kDeclaration + "<T618/>");
    const auto hugeSize = (off_t) 4 * 1024 * 1024 * 1024 + 64;
    ASSERT_EQ (truncate (huge.getFullPathName().toRawUTF8(), hugeSize), 0);
    ASSERT_EQ (huge.getSize(), (juce::int64) hugeSize);

    EXPECT_FALSE (readPresetFile (huge, record));
    EXPECT_EQ (loadPresetXml (huge), nullptr);
}

TEST (PresetRewrite, NoteAndTagsKeepEverythingElse)
{
    banktest::TempFolder temp;
    const auto file = temp / "Lower.T618Preset";
    banktest::writeWrapped (file, banktest::kDeclaration
                                      + "<t618 fmt=\"7\"><PARAM id=\"zr_t618_a\" value=\"0.5\"/>"
                                        "<EXTRA id=\"zr_t618_presetnote\" value=\"old\"/>"
                                        "<EXTRA id=\"zr_t618_custom\" value=\"kept\"/>"
                                        "<EXTRA id=\"zr_t618_presetnote\" value=\"older\"/></t618>");

    PresetData record;
    EXPECT_FALSE (readPresetFile (file, record)); // the root tag must match exactly here
    EXPECT_FALSE (rewritePresetMetadata (file, record));

    ASSERT_TRUE (rewritePresetNoteAndTags (file, "  Saved in L mode. Fresh  ", juce::StringArray ("x ", "y,z")));

    const auto xml = loadPresetXml (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "t618");
    EXPECT_EQ (xml->getStringAttribute ("fmt"), "7");
    const juce::StringArray expected { "PARAM zr_t618_a=0.5", "EXTRA zr_t618_presetnote=Fresh",
                                       "EXTRA zr_t618_custom=kept", "EXTRA zr_t618_presettags=x, y, z" };
    EXPECT_EQ (describeChildren (*xml), expected);

    EXPECT_FALSE (rewritePresetNoteAndTags (temp / "missing.T618Preset", "n", {}));
}

TEST (PresetRewrite, MetadataSetsNameNoteAndTags)
{
    banktest::TempFolder temp;
    const auto file = temp / "Meta.T618Preset";

    PresetData original;
    original.name = "Meta";
    original.values["zr_t618_a"] = 2.0f;
    original.extras[ids::version] = "3.1.5";
    ASSERT_TRUE (writePresetFile (file, original, nullptr));

    PresetData update;
    update.name = "Renamed";
    update.note = "Saved in MID mode. As is";
    update.tags = juce::StringArray ("one", " two ");
    ASSERT_TRUE (rewritePresetMetadata (file, update));

    const auto xml = loadPresetXml (file);
    ASSERT_NE (xml, nullptr);
    const juce::StringArray expected { "PARAM zr_t618_a=2.0",
                                       "EXTRA zr_t618_presetname=Renamed",
                                       "EXTRA zr_t618_presetnote=Saved in MID mode. As is",
                                       "EXTRA zr_t618_presettags=one, two",
                                       "EXTRA zr_t618_version=3.1.5",
                                       "EXTRA zr_t618_versioncode=196869" };
    EXPECT_EQ (describeChildren (*xml), expected);
}

TEST (PresetXmlHelpers, SetExtraValueUpdatesTheFirstAndRemovesTwins)
{
    juce::XmlElement root ("T618");
    auto* first = root.createNewChildElement ("extra");
    first->setAttribute ("id", "k");
    root.createNewChildElement ("PARAM")->setAttribute ("id", "k");
    auto* twin = root.createNewChildElement ("EXTRA");
    twin->setAttribute ("id", "k");
    twin->setAttribute ("value", "old");

    setExtraValue (root, "k", "new");
    EXPECT_EQ (describeChildren (root), juce::StringArray ("extra k=new", "PARAM k="));

    setExtraValue (root, "K", "other"); // ids compare exactly
    EXPECT_EQ (describeChildren (root), juce::StringArray ("extra k=new", "PARAM k=", "EXTRA K=other"));
}

TEST (PresetXmlHelpers, FormatParameterValue)
{
    const struct
    {
        float start, end, interval, value;
        const char* expected;
    } cases[] = {
        { -12.0f, 12.0f, 0.01f, -3.5f, "-3.50" },
        { -12.0f, 12.0f, 0.01f, -0.004f, "0.00" }, // no "-0.00"
        { -12.0f, 12.0f, 0.01f, 30.0f, "12.00" },  // clamped to the end
        { 20.0f, 400.0f, 1.0f, 80.4f, "80" },
        { 20.0f, 400.0f, 1.0f, 5.0f, "20" },
        { -0.5f, 1.0f, 0.0001f, 0.25f, "0.2500" },
        { 0.0f, 1.0f, 1.0f, 1.0f, "1" },
        { 0.0f, 1.0f, 0.5f, 0.3f, "0.5" },
        { 0.0f, 10.0f, 0.0f, 2.5f, "2.5" },             // no step: trimmed decimals
        { 0.0f, 1.0f, 1.0e-7f, 0.123456f, "0.123456" }, // step needs more than six decimals
    };

    for (const auto& c : cases)
    {
        juce::AudioParameterFloat parameter (juce::ParameterID { "p", 1 }, "p",
                                             juce::NormalisableRange<float> (c.start, c.end, c.interval), c.start);
        EXPECT_EQ (formatParameterValue (parameter, c.value), c.expected) << c.value;
    }
}

TEST (PresetXmlHelpers, FormatDecimalTrimmed)
{
    const struct
    {
        double value;
        const char* expected;
    } cases[] = {
        { -0.0000004, "0" }, { 12.5, "12.5" }, { 100.0, "100" },           { 2.5, "2.5" },
        { 3.0, "3" },        { 0.0, "0" },     { 1.23456789, "1.234568" }, { -7.25, "-7.25" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (formatDecimalTrimmed (c.value), c.expected) << c.value;
}

TEST (PresetXmlHelpers, PlotterSwitchValues)
{
    const struct
    {
        const char* text;
        int expected;
    } cases[] = {
        { " 2 ", 1 }, { "1.0", 0 },  { "1", 0 },   { "2e0", 1 },  { "3", -1 },   { "word", -1 },
        { "", -1 },   { "2.5", -1 }, { "1x", -1 }, { "nan", -1 }, { "inf", -1 }, { "-1", -1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (parsePlotterSwitchValue (c.text), c.expected) << c.text;
}

TEST (PresetXmlHelpers, ExtraSpecsVersionCodeAndHooks)
{
    ASSERT_EQ (kExtraSpecs.size(), 5u);
    const juce::String tableOrder[] = { ids::wWidth, ids::wHeight, ids::plotterBtn, ids::ioMeterModeBtn, ids::version };
    for (size_t i = 0; i < kExtraSpecs.size(); ++i)
        EXPECT_EQ (juce::String (kExtraSpecs[i].id), tableOrder[i]);

    ASSERT_NE (findExtraSpec ("zr_t618_wheight"), nullptr);
    EXPECT_TRUE (findExtraSpec ("zr_t618_wheight")->windowOnly);
    EXPECT_FALSE (findExtraSpec ("zr_t731_plotter_btn")->windowOnly);
    EXPECT_EQ (findExtraSpec ("ZR_T618_WHEIGHT"), nullptr);
    EXPECT_EQ (findExtraSpec ("zr_t618_presetnote"), nullptr);

    juce::XmlElement element ("T618");
    EXPECT_EQ (readVersionCode (element), 0);
    element.setAttribute (ids::versionCode, "196869abc");
    EXPECT_EQ (readVersionCode (element), 196869);
    element.setAttribute (ids::versionCode, -4);
    EXPECT_EQ (readVersionCode (element), 0);

    EXPECT_EQ (mapLegacyParameterId ("zr_t618_eq1gain_sldr"), "zr_t618_eq1gain_sldr");

    std::map<juce::String, float> values { { "a", 1.0f } };
    upgradeStateFromVersion (values, 1);
    EXPECT_EQ (values.size(), 1u);
    upgradeTreeFromVersion (element, 1);
    EXPECT_EQ (element.getNumAttributes(), 1);
}
