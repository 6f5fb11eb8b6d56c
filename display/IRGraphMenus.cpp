// The header chips' actions, the range, analyser and colour menus, the colour
// selector, and the writes of the shared display settings.

#include "display/IRGraph.h"

#include "core/GlobalGuiSettings.h"
#include "display/DisplaySettingsWriter.h"
#include "look/InlineMenuHost.h"

#include <cmath>

namespace t618::gui
{
namespace
{
namespace keys = core::settingsKeys;

// The values serve twice, as the range in dB and as the menu item's id, which showRangeMenu hands
// straight to setRange. They must stay above zero, since that menu ignores ids of zero or less.
constexpr int rangeChoices[] { 3, 6, 12, 26 };
constexpr int freezeId = 1;
// An analyser menu id is its group's base plus the setting's value, so 312 is resolution 12 and
// 545 is tilt 45. The range group takes two blocks of 100, because 120 dB gives id 220; the other
// groups must keep their values below 100.
constexpr int specRangeBase = 100, specResBase = 300, specSpeedBase = 400, specTiltBase = 500, idBlock = 100;
constexpr int specRanges[] { 60, 90, 120 };
// Each order is a power of two, 2^11 = 2048, and is the number that is stored. specOrderTexts is
// read with the same index, so both lists need the same length and order.
constexpr int specOrders[] { 11, 12, 13 };
const char* const specOrderTexts[] { "2048", "4096", "8192" };
const char* const speedTexts[] { "Very slow", "Slow", "Medium", "Fast", "Very fast" };
constexpr int tilts[] { 15, 30, 45, 60 };
constexpr int colourPickId = 1, colourResetId = 2;
constexpr int colourSelectorFlags = juce::ColourSelector::showSliders | juce::ColourSelector::showColourspace;
constexpr int selectorWidthUnits = 230, selectorHeightUnits = 250;
constexpr float dotTargetHalf = 8.0f;
const juce::Colour analyserColour (0xfff2b134), frozenColour (0xff8fb4d6);

juce::String backText()
{
    return juce::String::fromUTF8 ("\xe2\x80\xb9  Back");
}

core::GlobalGuiSettings& shared()
{
    return core::globalGuiSettings();
}
} // namespace

//==============================================================================
void IRGraph::toggleInputTrace()
{
    // The new state is the opposite of what the chip shows, not of the stored value. It goes to
    // the shared settings and to the settings writer before syncSharedSettings is called.
    const int v = chips[inChip]->on ? 0 : 1;
    shared().analyserInOn.exchange (v != 0);
    writeDisplaySetting (keys::analyserInOn, v);
    syncSharedSettings();
}

void IRGraph::toggleOutputTrace()
{
    const int v = chips[outChip]->on ? 0 : 1;
    shared().analyserOutOn.exchange (v != 0);
    writeDisplaySetting (keys::analyserOutOn, v);
    syncSharedSettings();
}

void IRGraph::togglePiano()
{
    const int v = pianoOn ? 0 : 1;
    shared().pianoOn.exchange (v != 0);
    writeDisplaySetting (keys::pianoOn, v);
    syncSharedSettings();
}

//==============================================================================
InlineMenu::Page IRGraph::makeRangeMenuPage() const
{
    InlineMenu::Page page;
    for (int v : rangeChoices)
        page.push_back (
            InlineMenu::makeItem (v, juce::String (v) + " dB", true, std::abs (displayRange - (float) v) < 0.5f));
    return page;
}

// Opens a menu under a header chip and passes the chosen id to onResult. Without a menu host
// onResult is not called. The result functions may capture a plain this, because the pointer check
// made here comes before they run.
void IRGraph::showChipMenu (int chipIndex, std::vector<InlineMenu::Page> pages, std::function<void (int)> onResult)
{
    auto* host = InlineMenuHost::findFor (*this);
    if (host == nullptr)
        return;
    auto& chip = *chips[(size_t) chipIndex];
    // The result may come after the display has gone: it then does nothing.
    juce::Component::SafePointer<IRGraph> self (this);
    host->showInlineMenu (chip, { 0, chip.getHeight() }, std::move (pages),
                          [self, onResult = std::move (onResult)] (int id)
                          {
                              if (self != nullptr)
                                  onResult (id);
                          });
}

void IRGraph::showRangeMenu()
{
    showChipMenu (rangeChip, { makeRangeMenuPage() },
                  [this] (int id)
                  {
                      if (id > 0)
                          setRange ((float) id);
                  });
}

void IRGraph::setRange (float x)
{
    // The clamped value, not x, goes to the shared settings, the writer and the display, so all
    // three agree.
    const float v = x < core::GlobalGuiSettings::smallestCurveRange ? core::GlobalGuiSettings::smallestCurveRange
                                                                    : std::min (rangeLimit, x);
    shared().curveRange.exchange (v);
    writeDisplaySetting (keys::curveRange, (double) v);
    applyRange (v);
}

// Sets the display's range without storing it; setRange stores first and then calls this. x must
// be above zero, since paintBandCurve divides by dbBottom - dbTop, which is -2v. With 12 the plot
// runs from +12 to -12 dB.
void IRGraph::applyRange (float x)
{
    const float v = std::min (x, rangeLimit);
    dbTop = v;
    dbBottom = -v;
    displayRange = v;
    auto& chip = *chips[rangeChip];
    chip.text = juce::String::fromUTF8 ("\xc2\xb1") + juce::String (juce::roundToInt (v)) + " dB";
    chip.repaint();
    // The grid lines are part of the cached background and the curves part of the cached curve
    // layer, so both have to be drawn again at the new scale. The level labels follow too, as
    // prepareFrame redraws the overlay when curveDirty is set.
    backgroundDirty = curveDirty = true;
    curveKey = {};
    refreshCurve();
    repaint();
}

//==============================================================================
std::vector<InlineMenu::Page> IRGraph::makeAnalyserMenuPages() const
{
    auto& s = shared();
    // Page 0 holds the freeze item and the links, in the order of pages 1 to 4. The links have
    // negative ids, which handleAnalyserMenuResult ignores, so they cannot be taken for a setting.
    std::vector<InlineMenu::Page> pages (5);
    pages[0] = { InlineMenu::makeItem (freezeId, "Freeze", true, analyser.isFrozen()),
                 InlineMenu::makeSeparator(),
                 InlineMenu::makeItem (-101, "Range"),
                 InlineMenu::makeItem (-102, "Resolution"),
                 InlineMenu::makeItem (-103, "Speed"),
                 InlineMenu::makeItem (-104, "Tilt") };

    pages[1] = { InlineMenu::makeItem (InlineMenu::firstPageLinkId, backText()), InlineMenu::makeHeader ("Range") };
    for (int r : specRanges)
        pages[1].push_back (
            InlineMenu::makeItem (specRangeBase + r, juce::String (r) + " dB", true, s.specRange.load() == r));

    pages[2] = { InlineMenu::makeItem (InlineMenu::firstPageLinkId, backText()), InlineMenu::makeHeader ("Resolution"),
                 InlineMenu::makeItem (specResBase, "Auto (follows the block size)", true, s.specRes.load() == 0) };
    for (int i = 0; i < (int) std::size (specOrders); ++i)
        pages[2].push_back (InlineMenu::makeItem (specResBase + specOrders[i], specOrderTexts[i], true,
                                                  s.specRes.load() == specOrders[i]));

    pages[3] = { InlineMenu::makeItem (InlineMenu::firstPageLinkId, backText()), InlineMenu::makeHeader ("Speed") };
    for (int i = 0; i < (int) std::size (speedTexts); ++i)
        pages[3].push_back (InlineMenu::makeItem (specSpeedBase + i, speedTexts[i], true, s.specSpeed.load() == i));

    pages[4] = { InlineMenu::makeItem (InlineMenu::firstPageLinkId, backText()), InlineMenu::makeHeader ("Tilt"),
                 InlineMenu::makeItem (specTiltBase, "Off", true, s.specTilt.load() == 0) };
    for (int t : tilts)
        pages[4].push_back (InlineMenu::makeItem (specTiltBase + t, juce::String (t / 10.0, 1) + " dB per octave", true,
                                                  s.specTilt.load() == t));
    return pages;
}

void IRGraph::showAnalyserMenu()
{
    showChipMenu (analyserChip, makeAnalyserMenuPages(), [this] (int id) { handleAnalyserMenuResult (id); });
}

void IRGraph::handleAnalyserMenuResult (int id)
{
    if (id <= 0)
        return;
    auto& s = shared();
    // The value within a block of 100: 312 gives 12. It does not fit the range group, where 220
    // would give 20 instead of 120, so that branch subtracts its base.
    const int value = id % idBlock;
    if (id == freezeId)
    {
        // Freezing is a state of the analyser and not a shared setting, so this branch returns
        // without a write or a sync.
        setFrozen (! analyser.isFrozen());
        return;
    }
    if (id >= specRangeBase && id < specResBase)
    {
        s.specRange.exchange (id - specRangeBase);
        writeDisplaySetting (keys::specRange, id - specRangeBase);
    }
    else if (id >= specResBase && id < specSpeedBase)
    {
        s.specRes.exchange (value);
        writeDisplaySetting (keys::specRes, value);
    }
    else if (id >= specSpeedBase && id < specTiltBase)
    {
        s.specSpeed.exchange (value);
        writeDisplaySetting (keys::specSpeed, value);
    }
    else if (id >= specTiltBase && id < specTiltBase + idBlock)
    {
        s.specTilt.exchange (value);
        writeDisplaySetting (keys::specTilt, value);
    }
    syncSharedSettings();
}

void IRGraph::setFrozen (bool frozen)
{
    analyser.setFrozen (frozen);
    auto& chip = *chips[analyserChip];
    chip.text = frozen ? "FROZEN" : "ANALYZER";
    chip.colour = frozen ? frozenColour : analyserColour;
    chip.repaint();
}

//==============================================================================
void IRGraph::showColourMenu (int band)
{
    colourMenuBand = band;
    auto* host = InlineMenuHost::findFor (*this);
    if (host == nullptr)
        return;
    const auto& dot = dots[(size_t) juce::jlimit (0, numBands - 1, band)];
    // A square of 16 by 16 around the dot, taken now and kept for the colour selector: with the
    // dot at (100, 50) it starts at (92, 42).
    const juce::Rectangle<int> target ((int) (dot.x - dotTargetHalf), (int) (dot.y - dotTargetHalf),
                                       (int) (2 * dotTargetHalf), (int) (2 * dotTargetHalf));
    InlineMenu::Page page { InlineMenu::makeItem (colourPickId, "Color of " + juce::String (bandName (band)) + "..."),
                            InlineMenu::makeItem (colourResetId, "Reset color") };
    juce::Component::SafePointer<IRGraph> self (this);
    host->showInlineMenu (*this, { (int) dot.x, (int) dot.y }, page,
                          [self, band, target] (int id)
                          {
                              if (self != nullptr)
                                  self->handleColourMenuResult (band, id, target);
                          });
}

void IRGraph::handleColourMenuResult (int band, int id, juce::Rectangle<int> target)
{
    if (band < 0 || band >= numBands)
        return;
    if (id == colourResetId)
    {
        const auto colour = core::GlobalGuiSettings::defaultBandColours[(size_t) band];
        shared().bandColours[(size_t) band].exchange (colour);
        writeDisplaySetting (core::GlobalGuiSettings::bandColourKey (band), bandColourText (colour));
        syncSharedSettings();
        return;
    }
    if (id != colourPickId)
        return;

    const float s = getScale();
    auto selector = std::make_unique<juce::ColourSelector> (colourSelectorFlags, 4, 6);
    selector->setName (bandName (band));
    // Set silently and before the listener is added, so that opening the selector does not count
    // as a colour change.
    selector->setCurrentColour (bandColours[(size_t) band], juce::dontSendNotification);
    selector->setSize (juce::roundToInt (selectorWidthUnits * s), juce::roundToInt (selectorHeightUnits * s));
    selector->addChangeListener (this);
    // The pointer is taken before the call-out box receives ownership; after the std::move below,
    // selector is empty.
    colourSelector = selector.get();

    auto* top = getTopLevelComponent();
    const auto area = top->getLocalArea (this, target);
    colourBox = &juce::CallOutBox::launchAsynchronously (std::move (selector), area, top);
}

// Takes each colour change from the selector into the shared settings at once but puts off the
// write: every change starts the timer again, so dragging through many colours does not write each
// one.
void IRGraph::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* selector = dynamic_cast<juce::ColourSelector*> (source);
    if (selector == nullptr || colourMenuBand < 0 || colourMenuBand >= numBands)
        return;
    const auto colour = selector->getCurrentColour().withAlpha (1.0f);
    shared().bandColours[(size_t) colourMenuBand].exchange (colour.getARGB());
    // A change in another band's selector writes the waiting band at once.
    if (isTimerRunning (colourSaveTimer) && colourBand >= 0 && colourBand != colourMenuBand)
        saveColourNow();
    // Changed after the test above, because saveColourNow writes colourBand and would otherwise
    // write the new band instead of the waiting one.
    colourBand = colourMenuBand;
    startTimer (colourSaveTimer, colourSaveMs);
    syncSharedSettings();
}

// Writes the waiting band's colour as it is in the shared settings now, so a reset made in the
// meantime is not overwritten by an older colour. A band outside the range writes nothing.
void IRGraph::saveColourNow()
{
    if (colourBand < 0 || colourBand >= numBands)
        return;
    const auto colour = shared().bandColours[(size_t) colourBand].load() | 0xff000000u;
    writeDisplaySetting (core::GlobalGuiSettings::bandColourKey (colourBand), bandColourText (colour));
}
} // namespace t618::gui
