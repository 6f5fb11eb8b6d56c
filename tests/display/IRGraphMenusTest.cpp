// The header chips and the range, analyser and colour menus, with the settings
// they share between windows and write to the per-user settings file.

#include "DisplayTestSupport.h"

#include "bank/SettingsFile.h"
#include "common/TestNames.h"
#include "core/GlobalGuiSettings.h"
#include "model/Identifiers.h"

using namespace t618;
using t618::gui::IRGraph;
using t618test::DisplayFixture;

namespace
{
// Drives the chips and menus of the display's header and follows each choice to the three places
// it may reach: the display itself, the settings shared by all windows and the settings file. A
// click on a chip makes the fixture's host record the menu pages instead of showing them;
// host.choose then answers with an item id, as a user would. Other windows are stood in for by a
// second IRGraph, which learns of a change at its own settings tick. Colours take a slower path,
// shown at once but written only when a save timer fires, another band is edited or the display
// goes.
const juce::ModifierKeys rightButton = juce::ModifierKeys::rightButtonModifier;

// Builds the text the range chip is expected to show. The sign is given as UTF-8 bytes, so it has
// to pass through fromUTF8; a plain juce::String literal is meant for ASCII.
juce::String plusMinus (int db)
{
    return juce::String::fromUTF8 ("\xc2\xb1") + juce::String (db) + " dB";
}

// Sends only the press, since chips act on mouse down. The point (5, 5) is in the chip's own
// coordinates and lies inside even the narrowest chip, which is 34 by 24.
void clickChip (IRGraph& graph, int chip, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    auto& c = graph.getChips().get (chip);
    c.mouseDown (t618test::mouseEventAt (c, { 5.0f, 5.0f }, mods));
}

TEST_F (DisplayFixture, TheInChipSwitchesTheTraceHereAndInEveryOtherWindowAndWritesTheSetting)
{
    t618test::TestEditorHost otherHost;
    // The second display shares the source but has no menu host. It needs none, as its chip is
    // only read.
    IRGraph other (*source, {});
    otherHost.addAndMakeVisible (other);
    other.setBounds (0, 0, t618test::wideWidth, t618test::referenceHeight);

    clickChip (*graph, gui::DisplayChipRow::inChip);
    EXPECT_FALSE (graph->getChips().get (gui::DisplayChipRow::inChip).isLit());
    EXPECT_TRUE (graph->getAnalyser().isInputHidden());
    EXPECT_EQ (bank::readSetting ("iir_in_on"), "0");
    // Until its own tick the other window still shows the old state; nothing is pushed from one
    // display to another.
    EXPECT_TRUE (other.getChips().get (gui::DisplayChipRow::inChip).isLit());
    other.timerCallback (IRGraph::settingsTimer);
    EXPECT_FALSE (other.getChips().get (gui::DisplayChipRow::inChip).isLit());
    EXPECT_TRUE (other.getAnalyser().isInputHidden());

    // A chip reacts to any mouse button.
    clickChip (*graph, gui::DisplayChipRow::inChip, rightButton);
    EXPECT_TRUE (graph->getChips().get (gui::DisplayChipRow::inChip).isLit());
    EXPECT_EQ (bank::readSetting ("iir_in_on"), "1");
}

// Output starts on and the keys start off, so one click on each stores a 0 and a 1.
TEST_F (DisplayFixture, TheOutAndKeysChipsToggleTheirSettings)
{
    clickChip (*graph, gui::DisplayChipRow::outChip);
    EXPECT_TRUE (graph->getAnalyser().isOutputHidden());
    EXPECT_EQ (bank::readSetting ("iir_out_on"), "0");
    clickChip (*graph, gui::DisplayChipRow::keysChip);
    EXPECT_TRUE (graph->getSettings().isPianoOn());
    // The keys are part of the cached background, which must be painted anew or the switch would
    // not be seen.
    EXPECT_TRUE (graph->getFrame().isBackgroundDirty());
    EXPECT_EQ (bank::readSetting ("iir_piano_on"), "1");
}

// A range in decibels and the id of the row that should be ticked for it; -1 means that no row is.
struct RangeTick
{
    float range;
    int ticked;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failing case would be printed as raw bytes.
inline void PrintTo (const RangeTick& c, std::ostream* os)
{
    *os << c.range << " dB";
}

class RangeMenuTicks : public DisplayFixture, public ::testing::WithParamInterface<RangeTick>
{
};

// The range can lie between the rows, so a tick needs a tolerance: 12.3 is 0.3 from 12 and ticks
// it, 2.6 is 0.4 from 3, and 9.0 is too far from any row.
TEST_P (RangeMenuTicks, TheItemWithinHalfADecibelIsTicked)
{
    graph->applyRange (GetParam().range);
    clickChip (*graph, gui::DisplayChipRow::rangeChip);
    ASSERT_EQ (host.shown, 1);
    ASSERT_EQ (host.pages.size(), 1u);
    ASSERT_EQ (host.pages[0].size(), 4u);
    // Goes over all the rows, so a second tick fails the test just as a missing one does.
    for (const auto& item : host.pages[0])
        EXPECT_EQ (item.ticked, item.id == GetParam().ticked) << item.text;
    EXPECT_EQ (host.anchorName, "kPlotRange");
}

INSTANTIATE_TEST_SUITE_P (Table, RangeMenuTicks,
                          ::testing::Values (RangeTick { 12.3f, 12 }, RangeTick { 9.0f, -1 }, RangeTick { 26.0f, 26 },
                                             RangeTick { 2.6f, 3 }),
                          t618test::PrintedName());

// An item's id is its range in decibels, so choosing 26 needs no lookup. The display starts from 6
// dB, which makes the change visible.
TEST_F (DisplayFixture, ChoosingARangeSetsTheAxisTheChipAndTheSetting)
{
    graph->applyRange (6.0f);
    clickChip (*graph, gui::DisplayChipRow::rangeChip);
    EXPECT_EQ (host.find (12)->text, "12 dB");
    host.choose (26);
    EXPECT_EQ (graph->getAxes().getRange(), 26.0f);
    EXPECT_EQ (graph->getChips().get (gui::DisplayChipRow::rangeChip).getText(), plusMinus (26));
    EXPECT_FLOAT_EQ (graph->getAxes().gainToY (26.0f), (float) graph->getAxes().getPlotArea().getY());
    EXPECT_EQ (core::globalGuiSettings().curveRange.load(), 26.0f);
    // Read as a number, so the test does not depend on how the file spells it, with or without
    // decimals.
    EXPECT_EQ (bank::readSetting ("iir_range").getFloatValue(), 26.0f);
}

// The limits belong to setRange itself, so they hold for callers that do not come through the
// menu.
TEST_F (DisplayFixture, RangesAreHeldBetweenTwoAndTwentySixDecibels)
{
    graph->setRange (1.0f);
    EXPECT_EQ (graph->getAxes().getRange(), 2.0f);
    graph->setRange (40.0f);
    EXPECT_EQ (graph->getAxes().getRange(), 26.0f);
}

// Page 0 is the main menu and the other four are opened from it. Negative ids move between pages;
// positive ids are choices made of a base per page plus the value, as in 190 = 100 + 90 or 515 =
// 500 + 15.
TEST_F (DisplayFixture, TheAnalyserMenuHasItsFivePagesAndTicks)
{
    clickChip (*graph, gui::DisplayChipRow::analyserChip);
    ASSERT_EQ (host.pages.size(), 5u);
    EXPECT_EQ (host.anchorName, "kPlotAnalyser");
    EXPECT_EQ (host.find (1)->text, "Freeze");
    EXPECT_FALSE (host.find (1)->ticked);
    EXPECT_EQ (host.find (-101)->text, "Range");
    EXPECT_EQ (host.find (-104)->text, "Tilt");
    // The first row of each inner page leads back and the second is its title, so the choices
    // begin at index 2.
    for (size_t p = 1; p < 5; ++p)
    {
        EXPECT_EQ (host.pages[p][0].id, -100);
        EXPECT_EQ (host.pages[p][0].text, juce::String::fromUTF8 ("\xe2\x80\xb9  Back"));
        EXPECT_TRUE (host.pages[p][1].header);
    }
    EXPECT_TRUE (host.find (190)->ticked);
    EXPECT_EQ (host.find (300)->text, "Auto (follows the block size)");
    EXPECT_TRUE (host.find (300)->ticked);
    // The resolution id carries the FFT order: 313 - 300 = 13, and 2 to the power of 13 is 8192.
    EXPECT_EQ (host.find (313)->text, "8192");
    EXPECT_EQ (host.find (402)->text, "Medium");
    EXPECT_TRUE (host.find (402)->ticked);
    EXPECT_EQ (host.find (500)->text, "Off");
    EXPECT_EQ (host.find (515)->text, "1.5 dB per octave");
    EXPECT_EQ (host.find (560)->text, "6.0 dB per octave");
    // Tilts are counted in tenths, so the tick at 545 means the display starts with 4.5 dB per
    // octave.
    EXPECT_TRUE (host.find (545)->ticked);
}

// The id to choose, and the key and text that must then be in the settings file. The stored text
// is the value without its page's base, so 220 is written as 120.
struct AnalyserChoice
{
    int id;
    const char* key;
    const char* stored;
};

inline void PrintTo (const AnalyserChoice& c, std::ostream* os)
{
    *os << c.key << " " << c.stored;
}

class AnalyserMenuChoices : public DisplayFixture, public ::testing::WithParamInterface<AnalyserChoice>
{
};

// Covers the way from the menu to the file. That the analyser takes the values is checked in the
// next test.
TEST_P (AnalyserMenuChoices, AChoiceIsSharedWrittenAndApplied)
{
    clickChip (*graph, gui::DisplayChipRow::analyserChip);
    host.choose (GetParam().id);
    EXPECT_EQ (bank::readSetting (GetParam().key), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P (
    Table, AnalyserMenuChoices,
    ::testing::Values (AnalyserChoice { 160, "iir_spec_range", "60" }, AnalyserChoice { 220, "iir_spec_range", "120" },
                       AnalyserChoice { 300, "iir_spec_res", "0" }, AnalyserChoice { 313, "iir_spec_res", "13" },
                       AnalyserChoice { 400, "iir_spec_speed", "0" }, AnalyserChoice { 560, "iir_spec_tilt", "60" }),
    t618test::PrintedName());

// Hands the ids straight to the result handler, without opening a menu, and calls no tick: the
// window in which a choice is made must not wait for its own settings sync.
TEST_F (DisplayFixture, AnalyserChoicesReachTheAnalyserAtOnce)
{
    graph->getChips().handleAnalyserMenuResult (120 + 100);
    EXPECT_EQ (gui::getAnalyserFloor(), -120.0f);
    graph->getChips().handleAnalyserMenuResult (312);
    EXPECT_EQ (graph->getAnalyser().getOrderSetting(), 12);
    graph->getChips().handleAnalyserMenuResult (403);
    EXPECT_EQ (graph->getAnalyser().getOutputChannel().getSpeed(),
               1000.0f * gui::SpectrumAnalyserComponent::speedFrameScale);
    graph->getChips().handleAnalyserMenuResult (530);
    EXPECT_FLOAT_EQ (graph->getAnalyser().getOutputChannel().getTilt(), 3.0f);
}

class ResolutionNames : public DisplayFixture, public ::testing::WithParamInterface<int>
{
};

// Each resolution row is named by the FFT length it gives the analyser, and is the
// ticked row once chosen.
TEST_P (ResolutionNames, TheNamedLengthIsTheLengthTheAnalyserTakes)
{
    const juce::String name (GetParam());
    // Opens the menu afresh on each call, because ticks are set when the pages are built. The
    // return type is spelled out since nullptr and a pointer to a row would not deduce to one
    // type.
    auto rowNamed = [&]() -> const gui::InlineMenu::Item*
    {
        clickChip (*graph, gui::DisplayChipRow::analyserChip);
        if (host.pages.size() < 3)
            return nullptr;
        // Page 2 holds the resolutions. The title and separators are passed over, so only a row
        // that can be chosen is returned.
        for (const auto& row : host.pages[2])
            if (row.text == name && ! row.header && ! row.separator)
                return &row;
        return nullptr;
    };
    const auto* row = rowNamed();
    ASSERT_NE (row, nullptr);
    host.choose (row->id);
    auto& analyser = graph->getAnalyser();
    // The choice sets the order, and the analyser's tick is run by hand before the sizes are read.
    // Both channels must follow, or input and output would be drawn at different resolutions.
    analyser.timerCallback();
    EXPECT_EQ (analyser.getOutputChannel().getSize(), GetParam());
    EXPECT_EQ (analyser.getInputChannel().getSize(), GetParam());

    // The earlier pointer leads into the old menu's pages, so the row is looked up again before
    // its tick is read.
    row = rowNamed();
    ASSERT_NE (row, nullptr);
    EXPECT_TRUE (row->ticked);
}

// Test names may not be empty and may hold only letters, digits and underscores; 2048 becomes
// Fft2048.
std::string fftLengthName (const ::testing::TestParamInfo<int>& length)
{
    return "Fft" + std::to_string (length.param);
}

INSTANTIATE_TEST_SUITE_P (Table, ResolutionNames, ::testing::Values (2048, 4096, 8192), fftLengthName);

// Unlike the other analyser choices, a freeze is kept out of the shared settings. The second
// display on the same source shows that it stays live.
TEST_F (DisplayFixture, FreezeBelongsToTheWindowAndIsNeverWritten)
{
    t618test::TestEditorHost otherHost;
    IRGraph other (*source, {});
    otherHost.addAndMakeVisible (other);

    clickChip (*graph, gui::DisplayChipRow::analyserChip);
    host.choose (1);
    EXPECT_TRUE (graph->getAnalyser().isFrozen());
    EXPECT_EQ (graph->getChips().get (gui::DisplayChipRow::analyserChip).getText(), "FROZEN");
    EXPECT_EQ (graph->getChips().get (gui::DisplayChipRow::analyserChip).getColour().getARGB(), 0xff8fb4d6u);
    EXPECT_FALSE (other.getAnalyser().isFrozen());
    EXPECT_EQ (other.getChips().get (gui::DisplayChipRow::analyserChip).getText(), "ANALYZER");

    clickChip (*graph, gui::DisplayChipRow::analyserChip);
    EXPECT_TRUE (host.find (1)->ticked);
    // The same item ends the freeze, so its tick is the state and choosing it flips that state.
    host.choose (1);
    EXPECT_EQ (graph->getChips().get (gui::DisplayChipRow::analyserChip).getText(), "ANALYZER");
    EXPECT_TRUE (bank::readSetting ("iir_freeze").isEmpty());
}

// A display built without a menu host must take each of these calls quietly. The fixture's host
// stays at 0, which shows that no menu found its way there instead.
TEST_F (DisplayFixture, WithoutAHostNoMenuOpens)
{
    IRGraph alone (*source, {});
    alone.setBounds (0, 0, t618test::wideWidth, t618test::referenceHeight);
    alone.getChips().showRangeMenu();
    alone.getChips().showAnalyserMenu();
    alone.getColours().showMenu (2);
    EXPECT_EQ (host.shown, 0);
}

// A menu can outlive the display that opened it. Its answer must then be dropped: it may not touch
// the destroyed graph, nor write 3 dB into the settings the other windows share.
TEST_F (DisplayFixture, AMenuResultAfterTheDisplayIsGoneDoesNothing)
{
    clickChip (*graph, gui::DisplayChipRow::rangeChip);
    graph.reset();
    host.choose (3);
    EXPECT_EQ (core::globalGuiSettings().curveRange.load(), 26.0f);
}

// Starts from a colour that is not the default, brought in by a settings tick, so that the reset
// has something to change. The result must match in the shared settings, the display and the file,
// where it is eight hex digits with alpha first.
TEST_F (DisplayFixture, ARightClickOnADotOpensItsColourMenuAndResetWritesTheDefault)
{
    core::globalGuiSettings().bandColours[6] = 0xff010203;
    graph->timerCallback (IRGraph::settingsTimer);
    graph->mouseDown (at (dotPos (6), rightButton));
    ASSERT_EQ (host.shown, 1);
    EXPECT_EQ (host.find (1)->text, "Color of LO SHELF...");
    EXPECT_EQ (host.find (2)->text, "Reset color");
    host.choose (2);
    EXPECT_EQ (core::globalGuiSettings().bandColours[6].load(), 0xff34c4fdu);
    EXPECT_EQ (graph->getSettings().getBandColour (6).getARGB(), 0xff34c4fdu);
    EXPECT_EQ (bank::readSetting ("iir_band_colour_6"), "ff34c4fd");
}

TEST_F (DisplayFixture, ColourSelectorChangesShowAtOnceAndAreWrittenAfterTheLastChange)
{
    // Result 1 for band 3 opens the colour selector; the rectangle is the area it is placed at.
    graph->getColours().handleMenuResult (3, 1, { 100, 100, 16, 16 });
    auto* selector = graph->getColours().getSelector();
    ASSERT_NE (selector, nullptr);
    graph->getColours().showMenu (3); // the selector edits the band of the last colour menu
    // Choosing 0 closes the menu without a choice, leaving only the note of which band is being
    // edited.
    host.choose (0);

    // Sent without notification, so the callback runs once, when the test calls it on the next
    // line. The half-transparent colour comes out opaque: 0x80123456 is kept as 0xff123456.
    selector->setCurrentColour (juce::Colour (0x80123456), juce::dontSendNotification);
    graph->getColours().changeListenerCallback (selector);
    EXPECT_EQ (graph->getSettings().getBandColour (3).getARGB(), 0xff123456u);
    // Dragging in a selector makes many changes in a row. The timer gathers them, so the file
    // still has no entry at this point.
    EXPECT_TRUE (graph->isTimerRunning (IRGraph::colourSaveTimer));
    EXPECT_TRUE (bank::readSetting ("iir_band_colour_3").isEmpty());

    // Another band's change while the save waits writes the first band at once.
    graph->getColours().showMenu (5);
    selector->setCurrentColour (juce::Colour (0xff00ff00), juce::dontSendNotification);
    graph->getColours().changeListenerCallback (selector);
    EXPECT_EQ (bank::readSetting ("iir_band_colour_3"), "ff123456");
    EXPECT_EQ (graph->getColours().getSavingBand(), 5);

    // Firing the timer writes the waiting band and stops the timer, so one pause in editing gives
    // one write.
    graph->timerCallback (IRGraph::colourSaveTimer);
    EXPECT_EQ (bank::readSetting ("iir_band_colour_5"), "ff00ff00");
    EXPECT_FALSE (graph->isTimerRunning (IRGraph::colourSaveTimer));
}

// The save timer dies with the display, so the destructor has to write what is still waiting.
TEST_F (DisplayFixture, DestroyingTheDisplayWhileAColourSaveWaitsWritesIt)
{
    graph->getColours().showMenu (2);
    // A selector the display did not open works too, because the callback takes the colour from
    // the object it is given and the band from the last colour menu.
    juce::ColourSelector selector;
    selector.setCurrentColour (juce::Colour (0xffabcdef), juce::dontSendNotification);
    graph->getColours().changeListenerCallback (&selector);
    graph.reset();
    EXPECT_EQ (bank::readSetting ("iir_band_colour_2"), "ffabcdef");
}
} // namespace
