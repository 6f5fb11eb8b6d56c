#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace t618::gui
{
/** The browser's six action buttons in their row, left to right: NEW FOLDER, SAVE,
    SAVE AS, RENAME, DELETE and CLOSE. The browser binds their clicks. */
class BrowserButtons
{
public:
    enum class Action
    {
        newFolder,
        save,
        saveAs,
        rename,
        remove,
        close
    };
    static constexpr int numActions = 6;

    BrowserButtons();

    juce::TextButton& get (Action action) { return buttons[(size_t) action]; }
    const juce::TextButton& get (Action action) const { return buttons[(size_t) action]; }
    /** Every button, left to right. */
    std::array<juce::TextButton*, numActions> all();

    /** Lays the row out: equal widths with gap between them, any remainder left empty at the right. */
    void layout (juce::Rectangle<int> row, int gap);
    void applyColours();

private:
    std::array<juce::TextButton, numActions> buttons;
};
} // namespace t618::gui
