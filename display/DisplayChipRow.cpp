/*
 * Builds the five header chips, places them along the plot's top and turns clicks and menu choices
 * into settings. The IN, OUT and KEYS chips and the analyser menu write a shared setting and then
 * call host.syncSharedSettings; the range menu calls host.setRange instead, and Freeze goes
 * straight to this window's analyser. Clicks don't light a chip: showSettings and showRange do
 * that with the values passed to them. Menu choices travel as integer ids, built by the page
 * makers and decoded by the result handlers, so both sides must agree on the id bases.
 */
#include "display/DisplayChipRow.h"

#include "display/SpectrumAnalyserComponent.h"
#include "look/InlineMenuHost.h"
#include "look/Rounding.h"

#include <cmath>

namespace t618::gui
{
namespace
{
constexpr int chipHeightUnits = 24, chipGapUnits = 6, inOutWidthUnits = 46, rangeWidthUnits = 78,
              analyserWidthUnits = 100, keysWidthUnits = 34;
// Each value serves as the menu id, the label and the range passed to the host, so it must stay
// above 0.
constexpr int rangeChoices[] { 3, 6, 12, 26 };
constexpr int freezeId = 1;
// An analyser choice's id is its base plus its value. Range has two blocks, 100 to 299, because
// its values pass 99: 120 dB becomes 220. The others must stay below 100 to fit their single
// block.
constexpr int specRangeBase = 100, specResBase = 300, specSpeedBase = 400, specTiltBase = 500, idBlock = 100;
constexpr int specRanges[] { 60, 90, 120 };
// Powers of two, matched by position with the texts below: 11 stands for 2048.
constexpr int specOrders[] { 11, 12, 13 };
const char* const specOrderTexts[] { "2048", "4096", "8192" };
const char* const speedTexts[] { "Very slow", "Slow", "Medium", "Fast", "Very fast" };
// Tenths of a dB per octave, which keeps ids and settings whole numbers: 45 is 4.5 dB.
constexpr int tilts[] { 15, 30, 45, 60 };
const juce::Colour analyserColour (0xfff2b134), frozenColour (0xff8fb4d6);

struct ChipSpec
{
    const char* name;
    DisplayChip::Kind kind;
    const char* text;
    juce::uint32 colour;
};
// In the order of DisplayChipRow::Index, since the constructor pairs entry i with chip i. A new
// chip needs its place in both.
constexpr ChipSpec chipSpecs[DisplayChipRow::numChips] {
    { "kPlotIn", DisplayChip::toggle, "IN", 0xffe8e8e8 },
    { "kPlotOut", DisplayChip::toggle, "OUT", 0xff8fb4d6 },
    { "kPlotRange", DisplayChip::menu, "", 0xfff2b134 },
    { "kPlotAnalyser", DisplayChip::menu, "ANALYZER", 0xfff2b134 },
    { "kPlotPiano", DisplayChip::keyboard, "", 0xffac9b54 },
};

juce::String backText()
{
    return juce::String::fromUTF8 ("\xe2\x80\xb9  Back");
}
} // namespace

DisplayChipRow::DisplayChipRow (juce::Component& d, DisplayHost& h, const DisplaySettings& s,
                                SpectrumAnalyserComponent& a)
    : display (d), host (h), settings (s), analyser (a)
{
    // All chips must exist before the handlers below are set, because get dereferences its pointer
    // unchecked.
    for (int i = 0; i < numChips; ++i)
    {
        const auto& spec = chipSpecs[i];
        auto chip = std::make_unique<DisplayChip> (spec.kind, spec.text, juce::Colour (spec.colour));
        chip->setName (spec.name);
        chip->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        chips[(size_t) i] = std::move (chip);
    }
    get (inChip).onClick = [this]
    {
        // The current setting is read at the click, not when the handler is made, so each click
        // flips what is shown then.
        DisplaySettings::writeInputShown (! settings.isInputShown());
        host.syncSharedSettings();
    };
    get (outChip).onClick = [this]
    {
        DisplaySettings::writeOutputShown (! settings.isOutputShown());
        host.syncSharedSettings();
    };
    get (rangeChip).onClick = [this] { showRangeMenu(); };
    get (analyserChip).onClick = [this] { showAnalyserMenu(); };
    get (keysChip).onClick = [this]
    {
        DisplaySettings::writePianoOn (! settings.isPianoOn());
        host.syncSharedSettings();
    };
}

void DisplayChipRow::layout (const PlotAxes& axes)
{
    const float s = axes.getScale();
    const auto header = axes.getHeaderArea(), plot = axes.getPlotArea();
    const int c = roundHalfEven (chipHeightUnits * s);
    // Centres the chip in the header: a header at 0, 36 high, with a chip of 24 gives 18 - 12 = 6.
    const int y = header.getY() + header.getHeight() / 2 - c / 2;
    const int g = roundHalfEven (chipGapUnits * s);
    const int inOut = roundHalfEven (inOutWidthUnits * s), range = roundHalfEven (rangeWidthUnits * s),
              analyse = roundHalfEven (analyserWidthUnits * s);

    // Placed from the plot's right edge leftwards, each from its neighbour's rounded position, so
    // the gaps stay equal at any scale. With the edge at 800 and scale 1: OUT 754, IN 702, range
    // 618, analyser 512.
    const int outX = plot.getRight() - inOut;
    const int inX = outX - g - inOut;
    const int rangeX = inX - g - range;
    const int analyserX = rangeX - g - analyse;
    get (outChip).setBounds (outX, y, inOut, c);
    get (inChip).setBounds (inX, y, inOut, c);
    get (rangeChip).setBounds (rangeX, y, range, c);
    get (analyserChip).setBounds (analyserX, y, analyse, c);
    get (keysChip).setBounds (plot.getX(), y, roundHalfEven (keysWidthUnits * s), c);
    for (auto& chip : chips)
        chip->setScale (s);
}

void DisplayChipRow::showSettings (const DisplaySettings& shown)
{
    get (inChip).setLit (shown.isInputShown());
    get (outChip).setLit (shown.isOutputShown());
    get (keysChip).setLit (shown.isPianoOn());
}

void DisplayChipRow::showRange (float db)
{
    // Kept unrounded for the menu's tick, while the chip's text shows the nearest whole dB.
    shownRange = db;
    get (rangeChip).setText (juce::String::fromUTF8 ("\xc2\xb1") + juce::String (juce::roundToInt (db)) + " dB");
}

//==============================================================================
void DisplayChipRow::showChipMenu (int chipIndex, std::vector<InlineMenu::Page> pages,
                                   std::function<void (int)> onResult)
{
    auto* menuHost = InlineMenuHost::findFor (display);
    if (menuHost == nullptr)
        return;
    auto& chip = get (chipIndex);
    // The result can come after the display is deleted; the pointer is null then and onResult,
    // which holds this row, is not run. Only the display is checked, so the row must not be
    // destroyed before it.
    juce::Component::SafePointer<juce::Component> alive (&display);
    menuHost->showInlineMenu (chip, { 0, chip.getHeight() }, std::move (pages),
                              [alive, onResult = std::move (onResult)] (int id)
                              {
                                  if (alive != nullptr)
                                      onResult (id);
                              });
}

InlineMenu::Page DisplayChipRow::makeRangeMenuPage() const
{
    InlineMenu::Page page;
    // Ticked within half a dB: 12.3 ticks 12, and a range between the choices, such as 9, ticks
    // none. The choices lie at least 3 apart, so two are never ticked together.
    for (int v : rangeChoices)
        page.push_back (
            InlineMenu::makeItem (v, juce::String (v) + " dB", true, std::abs (shownRange - (float) v) < 0.5f));
    return page;
}

void DisplayChipRow::showRangeMenu()
{
    showChipMenu (rangeChip, { makeRangeMenuPage() },
                  [this] (int id)
                  {
                      // An id of zero or less is no choice and leaves the range alone.
                      if (id > 0)
                          host.setRange ((float) id);
                  });
}

std::vector<InlineMenu::Page> DisplayChipRow::makeAnalyserMenuPages() const
{
    std::vector<InlineMenu::Page> pages (5);
    // The negative ids follow the order of pages 1 to 4. The result handler drops ids of zero or
    // less, so none of them can write a setting.
    pages[0] = { InlineMenu::makeItem (freezeId, "Freeze", true, analyser.isFrozen()),
                 InlineMenu::makeSeparator(),
                 InlineMenu::makeItem (-101, "Range"),
                 InlineMenu::makeItem (-102, "Resolution"),
                 InlineMenu::makeItem (-103, "Speed"),
                 InlineMenu::makeItem (-104, "Tilt") };

    pages[1] = { InlineMenu::makeItem (InlineMenu::firstPageLinkId, backText()), InlineMenu::makeHeader ("Range") };
    for (int r : specRanges)
        pages[1].push_back (
            InlineMenu::makeItem (specRangeBase + r, juce::String (r) + " dB", true, settings.getAnalyserRange() == r));

    // Auto is resolution 0, so its id is the bare base, 300; 2048 follows as 311.
    pages[2] = { InlineMenu::makeItem (InlineMenu::firstPageLinkId, backText()), InlineMenu::makeHeader ("Resolution"),
                 InlineMenu::makeItem (specResBase, "Auto (follows the block size)", true,
                                       settings.getResolution() == 0) };
    for (int i = 0; i < (int) std::size (specOrders); ++i)
        pages[2].push_back (InlineMenu::makeItem (specResBase + specOrders[i], specOrderTexts[i], true,
                                                  settings.getResolution() == specOrders[i]));

    pages[3] = { InlineMenu::makeItem (InlineMenu::firstPageLinkId, backText()), InlineMenu::makeHeader ("Speed") };
    // Speed is stored as the position in speedTexts, so reordering the texts changes what a saved
    // value means.
    for (int i = 0; i < (int) std::size (speedTexts); ++i)
        pages[3].push_back (InlineMenu::makeItem (specSpeedBase + i, speedTexts[i], true, settings.getSpeed() == i));

    pages[4] = { InlineMenu::makeItem (InlineMenu::firstPageLinkId, backText()), InlineMenu::makeHeader ("Tilt"),
                 InlineMenu::makeItem (specTiltBase, "Off", true, settings.getTilt() == 0) };
    // A tilt of 15 gets id 515 and reads "1.5 dB per octave".
    for (int t : tilts)
        pages[4].push_back (InlineMenu::makeItem (specTiltBase + t, juce::String (t / 10.0, 1) + " dB per octave", true,
                                                  settings.getTilt() == t));
    return pages;
}

void DisplayChipRow::showAnalyserMenu()
{
    showChipMenu (analyserChip, makeAnalyserMenuPages(), [this] (int id) { handleAnalyserMenuResult (id); });
}

void DisplayChipRow::handleAnalyserMenuResult (int id)
{
    if (id <= 0)
        return;
    // Freeze is no shared setting: it returns before anything is written or synchronised.
    if (id == freezeId)
    {
        setFrozen (! analyser.isFrozen());
        return;
    }
    // The value within a single block: 312 gives 12 and 545 gives 45. Range can't use it, as 220
    // would give 20, so it subtracts its base instead.
    const int value = id % idBlock;
    if (id >= specRangeBase && id < specResBase)
        DisplaySettings::writeAnalyserRange (id - specRangeBase);
    else if (id >= specResBase && id < specSpeedBase)
        DisplaySettings::writeResolution (value);
    else if (id >= specSpeedBase && id < specTiltBase)
        DisplaySettings::writeSpeed (value);
    else if (id >= specTiltBase && id < specTiltBase + idBlock)
        DisplaySettings::writeTilt (value);
    // The writes above are static and don't touch the settings held here; this call has the
    // display take them.
    host.syncSharedSettings();
}

void DisplayChipRow::setFrozen (bool frozen)
{
    // The analyser holds the frozen state, which the menu's tick and the next toggle read back;
    // the chip's text and colour only mirror it. Changing it elsewhere would leave the chip
    // showing the old state.
    analyser.setFrozen (frozen);
    auto& chip = get (analyserChip);
    chip.setText (frozen ? "FROZEN" : "ANALYZER");
    chip.setColour (frozen ? frozenColour : analyserColour);
}
} // namespace t618::gui
