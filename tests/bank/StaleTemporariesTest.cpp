// The temporary files that writes cut short (a crash, a power cut) leave in the bank
// are swept away by the bank's poll pass once they are ten minutes old: every one of
// the writer's own form, and the earlier writer's only when empty.

#include "bank/StaleTemporaries.h"
#include "WriterTestSupport.h"
#include "bank/BankPollPass.h"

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

// The poll pass removes the writer's temporary files older than ten minutes anywhere
// in the bank; of the earlier writer's form only empty ones, and nothing else.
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
        { "Deep/.Other_temp00000000000000ff.T618PRESET", "", 60, true },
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
    EXPECT_EQ (removeStaleTemporaries (scratch.folder, nullptr, juce::Time::getCurrentTime()), 0);
}

// A stale file of a write cut short is gone after one pass; a fresh one (a save that
// is running right now in another instance) stays.
TEST (StaleTemporaries, AFreshOneIsNeverSwept)
{
    const writertest::BankScratch scratch;
    const auto temporary = scratch / kNewForm.toRawUTF8();
    makeFile (temporary, "");

    EXPECT_EQ (removeStaleTemporaries (scratch.folder, nullptr, juce::Time::getCurrentTime()), 0);
    EXPECT_TRUE (temporary.existsAsFile());

    const auto later = juce::Time::getCurrentTime() + juce::RelativeTime::minutes (10.5);
    EXPECT_EQ (removeStaleTemporaries (scratch.folder, nullptr, later), 1);
    EXPECT_EQ (scratch.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}
