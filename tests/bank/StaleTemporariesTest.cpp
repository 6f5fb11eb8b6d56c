// The temporary files that writes cut short (a crash, a power cut) leave in the bank
// are dealt with by the bank's poll pass once they are ten minutes old: an empty or
// unreadable one of the writer's own form goes, and a complete one, which may be the
// only copy of a preset, is put back under its preset's name or beside it.
//
// These and the walk of a deep bank (DeepBankTest.cpp, which gives the build) run
// clean under AddressSanitizer; CI does not build it.

#include "bank/StaleTemporaries.h"
#include "WriterTestSupport.h"
#include "bank/BankPollPass.h"
#include "common/TestNames.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace t618;
using namespace t618::bank;

namespace
{
// Sets a file's modification time minutesAgo minutes before now.
void ageFile (const juce::File& file, int minutesAgo)
{
    struct timespec times[2];
    ::clock_gettime (CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= minutesAgo * 60;
    times[1] = times[0];
    ASSERT_EQ (::utimensat (AT_FDCWD, file.getFullPathName().toRawUTF8(), times, AT_SYMLINK_NOFOLLOW), 0);
}

void makeFile (const juce::File& file, const char* text)
{
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithText (text));
}

const juce::String kNewForm = ".Pad_temp0123456789abcdef.T618Preset";
const juce::String kOldForm = "Pad_temp3fa9c0d1.T618Preset";
} // namespace

// The poll pass removes the writer's empty or unreadable temporary files older than
// ten minutes anywhere in the bank; of the earlier writer's form only empty ones, and
// nothing else.
TEST (StaleTemporaries, ThePollPassSweepsThemAnywhereInTheBank)
{
    const writertest::BankScratch scratch;
    const banktest::TempFolder outside;

    const struct
    {
        juce::String path;
        juce::String text;
        int minutesAgo;
        bool removed;
    } files[] = {
        { kNewForm, "", 11, true },
        { "Deep/Er/" + kNewForm, "full contents", 11, true },
        { "Deep/.Other_temp00000000000000ff.T618PRESET", "", 60, true }, // an earlier writer kept the target's case
        { "Recent/" + kNewForm, "", 9, false },
        { kOldForm, "", 11, true },
        { "Deep/" + kOldForm, "", 30, true },
        { "Full/" + kOldForm, "maybe the only copy", 11, false },
        { "Recent/" + kOldForm, "", 9, false },
        { "Mix_temp2.T618Preset", "", 60, false },          // a user's preset
        { ".Pad_temp0123456789abcdef.txt", "", 60, false }, // not a preset's temporary
        { ".Pad_temp0123456789abcdef", "", 60, false },     // nor this
        { ".hidden/" + kNewForm, "", 60, false },           // hidden folders are left alone
        { "Notes.txt", "", 60, false },
    };

    for (const auto& f : files)
    {
        const auto file = juce::File (scratch.folder.getFullPathName() + "/" + f.path);
        makeFile (file, f.text.toRawUTF8());
        ageFile (file, f.minutesAgo);
    }

    // Through a link the sweep never reaches outside the bank.
    makeFile (outside / kNewForm.toRawUTF8(), "");
    ageFile (outside / kNewForm.toRawUTF8(), 60);
    ASSERT_TRUE (banktest::makeSymbolicLink (scratch / "Link", outside.folder));
    ASSERT_TRUE (
        banktest::makeSymbolicLink (scratch / ".Pad_temp1111111111111111.T618Preset", outside / kNewForm.toRawUTF8()));

    ASSERT_TRUE (runBankPollPass (scratch.folder, nullptr, 0, nullptr).has_value());

    for (const auto& f : files)
        EXPECT_EQ (juce::File (scratch.folder.getFullPathName() + "/" + f.path).exists(), ! f.removed) << f.path;

    EXPECT_TRUE ((outside / kNewForm.toRawUTF8()).existsAsFile());
    EXPECT_TRUE ((scratch / ".Pad_temp1111111111111111.T618Preset").isSymbolicLink());

    // Nothing is left to remove.
    EXPECT_EQ (sweepStaleTemporaries (scratch.folder, nullptr, juce::Time::getCurrentTime()).removed, 0);
}

// A stale file of a write cut short is gone after one pass; a fresh one (a save that
// is running right now in another instance) stays.
TEST (StaleTemporaries, AFreshOneIsNeverSwept)
{
    const writertest::BankScratch scratch;
    const auto temporary = scratch / kNewForm.toRawUTF8();
    makeFile (temporary, "");

    EXPECT_EQ (sweepStaleTemporaries (scratch.folder, nullptr, juce::Time::getCurrentTime()).removed, 0);
    EXPECT_TRUE (temporary.existsAsFile());

    const auto later = juce::Time::getCurrentTime() + juce::RelativeTime::minutes (10.5);
    EXPECT_EQ (sweepStaleTemporaries (scratch.folder, nullptr, later).removed, 1);
    EXPECT_EQ (scratch.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

//==============================================================================
// What a pass does with one temporary file ten minutes old (or not yet), by its
// content and name.

namespace
{
enum class Content
{
    empty,
    truncated,
    notAPreset,
    anotherRoot,
    complete
};

enum class Expect
{
    removed,
    untouched,
    recovered // under the expected name, with the same bytes
};

struct TemporaryCase
{
    const char* what;
    const char* name;
    Content content;
    int minutesAgo;
    std::vector<const char*> present; // names taken in the folder before the pass
    Expect expect;
    const char* recoveredAs = "";
};

inline void PrintTo (const TemporaryCase& c, std::ostream* os)
{
    *os << c.what;
}

juce::MemoryBlock contentOf (Content content)
{
    const auto preset = banktest::wrapXmlBytes (banktest::kDeclaration
                                                + "<T618 fmt=\"1\"><PARAM id=\"zr_t618_mix_sldr\" value=\"42\"/>"
                                                  "<EXTRA id=\"zr_t618_presetnote\" value=\"the only copy\"/></T618>");
    switch (content)
    {
        case Content::empty: return {};
        case Content::truncated: return juce::MemoryBlock (preset.getData(), preset.getSize() - 20);
        case Content::notAPreset: return juce::MemoryBlock ("full contents", 13);
        case Content::anotherRoot: return banktest::wrapXmlBytes (banktest::kDeclaration + "<T619/>");
        case Content::complete: return preset;
    }
    return {};
}

class StaleTemporary : public ::testing::TestWithParam<TemporaryCase>
{
};
} // namespace

TEST_P (StaleTemporary, IsRemovedOnlyWhenEmptyOrUnreadableAndRecoveredWhenComplete)
{
    const auto& c = GetParam();
    const writertest::BankScratch scratch;
    const auto temporary = scratch / c.name;
    const auto bytes = contentOf (c.content);
    banktest::writeBytes (temporary, bytes);
    if (bytes.isEmpty())
    {
        ASSERT_TRUE (temporary.create()); // writing no bytes removes the file
    }
    ageFile (temporary, c.minutesAgo);
    for (const auto* taken : c.present)
        makeFile (scratch / taken, "another preset");

    ASSERT_TRUE (runBankPollPass (scratch.folder, nullptr, 0, nullptr).has_value());

    for (const auto* taken : c.present)
        EXPECT_EQ ((scratch / taken).loadFileAsString(), "another preset") << taken;

    switch (c.expect)
    {
        case Expect::removed: EXPECT_FALSE (temporary.exists()); break;
        case Expect::untouched:
        {
            ASSERT_TRUE (temporary.existsAsFile());
            juce::MemoryBlock now;
            temporary.loadFileAsData (now);
            EXPECT_EQ (now, bytes);
            break;
        }
        case Expect::recovered:
        {
            EXPECT_FALSE (temporary.exists());
            juce::MemoryBlock now;
            ASSERT_TRUE ((scratch / c.recoveredAs).loadFileAsData (now)) << c.recoveredAs;
            EXPECT_EQ (now, bytes);
            break;
        }
    }

    // Nothing else appeared.
    EXPECT_EQ (scratch.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories),
               (int) c.present.size() + (c.expect == Expect::removed ? 0 : 1));
}

INSTANTIATE_TEST_SUITE_P (
    Table, StaleTemporary,
    ::testing::Values (
        TemporaryCase { "empty", ".Pad_temp0123456789abcdef.T618Preset", Content::empty, 11, {}, Expect::removed },
        TemporaryCase {
            "truncated", ".Pad_temp0123456789abcdef.T618Preset", Content::truncated, 11, {}, Expect::removed },
        TemporaryCase {
            "not a preset", ".Pad_temp0123456789abcdef.T618Preset", Content::notAPreset, 11, {}, Expect::removed },
        TemporaryCase {
            "another root", ".Pad_temp0123456789abcdef.T618Preset", Content::anotherRoot, 11, {}, Expect::removed },
        TemporaryCase { "complete",
                        ".Pad_temp0123456789abcdef.T618Preset",
                        Content::complete,
                        11,
                        {},
                        Expect::recovered,
                        "Pad.T618Preset" },
        TemporaryCase { "complete with its name taken",
                        ".Pad_temp0123456789abcdef.T618Preset",
                        Content::complete,
                        11,
                        { "Pad.T618Preset" },
                        Expect::recovered,
                        "Pad (recovered).T618Preset" },
        TemporaryCase { "complete with its name taken twice",
                        ".Pad_temp0123456789abcdef.T618Preset",
                        Content::complete,
                        11,
                        { "Pad.T618Preset", "Pad (recovered).T618Preset" },
                        Expect::recovered,
                        "Pad (recovered 2).T618Preset" },
        TemporaryCase { "complete with its name taken in another case",
                        ".Pad_temp0123456789abcdef.T618Preset",
                        Content::complete,
                        11,
                        { "Pad.t618preset" },
                        Expect::recovered,
                        "Pad (recovered).T618Preset" },
        TemporaryCase { "complete with no name left",
                        "._temp0123456789abcdef.T618Preset",
                        Content::complete,
                        11,
                        {},
                        Expect::recovered,
                        "Recovered preset.T618Preset" },
        TemporaryCase { "lower case extension complete",
                        ".Pad_temp0123456789abcdef.t618preset",
                        Content::complete,
                        60,
                        {},
                        Expect::recovered,
                        "Pad.T618Preset" },
        TemporaryCase { "lower case extension complete with its name taken",
                        ".Pad_temp0123456789abcdef.t618preset",
                        Content::complete,
                        60,
                        { "Pad.t618preset" },
                        Expect::recovered,
                        "Pad (recovered).T618Preset" },
        TemporaryCase { "lower case extension empty",
                        ".Pad_temp0123456789abcdef.t618preset",
                        Content::empty,
                        60,
                        {},
                        Expect::removed },
        TemporaryCase { "earlier writer lower case extension complete",
                        "Pad_temp3fa9c0d1.t618preset",
                        Content::complete,
                        11,
                        {},
                        Expect::recovered,
                        "Pad.T618Preset" },
        TemporaryCase {
            "too new complete", ".Pad_temp0123456789abcdef.T618Preset", Content::complete, 9, {}, Expect::untouched },
        TemporaryCase { "too new unreadable",
                        ".Pad_temp0123456789abcdef.T618Preset",
                        Content::truncated,
                        9,
                        {},
                        Expect::untouched },
        TemporaryCase { "earlier writer complete",
                        "Pad_temp3fa9c0d1.T618Preset",
                        Content::complete,
                        11,
                        {},
                        Expect::recovered,
                        "Pad.T618Preset" },
        TemporaryCase { "earlier writer unreadable",
                        "Pad_temp3fa9c0d1.T618Preset",
                        Content::truncated,
                        11,
                        {},
                        Expect::untouched }),
    t618test::PrintedName {});

// A pass says what it recovered, with each preset's place in the bank: what the user
// reads in the help line or the browser's message strip.
TEST (StaleTemporaries, APassTellsWhatItRecovered)
{
    const writertest::BankScratch scratch;
    const auto leave = [&scratch] (const char* path)
    {
        const auto file = scratch / path;
        banktest::writeBytes (file, contentOf (Content::complete));
        ageFile (file, 11);
    };
    makeFile (scratch / "Pads/Warm.T618Preset", "another preset");
    leave ("Pads/.Warm_temp0123456789abcdef.T618Preset");

    const auto later = juce::Time::getCurrentTime();
    const auto one = sweepStaleTemporaries (scratch.folder, nullptr, later);
    ASSERT_EQ (one.recovered.size(), 1u);
    EXPECT_EQ (one.recovered[0].path, "Pads/Warm (recovered)");
    EXPECT_FALSE (one.recovered[0].underOwnName);
    EXPECT_EQ (describeRecoveredPresets (one.recovered),
               "Recovered a preset that a save cut short had left hidden, as \"Pads/Warm (recovered)\": the preset "
               "of its own name was kept as it was.");

    leave (".Cold_temp0123456789abcdef.T618Preset");
    const auto pass = runBankPollPass (scratch.folder, nullptr, 0, nullptr);
    ASSERT_TRUE (pass.has_value());
    EXPECT_EQ (pass->message, "Recovered the preset \"Cold\", which a save cut short had left hidden.");

    for (const auto* name : { ".A_temp0123456789abcdef.T618Preset", ".B_temp0123456789abcdef.T618Preset" })
        leave (name);
    const auto two = sweepStaleTemporaries (scratch.folder, nullptr, later);
    ASSERT_EQ (two.recovered.size(), 2u);
    const auto both = describeRecoveredPresets (two.recovered);
    EXPECT_TRUE (both.startsWith ("Recovered 2 presets that saves cut short had left hidden: \"")) << both;
    EXPECT_TRUE (both.contains ("\"A\"") && both.contains ("\"B\"") && both.contains (" and ")) << both;

    EXPECT_EQ (runBankPollPass (scratch.folder, nullptr, 0, nullptr)->message, "") << "nothing more to tell";
}

// A preset put back from a temporary file lasts through a power cut: once renamed,
// its folder is synced to the disk with the new name in it.
TEST (StaleTemporaries, ARecoveredPresetsNewNameIsSyncedToTheDisk)
{
    const writertest::BankScratch scratch;
    const auto temporary = scratch / "Pads/.Warm_temp0123456789abcdef.T618Preset";
    banktest::writeBytes (temporary, contentOf (Content::complete));
    ageFile (temporary, 11);
    const auto recovered = scratch / "Pads/Warm.T618Preset";
    const writertest::SyncRecorder recorder (recovered);

    const auto sweep = sweepStaleTemporaries (scratch.folder, nullptr, juce::Time::getCurrentTime());
    ASSERT_EQ (sweep.recovered.size(), 1u);
    ASSERT_TRUE (recovered.existsAsFile());

    const auto syncs = recorder.syncs();
    ASSERT_FALSE (syncs.empty());
    EXPECT_TRUE (syncs.back().isFolder);
    EXPECT_EQ (juce::File (syncs.back().path), scratch / "Pads");
    EXPECT_EQ (syncs.back().watchedSize, recovered.getSize());
}
