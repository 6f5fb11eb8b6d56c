#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "look/InlineMenu.h"

#include <functional>
#include <vector>

namespace t618::gui
{
/** What shows the editor's one inline menu for the parts inside it (the EQ display,
    the preset browser): the editor window implements it, and a part finds the
    nearest one among its parents, so it needs nothing else of the editor. */
class InlineMenuHost
{
public:
    virtual ~InlineMenuHost() = default;

    /** Shows pages (page 0 first) at a point of the anchor component; a chosen result
        row closes the menu and calls onResult once with its id, a dismissed menu
        calls nothing. */
    virtual void showInlineMenu (juce::Component& anchor, juce::Point<int> point, std::vector<InlineMenu::Page> pages,
                                 std::function<void (int)> onResult) = 0;

    /** The same with one page as the only page. */
    void showInlineMenu (juce::Component& anchor, juce::Point<int> point, const InlineMenu::Page& page,
                         std::function<void (int)> onResult)
    {
        showInlineMenu (anchor, point, std::vector<InlineMenu::Page> { page }, std::move (onResult));
    }

    /** The nearest host among the component's parents, or null. */
    static InlineMenuHost* findFor (const juce::Component& component);
};
} // namespace t618::gui
