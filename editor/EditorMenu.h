#pragma once

#include "look/InlineMenu.h"
#include "panel/ButtonLAF.h"

#include <functional>
#include <vector>

namespace t618::gui
{
/** The window's menu button and its two-page menu (the about box, the manuals, the
    labels and tooltip switches, the preset folder, the default size), and the one
    inline menu the window shows for every part inside it, scaled with the window
    and kept above the help line. The window adds and places the button; what the
    rows do beyond opening files is asked of it through the actions. Message thread
    only. */
class EditorMenu
{
public:
    /** Menu ids. */
    enum Ids
    {
        aboutId = 1,
        enPrintId = 3,
        dePrintId = 4,
        jaPrintId = 5,
        enDarkId = 6,
        deDarkId = 7,
        jaDarkId = 8,
        quickGuideId = 9,
        defaultSizeId = 10,
        labelsId = 11,
        tooltipId = 12,
        presetFolderId = 17,
        backLinkId = -100,
        manualsLinkId = -101
    };

    /** What the rows ask of the window. */
    struct Actions
    {
        std::function<void()> showAbout;
        std::function<void()> toggleTooltips;
        /** Stores the window's size as the default; answers whether the Default was written. */
        std::function<bool()> saveDefaultSize;
        /** The labels switch changed. */
        std::function<void()> labelsChanged;
        /** The host is to learn that the state changed. */
        std::function<void()> stateChanged;
        /** An outcome for the help line. */
        std::function<void (const juce::String&)> report;
    };

    /** The window is the component the menu shows over. */
    EditorMenu (juce::Component& window, Actions actions);

    juce::ToggleButton& getButton() noexcept { return menuButton; }
    LAFs::ButtonLAF& getButtonLook() noexcept { return menuButtonLaf; }
    InlineMenu& getMenu() noexcept { return menu; }

    /** Opens the menu under its button. */
    void show();
    /** The two pages, built afresh (ticks, texts and guides as they are now). */
    std::vector<InlineMenu::Page> buildPages() const;
    void handleResult (int id);

    /** Shows pages at a point of the anchor, or of the window when anchor is null. */
    void showInline (juce::Component* anchor, juce::Point<int> position, std::vector<InlineMenu::Page> pages,
                     std::function<void (int)> onResult);
    /** The tallest menu, in menu units: down to the help line. */
    int getMaxHeight() const;
    /** A shown menu follows the window's scale (height / 689). */
    void followScale (float uiScale);
    /** Whether a component is the menu, inside it, or its backdrop. */
    bool holds (const juce::Component* component);

private:
    void openManual (const juce::File& file);

    juce::Component& window;
    const Actions actions;
    InlineMenu menu;
    LAFs::ButtonLAF menuButtonLaf { 18, true };
    juce::ToggleButton menuButton;

    JUCE_DECLARE_NON_COPYABLE (EditorMenu)
};
} // namespace t618::gui
