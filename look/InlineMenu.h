#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace t618::gui
{
/** The editor's only menu: a child component drawn inside the plug-in window,
    never a window of its own. A menu is a list of pages of rows; a row either
    delivers its id (after the menu has closed) or opens another page. All
    geometry is in reference units; the owner scales the menu with a transform. */
class InlineMenu : public juce::Component
{
public:
    struct Item
    {
        int id = 0; // -99 or more: a result; -100 or less: opens page (-id - 100)
        juce::String text;
        bool enabled = true;
        bool ticked = false;
        bool separator = false;
        bool header = false;
        juce::String hint; // handed to onHighlight while the row is highlighted; never drawn
    };
    using Page = std::vector<Item>;

    /** An invisible click catcher under the menu: a press on it closes the menu. */
    class Backdrop : public juce::Component
    {
    public:
        Backdrop();
        void mouseDown (const juce::MouseEvent&) override;
        std::function<void()> onClick;
    };

    // Row heights, margins and widths in reference units.
    static constexpr int separatorHeight = 7;
    static constexpr int headerHeight = 18;
    static constexpr int itemHeight = 22;
    static constexpr int margin = 4;
    static constexpr int minWidth = 150;
    static constexpr int maxWidth = 380;
    static constexpr int textPadding = 38;
    static constexpr float itemFontHeight = 14.4f;
    static constexpr float headerFontHeight = 12.0f;
    static constexpr int lowestResultId = -99;
    static constexpr int firstPageLinkId = -100;

    static Item makeItem (int id, const juce::String& text, bool enabled = true, bool ticked = false,
                          const juce::String& hint = {});
    static Item makeHeader (const juce::String& text);
    static Item makeSeparator();

    InlineMenu();
    ~InlineMenu() override;

    /** Opens page 0 of pages inside parent at anchor, kept inside area (both in
        reference units of the parent). An empty page list changes nothing. */
    void show (juce::Component& parent, juce::Point<int> anchor, juce::Rectangle<int> area, std::vector<Page> pages,
               std::function<void (int)> onResult);
    /** Hides the menu without delivering anything. Safe when hidden. */
    void dismiss();

    juce::Point<int> getActivationPoint() const { return activationPoint; }

    bool isShowing() const { return ! pages.empty(); }
    int getCurrentPage() const { return currentPage; }
    int getHighlightedRow() const { return highlightedRow; }
    Backdrop& getBackdrop() { return backdrop; }

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;

    std::function<void (const juce::String&)> onHighlight;

    static int getItemHeight (const Item& item);
    static bool isSelectable (const Item& item);
    /** The page a link row opens, or -1 for a result row. */
    static int linkTarget (const Item& item);

private:
    void updateLayout();
    void openPage (int page);
    void reportHighlight();
    void finish (int id);
    void setHighlight (int row);
    /** The row whose band holds y (menu coordinates), or -1. */
    int rowAt (float y) const;
    int rowTop (int row) const;
    /** Runs a row: delivers a result (activated at the given point) or opens a page. */
    void activate (int row, juce::Point<int> localPoint);
    const Page& page() const { return pages[(size_t) currentPage]; }

    std::vector<Page> pages;
    int currentPage = 0;
    int highlightedRow = -1;
    juce::Point<int> anchor;
    juce::Rectangle<int> area;
    juce::Point<int> activationPoint;
    std::function<void (int)> onResult;
    Backdrop backdrop;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InlineMenu)
};
} // namespace t618::gui
