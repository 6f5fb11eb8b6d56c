#pragma once

#include "editor/look/InlineMenu.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace t618::gui
{
/** What the browser asks of the editor window it lives in: showing the editor's
    one inline menu. The editor derives from it; the browser finds it as the
    nearest such parent, so it needs nothing else of the editor. */
class BrowserHost
{
public:
    virtual ~BrowserHost() = default;

    /** Shows the inline menu at point (in anchor's coordinates) with page 0 of
        pages first; onResult gets the chosen id, and nothing when dismissed. */
    virtual void showInlineMenu (juce::Component& anchor, juce::Point<int> point, std::vector<InlineMenu::Page> pages,
                                 std::function<void (int)> onResult) = 0;

    /** The same with one constant page. */
    void showInlineMenu (juce::Component& anchor, juce::Point<int> point, InlineMenu::Page page,
                         std::function<void (int)> onResult)
    {
        showInlineMenu (anchor, point, std::vector<InlineMenu::Page> { std::move (page) }, std::move (onResult));
    }

    /** The nearest BrowserHost among c's parents, or null. */
    static BrowserHost* findFor (const juce::Component& c);
};
} // namespace t618::gui
