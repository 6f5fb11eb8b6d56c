// The one key handler of the lists, the search box and the browser.

#include "BrowserTestSupport.h"

using namespace browsertest;

namespace
{
using Source = PresetBrowser::KeySource;
}

// One row of the key table: a key press with its source and starting state, and the result it must
// have. The return value and the outcome are separate because a key can be taken and still leave
// things looking as before, as escape in a search box with text does.
struct KeyCase
{
    const char* name;
    Source source;
    int keyCode;
    int modifiers;
    const char* setup; // "", "search", "empty folder", "first result"
    bool consumed;
    const char* outcome; // what holds afterwards
};

// Each case starts with Pads shown, row 0 selected and nothing loaded. Row 0 is Cold, not Warm,
// which is why right in the folder list expects "loaded Cold".
class BrowserKeys : public BrowserFixture, public ::testing::WithParamInterface<KeyCase>
{
protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        writePreset (*target, "Pads/Warm");
        writePreset (*target, "Pads/Cold");
        bankFile ("Empty").createDirectory();
        open();
        pollAndInstall();
        showFolder ("Pads");
        browser->getLists().getPresetList().selectRow (0);
    }

    // Reduces the browser's state to one phrase; the first match wins. The panels are asked before
    // the loaded file, so ctrl s after a load reads "save panel" and not "loaded Cold". Reordering
    // these tests changes what the rows of the table mean.
    juce::String outcome()
    {
        if (! browser->isVisible())
            return "closed";
        if (warningPanel().isVisible())
            return browser->getLists().isFolderTarget() ? "asks about folder" : "asks about preset";
        if (savePanel().isVisible())
            return panelField (SavePanel::Field::name).isReadOnly() ? "save panel" : "save as panel";
        if (loadedFile() != juce::File())
            return "loaded " + loadedFile().getFileNameWithoutExtension();
        // Focus or text alone is enough to count as a search, so escape must empty the box and
        // leave it without focus before its case can read "unchanged".
        if (searchField().hasKeyboardFocus (true) || searchField().getText().isNotEmpty())
            return searchField().getText().isEmpty() ? "search emptied" : "search kept";
        if (browser->getLists().isFolderTarget())
            return "folder list";
        return "unchanged";
    }
};

TEST_P (BrowserKeys, FollowTheTable)
{
    const auto c = GetParam();
    const juce::String setup (c.setup);
    if (setup == "search" || setup == "first result")
    {
        search ("w");
        if (setup == "first result")
            browser->getLists().getPresetList().selectRow (0);
    }
    // Empty has no rows, so backspace from the preset list finds no preset to delete and the
    // question is about the folder instead.
    if (setup == "empty folder")
        showFolder ("Empty");
    if (setup == "loaded")
    {
        browser->getLoader().loadRow (0, false);
    }

    // The source is passed as an argument, so a case needs no real keyboard focus in that
    // component.
    const auto consumed =
        browser->handleKey (juce::KeyPress (c.keyCode, juce::ModifierKeys (c.modifiers), 0), c.source);
    EXPECT_EQ (consumed, c.consumed) << c.name;
    EXPECT_EQ (outcome(), c.outcome) << c.name;
}

constexpr int ctrl = juce::ModifierKeys::ctrlModifier, shift = juce::ModifierKeys::shiftModifier;

// GoogleTest names can't hold spaces, so the generator keeps just the lowercase letters: "ctrl
// shift s" becomes "ctrlshifts". Case names must still differ after that, or the suite gets
// duplicate test names.
INSTANTIATE_TEST_SUITE_P (
    Table, BrowserKeys,
    ::testing::Values (
        KeyCase { "escape in a search box with text", Source::searchBox, juce::KeyPress::escapeKey, 0, "search", true,
                  "unchanged" },
        KeyCase { "escape in an empty search box", Source::searchBox, juce::KeyPress::escapeKey, 0, "", true,
                  "closed" },
        KeyCase { "down in the search box", Source::searchBox, juce::KeyPress::downKey, 0, "search", true,
                  "search kept" },
        KeyCase { "a letter in the search box", Source::searchBox, 'a', 0, "", false, "unchanged" },
        KeyCase { "escape in a list", Source::presetList, juce::KeyPress::escapeKey, 0, "", true, "closed" },
        KeyCase { "ctrl s", Source::presetList, 's', ctrl, "loaded", true, "save panel" },
        KeyCase { "ctrl shift s", Source::folderList, 'S', ctrl | shift, "", true, "save as panel" },
        KeyCase { "delete in the preset list", Source::presetList, juce::KeyPress::deleteKey, 0, "", true,
                  "asks about preset" },
        KeyCase { "backspace in an empty preset list", Source::presetList, juce::KeyPress::backspaceKey, 0,
                  "empty folder", true, "asks about folder" },
        KeyCase { "delete in the folder list", Source::folderList, juce::KeyPress::deleteKey, 0, "", true,
                  "asks about folder" },
        KeyCase { "right in the folder list", Source::folderList, juce::KeyPress::rightKey, 0, "", true,
                  "loaded Cold" },
        KeyCase { "return in the preset list", Source::presetList, juce::KeyPress::returnKey, 0, "", true, "closed" },
        KeyCase { "left in the preset list", Source::presetList, juce::KeyPress::leftKey, 0, "", true, "folder list" },
        KeyCase { "up on the first result", Source::presetList, juce::KeyPress::upKey, 0, "first result", true,
                  "search kept" },
        KeyCase { "down in the preset list", Source::presetList, juce::KeyPress::downKey, 0, "", false, "unchanged" }),
    [] (const auto& testCase)
    { return juce::String (testCase.param.name).retainCharacters ("abcdefghijklmnopqrstuvwxyz").toStdString(); });

// Escape comes before open(), so the browser is still hidden and must leave the key to others.
// With the save panel up, a letter from the search box is consumed, although the table expects
// false for the same key without a panel.
TEST_F (BrowserFixture, AHiddenBrowserTakesNoKeyAndAnOpenPanelTakesEveryKey)
{
    EXPECT_FALSE (browser->handleKey (juce::KeyPress (juce::KeyPress::escapeKey), PresetBrowser::KeySource::none));
    open();
    browser->getSaving().doSave (true);
    EXPECT_TRUE (browser->handleKey (juce::KeyPress ('a'), PresetBrowser::KeySource::searchBox));
    EXPECT_TRUE (savePanel().isVisible());
}

// The root folder lists Default, A and B. Selecting row 0 puts the start on Default, so the first
// down loads A and the second loads B.
TEST_F (BrowserFixture, MovingThroughThePresetListByKeyLoadsEachPreset)
{
    writePreset (*target, "A");
    writePreset (*target, "B");
    open();
    showFolder ("");
    browser->getLists().getPresetList().selectRow (0);
    browser->getLists().getPresetList().keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (loadedName(), "A");
    browser->getLists().getPresetList().keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (loadedName(), "B");
}
