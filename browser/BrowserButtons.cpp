/*
 * Holds the row's buttons in one array that get() indexes by Action, so the captions here must
 * stand in the order of that enum.
 */
#include "browser/BrowserButtons.h"

#include "browser/BrowserPalette.h"

namespace t618::gui
{
BrowserButtons::BrowserButtons()
{
    const char* const texts[numActions] = { "NEW FOLDER", "SAVE", "SAVE AS", "RENAME", "DELETE", "CLOSE" };
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        buttons[i].setButtonText (texts[i]);
        buttons[i].setName (texts[i]);
    }
}

std::array<juce::TextButton*, BrowserButtons::numActions> BrowserButtons::all()
{
    std::array<juce::TextButton*, numActions> pointers {};
    for (size_t i = 0; i < buttons.size(); ++i)
        pointers[i] = &buttons[i];
    return pointers;
}

void BrowserButtons::layout (juce::Rectangle<int> row, int gap)
{
    // Six buttons have five gaps: a width of 623 with gap 4 gives 603 / 6 = 100 each and 3 pixels
    // left over. A row narrower than its gaps gives width 0, not a negative one.
    const auto w = juce::jmax (0, (row.getWidth() - (numActions - 1) * gap) / numActions);
    int x = row.getX();
    for (auto& b : buttons)
    {
        b.setBounds (x, row.getY(), w, row.getHeight());
        x += w + gap;
    }
}

void BrowserButtons::applyColours()
{
    for (auto& b : buttons)
    {
        b.setColour (juce::TextButton::buttonColourId, browserColours::get (browserColours::button));
        b.setColour (juce::TextButton::textColourOffId, browserColours::get (browserColours::text));
    }
}
} // namespace t618::gui
