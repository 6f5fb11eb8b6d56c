/*
 * Lets the user recolour a band through a menu and a colour selector. A choice from showMenu
 * arrives in handleMenuResult, which resets the colour or opens the selector; the selector's
 * changes then come back through changeListenerCallback. Each accepted change is shared at once,
 * but writing waits on a timer, so a drag through many colours ends in one write. The timer's
 * owner must call saveNow when it expires.
 */
#include "display/BandColourEditor.h"

#include "display/DisplayTexts.h"
#include "display/PlotAxes.h"
#include "look/InlineMenuHost.h"

namespace t618::gui
{
namespace
{
constexpr int pickId = 1, resetId = 2;
constexpr int selectorFlags = juce::ColourSelector::showSliders | juce::ColourSelector::showColourspace;
constexpr int selectorWidthUnits = 230, selectorHeightUnits = 250;
// A dot at (100.6, 50.2) gives a 16 by 16 square from (92, 42), as the casts cut off the
// fractions.
constexpr float targetHalf = 8.0f; // of the square the box points at, around the dot
} // namespace

BandColourEditor::BandColourEditor (juce::Component& d, DisplayHost& h, const DisplaySettings& s, const DisplayBands& b,
                                    juce::MultiTimer& t, int saveTimerId)
    : display (d), host (h), settings (s), bands (b), timers (t), saveTimer (saveTimerId)
{
}

BandColourEditor::~BandColourEditor()
{
    // The box is dismissed through a posted message, so the selector can outlive this object for a
    // moment and must no longer hold it as a listener.
    if (auto* open = selector.getComponent())
        open->removeChangeListener (this);
    if (auto* open = box.getComponent())
        open->dismiss();
    // Without this, a colour changed in the last 400 ms would be lost on closing.
    if (timers.isTimerRunning (saveTimer) && savingBand >= 0)
        saveNow();
    timers.stopTimer (saveTimer);
}

void BandColourEditor::showMenu (int b)
{
    // Remembered for the selector, whose change messages do not say which band they belong to.
    menuBand = b;
    auto* menuHost = InlineMenuHost::findFor (display);
    if (menuHost == nullptr)
        return;
    const auto& dot = bands.getDot (b);
    const juce::Point<float> at (dot.x, dot.y);
    const juce::Rectangle<int> target ((int) (at.x - targetHalf), (int) (at.y - targetHalf), (int) (2 * targetHalf),
                                       (int) (2 * targetHalf));
    InlineMenu::Page page { InlineMenu::makeItem (pickId, "Color of " + juce::String (bandName (b)) + "..."),
                            InlineMenu::makeItem (resetId, "Reset color") };
    // The result may come after the display has gone: it then does nothing.
    juce::Component::SafePointer<juce::Component> alive (&display);
    menuHost->showInlineMenu (display, { (int) at.x, (int) at.y }, page,
                              [this, alive, b, target] (int id)
                              {
                                  if (alive != nullptr)
                                      handleMenuResult (b, id, target);
                              });
}

void BandColourEditor::handleMenuResult (int b, int id, juce::Rectangle<int> target)
{
    if (b < 0 || b >= band::count)
        return;
    if (id == resetId)
    {
        DisplaySettings::resetBandColour (b);
        host.syncSharedSettings();
        return;
    }
    if (id != pickId)
        return;

    const float s = (float) display.getHeight() / PlotAxes::designHeight;
    auto picker = std::make_unique<juce::ColourSelector> (selectorFlags, 4, 6);
    picker->setName (bandName (b));
    // Set silently and before the listener is added, so merely opening the selector neither shares
    // nor saves a colour.
    picker->setCurrentColour (settings.getBandColour (b), juce::dontSendNotification);
    picker->setSize (juce::roundToInt (selectorWidthUnits * s), juce::roundToInt (selectorHeightUnits * s));
    picker->addChangeListener (this);
    // Kept before the move below hands ownership to the call-out box. As a SafePointer it turns
    // null once the box deletes the selector.
    selector = picker.get();

    auto* top = display.getTopLevelComponent();
    // The box is a child of the top-level component, so its target must be in that component's
    // coordinates.
    const auto area = top->getLocalArea (&display, target);
    box = &juce::CallOutBox::launchAsynchronously (std::move (picker), area, top);
}

void BandColourEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* picker = dynamic_cast<juce::ColourSelector*> (source);
    if (picker == nullptr || menuBand < 0 || menuBand >= band::count)
        return;
    DisplaySettings::shareBandColour (menuBand, picker->getCurrentColour().withAlpha (1.0f));
    // A change in another band's selector writes the waiting band at once.
    if (timers.isTimerRunning (saveTimer) && savingBand >= 0 && savingBand != menuBand)
        saveNow();
    savingBand = menuBand;
    // Each change restarts the 400 ms.
    timers.startTimer (saveTimer, saveDelayMs);
    host.syncSharedSettings();
}

void BandColourEditor::saveNow()
{
    // Stopped first, as the timer would otherwise repeat the write. The running timer is what
    // marks a waiting write; savingBand keeps its band afterwards.
    timers.stopTimer (saveTimer);
    if (savingBand >= 0 && savingBand < band::count)
        DisplaySettings::saveBandColour (savingBand);
}
} // namespace t618::gui
