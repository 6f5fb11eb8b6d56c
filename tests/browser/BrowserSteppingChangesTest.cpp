// Stepping keeps the bank's folder listings between steps; a preset or folder added,
// removed or renamed between two steps is still stepped onto or over exactly as a
// fresh listing would. The bank's folders are dated an hour back first, so that the
// listings really are kept and only a change makes them be read again.

#include "BrowserTestSupport.h"

#include "bank/FolderEntries.h"
#include "common/RawNames.h"

#include <fcntl.h>
#include <sys/stat.h>

using namespace browsertest;

namespace
{
struct ChangeCase
{
    const char* label;
    bool shown;         // the browser is open (its lists are not re-read before a step)
    const char* loaded; // bank-relative, without the extension
    void (*change)();
    int delta;
    const char* expected;
};

void PrintTo (const ChangeCase& c, std::ostream* out)
{
    *out << c.label;
}

void settleBank()
{
    const auto then = ::time (nullptr) - 3600;
    const auto setBack = [then] (const juce::File& folder)
    {
        const struct timespec times[2] = { { then, 0 }, { then, 0 } };
        utimensat (AT_FDCWD, folder.getFullPathName().toRawUTF8(), times, 0);
    };
    setBack (root());
    bank::visitEntriesBelow (root(), bank::LinkHandling::asEntries,
                             [&setBack] (const bank::FolderEntry& entry)
                             {
                                 if (entry.isFolder)
                                     setBack (entry.file);
                             });
}

void addPreset (const char* relative)
{
    const auto file = bankFile (juce::String (relative) + ids::presetExtension);
    file.getParentDirectory().createDirectory();
    // A preset the step can load: a copy of P.
    ASSERT_TRUE (bankFile ("P.T618Preset").copyFileTo (file));
}
} // namespace

class BrowserSteppingAfterAChange : public BrowserFixture, public ::testing::WithParamInterface<ChangeCase>
{
protected:
    void SetUp() override
    {
        // This test steps through the whole bank, so it starts from an empty one.
        t618test::removeTree (root().getFullPathName().toStdString());
        BrowserFixture::SetUp();
        // The bank walk: Default, P, Sub/Q, Sub/R.
        for (const auto* p : { "P", "Sub/Q", "Sub/R" })
            writePreset (*target, p);
        settleBank();
        browser->rebuildLists();
    }

    juce::String loadedRelative() const
    {
        return loadedFile().getRelativePathFrom (root()).upToLastOccurrenceOf (".", false, false);
    }
};

TEST_P (BrowserSteppingAfterAChange, LandsWhereAFreshListingWould)
{
    const auto c = GetParam();
    if (c.shown)
        open();
    const auto file = bankFile (juce::String (c.loaded) + ids::presetExtension);
    browser->getLists().showFolderOf (file);
    browser->getLoader().loadRow (browser->getBankView().rowOf (file), false);
    ASSERT_EQ (loadedFile(), file);
    browser->stepPreset (1); // a step over the kept listings first
    browser->stepPreset (-1);
    ASSERT_EQ (loadedFile(), file);

    c.change();
    browser->stepPreset (c.delta);
    EXPECT_EQ (loadedRelative(), c.expected);
}

INSTANTIATE_TEST_SUITE_P (
    Table, BrowserSteppingAfterAChange,
    ::testing::Values (
        ChangeCase { "ClosedAPresetAddedAfterTheLoaded", false, "Sub/Q", [] { addPreset ("Sub/Qa"); }, 1, "Sub/Qa" },
        // An open browser loads what its list shows; that list is re-read by its poll.
        ChangeCase { "OpenAPresetAddedAfterTheLoaded", true, "Sub/Q", [] { addPreset ("Sub/Qa"); }, 1, "Sub/Q" },
        ChangeCase { "ClosedTheNextPresetRemoved", false, "Sub/Q", [] { bankFile ("Sub/R.T618Preset").deleteFile(); },
                     1, "Default" },
        ChangeCase { "OpenTheNextPresetRemoved", true, "Sub/Q", [] { bankFile ("Sub/R.T618Preset").deleteFile(); }, 1,
                     "Default" },
        ChangeCase { "ClosedThePreviousPresetRenamed", false, "Sub/R",
                     [] { bankFile ("Sub/Q.T618Preset").moveFileTo (bankFile ("Sub/Qb.T618Preset")); }, -1, "Sub/Qb" },
        ChangeCase { "ClosedAFolderAddedAtTheEnd", false, "Sub/R", [] { addPreset ("Tail/T"); }, 1, "Tail/T" },
        ChangeCase { "OpenAFolderAddedAtTheEnd", true, "Sub/R", [] { addPreset ("Tail/T"); }, 1, "Default" },
        ChangeCase { "ClosedAFolderAddedBeforeTheFirst", false, "Default", [] { addPreset ("Zed/Z"); }, -1, "Zed/Z" },
        ChangeCase { "ClosedTheNextFolderRemoved", false, "P", [] { bankFile ("Sub").deleteRecursively(); }, 1,
                     "Default" }),
    [] (const auto& testCase) { return std::string (testCase.param.label); });
