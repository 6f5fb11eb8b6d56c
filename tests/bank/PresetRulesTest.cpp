/*
 * Pins the text rules for preset names, tags, descriptions and displayed text, the naming of
 * temporary files, and the counting of a folder's contents. Most tests push a table of inputs
 * through one function and compare the exact result; for the validators an empty string means
 * accepted, and a row that breaks two rules shows which check fires first. The name rules and the
 * temporary-file rules are also tested against each other. Tests that touch the disk work inside
 * their own banktest::TempFolder.
 */
#include "bank/PresetRules.h"
#include "BankTestSupport.h"
#include "bank/PresetFile.h"

#include <gtest/gtest.h>

using namespace t618;
using namespace t618::bank;

using namespace t618;

namespace
{
// juce::String's plain const char* constructor expects ASCII, so literals with bytes above 0x7f
// have to go through CharPointer_UTF8 to be decoded into characters.
juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

juce::String repeated (const juce::String& piece, int count)
{
    return juce::String::repeatedString (piece, count);
}

struct TextCase
{
    juce::String input;
    juce::String expected;
};

const juce::String kTooLong = "that name is too long (the limit is 231 bytes - accented or emoji characters cost 2-4 "
                              "bytes each).";
const juce::String kForbidden = "names cannot contain  / \\ : * ? \" < > |";
const juce::String kControl = "names cannot contain control characters.";
const juce::String kLeadingDot = "a leading dot makes a hidden file the browser cannot show.";
const juce::String kTrailingDot = "names cannot end with a dot.";
const juce::String kReserved = "that name is reserved on Windows.";
// Covers the eight-digit form only; the writer's sixteen-digit names start with a dot and are
// refused by the leading-dot rule.
const juce::String kTemporary =
    "a name ending in _temp and eight hex digits (0-9, a-f) is reserved for temporary files.";
} // namespace

// makeTemporaryFileName adds 22 bytes to a stem: a dot, "_temp" and 16 digits. A stem of 231 bytes
// therefore gives 253, still under 255; raising the limit by more than two would break that.
TEST (PresetName, LimitFollowsTheExtension)
{
    // 231 bytes and ".T618Preset" make 242, under every file system's 255-byte limit
    // with room for the writer's temporary name.
    EXPECT_EQ (getMaxPresetNameBytes(), 231);
}

// Outer spaces are trimmed before the checks, which is why " Mix_temp0000000a " is still refused.
// A lone "." both starts and ends with a dot and gets the leading-dot message, so that check comes
// before the trailing-dot one.
TEST (PresetName, MessagesInCheckOrder)
{
    // The length limit counts UTF-8 bytes, so 116 two-byte letters are already too long. Reserved
    // names are compared without regard to case, on the part before the dot with trailing spaces
    // dropped: "nul .x" is refused as "nul". COM1 and LPT9 are refused, while COM10 and LPT0 are
    // ordinary names.
    const TextCase cases[] = {
        { "", "the name is empty." },
        { "   ", "the name is empty." },
        { "  Warm Pad  ", "" },
        { "Bass/Warm", kForbidden },
        { "a\\b", kForbidden },
        { "a:b", kForbidden },
        { "a*b", kForbidden },
        { "a?b", kForbidden },
        { "a\"b", kForbidden },
        { "a<b", kForbidden },
        { "a>b", kForbidden },
        { "a|b", kForbidden },
        { "a|b\tc", kForbidden }, // forbidden character checked before control characters
        { repeated ("a", 231), "" },
        { repeated ("a", 232), kTooLong },
        { repeated ("a", 299) + "\t", kTooLong },        // length checked before control characters
        { repeated (utf8 ("\xc3\xa9"), 115) + "a", "" }, // 231 bytes
        { repeated (utf8 ("\xc3\xa9"), 116), kTooLong }, // 232 bytes
        { "Pad\tOne", kControl },
        { "Pad\x1fOne", kControl },
        { "Pad\x7fOne", "" }, // DEL is allowed
        { ".", kLeadingDot },
        { "..", kLeadingDot },
        { ".hidden", kLeadingDot },
        { "Pad.", kTrailingDot },
        { "con", kReserved },
        { "Con.backup", kReserved },
        { "nul .x", kReserved },
        { "LPT9", kReserved },
        { "COM1", kReserved },
        { "COM10", "" },
        { "LPT0", "" },
        { "CONSOLE", "" },
        { "~home", "" },
        { "Mix_temp2", "" },         // shorter suffixes are ordinary names, and listed
        { "Mix_temp3FA9C0D1", "" },  // so are upper-case digits
        { "Mix_temp3fa9c0d12", "" }, // and nine digits
        { "Mix_temp3fa9c0d1", kTemporary },
        { " Mix_temp0000000a ", kTemporary },
        { ".Mix_temp0123456789abcdef", kLeadingDot },
    };

    for (const auto& c : cases)
        EXPECT_EQ (validatePresetName (c.input), c.expected) << c.input;
}

TEST (PresetTag, MessagesInCheckOrder)
{
    const juce::String hashMessage = "a tag cannot start with # - typing #warm in the search box means \"the tag "
                                     "warm\", so a tag that started with one could never be searched for.";
    const TextCase cases[] = {
        { "", "a tag cannot be empty." },
        { "  ", "a tag cannot be empty." },
        { "a,b", "a tag cannot contain a comma - the comma is what separates one tag from the next." },
        { "wa\trm", "a tag cannot contain control characters." },
        { "#warm", hashMessage },
        { " warm ", "" },
        { repeated ("x", 24), "" },
        { repeated ("x", 25), "that tag is 1 character too long (the limit is 24)." },
        { repeated ("x", 27), "that tag is 3 characters too long (the limit is 24)." },
        { repeated (utf8 ("\xc3\xa9"), 24), "" }, // characters, not bytes
    };

    for (const auto& c : cases)
        EXPECT_EQ (validateTag (c.input), c.expected) << c.input;
}

// Only the count is checked ahead of the contents. After that the first problem in list order
// wins: "a, #b, a" reports the # because it comes before the second "a", while "a, A, #b" reports
// the twins because "A" comes before "#b". Looking for twins only after checking the whole list
// would change the second result.
TEST (PresetTag, ListChecksCountThenEachTagThenTwins)
{
    const TextCase cases[] = {
        { "", "" },
        { ", ,warm,,", "" },
        { "a,b,c,d,e,f,g,h,i,j,k,l", "" },
        { "a,b,c,d,e,f,g,h,i,j,k,l,m", "that is 13 tags; the limit is 12." },
        { "a,b,c,d,e,f,g,h,i,j,k,l,#m,n", "that is 14 tags; the limit is 12." }, // count before contents
        { "Warm, bright, warm", "\"warm\" and \"Warm\" are the same tag (case does not make two). Remove one." },
        { "a, #b, a", "a tag cannot start with # - typing #warm in the search box means \"the tag warm\", so a "
                      "tag that started with one could never be searched for." },
        { "a, A, #b", "\"A\" and \"a\" are the same tag (case does not make two). Remove one." },
        { "ok, " + repeated ("y", 25), "that tag is 1 character too long (the limit is 24)." },
    };

    for (const auto& c : cases)
        EXPECT_EQ (validateTagList (c.input), c.expected) << c.input;
}

TEST (PresetTag, ParseAndJoin)
{
    EXPECT_EQ (parseTagList (", ,warm,,"), juce::StringArray ("warm"));
    EXPECT_EQ (parseTagList (" a ,b,, c ,"), juce::StringArray ("a", "b", "c"));
    EXPECT_EQ (parseTagList ("\"a,b\""), juce::StringArray ("\"a", "b\"")); // no quoting
    EXPECT_EQ (parseTagList ("x, x"), juce::StringArray ("x", "x"));        // duplicates stay
    EXPECT_TRUE (parseTagList ("").isEmpty());

    // joinTags trims and skips blanks but does not escape commas. The element "b,c" comes back as
    // two tags when "a, b, c" is parsed again, so a tag with a comma does not survive the round
    // trip.
    EXPECT_EQ (joinTags (juce::StringArray (" a ", "b,c", "")), "a, b, c");
    EXPECT_EQ (joinTags ({}), "");
}

// Splitting must not copy the rest of the text at every comma: a preset's tag value of
// a mebibyte of commas read in minutes that way.
TEST (PresetTag, ParsingAMebibyteOfCommasTakesLinearTime)
{
    const auto commas = repeated (",", 1024 * 1024);
    EXPECT_TRUE (parseTagList (commas).isEmpty());

    const auto tagged = repeated ("a,", 512 * 1024);
    const auto tags = parseTagList (tagged);
    EXPECT_EQ (tags.size(), 512 * 1024);
    EXPECT_EQ (tags[tags.size() - 1], "a");
}

TEST (PresetTag, ReadingAPresetOfAMebibyteOfCommas)
{
    banktest::TempFolder temp;
    const auto file = temp / "Commas.T618Preset";
    const std::string head = banktest::kDeclaration + "<T618><EXTRA id=\"zr_t618_presettags\" value=\"warm";
    const std::string tail = "\"/></T618>";
    const size_t wrapperBytes = 9; // header and the closing zero byte
    // The commas fill whatever the wrapper, head and tail leave of 1,048,576 bytes, so changing
    // the XML text keeps the file size the same.
    banktest::writeWrapped (file,
                            head + std::string (1024 * 1024 - wrapperBytes - head.size() - tail.size(), ',') + tail);
    ASSERT_EQ (file.getSize(), 1024 * 1024);

    PresetData record;
    ASSERT_TRUE (readPresetFile (file, record));
    EXPECT_EQ (record.tags, juce::StringArray ("warm"));
}

TEST (PresetDescription, OverflowNotice)
{
    const TextCase cases[] = {
        { repeated ("d", 200), "" },
        { "  " + repeated ("d", 200) + "  ", "" },
        { repeated ("d", 201), "description is 1 character over; the strip shows 200." },
        { repeated ("d", 205), "description is 5 characters over; the strip shows 200." },
        { repeated (utf8 ("\xc3\xa9"), 201), "description is 1 character over; the strip shows 200." },
    };

    for (const auto& c : cases)
        EXPECT_EQ (describeDescriptionOverflow (c.input), c.expected);
}

TEST (DisplayText, RemovesInvisibleAndDirectionCharacters)
{
    // Some literals are split because a hex escape takes as many hex digits as follow: "\x85b"
    // would be read as one escape, while "\x85" "b" keeps the letter apart.
    const TextCase cases[] = {
        { "Warm\tPad\nOne", "WarmPadOne" },
        { utf8 ("Warm\xe2\x80\xae"
                "Pad"),
          "WarmPad" }, // right-to-left override
        { utf8 ("\xef\xbb\xbf"
                "Pad\xe2\x81\xa6"
                "X"),
          "PadX" }, // byte-order mark, isolate
        { utf8 ("a\xc2\x85"
                "b\xd8\x9c"
                "c\xe2\x80\x8e"
                "d"),
          "abcd" }, // C1 control, letter mark, LRM
        { "  spaced  ", "spaced" },
        { utf8 ("caf\xc3\xa9"), utf8 ("caf\xc3\xa9") },
    };

    for (const auto& c : cases)
        EXPECT_EQ (sanitizeDisplayText (c.input), c.expected);
}

TEST (DisplayText, CutOnACharacterBoundaryAt1024Bytes)
{
    // 1023 letters leave room for one byte. The two-byte letter does not fit and is dropped whole,
    // leaving 1023 bytes, while "b" fills the last byte and "c" is cut.
    const auto ascii = repeated ("a", 1023);
    EXPECT_EQ (sanitizeDisplayText (ascii + utf8 ("\xc3\xa9")), ascii);
    EXPECT_EQ (sanitizeDisplayText (ascii + "b" + "c"), ascii + "b");

    const auto emoji = utf8 ("\xf0\x9f\x8e\xb9");
    const auto cut = sanitizeDisplayText (repeated (emoji, 300));
    EXPECT_EQ (cut, repeated (emoji, 256));
    EXPECT_EQ ((int) cut.getNumBytesAsUTF8(), 1024);
}

// Two forms are recognised. The current one has a leading dot and exactly 16 lower-case hex digits
// after "_temp"; the leftover one has no leading dot, exactly 8 such digits and some text before
// "_temp". Loosening either would hide names a user can choose, such as "Mix_temp2".
TEST (TemporaryFiles, RecognisesTheWritersNamesOnly)
{
    const struct
    {
        const char* name;
        TemporaryName expected;
    } cases[] = {
        { ".Pad_temp0123456789abcdef", TemporaryName::current },
        { "._temp0123456789abcdef", TemporaryName::current }, // a target without a stem
        { ".Pad_temp0123456789abcde", TemporaryName::none },  // 15 digits
        { ".Pad_temp0123456789ABCDEF", TemporaryName::none },
        { "Pad_temp0123456789abcdef", TemporaryName::none }, // no dot, 16 digits
        { "Pad_temp3fa9c0d1", TemporaryName::leftover },
        { "Pad_temp_temp3fa9c0d1", TemporaryName::leftover },
        { "Pad_temp0", TemporaryName::none }, // the earlier writer's short suffixes are names
        { "Mix_temp2", TemporaryName::none },
        { "Pad_temp", TemporaryName::none },
        { "_temp3fa9c0d1", TemporaryName::none }, // at the start
        { "Pad_tempABCDEF12", TemporaryName::none },
        { "Pad_temp123456789", TemporaryName::none },
        { "Pad_temp3fa9c0g1", TemporaryName::none },
        { "Pad", TemporaryName::none },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (classifyTemporaryFileName (c.name), c.expected) << c.name;
        EXPECT_EQ (isTemporaryFileName (c.name), c.expected != TemporaryName::none) << c.name;
    }
}

// The writer's names are hidden, and no name the rules accept is: a user's preset can
// never be saved and then vanish from the lists.
TEST (TemporaryFiles, NoNameTheRulesAcceptIsTakenForOne)
{
    // The stem may be empty, or contain "_temp" itself: "Mix_temp2" only comes back intact if the
    // stem is cut at the last marker.
    for (const auto& stem : { juce::String ("Mix"), juce::String(), juce::String ("Mix_temp2"),
                              juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 \xf0\x9f\x8e\xb9")) })
        for (const juce::uint64 random : { (juce::uint64) 0, (juce::uint64) 0x2a, ~(juce::uint64) 0 })
        {
            const auto name = makeTemporaryFileName (stem, random);
            EXPECT_EQ (classifyTemporaryFileName (name), TemporaryName::current) << name;
            EXPECT_EQ (getTemporaryFileStem (name), stem) << name;
            EXPECT_NE (validatePresetName (name), juce::String()) << name;
        }

    // Near misses with 1, 7 and 9 digits and with upper-case ones. Comparing the two answers with
    // each other means both functions have to change together.
    for (const auto& name : { "Mix_temp2", "Mix_temp3fa9c0d", "Mix_tempabcdef123", "Mix_temp3FA9C0D1" })
        EXPECT_EQ (validatePresetName (name).isEmpty(), ! isTemporaryFileName (name)) << name;

    EXPECT_EQ (makeTemporaryFileName ("Mix", 0x2a), ".Mix_temp000000000000002a");
    EXPECT_EQ (getTemporaryFileStem ("Mix_temp_temp3fa9c0d1"), "Mix_temp") << "the earlier writer's form";
    // An empty stem is also the result for a temporary name made without one, so it cannot be used
    // to tell whether a name is temporary.
    EXPECT_EQ (getTemporaryFileStem ("Mix"), "");
}

TEST (FolderContents, CountsPresetsAndOtherFiles)
{
    banktest::TempFolder temp;
    int presets = -1, others = -1;

    countFolderContents (temp / "missing", presets, others);
    EXPECT_EQ (presets, 0);
    EXPECT_EQ (others, 0);

    (temp / "a.T618Preset").replaceWithText ("x");
    (temp / "sub/b.T618Preset").getParentDirectory().createDirectory();
    (temp / "sub/b.T618Preset").replaceWithText ("x");
    (temp / "notes.txt").replaceWithText ("x");
    (temp / ".hidden.T618Preset").replaceWithText ("x");
    (temp / ".hiddenFolder").createDirectory();
    (temp / ".hiddenFolder/c.T618Preset").replaceWithText ("x");
    (temp / "upper.T618PRESET").replaceWithText ("x"); // the extension matches case-sensitively
    banktest::makeSymbolicLink ((temp / "sub/loop"), temp.folder);

    // a.T618Preset and sub/b.T618Preset are the two presets. Subfolders are not counted
    // themselves, and neither the hidden file nor the preset in the hidden folder adds to either
    // number.
    countFolderContents (temp.folder, presets, others);
    EXPECT_EQ (presets, 2);
    EXPECT_EQ (others, 3); // notes.txt, upper.T618PRESET and the link itself

    countFolderContents (temp / "a.T618Preset", presets, others);
    EXPECT_EQ (presets, 0);
    EXPECT_EQ (others, 0);
}

// A folder to be trashed holds one preset and one symbolic link; whatever the link
// points to, it is counted as one file and never followed (only the link moves).
struct LinkCase
{
    const char* label;
    const char* linkName;
    // An absolute path is taken as it stands by getChildFile, which is how "/" reaches the file
    // system root.
    const char* target; // relative to the test's folder
    int presets;
    int others;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LinkCase. Without it a failing case is printed as raw bytes.
void PrintTo (const LinkCase& c, std::ostream* out)
{
    *out << c.label;
}

class FolderContentsWithALink : public ::testing::TestWithParam<LinkCase>
{
};

TEST_P (FolderContentsWithALink, CountsTheLinkAsOneFile)
{
    const auto c = GetParam();
    banktest::TempFolder temp;
    const auto doomed = temp / "Doomed";
    doomed.getChildFile ("sub").createDirectory();
    doomed.getChildFile ("sub/a.T618Preset").replaceWithText ("x");

    // A big tree beside it, and a folder whose link points back into the doomed one.
    for (int folder = 0; folder < 20; ++folder)
    {
        // 20 folders of 25 files make 500 presets, so following a link into Big would give 501
        // instead of 1.
        const auto dir = temp.folder.getChildFile ("Big/f" + juce::String (folder) + "/deeper");
        dir.createDirectory();
        for (int file = 0; file < 25; ++file)
            dir.getChildFile (juce::String (file) + ".T618Preset").replaceWithText ("x");
    }
    (temp / "Other").createDirectory();
    ASSERT_TRUE (banktest::makeSymbolicLink (temp / "Other/Back", doomed));
    (temp / "Keys.T618Preset").replaceWithText ("x");

    // The link sits one level down, in sub, so the rule has to hold while descending and not just
    // for the top folder. A link may name a target that does not exist, which the dangling case
    // relies on.
    ASSERT_TRUE (banktest::makeSymbolicLink (doomed.getChildFile ("sub").getChildFile (c.linkName),
                                             temp.folder.getChildFile (c.target)));

    int presets = -1, others = -1;
    countFolderContents (doomed, presets, others);
    EXPECT_EQ (presets, c.presets);
    EXPECT_EQ (others, c.others);
}

// A link named like a preset and pointing at one counts as a preset (2 and 0); the other links
// count as other files (1 and 1). Labels become part of the test names, so they must be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P (Table, FolderContentsWithALink,
                          ::testing::Values (LinkCase { "ToABigTree", "big", "Big", 1, 1 },
                                             LinkCase { "ToTheFileSystemRoot", "slash", "/", 1, 1 },
                                             LinkCase { "ToItsOwnFolder", "loop", "Doomed", 1, 1 },
                                             LinkCase { "IntoALoopThroughAnotherFolder", "other", "Other", 1, 1 },
                                             LinkCase { "ToAPresetFile", "Keys.T618Preset", "Keys.T618Preset", 2, 0 },
                                             LinkCase { "ToNothing", "dangling", "Missing", 1, 1 }),
                          [] (const auto& testCase) { return std::string (testCase.param.label); });

TEST (ChannelRoles, SuffixesAndSentences)
{
    const auto dash = utf8 (" \xe2\x80\x94 ");
    EXPECT_EQ (getRoleSuffix (0), "");
    EXPECT_EQ (getRoleSuffix (1), dash + "MID");
    EXPECT_EQ (getRoleSuffix (2), dash + "SIDE");
    EXPECT_EQ (getRoleSuffix (3), dash + "L");
    EXPECT_EQ (getRoleSuffix (4), dash + "R");

    // Trailing role suffixes are stripped repeatedly and then, if the flag is true, the suffix for
    // the given role is added, so switching roles does not pile them up. The match is
    // case-sensitive, which leaves "mid" alone.
    EXPECT_EQ (applyRoleToName ("Warm" + dash + "L" + dash + "R", false, 0), "Warm");
    EXPECT_EQ (applyRoleToName ("Warm" + dash + "mid", false, 0), "Warm" + dash + "mid");
    EXPECT_EQ (applyRoleToName ("  Warm" + dash + "SIDE  ", false, 0), "Warm");
    EXPECT_EQ (applyRoleToName ("Warm" + dash + "L", true, 1), "Warm" + dash + "MID");
    // A name that was nothing but a suffix stays empty; no suffix is put on an empty name.
    EXPECT_EQ (applyRoleToName (dash + "L", true, 2), "");
    EXPECT_EQ (applyRoleToName ("Warm", true, 0), "Warm");

    // Notes work the same way from the front: leading role sentences are removed one after
    // another, and a new one is put first. A role sentence after other text is kept.
    EXPECT_EQ (applyRoleToNote ("Saved in MID mode. Saved in L mode. Bright", false, 0), "Bright");
    EXPECT_EQ (applyRoleToNote ("Bright. Saved in L mode.", false, 0), "Bright. Saved in L mode.");
    EXPECT_EQ (applyRoleToNote ("Saved in R mode.", true, 3), "Saved in L mode.");
    EXPECT_EQ (applyRoleToNote ("Bright", true, 2), "Saved in SIDE mode. Bright");
    EXPECT_EQ (applyRoleToNote ("  Bright  ", true, 0), "Bright");
    EXPECT_EQ (applyRoleToNote ("Saved in MID mode.\n\t Saved in SIDE mode.", false, 0), "");
}

// Each removed sentence must not copy the rest of the note: a long note of role
// sentences took minutes that way.
TEST (ChannelRoles, RemovingManyRoleSentencesTakesLinearTime)
{
    const auto sentences = repeated ("Saved in MID mode. Saved in L mode. ", 32 * 1024); // about 1.2 MB
    EXPECT_EQ (applyRoleToNote (sentences + "Bright", false, 0), "Bright");
    EXPECT_EQ (applyRoleToNote (sentences, true, 4), "Saved in R mode.");
}
